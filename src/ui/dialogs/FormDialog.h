#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// What the program's five dialogs share: a fixed client size given in twips, a fixed single border with
// no minimize or maximize button, centring on the screen (not on the main window) when created, and the
// program's keys. Enter presses the focused button, else the default button (QDialog's own rule). Esc
// presses the cancel button when the dialog has one (only About does) and otherwise does nothing; the
// title-bar close button runs closeBoxPressed(), which a dialog points at its own Cancel.
class FormDialog : public QDialog
{
    Q_OBJECT

public:
    FormDialog(const QString &caption, int clientWidthTwips, int clientHeightTwips, const QIcon &icon,
               QWidget *parent = nullptr);

    // left = (screen width - outer width) / 2, top = (screen height - outer height) / 2.
    void centreOnScreen();
    QMargins expectedFrameMargins() const;

    // Places a child by its definition in twips, relative to its parent's client area.
    static void place(QWidget *widget, int left, int top, int width, int height);
    // A command button with its caption and name, placed by its definition in twips. Buttons are
    // created in tab order, so the order of these calls is the dialog's tab order.
    QPushButton *addButton(const QString &caption, const char *name, const QRect &twips);
    // The same, from a definition's QRect(left, top, width, height) in twips.
    static void place(QWidget *widget, const QRect &twips);

    // Grows every control whose text the interface font would cut, from the places the definition
    // gives (which are the layout at the design font): a control grows to what its text needs, the
    // controls wholly to its right or below it move along by as much, a frame grows round its controls
    // and the dialog round everything. At a font the definition fits, nothing moves. Runs again when the
    // dialog is shown, after its texts were filled in. The dialog never grows wider than the screen's available
    // area: one-line labels too long for it are cut short with "...", their whole text in a tooltip.
    void fitToText();
    // The text of a label that fitToText() may have cut short to fit the screen, whole.
    static QString wholeText(const QLabel *label);

protected:
    // The button Esc presses; none by default, so Esc does nothing.
    void setCancelButton(QPushButton *button) { m_cancelButton = button; }
    // The title-bar close button. By default the dialog is rejected.
    virtual void closeBoxPressed();

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QSize availableClientSize() const;

    QSize m_definedSize;
    QPushButton *m_cancelButton = nullptr;
    bool m_closing = false;
};
