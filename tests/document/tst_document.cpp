/*
 * Tests Document's undoable commands on a Table loaded with five records, P1 to P5, in rows 1 to
 * 5, between a heading row and an empty trailing row. The helpers reduce a Document to a State of
 * cell text, current cell and modified flag so whole states can be compared. `run` maps short
 * command strings onto Document's methods so the data-driven slots can name commands as text. The
 * slots check exact undo and redo, replay of the steps reported by changesApplied on a second
 * Table, the modified flag across save, open, load and clear, changesSinceClean, and that bad
 * arguments are refused without touching the history.
 */
#include "document/Document.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/main/TableModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Row = Table::Row;

// Everything a command may change, in a form QCOMPARE can show.
struct State {
    QStringList rows; // each row's cells joined with '|'
    int row = 0;
    int col = 0;
    bool modified = false;

    // All four fields take part, so a command that restores the cells but not the current cell or
    // the modified flag still fails a comparison.
    bool operator==(const State &other) const
    {
        return rows == other.rows && row == other.row && col == other.col && modified == other.modified;
    }
};

// QCOMPARE uses this overload for State, so a failed comparison prints the current cell, the
// modified flag and one line per row.
char *toString(const State &state)
{
    return QTest::toString(QStringLiteral("current (%1, %2)%3\n%4")
                               .arg(state.row)
                               .arg(state.col)
                               .arg(state.modified ? QStringLiteral(" modified") : QString())
                               .arg(state.rows.join(QLatin1Char('\n'))));
}

// Walks every row from 0 to rows() - 1, so the heading and trailing rows are included. A row with
// code "P1" and all other cells empty becomes "P1" followed by one '|' per further column.
QStringList cells(const Table &table)
{
    QStringList rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList row;
        for (const QString &cell : table.rowAt(r))
            row << cell;
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// The current cell comes from the Table and the modified flag from the Document.
State stateOf(const Document &document)
{
    return {cells(document.table()), document.table().row(), document.table().col(), document.isModified()};
}

// Column 0 gets the code and every other column gets the detail followed by its column number. For
// example, makeRow("P2", "imp") puts "imp1" in column 1 and "imp2" in column 2. With no detail,
// all columns after 0 stay empty.
Row makeRow(const QString &code, const QString &detail = QString())
{
    Row row;
    row[0] = code;
    for (int c = 1; c < Table::kColumns; ++c)
        row[size_t(c)] = detail.isEmpty() ? QString() : detail + QString::number(c);
    return row;
}

// P1 to P5 with details in every column, and headings.
void loadFive(Table &table)
{
    // Data cells read "d<row>.<column>" and the headings are H1 to H15.
    TestTables::load(
        table, TestTables::numbered(QStringLiteral("P"), 5),
        [](int r, int c) { return QStringLiteral("d%1.%2").arg(r).arg(c); },
        TestTables::numbered(QStringLiteral("H"), 15));
}

// Runs one command named by `command` ("add", "overwrite 3", "delete 1", "labels", "import", "sort").
bool run(Document &document, const QString &command)
{
    // A command without a number, or with a word that is not a number, gives row 0 through toInt.
    // Row 0 is the heading row, which the row commands refuse.
    const QStringList words = command.split(QLatin1Char(' '));
    const int row = words.size() > 1 ? words[1].toInt() : 0;
    // The new code uses the trailing row's index, so with five records the trailing row is 6 and
    // the new record is "P6", as the "add" data row expects.
    if (words[0] == "add")
        return document.addRow(
            makeRow(QStringLiteral("P%1").arg(document.table().trailingRow()), QStringLiteral("new")));
    // Keeps the row's own code and replaces its other columns with "over1", "over2" and so on.
    if (words[0] == "overwrite")
        return document.overwriteRow(row, makeRow(document.table().cell(row, 0), QStringLiteral("over")));
    // Writes the row back unchanged. The tests expect this to be pushed and to mark the document
    // modified all the same.
    if (words[0] == "same")
        return document.overwriteRow(row, document.table().rowAt(row));
    if (words[0] == "delete")
        return document.deleteRow(row);
    // Takes a comma-separated list in any order, such as "5,2,4", with no spaces.
    if (words[0] == "deleterows") {
        std::vector<int> rows;
        for (const QString &number : words[1].split(QLatin1Char(',')))
            rows.push_back(number.toInt());
        return document.deleteRows(rows);
    }
    // Headings L1 to L<kLastColumn>. setHeadings reports nothing here, so this command always
    // counts as done.
    if (words[0] == "labels") {
        Document::Headings headings;
        for (int i = 0; i < Table::kLastColumn; ++i)
            headings[size_t(i)] = QStringLiteral("L%1").arg(i + 1);
        document.setHeadings(headings);
        return true;
    }
    // Overwrites rows 2 and 1, given in descending order, and appends Q1 and Q2 after the last
    // record.
    if (words[0] == "import")
        return document.writeRows({{2, makeRow("P2", "imp")}, {1, makeRow("P1", "imp")}},
                                  {makeRow("Q1", "q"), makeRow("Q2", "q")});
    // Reverses the data rows. With five records the order is {4, 3, 2, 1, 0}, indexed from the
    // first data row, which turns P1..P5 into P5..P1.
    if (words[0] == "sort") {
        std::vector<int> order(size_t(document.table().dataRowCount()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(order.size() - 1 - i);
        return document.reorderRows(order);
    }
    // An unknown word pushes nothing.
    return false;
}

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // Each command: done, undone to exactly the state before it, redone to exactly the state after it.
    void undoAndRedoEachCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("startRow"); // the current row before the command (column 4)
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // doneRow and doneCol are the current cell expected right after the command.
        QTest::addColumn<int>("doneRow");
        QTest::addColumn<int>("doneCol");

        const QStringList five = TestTables::numbered(QStringLiteral("P"), 5);
        QTest::newRow("add") << "add" << 6 << "Add Row P6" << TestTables::numbered("P", 6) << 6 << 15;
        QTest::newRow("overwrite first") << "overwrite 1" << 1 << "Overwrite Row P1" << five << 1 << 15;
        QTest::newRow("overwrite middle") << "overwrite 3" << 3 << "Overwrite Row P3" << five << 3 << 15;
        QTest::newRow("overwrite last") << "overwrite 5" << 5 << "Overwrite Row P5" << five << 5 << 15;
        QTest::newRow("overwrite, equal values") << "same 2" << 2 << "Overwrite Row P2" << five << 2 << 15;
        QTest::newRow("delete first") << "delete 1" << 1 << "Delete Row P1" << QStringList{"P2", "P3", "P4", "P5"} << 1
                                      << 4;
        QTest::newRow("delete middle") << "delete 3" << 3 << "Delete Row P3" << QStringList{"P1", "P2", "P4", "P5"} << 3
                                       << 4;
        QTest::newRow("delete last") << "delete 5" << 5 << "Delete Row P5" << TestTables::numbered("P", 4) << 5 << 4;
        // Deleting rows 2, 4 and 5 while row 4 is current leaves P1 and P3, and the current row
        // becomes 2.
        QTest::newRow("delete rows, two runs")
            << "deleterows 5,2,4" << 4 << "Delete 3 Rows" << QStringList{"P1", "P3"} << 2 << 4;
        QTest::newRow("delete rows, first and last")
            << "deleterows 1,5" << 3 << "Delete 2 Rows" << QStringList{"P2", "P3", "P4"} << 1 << 4;
        QTest::newRow("delete rows, one")
            << "deleterows 3" << 3 << "Delete Row P3" << QStringList{"P1", "P2", "P4", "P5"} << 3 << 4;
        QTest::newRow("labels") << "labels" << 0 << "Change Headings" << five << 0 << 15;
        QTest::newRow("import") << "import" << 1 << "Import CSV" << (five + QStringList{"Q1", "Q2"}) << 1 << 15;
        // The current row starts on P2 at row 2. After the reversal P2 sits at row 4, so the
        // current row moves with it.
        QTest::newRow("sort: the current row follows its record")
            << "sort" << 2 << "Sort Rows" << QStringList{"P5", "P4", "P3", "P2", "P1"} << 4 << 4;
    }

    void undoAndRedoEachCommand()
    {
        QFETCH(QString, command);
        QFETCH(int, startRow);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QFETCH(int, doneRow);
        QFETCH(int, doneCol);

        Document document;
        loadFive(document.table());
        // The tester watches the model's signals and structure while the commands change the Table
        // underneath it, and reports any inconsistency as a QtTest failure.
        TableModel model(document.table());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Setting the cell before the snapshot makes undo answerable for restoring the cursor, not
        // only the cells.
        document.table().setCurrentCell(startRow, 4);
        const State before = stateOf(document);
        QVERIFY(!before.modified);

        QVERIFY(run(document, command));
        const State after = stateOf(document);
        QCOMPARE(document.undoStack().undoText(), text);
        QCOMPARE(TestTables::dataCodes(document.table()), codes);
        QCOMPARE(after.row, doneRow);
        QCOMPARE(after.col, doneCol);
        QVERIFY(after.modified);
        // Every command must leave the trailing row with an empty code.
        QCOMPARE(document.table().cell(document.table().trailingRow(), 0), QString());

        // Both comparisons use the whole State, so undo must also clear the modified flag and redo
        // must set it again.
        document.undoStack().undo();
        QCOMPARE(stateOf(document), before);
        document.undoStack().redo();
        QCOMPARE(stateOf(document), after);
    }

    // Twenty mixed commands undone one by one give the loaded rows back, redone give the last state,
    // and the steps the document reported, taken again on the loaded Table, give the same rows. Each
    // step's own inverse, taken right after it, gives back the rows before it.
    void mixedCommandsUndoToTheStart()
    {
        Document document;
        loadFive(document.table());
        TableModel model(document.table());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The replay Table receives only the reported steps and never the commands, so it matches
        // the document only if those steps are complete.
        Table replay;
        loadFive(replay);
        // Each step is applied, undone by its inverse, checked to invert back to itself, and
        // applied again, which leaves replay in the after state. Because replay must end at the
        // start rows after all undos, undo and redo have to report their steps through this signal
        // too.
        connect(&document, &Document::changesApplied, &replay, [&](const std::vector<DocumentChange> &changes) {
            for (const DocumentChange &change : changes) {
                const QStringList before = cells(replay);
                QVERIFY(change.applyTo(replay));
                const QStringList after = cells(replay);
                QVERIFY(change.inverse().applyTo(replay));
                QCOMPARE(cells(replay), before);
                QVERIFY(change.inverse().inverse() == change);
                QVERIFY(change.applyTo(replay));
                QCOMPARE(cells(replay), after);
            }
        });
        const State start = stateOf(document);

        // A fixed seed keeps the sequence of commands the same on every run.
        QRandomGenerator random(10);
        const QStringList kinds{"add", "overwrite", "delete", "labels", "import", "sort", "same"};
        // `done` counts only commands that were pushed, so refused commands do not use up any of
        // the twenty.
        for (int done = 0; done < 20;) {
            const QString kind = kinds[random.bounded(int(kinds.size()))];
            const int rows = document.table().dataRowCount();
            // The row number is drawn from 1 to the data row count, and commands that take no row
            // ignore it. With no records left, only "add" is possible.
            const QString command = rows > 0 ? kind + QStringLiteral(" %1").arg(random.bounded(rows) + 1) : "add";
            // The current cell may be any row, including the heading and trailing rows, and any
            // column from 0 to 15.
            document.table().setCurrentCell(random.bounded(document.table().rows()), random.bounded(16));
            done += run(document, command) ? 1 : 0;
            if (random.bounded(4) == 0) { // now and then an undo and a redo in between
                document.undoStack().undo();
                document.undoStack().redo();
            }
        }
        // The undo and redo pairs in between add no entries, so the stack holds exactly the twenty
        // pushed commands.
        QCOMPARE(document.undoStack().count(), 20);
        const State end = stateOf(document);
        QCOMPARE(cells(replay), end.rows);

        while (document.undoStack().canUndo())
            document.undoStack().undo();
        QCOMPARE(cells(document.table()), start.rows);
        QVERIFY(!document.isModified());
        QCOMPARE(cells(replay), start.rows);

        while (document.undoStack().canRedo())
            document.undoStack().redo();
        QCOMPARE(stateOf(document), end);
        QCOMPARE(cells(replay), end.rows);
    }

    // Modified is exactly "not at the clean state": New, Open and a successful save set it.
    void modifiedFollowsTheCleanState()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.fdb"));
        Document document;
        QSignalSpy modified(&document, &Document::modifiedChanged);
        QSignalSpy named(&document, &Document::fileNameChanged);
        loadFive(document.table());
        // The Table was filled directly, not through commands, so it is still unmodified when the
        // save succeeds.
        QVERIFY(document.save(path).ok);
        QCOMPARE(document.fileName(), path);
        QCOMPARE(named.count(), 1);
        QVERIFY(!document.isModified());

        QVERIFY(run(document, "same 1")); // equal values still change the document
        QVERIFY(document.isModified());
        document.undoStack().undo();
        QVERIFY(!document.isModified());
        document.undoStack().redo();
        // Three emissions: true for the command, false for the undo back to the saved state, and
        // true for the redo.
        QCOMPARE(modified.count(), 3);
        QCOMPARE(modified.last().at(0).toBool(), true);

        // A failed save leaves the document modified and its name as it was.
        QVERIFY(!document.save(folder.path()).ok);
        QVERIFY(document.isModified());
        QCOMPARE(document.fileName(), path);

        // Saved, changed, undone: back at the saved state. One more undo goes past it.
        document.markSaved(path);
        QVERIFY(!document.isModified());
        QVERIFY(run(document, "delete 2"));
        QVERIFY(document.isModified());
        document.undoStack().undo();
        QVERIFY(!document.isModified());
        document.undoStack().undo();
        QVERIFY(document.isModified());

        // Open and New empty the history.
        QVERIFY(document.open(path).ok());
        QVERIFY(!document.isModified());
        QVERIFY(!document.undoStack().canUndo());
        QCOMPARE(TestTables::dataCodes(document.table()), TestTables::numbered("P", 5));
        QVERIFY(run(document, "add"));
        // A failed open keeps the document and its history, so the change from "add" still leaves
        // it modified.
        QVERIFY(!document.open(folder.filePath(QStringLiteral("missing.fdb"))).ok());
        QVERIFY(document.isModified());
        document.clear();
        QVERIFY(!document.isModified());
        QVERIFY(!document.undoStack().canUndo());
        QCOMPARE(document.fileName(), QString());
        // Only the heading row and the empty trailing row remain.
        QCOMPARE(document.table().rows(), 2);
        // The three rows are a heading row, one record and an empty trailing row.
        document.load({makeRow("Code"), makeRow("X"), Row()}, path);
        QVERIFY(!document.isModified());
        QCOMPARE(document.fileName(), path);
    }

    // The changes since the clean state, taken on the Table as it was then, give the Table as it is now.
    void changesSinceCleanLeadFromTheSavedTable_data()
    {
        QTest::addColumn<QStringList>("before"); // commands before the save
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("reachable");
        // reachable is false when a new command is pushed after undoing past the save. The stack
        // then discards the undone entries, and the saved state with them, so no path back to it
        // is left.
        QTest::newRow("nothing since") << QStringList{"add"} << QStringList() << true;
        QTest::newRow("done since") << QStringList{"add"} << QStringList{"delete 1", "overwrite 2", "sort"} << true;
        QTest::newRow("undone past the save")
            << QStringList{"add", "labels", "import"} << QStringList{"undo", "undo", "undo"} << true;
        QTest::newRow("undone past and redone")
            << QStringList{"add", "delete 2"} << QStringList{"undo", "undo", "redo", "redo", "sort"} << true;
        QTest::newRow("a command after undoing past")
            << QStringList{"add"} << QStringList{"undo", "overwrite 1"} << false;
    }

    void changesSinceCleanLeadFromTheSavedTable()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, reachable);
        Document document;
        loadFive(document.table());
        const auto runAll = [&document](const QStringList &commands) {
            for (const QString &command : commands) {
                if (command == "undo")
                    document.undoStack().undo();
                else if (command == "redo")
                    document.undoStack().redo();
                else if (!run(document, command))
                    return false;
            }
            return true;
        };
        QVERIFY(runAll(before));
        document.markSaved(QStringLiteral("saved.fdb"));
        // A copy of the Table exactly as it was at markSaved, including the heading and trailing
        // rows.
        Table saved;
        std::vector<Row> rows;
        for (int r = 0; r < document.table().rows(); ++r)
            rows.push_back(document.table().rowAt(r));
        saved.replace(std::move(rows));
        QVERIFY(runAll(after));

        // Each entry holds one command's steps. They are applied in order, starting from the saved
        // copy.
        const auto changes = document.changesSinceClean();
        QCOMPARE(changes.has_value(), reachable);
        if (!reachable)
            return;
        for (const std::vector<DocumentChange> &entry : *changes) {
            for (const DocumentChange &change : entry)
                QVERIFY(change.applyTo(saved));
        }
        QCOMPARE(cells(saved), cells(document.table()));
    }

    // Commands whose arguments do not fit the Table push nothing and change nothing.
    void refusedCommandsChangeNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("overwrite the heading row") << "overwrite 0";
        // With five records, row 6 is the trailing row.
        QTest::newRow("overwrite the trailing row") << "overwrite 6";
        QTest::newRow("delete the heading row") << "delete 0";
        QTest::newRow("delete the trailing row") << "delete 6";
        QTest::newRow("delete rows: the heading row among them") << "deleterows 0,1";
        QTest::newRow("delete rows: a row twice") << "deleterows 2,2";
        QTest::newRow("delete rows: the trailing row") << "deleterows 1,6";
        QTest::newRow("a row twice in one import") << "import twice";
        QTest::newRow("an empty import") << "import nothing";
        // Four entries for five data rows.
        QTest::newRow("an order of the wrong length") << "order short";
        QTest::newRow("an order that is no permutation") << "order repeat";
        // Row 9 lies beyond the seven rows of the loaded Table.
        QTest::newRow("a step past the end") << "apply";
    }

    void refusedCommandsChangeNothing()
    {
        QFETCH(QString, command);
        Document document;
        loadFive(document.table());
        const State before = stateOf(document);
        bool pushed = false;
        if (command == "import twice")
            pushed = document.writeRows({{2, makeRow("A")}, {2, makeRow("B")}}, {});
        else if (command == "import nothing")
            pushed = document.writeRows({}, {});
        else if (command == "order short")
            pushed = document.reorderRows({0, 1, 2, 3});
        else if (command == "order repeat")
            pushed = document.reorderRows({0, 1, 2, 3, 3});
        else if (command == "apply")
            pushed =
                document.apply("Replay", {DocumentChange{DocumentChange::Kind::OverwriteRows, {9}, {Row()}, {}, {}}});
        else
            pushed = run(document, command);
        // A refused command must return false, leave the history empty and leave every part of the
        // State as it was.
        QVERIFY(!pushed);
        QCOMPARE(document.undoStack().count(), 0);
        QCOMPARE(stateOf(document), before);
    }
};

QUILL_TEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
