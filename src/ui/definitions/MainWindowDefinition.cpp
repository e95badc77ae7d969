#include "ui/definitions/MainWindowDefinition.h"

#include <cstring>

namespace MainWindowDefinition {

const Control &control(const char *name)
{
    for (const Control &c : kControls) {
        if (std::strcmp(c.name, name) == 0)
            return c;
    }
    Q_ASSERT_X(false, "MainWindowDefinition::control", name);
    return kControls.front();
}

QKeySequence shortcut(const MenuItem &item)
{
    if (!item.shortcut)
        return QKeySequence();
    return QKeySequence(QString::fromLatin1(item.shortcut), QKeySequence::PortableText);
}

} // namespace MainWindowDefinition
