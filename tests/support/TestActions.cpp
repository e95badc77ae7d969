/*
 * Looks up a window's QAction by object name and triggers it, recording a test failure through
 * QTest::qFail when the action is missing or disabled instead of returning an error the caller
 * must check.
 */
#include "support/TestActions.h"

#include <QAction>
#include <QWidget>
#include <QtTest>

namespace TestActions {

QAction *find(QWidget &window, const char *name)
{
    auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        QTest::qFail(qPrintable(QStringLiteral("no action named %1").arg(QLatin1String(name))), __FILE__, __LINE__);
    return action;
}

void trigger(QWidget &window, const char *name)
{
    QAction *action = find(window, name);
    // find has already failed the test; returning here keeps a null action from being used.
    if (!action)
        return;
    if (!action->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("action %1 is disabled").arg(QLatin1String(name))), __FILE__, __LINE__);
        return;
    }
    action->trigger();
}

} // namespace TestActions
