/*
 * Looks up main-window controls by name in kControls and turns a menu item's shortcut text into
 * the key sequences its QAction takes.
 */
#include "ui/definitions/MainWindowDefinition.h"

#include <QStringList>

#include <cstring>

namespace MainWindowDefinition {

const Control &control(const char *name)
{
    for (const Control &c : kControls) {
        if (std::strcmp(c.name, name) == 0)
            return c;
    }
    Q_ASSERT_X(false, "MainWindowDefinition::control", name);
    // Q_ASSERT_X does nothing in release builds, so there an unknown name falls back to the first
    // control instead of failing.
    return kControls.front();
}

QList<QKeySequence> shortcuts(const MenuItem &item)
{
    QList<QKeySequence> keys;
    if (!item.shortcut)
        return keys;
    // The text is split on exactly "; ", so "Ctrl+Y; Ctrl+Shift+Z" gives two sequences, with
    // Ctrl+Y first.
    const QStringList texts = QString::fromLatin1(item.shortcut).split(QStringLiteral("; "));
    for (const QString &text : texts)
        keys << QKeySequence(text, QKeySequence::PortableText);
    return keys;
}

} // namespace MainWindowDefinition
