#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// Small pieces shared by the dialogs and bars laid out with Qt layouts (the CSV dialogs, Sort, the find bar).
namespace DialogHelpers {

// How a column is named: its heading, or for an empty heading what the column holds ("Code", "Detail 3").
QString columnName(const QString &heading, int column);
QString columnName(const QStringList &headings, int column);

// A label that shows `text` exactly as it is (never as rich text), wrapping its lines when `wrap`.
QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap = false);

// Fits the window to its layout at the present font and centres it on its screen.
void fitAndCentreOnScreen(QWidget &window);

} // namespace DialogHelpers
