#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Small pieces shared by the dialogs and bars laid out with Qt layouts (the CSV dialogs, Sort, the find bar).
namespace DialogHelpers {

// How a column is named: its heading, or for an empty heading what the column holds ("Code", "Detail 3").
QString columnName(const QString &heading, int column);
QString columnName(const QStringList &headings, int column);

// A label that shows `text` exactly as it is (never as rich text), wrapping its lines when `wrap`.
QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap = false);

// The OK button (the default) and the Cancel button that accept and reject `dialog`, named okButton and
// cancelButton, in a row of their own that keeps them at the right: the caller adds `row` to its layout.
struct OkCancelButtons {
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};
OkCancelButtons okCancelButtons(QDialog &dialog);

// Fits the window to its layout at the present font and centres it on its screen.
void fitAndCentreOnScreen(QWidget &window);

} // namespace DialogHelpers
