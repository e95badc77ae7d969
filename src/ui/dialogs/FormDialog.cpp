#include "ui/dialogs/FormDialog.h"

#include "ui/definitions/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

FormDialog::FormDialog(const QString &caption, int clientWidthTwips, int clientHeightTwips, const QIcon &icon,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    if (!icon.isNull())
        setWindowIcon(icon);
    setFixedSize(Twips::size(clientWidthTwips, clientHeightTwips));
    setSizeGripEnabled(false);
}

void FormDialog::place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::rect(left, top, width, height));
}

QPushButton *FormDialog::addButton(const char *caption, const char *name, const QRect &twips)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    place(button, twips);
    return button;
}

void FormDialog::place(QWidget *widget, const QRect &twips)
{
    place(widget, twips.left(), twips.top(), twips.width(), twips.height());
}

namespace {

QMargins frameMarginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

} // namespace

// The frame round the client area: the dialog's own once the window system has framed it; before its
// first show, that of another framed window of the program, which the window system decorates alike.
QMargins FormDialog::expectedFrameMargins() const
{
    const QMargins own = frameMarginsOf(this);
    if (!own.isNull())
        return own;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window == this || !window->isVisible() || !window->isWindow())
            continue;
        const QMargins margins = frameMarginsOf(window);
        if (!margins.isNull())
            return margins;
    }
    return QMargins();
}

void FormDialog::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    // The centring uses the outer size, border and title bar included; move() places the frame.
    const QMargins frame = expectedFrameMargins();
    const QSize outer = size().grownBy(frame);
    move(available.left() + (available.width() - outer.width()) / 2,
         available.top() + (available.height() - outer.height()) / 2);
}

void FormDialog::closeBoxPressed()
{
    reject();
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDialog::closeEvent(QCloseEvent *event)
{
    // A close that the dialog's own buttons started (done()) goes through; a close from the title bar
    // runs the dialog's close-box behaviour instead.
    if (m_closing || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    m_closing = true;
    closeBoxPressed();
    m_closing = false;
}

void FormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}
