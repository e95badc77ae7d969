/*
 * Drives the program's windows for tests: showing them, checking placement, and walking each
 * dialog so a caller can inspect it. visitEveryWindow uses a ScriptedPlatform, telling it through
 * expectDialog which dialog the next command opens and handing it a function that shows, visits
 * and closes that dialog. visitEveryOpenedWindow uses the real QtPlatform instead, with a 5 ms
 * timer that answers whatever modal window is in front while each menu action runs. Both pass
 * every window to the caller's visit function, by fixed names or by class name.
 */
#include "support/TestWindows.h"

#include "support/ScriptedPlatform.h"
#include "support/TestTables.h"
#include "ui/QtPlatform.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/main/FindBar.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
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
    // Slack is the widest frame border plus one pixel: with a 30-pixel title bar and 1-pixel
    // sides, the centres may differ by up to 31 pixels.
    const int slack = 1 + std::max({client.left() - frame.left(), client.top() - frame.top(),
                                    frame.right() - client.right(), frame.bottom() - client.bottom()});
    return qAbs(frame.center().x() - screen.center().x()) <= slack &&
           qAbs(frame.center().y() - screen.center().y()) <= slack;
}

void visitEveryWindow(const QStringList &headings, const WindowVisit &visit)
{
    ScriptedPlatform platform;
    MainWindow window(platform);
    TestTables::load(window.table(), {QStringLiteral("A1")}, {}, headings);
    window.show();
    // A window that is never exposed ends the walk with nothing visited.
    if (!QTest::qWaitForWindowExposed(&window))
        return;
    QCoreApplication::processEvents();
    visit(window, QStringLiteral("Main window"));

    // Makes, for one display name, a handler that shows a dialog, visits it only once exposed, and
    // closes it as rejected so the command that opened it can return; name is copied because the
    // handler outlives this call.
    const auto shown = [&visit](const QString &name) {
        return [&visit, name](QDialog &dialog) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog))
                visit(dialog, name);
            dialog.done(QDialog::Rejected);
        };
    };
    platform.expectDialog("DetailsDialog", shown(QStringLiteral("Details")));
    window.newDetails();
    platform.expectDialog("LabelsDialog", shown(QStringLiteral("Labels")));
    window.editLabels();
    platform.expectDialog("SearchDialog", shown(QStringLiteral("Search")));
    window.showSearch();

    // Print and About are built directly and shown through the same handler rather than through
    // the platform.
    PrintDialog print(&window);
    shown(QStringLiteral("Print"))(print);
    AboutDialog about(&window);
    shown(QStringLiteral("About"))(about);
}

QStringList visitEveryOpenedWindow(const QStringList &headings, const QString &csvFile, const WindowVisit &visit)
{
    quill::QtPlatform platform;
    MainWindow window(platform);
    // Every command starts from the same three rows with the cursor on A1's code cell, so what an
    // earlier command changed does not carry into the next.
    const auto reload = [&] {
        TestTables::load(window.table(), {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}, {},
                         headings);
        window.table().setCurrentCell(1, 0);
    };
    reload();
    if (!showActive(window))
        return {};
    QStringList visited{QStringLiteral("Main window")};
    visit(window, visited.first());

    // Whatever window is in front is visited once, then answered so the command goes on or ends.
    QStringList acceptedInCommand; // each window of ours is accepted once in each command
    QTimer poll;
    poll.setInterval(5);
    // Timer events are delivered inside any modal event loop a command starts, which is how this
    // answers windows that would otherwise wait for input.
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        // Class names starting with Q, such as QMessageBox or QFileDialog, are taken as Qt's;
        // every other name counts as the program's own.
        const bool ours = !name.startsWith(QLatin1Char('Q'));
        if (ours && !visited.contains(name)) {
            visited << name;
            visit(*modal, name);
        }
        // first is read before the name is added, so a window that shows again within the same
        // command is rejected the second time.
        const bool first = !acceptedInCommand.contains(name);
        acceptedInCommand << name;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // No, or the only button there is: never the answer that saves or overwrites.
            QAbstractButton *answer = box->button(QMessageBox::No);
            // With no No button the last button is clicked, so a box with only OK gets OK.
            if (!answer && !box->buttons().isEmpty())
                answer = box->buttons().last();
            if (answer)
                answer->click();
        } else if (auto *chooser = qobject_cast<QFileDialog *>(modal)) {
            // Only an Open chooser whose filters mention csv gets the file; save choosers and
            // other filters are rejected.
            if (chooser->acceptMode() == QFileDialog::AcceptOpen &&
                chooser->nameFilters().join(QString()).contains(QLatin1String("csv"), Qt::CaseInsensitive)) {
                chooser->selectFile(csvFile);
                QMetaObject::invokeMethod(chooser, "accept");
            } else {
                chooser->reject();
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            if (ours && first)
                dialog->accept();
            else
                dialog->reject();
        } else {
            modal->close();
        }
    });
    poll.start();
    const auto actions = window.findChildren<QAction *>();
    for (QAction *action : actions) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QList<QObject *> shownIn = action->associatedObjects();
#else
        const QList<QWidget *> shownIn = action->associatedWidgets();
#endif
        const bool inMenu = std::any_of(shownIn.cbegin(), shownIn.cend(),
                                        [](QObject *o) { return qobject_cast<QMenu *>(o) != nullptr; });
        // Skipped: actions in no menu, separators, entries that open a submenu, and actionExit.
        if (!inMenu || action->isSeparator() || action->menu() || action->objectName() == QLatin1String("actionExit"))
            continue;
        reload();
        acceptedInCommand.clear();
        // Forced on so commands disabled for the current state still run and show their windows.
        action->setEnabled(true);
        action->trigger();
        if (FindBar *bar = window.findBar(); bar && bar->isVisible() && !visited.contains(QStringLiteral("FindBar"))) {
            visited << QStringLiteral("FindBar");
            // The longest note, as a search round the end shows it; the window then lays the bar out again.
            bar->textBox()->setText(QStringLiteral("A1"));
            window.table().setCurrentCell(1, 0);
            bar->findPrevious();
            // Growing and shrinking by one pixel makes the window lay the bar out again after its
            // note changes.
            window.resize(window.size() + QSize(1, 0));
            window.resize(window.size() - QSize(1, 0));
            QCoreApplication::processEvents();
            visit(window, QStringLiteral("FindBar"));
        }
    }
    poll.stop();
    return visited;
}

void useDesignFontSize()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QFont font = QApplication::font();
    // Only a size above 9 points is lowered, so a smaller font is kept; under Qt 6 the font is
    // left as it is.
    if (font.pointSizeF() > 9)
        font.setPointSize(9);
    QApplication::setFont(font);
#endif
}

} // namespace TestWindows
