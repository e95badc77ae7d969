#include "ui/dialogs/DialogHelpers.h"

#include "table/Table.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // As large as the layout asks, wrapped texts at their full height for the width they get, up to the
    // screen's available area. (QWidget::adjustSize() stops at two thirds of the screen, which cut the
    // wrapped sentences at large scales.)
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    QSize size = window.sizeHint().expandedTo(least);
    // No wider than two thirds of the screen, as adjustSize() has it, unless the window needs more.
    size.setWidth(std::min({size.width(), std::max(available.width() * 2 / 3, least.width()), available.width()}));
    if (window.layout() && window.layout()->hasHeightForWidth())
        size.setHeight(std::max(size.height(), window.layout()->totalHeightForWidth(size.width())));
    window.resize(size.boundedTo(available.size()));
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = area.left() + (area.width() - window.width()) / 2;
    const int top = area.top() + (area.height() - window.height()) / 2;
    window.move(std::max(available.left(), std::min(left, available.right() + 1 - window.width())),
                std::max(available.top(), std::min(top, available.bottom() + 1 - window.height())));
}

} // namespace DialogHelpers
