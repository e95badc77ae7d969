// The Table menu, the picture buttons and the grid double-click: which input leads to which action, the
// pressed look, and the busy-pointer guard of the picture buttons.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PictureBox.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QtTest>

using quill::MessageIcon;
using Button = MainWindow::PictureButton;

// Registers the enum so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(MainWindow::PictureButton)
Q_DECLARE_METATYPE(Qt::MouseButton) // Qt 5 does not declare it itself

namespace {

// Passed as the expected text when Delete is refused or asks its question.
const QString kDeleteRefused = QStringLiteral("A datial must be selected from the grid to delete.");
const QString kDeleteQuestion = QStringLiteral("Delete the existing detail?");

// Builds a heading row, data rows 1 "A1" and 2 "B2" and the trailing blank row, 4 rows in all;
// only column 1 holds details, "first" in row 1 and "second" in row 2.
void load(MainWindow &window)
{
    TestTables::load(window.table(), {QStringLiteral("A1"), QStringLiteral("B2")}, [](int r, int c) {
        return c == 1 ? (r == 1 ? QStringLiteral("first") : QStringLiteral("second")) : QString();
    });
}

// Expects what an action shows and closes it again: the dialog of that class cancelled, or for Delete
// with the data row 2 current, the question answered No.
void expectAction(ScriptedPlatform &platform, const QString &action, QString *opened = nullptr)
{
    // Delete shows a question rather than a dialog, so it is expected through the platform and
    // answered No, leaving the Table unchanged.
    if (action == QLatin1String("delete")) {
        platform.expectQuestion(kDeleteQuestion, QStringLiteral("Delete"), quill::Answer::No);
        return;
    }
    if (action == QLatin1String("delete refused")) {
        platform.expectMessage(kDeleteRefused, QStringLiteral("Delete"), MessageIcon::Information);
        return;
    }
    // An empty action sets no expectation at all.
    if (action.isEmpty())
        return;
    // Any other action names the dialog class; for a Details dialog the first detail box's text is
    // copied into *opened before the dialog is rejected, so the caller learns which row it showed.
    platform.expectDialog(action.toLatin1().constData(), [opened](QDialog &dialog) {
        if (opened && dialog.inherits("DetailsDialog"))
            *opened = static_cast<DetailsDialog &>(dialog).detailBoxes()[0]->text();
        QMetaObject::invokeMethod(&dialog, "reject");
    });
}

// Clicks the code of a Table row in the main window's grid.
void clickCode(MainWindow &window, int row)
{
    // The vertical header has no section for the heading row, so Table row n is section n - 1; y
    // is the middle of that section and x stays just inside the header.
    QHeaderView *codes = window.grid()->verticalHeader();
    const int y = codes->sectionViewportPosition(row - 1) + codes->sectionSize(row - 1) / 2;
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
}

} // namespace

class TestTableCommands : public QObject
{
    Q_OBJECT

private slots:
    void menu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("opened");
        // The menu never looks at the busy pointer.
        for (bool busy : {false, true}) {
            // The suffix keeps the row names of the two passes apart.
            const char *state = busy ? " (hourglass)" : "";
            QTest::addRow("New%s", state) << "actionNewRow" << busy << "DetailsDialog"
                                          << "";
            QTest::addRow("Edit%s", state) << "actionEditRow" << busy << "DetailsDialog"
                                           << "B2";
            QTest::addRow("Search%s", state) << "actionSearch" << busy << "SearchDialog"
                                             << "";
            // The empty name makes menu() trigger the menu's fifth action directly; with the empty
            // action nothing should be shown.
            QTest::addRow("separator%s", state) << "" << busy << ""
                                                << "";
            QTest::addRow("Labels%s", state) << "actionLabels" << busy << "LabelsDialog"
                                             << "";
        }
        // Delete stays outside the loop because the hourglass changes its outcome: the question
        // without it, the refusal with it.
        QTest::addRow("Delete") << "actionDeleteRow" << false << "delete"
                                << "";
        QTest::addRow("Delete (hourglass)") << "actionDeleteRow" << true << "delete refused"
                                            << "";
    }

    void menu()
    {
        QFETCH(QString, name); // "" for the separator
        QFETCH(bool, busy);
        QFETCH(QString, action);
        QFETCH(QString, opened);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window);
        // Data row 2 (B2) at column 3, a detail cell, is current for every row of this test.
        window.table().setCurrentCell(2, 3);
        platform.setBusy(busy);
        // The marker survives only if no Details dialog opened; New expects "" instead, an opened
        // dialog with an empty first box.
        QString openedCode = QStringLiteral("not opened");
        expectAction(platform, action, &openedCode);

        if (name.isEmpty())
            window.tableMenu()->actions().at(4)->trigger();
        else
            TestActions::trigger(window, name.toLatin1().constData());

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        if (action == QLatin1String("DetailsDialog"))
            QCOMPARE(openedCode, opened);
        // Still heading, A1, B2 and blank: every action was cancelled or answered No, so nothing
        // was added or removed.
        QCOMPARE(window.table().rows(), 4);
        QVERIFY(!window.isModified());
    }

    void menuShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("New") << "actionNewRow" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Edit") << "actionEditRow" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("Delete") << "actionDeleteRow" << QKeySequence(Qt::CTRL | Qt::Key_D);
        // Search takes Ctrl+C, as the row name says; Labels compares equal to an empty key
        // sequence.
        QTest::newRow("Search is Ctrl+C") << "actionSearch" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Labels has none") << "actionLabels" << QKeySequence();
    }

    void menuShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, shortcut);
        ScriptedPlatform platform;
        MainWindow window(platform);
        // Looked up by the action's object name.
        QAction *action = TestActions::find(window, name.toLatin1().constData());
        QVERIFY(action);
        QCOMPARE(action->shortcut(), shortcut);
    }

    void pictureButtons_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("action");
        QTest::newRow("New") << Button::New << false << "DetailsDialog";
        QTest::newRow("Edit") << Button::Edit << false << "DetailsDialog";
        QTest::newRow("Delete") << Button::Delete << false << "delete";
        QTest::newRow("Search") << Button::Search << false << "SearchDialog";
        QTest::newRow("Label") << Button::Label << false << "LabelsDialog";
        // With the hourglass showing only Delete acts, and it refuses by itself.
        QTest::newRow("New (hourglass)") << Button::New << true << "";
        QTest::newRow("Edit (hourglass)") << Button::Edit << true << "";
        QTest::newRow("Delete (hourglass)") << Button::Delete << true << "delete refused";
        QTest::newRow("Search (hourglass)") << Button::Search << true << "";
        QTest::newRow("Label (hourglass)") << Button::Label << true << "";
    }

    void pictureButtons()
    {
        QFETCH(Button, button);
        QFETCH(bool, busy);
        QFETCH(QString, action);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window);
        // The code cell of data row 2, so Edit and Delete have a row to act on.
        window.table().setCurrentCell(2, 0);
        platform.setBusy(busy);
        PictureBox *up = window.upPicture(button);
        QVERIFY(up);

        // Pressing only hides the raised picture; the action waits for the release.
        window.pictureButtonPressed(button);
        QVERIFY(up->isHidden());                   // the sunken picture beneath shows
        QCOMPARE(platform.shown(), QStringList()); // nothing happens on the press

        // For dialogs the flag is read inside the dialog callback, so it proves the raised picture
        // is back before the dialog opens; other actions have no callback and count as passed.
        bool releasedWhileShown = false;
        if (action.endsWith(QLatin1String("Dialog"))) {
            platform.expectDialog(action.toLatin1().constData(), [&](QDialog &dialog) {
                releasedWhileShown = !up->isHidden();
                QMetaObject::invokeMethod(&dialog, "reject");
            });
        } else {
            expectAction(platform, action);
            releasedWhileShown = true;
        }
        window.pictureButtonReleased(button);

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(!up->isHidden());
        QVERIFY(releasedWhileShown);
        // With no action the platform must have shown nothing at all.
        if (action.isEmpty())
            QCOMPARE(platform.shown().size(), 0);
    }

    void pictureButtonReleasedWithAnyMouseButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void pictureButtonReleasedWithAnyMouseButton()
    {
        QFETCH(Qt::MouseButton, mouseButton);
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        platform.expectDialog("DetailsDialog", [](QDialog &dialog) { QMetaObject::invokeMethod(&dialog, "reject"); });
        // Real mouse events on the raised New picture; whatever button is used, the press hides it
        // and the release brings it back and opens Details.
        QTest::mousePress(window.newButtonUp(), mouseButton);
        QVERIFY(window.newButtonUp()->isHidden());
        QTest::mouseRelease(window.newButtonUp(), mouseButton);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(!window.newButtonUp()->isHidden());
    }

    void gridDoubleClickEditsTheCurrentRowEvenWhenBusy()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window);
        // Row 1 (A1) is current and the hourglass is on, yet the double-click handler still opens
        // Details for A1.
        window.table().setCurrentCell(1, 4);
        platform.setBusy(true);
        QString opened;
        expectAction(platform, QStringLiteral("DetailsDialog"), &opened);
        window.editFromGrid();
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(opened, QStringLiteral("A1"));
    }

    void afterLabelsTheHeadingRowIsCurrent()
    {
        // Delete then refuses, and Edit opens an empty Details dialog.
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window);
        // Row 1 is current first, so the move to the heading row after Labels can be seen.
        window.table().setCurrentCell(1, 0);
        // The three expectations are set in the order the three commands below show them.
        expectAction(platform, QStringLiteral("LabelsDialog"));
        expectAction(platform, QStringLiteral("delete refused"));
        QString opened = QStringLiteral("not opened");
        expectAction(platform, QStringLiteral("DetailsDialog"), &opened);
        TestActions::trigger(window, "actionLabels");
        TestActions::trigger(window, "actionDeleteRow");
        TestActions::trigger(window, "actionEditRow");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // An empty string, not the "not opened" marker, shows Details did open, with an empty
        // first box.
        QCOMPARE(opened, QString());
    }

    // However a command left the current cell (often a code, which has no cell in the view), Up and Down
    // go to the neighbouring row, in the same column.
    void arrowKeysGoToTheNeighbouringRow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // Rows 1 to 5 hold A1 to E5; row 6 is the trailing blank row.
        for (int key : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
            const bool up = key == Qt::Key_Up;
            const char *name = up ? "Up" : "Down";
            // Clicking code 3 leaves row 3 current, so Up gives 2 and Down 4.
            QTest::addRow("code clicked, %s", name) << "code" << key << (up ? 2 : 4) << 0;
            // Up gives 5 and Down 6, so the failed search left the trailing blank row 6 current
            // and Down stays on it.
            QTest::addRow("No Person Found, %s", name) << "not found" << key << (up ? 5 : 6) << 0;
            // Up gives 1 and Down 3, so row 2, the B2 typed into Details, is current after the No.
            QTest::addRow("No at Over Write?, %s", name) << "no overwrite" << key << (up ? 1 : 3) << 0;
            // Up gives 0 and Down 1, so cancelling Details left the heading row current at column
            // 15, where Up stays.
            QTest::addRow("Cancel in Details, %s", name) << "cancel details" << key << (up ? 0 : 1) << 15;
            // Cancelling Search leaves row 3 current, as after the click alone.
            QTest::addRow("Cancel in Search, %s", name) << "cancel search" << key << (up ? 2 : 4) << 0;
        }
    }

    void arrowKeysGoToTheNeighbouringRow()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, col);
        ScriptedPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), {"A1", "B2", "C3", "D4", "E5"});
        QVERIFY(TestWindows::showActive(window));
        // Clicks code C3 in the vertical header.
        clickCode(window, 3);
        QCOMPARE(window.table().row(), 3);
        if (before == QLatin1String("not found") || before == QLatin1String("cancel search")) {
            const bool search = before == QLatin1String("not found");
            platform.expectDialog("SearchDialog", [search](QDialog &dialog) {
                auto &d = static_cast<SearchDialog &>(dialog);
                d.codeBox()->setText(QStringLiteral("ZZ"));
                // No row has code ZZ, so OK leads to the not-found message expected below; Cancel
                // closes without searching.
                search ? d.okClicked() : d.cancelClicked();
            });
            if (search)
                platform.expectMessage(SearchDialog::kNotFound, SearchDialog::kNotFoundTitle, MessageIcon::Question);
            window.showSearch();
        } else if (before == QLatin1String("no overwrite")) {
            platform.expectDialog("DetailsDialog", [](QDialog &dialog) {
                auto &d = static_cast<DetailsDialog &>(dialog);
                // B2 is already a code, so Add asks the overwrite question, answered No, and then
                // the dialog is cancelled.
                d.detailBoxes()[0]->setText(QStringLiteral("B2"));
                d.addClicked();
                d.cancelClicked();
            });
            platform.expectQuestion(DetailsDialog::kOverwriteQuestion, DetailsDialog::kOverwriteTitle,
                                    quill::Answer::No);
            window.newDetails();
        } else if (before == QLatin1String("cancel details")) {
            expectAction(platform, QStringLiteral("DetailsDialog"));
            window.editDetails();
        }
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // Lets queued events run so the grid reflects the current cell before the key press.
        QCoreApplication::processEvents();

        // The key column is stored as int, so it is cast back to Qt::Key.
        QTest::keyClick(window.grid(), Qt::Key(key));
        QCOMPARE(window.table().row(), row);
        QCOMPARE(window.table().col(), col);
    }

    void searchOpensWithoutTouchingTheGrid()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window);
        window.table().setCurrentCell(2, 9);
        int row = -1, col = -1;
        // The current cell is read while Search is still open, proving that opening it left row 2,
        // column 9 current.
        platform.expectDialog("SearchDialog", [&](QDialog &dialog) {
            row = window.table().row();
            col = window.table().col();
            QMetaObject::invokeMethod(&dialog, "reject");
        });
        TestActions::trigger(window, "actionSearch");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(row, 2);
        QCOMPARE(col, 9);
    }
};

QUILL_TEST_MAIN(TestTableCommands)
#include "tst_tablecommands.moc"
