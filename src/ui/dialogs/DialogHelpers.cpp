#include "ui/dialogs/DialogHelpers.h"

#include <QLabel>

#include "table/Table.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace DialogHelpers {

QString columnName(const QString &heading, int column)
{
    const QString name = heading.trimmed();
    if (!name.isEmpty())
        return name;
    return column == 0 ? Table::kCodeHeading : QCoreApplication::translate("DialogHelpers", "Detail %1").arg(column);
}

QString columnName(const QStringList &headings, int column)
{
    return columnName(column < headings.size() ? headings.at(column) : QString(), column);
}

namespace {

// The frame the window system puts round a window: the window's own once it is framed, else that of
// another framed window of the program, which it decorates alike.
QMargins frameMargins(const QWidget &window)
{
    const auto marginsOf = [](const QWidget &w) {
        const QRect frame = w.frameGeometry();
        const QRect client = w.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    };
    if (!marginsOf(window).isNull())
        return marginsOf(window);
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows)
        if (other != &window && other->isVisible() && !marginsOf(*other).isNull())
            return marginsOf(*other);
    return QMargins();
}

} // namespace

OkCancelButtons okCancelButtons(QDialog &dialog)
{
    OkCancelButtons buttons{new QPushButton(QCoreApplication::translate("DialogHelpers", "&OK"), &dialog),
                            new QPushButton(QCoreApplication::translate("DialogHelpers", "&Cancel"), &dialog),
                            new QHBoxLayout};
    buttons.ok->setObjectName(QStringLiteral("okButton"));
    buttons.ok->setDefault(true);
    buttons.cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

void fitAndCentreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QMargins frame = frameMargins(window);
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize room = available.size().shrunkBy(frame);
    // As large as the layout asks, wrapped texts at their full height for the width they get, up to the
    // screen's available area. (QWidget::adjustSize() stops at two thirds of the screen, which cut the
    // wrapped sentences at large scales.)
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    QSize size = window.sizeHint().expandedTo(least);
    // No wider than two thirds of the screen, as adjustSize() has it, unless the window needs more.
    size.setWidth(std::min({size.width(), std::max(room.width() * 2 / 3, least.width()), room.width()}));
    if (window.layout() && window.layout()->hasHeightForWidth())
        size.setHeight(std::max(size.height(), window.layout()->totalHeightForWidth(size.width())));
    window.resize(size.boundedTo(room));
    if (!screen)
        return;
    // Centred on the screen, frame included, but never off its available area.
    const QSize outer = window.size().grownBy(frame);
    const QRect area = screen->geometry();
    const int left = area.left() + (area.width() - outer.width()) / 2;
    const int top = area.top() + (area.height() - outer.height()) / 2;
    window.move(std::max(available.left(), std::min(left, available.right() + 1 - outer.width())),
                std::max(available.top(), std::min(top, available.bottom() + 1 - outer.height())));
}

QLabel *plainLabel(const QString &text, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

} // namespace DialogHelpers
