#include "ui/dialogs/DialogHelpers.h"

#include "table/Table.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace DialogHelpers {

QString columnName(const QStringList &headings, int column)
{
    const QString heading = column < headings.size() ? headings.at(column).trimmed() : QString();
    if (!heading.isEmpty())
        return heading;
    return column == 0 ? Table::kCodeHeading : QStringLiteral("Detail %1").arg(column);
}

void fitAndCentreOnScreen(QWidget &window)
{
    window.adjustSize();
    if (QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window.move(area.left() + (area.width() - window.width()) / 2,
                    area.top() + (area.height() - window.height()) / 2);
    }
}

} // namespace DialogHelpers
