// Undo and Redo from the Edit menu and their shortcuts: every Table command taken back and done again,
// a long history undone to the file as it was opened, and the saved state that asks nothing on closing.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/LabelsDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using quill::Answer;

namespace {

// What a command may change, and what Undo must give back exactly.
struct State {
    std::vector<Table::Row> rows;
    int row = 0;
    int col = 0;
    bool modified = false;

    bool operator==(const State &other) const
    {
        return rows == other.rows && row == other.row && col == other.col && modified == other.modified;
    }
};

State stateOf(const MainWindow &window)
{
    State state;
    for (int r = 0; r < window.table().rows(); ++r)
        state.rows.push_back(window.table().rowAt(r));
    state.row = window.table().row();
    state.col = window.table().col();
    state.modified = window.isModified();
    return state;
}

const QString kOverwrite =
    QStringLiteral("This code already exists for this file. Modify this existing code by over writing?");

// Runs one Table command through its menu action, answering its dialog and question: "add CODE",
// "overwrite" (the current row gets a new detail), "delete" (the current row) or "labels".
void runCommand(MainWindow &window, ScriptedPlatform &platform, const QString &command, int n = 0)
{
    const QString text = QStringLiteral("text %1").arg(n);
    if (command.startsWith(QLatin1String("add ")) || command == QLatin1String("overwrite")) {
        const QString code = command.startsWith(QLatin1String("add ")) ? command.mid(4) : QString();
        platform.expectDialog("DetailsDialog", [code, text](QDialog &dialog) {
            auto &details = static_cast<DetailsDialog &>(dialog);
            if (!code.isEmpty())
                details.detailBoxes()[0]->setText(code);
            details.detailBoxes()[3]->setText(text);
            details.addClicked();
        });
        if (code.isEmpty())
            platform.expectQuestion(kOverwrite, QStringLiteral("Over Write?"), Answer::Yes);
        TestActions::trigger(window, code.isEmpty() ? "actionEditRow" : "actionNewRow");
    } else if (command == QLatin1String("delete")) {
        platform.expectQuestion(QStringLiteral("Delete the existing detail?"), QStringLiteral("Delete"), Answer::Yes);
        TestActions::trigger(window, "actionDeleteRow");
    } else {
        platform.expectDialog("LabelsDialog", [text](QDialog &dialog) {
            auto &labels = static_cast<LabelsDialog &>(dialog);
            labels.detailBoxes()[2]->setText(text);
            labels.okClicked();
        });
        TestActions::trigger(window, "actionLabels");
    }
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Each command, done with the current cell on the row it changes, then undone, redone, undone and
    // redone again through the Edit menu's items and each of their shortcuts.
    void undoAndRedo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("row"); // the current row when the command is given
        QTest::addColumn<QString>("name");
        QTest::newRow("add") << "add D4" << 4 << "Add Row D4";
        QTest::newRow("overwrite") << "overwrite" << 2 << "Overwrite Row B2";
        QTest::newRow("delete first row") << "delete" << 1 << "Delete Row A1";
        QTest::newRow("delete middle row") << "delete" << 2 << "Delete Row B2";
        QTest::newRow("delete last row") << "delete" << 3 << "Delete Row C3";
        QTest::newRow("labels") << "labels" << 0 << "Change Headings";
    }

    void undoAndRedo()
    {
        QFETCH(QString, command);
        QFETCH(int, row);
        QFETCH(QString, name);
        ScriptedPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), {"A1", "B2", "C3"},
                         [](int r, int c) { return QStringLiteral("%1-%2").arg(r).arg(c); });
        QVERIFY(TestWindows::showActive(window));
        window.table().setCurrentCell(row, 4);
        QAction *undo = TestActions::find(window, "actionUndo");
        QAction *redo = TestActions::find(window, "actionRedo");
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled());
        const State before = stateOf(window);

        runCommand(window, platform, command);
        const State after = stateOf(window);
        QVERIFY(after.modified);
        QVERIFY(!(after == before));
        QCOMPARE(undo->text(), QStringLiteral("&Undo ") + name);
        QVERIFY(!redo->isEnabled());

        TestActions::trigger(window, "actionUndo");
        QVERIFY(stateOf(window) == before);
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("&Redo ") + name);
        TestActions::trigger(window, "actionRedo");
        QVERIFY(stateOf(window) == after);

        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(stateOf(window) == before);
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(stateOf(window) == after);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(stateOf(window) == after);
        // The grid shows the row the last step changed.
        QTRY_COMPARE(static_cast<GridView *>(window.grid())->shownRow(), after.row);
    }

    // Twenty commands of every kind undone one by one give back the file as it was opened, byte for byte.
    void longHistoryUndoneToTheOpenedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("people.fdb"));
        QByteArray opened = TestFiles::record({"Code", "Name", "Town"});
        for (const char *code : {"P1", "P2", "P3", "P4"})
            opened += TestFiles::record({code, QByteArray("name ") + code, "Bath"});
        TestFiles::writeBytes(path, opened);
        ScriptedPlatform platform;
        MainWindow window(platform);
        platform.expectOpenFile(path);
        TestActions::trigger(window, "actionOpen");

        const QStringList commands{"add", "overwrite", "delete", "labels"};
        for (int n = 0; n < 20; ++n) {
            QString command = commands.at(n % 4);
            if (command == QLatin1String("add"))
                command += QStringLiteral(" N%1").arg(n);
            window.table().setCurrentCell(1 + n % (window.table().dataRowCount()), n % 16);
            runCommand(window, platform, command, n);
        }
        QCOMPARE(window.document().undoStack().count(), 20);
        for (int n = 0; n < 20; ++n)
            TestActions::trigger(window, "actionUndo");
        QVERIFY(!TestActions::find(window, "actionUndo")->isEnabled());
        QVERIFY(!window.isModified());

        TestActions::trigger(window, "actionSave");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(TestFiles::readBytes(path), opened);
    }

    // Undoing back to the state last saved leaves nothing to save: New and closing ask nothing. Undoing
    // past it, or redoing, makes the Table changed again.
    void undoToTheSavedState()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), {"A1", "B2"});
        runCommand(window, platform, QStringLiteral("add C3"));
        platform.expectSaveFile(dir.filePath(QStringLiteral("saved.fdb")));
        TestActions::trigger(window, "actionSave");
        QVERIFY(!window.isModified());
        window.table().setCurrentCell(1, 0);
        runCommand(window, platform, QStringLiteral("delete"));

        TestActions::trigger(window, "actionUndo");
        QVERIFY(!window.isModified());
        TestActions::trigger(window, "actionUndo");
        QVERIFY(window.isModified());
        TestActions::trigger(window, "actionRedo");
        QVERIFY(!window.isModified());
        QVERIFY(window.close()); // no question was scripted: any would be a problem below
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        TestActions::trigger(window, "actionNew");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.table().rows(), 2);
        QVERIFY(!TestActions::find(window, "actionUndo")->isEnabled());
    }
};

QUILL_TEST_MAIN(TestUndo)
#include "tst_undo.moc"
