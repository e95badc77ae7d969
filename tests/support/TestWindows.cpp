#include "support/TestWindows.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace TestWindows {

bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

bool isCentred(const QWidget &window)
{
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const int slack = 1 + std::max({client.left() - frame.left(), client.top() - frame.top(),
                                    frame.right() - client.right(), frame.bottom() - client.bottom()});
    return qAbs(frame.center().x() - screen.center().x()) <= slack &&
           qAbs(frame.center().y() - screen.center().y()) <= slack;
}

} // namespace TestWindows
