#include "support/TestWindows.h"

#include "support/ScriptedPlatform.h"
#include "support/TestTables.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QFont>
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

void visitEveryWindow(const QStringList &headings, const WindowVisit &visit)
{
    ScriptedPlatform platform;
    MainWindow form(platform);
    TestTables::load(form.table(), {QStringLiteral("A1")}, {}, headings);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return;
    QCoreApplication::processEvents();
    visit(form, QStringLiteral("Main window"));

    const auto shown = [&visit](const QString &name) {
        return [&visit, name](QDialog &dialog) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog))
                visit(dialog, name);
            dialog.done(QDialog::Rejected);
        };
    };
    platform.expectDialog("DetailsDialog", shown(QStringLiteral("Details")));
    form.newDetails();
    platform.expectDialog("LabelsDialog", shown(QStringLiteral("Labels")));
    form.editLabels();
    platform.expectDialog("SearchDialog", shown(QStringLiteral("Search")));
    form.showSearch();

    PrintDialog print(&form);
    shown(QStringLiteral("Print"))(print);
    AboutDialog about(&form);
    shown(QStringLiteral("About"))(about);
}

void useDesignFontSize()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QFont font = QApplication::font();
    if (font.pointSizeF() > 9)
        font.setPointSize(9);
    QApplication::setFont(font);
#endif
}

} // namespace TestWindows
