/*
 * These tests check the Table's row layout: a heading row 0, data rows from 1, and a blank
 * trailing row, so that after clear the row count is the number of data rows plus two. They check
 * how each operation moves the current cell and which signals it emits, in what order, and against
 * which row count. A SignalLog records every emission with the row count at that moment, which
 * shows whether an "about to" signal came before the change. Last, a TableModel is driven through
 * the same operations under QAbstractItemModelTester, and its size must stay one row and one
 * column smaller than the Table.
 */
#include "support/TestMain.h"
#include "table/Table.h"
#include "ui/main/TableModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// Adds a data row the way the program does: one more row, then the former trailing row is filled.
void addRow(Table &table, const QString &code, const QString &detail = QString())
{
    table.setRows(table.rows() + 1);
    // After growing, e.g. from 2 to 3 rows, rows() - 2 is 1, the row that was trailing, while the
    // new row 2 stays blank as the next trailing row.
    table.setCurrentCell(table.rows() - 2, 0);
    table.setText(code);
    // setCol keeps the row, so the detail lands in column 1 of the same row; an empty detail is
    // still written.
    table.setCol(1);
    table.setText(detail);
}

// Cells other than columns 0 and 1 stay default-constructed, which reads as empty text.
Table::Row makeRow(const QString &code, const QString &detail = QString())
{
    Table::Row row;
    row[0] = code;
    row[1] = detail;
    return row;
}


// The list includes the heading row and the trailing row, which is why expected lists start with
// "Code" and end with "".
QStringList codes(const Table &table)
{
    QStringList list;
    for (int r = 0; r < table.rows(); ++r)
        list << table.cell(r, 0);
    return list;
}

bool rowIsBlank(const Table &table, int row)
{
    for (int c = 0; c < Table::kColumns; ++c) {
        if (!table.cell(row, c).isEmpty())
            return false;
    }
    return true;
}

// Every signal with the Table's Rows at the moment it came, so that "about to" is seen to come before the
// change and "done" after it.
class SignalLog : public QObject
{
public:
    // All eight signals are logged, each lambda owned by the log so that the connections end when
    // it is destroyed.
    explicit SignalLog(Table &table) : m_table(table)
    {
        connect(&table, &Table::rowsAboutToBeInserted, this, [this](int f, int l) { log("aboutToInsert", f, l); });
        connect(&table, &Table::rowsInserted, this, [this](int f, int l) { log("inserted", f, l); });
        connect(&table, &Table::rowsAboutToBeRemoved, this, [this](int f, int l) { log("aboutToRemove", f, l); });
        connect(&table, &Table::rowsRemoved, this, [this](int f, int l) { log("removed", f, l); });
        connect(&table, &Table::aboutToBeReplaced, this, [this] { log("aboutToReplace"); });
        connect(&table, &Table::replaced, this, [this] { log("replaced"); });
        connect(&table, &Table::cellChanged, this, [this](int r, int c) { log("cell", r, c); });
        connect(&table, &Table::currentCellChanged, this, [this](int r, int c) { log("current", r, c); });
    }
    QStringList entries;

private:
    // A negative a means the signal has no arguments, and then b is not printed either.
    void log(const char *name, int a = -1, int b = -1)
    {
        QString entry = QString::fromLatin1(name);
        if (a >= 0)
            entry += QStringLiteral("(%1,%2)").arg(a).arg(b);
        entries << entry + QStringLiteral(" rows=%1").arg(m_table.rows());
    }
    // The log holds a reference, so the Table must outlive it.
    Table &m_table;
};

} // namespace

class TestTable : public QObject
{
    Q_OBJECT

private slots:
    // A new Table holds just the heading and trailing rows, both blank, with the current cell at
    // (0,0).
    void startsAsTheGridIsDefined()
    {
        Table table;
        QCOMPARE(table.rows(), 2);
        QCOMPARE(table.row(), 0);
        QCOMPARE(table.col(), 0);
        QVERIFY(rowIsBlank(table, 0));
        QVERIFY(rowIsBlank(table, 1));
    }

    // initialise fills in "Code" at (0,0) but keeps the "Label" at (0,3), and moves the current
    // cell from (1,2) back to (0,0) without adding rows.
    void initialiseWritesOnlyTheCodeHeading()
    {
        Table table;
        table.setCurrentCell(0, 3);
        table.setText(QStringLiteral("Label"));
        table.setCurrentCell(1, 2);
        table.initialise();
        QCOMPARE(table.row(), 0);
        QCOMPARE(table.col(), 0);
        QCOMPARE(table.cell(0, 0), QStringLiteral("Code"));
        QCOMPARE(table.cell(0, 3), QStringLiteral("Label"));
        QCOMPARE(table.rows(), 2);
        QVERIFY(rowIsBlank(table, 1));
    }

    void rowsAreDataRowsPlusTwo_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("five") << 5;
    }

    // Each addRow keeps the trailing row blank at dataRows + 1, e.g. five rows give Rows 7 and
    // trailingRow 6.
    void rowsAreDataRowsPlusTwo()
    {
        QFETCH(int, dataRows);
        Table table;
        table.clear();
        for (int i = 0; i < dataRows; ++i)
            addRow(table, QStringLiteral("R%1").arg(i + 1));
        QCOMPARE(table.rows(), dataRows + 2);
        QCOMPARE(table.dataRowCount(), dataRows);
        QCOMPARE(table.trailingRow(), dataRows + 1);
        QVERIFY(rowIsBlank(table, table.trailingRow()));
        QVERIFY(!table.isDataRow(0));
        QVERIFY(!table.isDataRow(table.trailingRow()));
        for (int r = 1; r <= dataRows; ++r) {
            QVERIFY(table.isDataRow(r));
            QCOMPARE(table.cell(r, 0), QStringLiteral("R%1").arg(r)); // in the order added
        }
    }

    void setRowsGrowsAndShrinks_data()
    {
        QTest::addColumn<int>("newRows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("expectedCodes");
        QTest::addColumn<int>("expectedCurrent");

        // Start: Code, R1, R2, R3, trailing row (Rows = 5).
        QTest::newRow("grow appends blank rows") << 7 << 2 << QStringList{"Code", "R1", "R2", "R3", "", "", ""} << 2;
        QTest::newRow("same count") << 5 << 4 << QStringList{"Code", "R1", "R2", "R3", ""} << 4;
        // Shrinking to 3 drops R3 and the trailing row, and nothing blank is put back after R2.
        QTest::newRow("shrink drops from the end") << 3 << 1 << QStringList{"Code", "R1", "R2"} << 1;
        // The current row 3 no longer exists, so it moves to 1, the last row left; column 7 is
        // kept.
        QTest::newRow("shrink below the current row") << 2 << 3 << QStringList{"Code", "R1"} << 1;
        // Asking for 0 rows leaves one row, the heading, with the current row at 0.
        QTest::newRow("never below one row") << 0 << 2 << QStringList{"Code"} << 0;
    }

    void setRowsGrowsAndShrinks()
    {
        QFETCH(int, newRows);
        QFETCH(int, current);
        QFETCH(QStringList, expectedCodes);
        QFETCH(int, expectedCurrent);

        Table table;
        table.clear();
        for (const char *code : {"R1", "R2", "R3"})
            addRow(table, QString::fromLatin1(code), QStringLiteral("d"));
        // Column 7 is chosen so that every case can also check that setRows leaves the current
        // column alone.
        table.setCurrentCell(current, 7);
        table.setRows(newRows);
        QCOMPARE(codes(table), expectedCodes);
        QCOMPARE(table.row(), expectedCurrent);
        QCOMPARE(table.col(), 7);
        // The loop starts at 5, the original row count, so only rows added by growing must be
        // blank.
        for (int r = 5; r < table.rows(); ++r)
            QVERIFY(rowIsBlank(table, r));
    }

    void removeRowKeepsTheCurrentIndex_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("expectedCodes");
        QTest::addColumn<int>("expectedCurrent");

        // The current index stays 2 while R3 moves up into it, so the row after the removed one
        // becomes current.
        QTest::newRow("middle row: the next row becomes current")
            << 4 << 2 << 2 << QStringList{"Code", "R1", "R3", "R4", ""} << 2;
        QTest::newRow("first data row") << 4 << 1 << 1 << QStringList{"Code", "R2", "R3", "R4", ""} << 1;
        // Removing row 4 leaves index 4 on the trailing row.
        QTest::newRow("last data row: the trailing row becomes current")
            << 4 << 4 << 4 << QStringList{"Code", "R1", "R2", "R3", ""} << 4;
        QTest::newRow("only data row") << 1 << 1 << 1 << QStringList{"Code", ""} << 1;
        // The index stays 3 and does not follow R3: after R1 goes, row 3 holds R4.
        QTest::newRow("a row above the current one") << 4 << 3 << 1 << QStringList{"Code", "R2", "R3", "R4", ""} << 3;
    }

    void removeRowKeepsTheCurrentIndex()
    {
        QFETCH(int, dataRows);
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(QStringList, expectedCodes);
        QFETCH(int, expectedCurrent);

        Table table;
        table.clear();
        for (int i = 1; i <= dataRows; ++i)
            addRow(table, QStringLiteral("R%1").arg(i), QStringLiteral("detail %1").arg(i));
        table.setCurrentCell(current, 5);
        table.removeRow(removed);
        // removeRow takes out exactly one row, so Rows goes from dataRows + 2 to dataRows + 1.
        QCOMPARE(table.rows(), dataRows + 1);
        QCOMPARE(codes(table), expectedCodes);
        QCOMPARE(table.row(), expectedCurrent);
        QCOMPARE(table.col(), 5);
        QVERIFY(rowIsBlank(table, table.trailingRow()));
        // The details moved with their codes.
        for (int r = 1; r < table.trailingRow(); ++r)
            QCOMPARE(table.cell(r, 1), "detail " + table.cell(r, 0).mid(1));
    }

    // clear discards the labels and both data rows, keeps only "Code" in the heading, and puts the
    // current cell on (1,15), the trailing row's last column.
    void clearLeavesAnEmptyTable()
    {
        Table table;
        table.initialise();
        for (int c = 1; c < Table::kColumns; ++c) {
            table.setCurrentCell(0, c);
            table.setText(QStringLiteral("Label %1").arg(c));
        }
        addRow(table, QStringLiteral("A"), QStringLiteral("a"));
        addRow(table, QStringLiteral("B"), QStringLiteral("b"));
        table.setCurrentCell(2, 4);

        table.clear();
        QCOMPARE(table.rows(), 2);
        QCOMPARE(table.cell(0, 0), QStringLiteral("Code"));
        for (int c = 1; c < Table::kColumns; ++c)
            QVERIFY(table.cell(0, c).isEmpty());
        QVERIFY(rowIsBlank(table, 1));
        QCOMPARE(table.row(), 1);
        QCOMPARE(table.col(), 15);
    }

    // replace takes the given rows as they are, the first one included, so "Ident" replaces
    // "Code". The current cell goes to (3,15), the last given row and the last column.
    void replaceTakesTheRowsGiven()
    {
        Table table;
        table.clear();
        addRow(table, QStringLiteral("OLD"));
        table.setCurrentCell(1, 2);

        std::vector<Table::Row> rows{makeRow("Ident", "Name"), makeRow("A", "Ann"), makeRow("B", "Bob"), Table::Row()};
        table.replace(std::move(rows));
        QCOMPARE(codes(table), (QStringList{"Ident", "A", "B", ""}));
        QCOMPARE(table.cell(2, 1), QStringLiteral("Bob"));
        QCOMPARE(table.row(), 3);
        QCOMPARE(table.col(), 15);
    }

    void setTextChangesOnlyTheCurrentCell()
    {
        Table table;
        table.clear();
        addRow(table, QStringLiteral("A"));
        // Cell (1,9) is chosen so that its neighbours to the left and above can be checked to stay
        // empty.
        table.setCurrentCell(1, 9);
        table.setText(QStringLiteral("nine"));
        QCOMPARE(table.text(), QStringLiteral("nine"));
        QCOMPARE(table.cell(1, 9), QStringLiteral("nine"));
        QCOMPARE(table.cell(1, 8), QString());
        QCOMPARE(table.cell(0, 9), QString());
    }

    void signalsComeInModelOrder_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");

        // Start: Code, R1, R2, trailing row (Rows = 4), current (2, 3).
        QTest::newRow("grow") << "setRows 6"
                              << QStringList{"aboutToInsert(4,5) rows=4", "inserted(4,5) rows=6"};
        // Only trailing row 3 goes, and current row 2 survives, so no current signal follows.
        QTest::newRow("shrink, current row kept")
            << "setRows 3" << QStringList{"aboutToRemove(3,3) rows=4", "removed(3,3) rows=3"};
        // Rows 2 and 3 go, and the current cell is clamped to (1,3) only after removed is emitted.
        QTest::newRow("shrink past the current row")
            << "setRows 2"
            << QStringList{"aboutToRemove(2,3) rows=4", "removed(2,3) rows=2", "current(1,3) rows=2"};
        // The current index stays (2,3), yet currentCellChanged still follows the removal.
        QTest::newRow("remove the current row")
            << "removeRow 2"
            << QStringList{"aboutToRemove(2,2) rows=4", "removed(2,2) rows=3", "current(2,3) rows=3"};
        // clear is reported as a replace from 4 rows to 2, followed by the move to (1,15).
        QTest::newRow("clear") << "clear"
                               << QStringList{"aboutToReplace rows=4", "replaced rows=2", "current(1,15) rows=2"};
        QTest::newRow("replace") << "replace"
                                 << QStringList{"aboutToReplace rows=4", "replaced rows=3", "current(2,15) rows=3"};
        // Inserting at rows 1 and 2 above current row 2 still emits current(2,3); inserting at 3
        // below it emits nothing for the current cell.
        QTest::newRow("insert rows above the current one")
            << "insertRows 1"
            << QStringList{"aboutToInsert(1,2) rows=4", "inserted(1,2) rows=6", "current(2,3) rows=6"};
        QTest::newRow("insert rows below the current one")
            << "insertRows 3" << QStringList{"aboutToInsert(3,4) rows=4", "inserted(3,4) rows=6"};
        QTest::newRow("take the current row")
            << "takeRows 2 1"
            << QStringList{"aboutToRemove(2,2) rows=4", "removed(2,2) rows=3", "current(2,3) rows=3"};
        QTest::newRow("take rows below the current one")
            << "takeRows 3 1" << QStringList{"aboutToRemove(3,3) rows=4", "removed(3,3) rows=3"};
        // Rows 1 to 3 go, leaving only the heading, so the current cell is clamped to (0,3).
        QTest::newRow("take rows up to the end")
            << "takeRows 1 3"
            << QStringList{"aboutToRemove(1,3) rows=4", "removed(1,3) rows=1", "current(0,3) rows=1"};
        // Asking to take all four rows, heading included, emits no signal at all.
        QTest::newRow("take every row: nothing happens") << "takeRows 0 4" << QStringList{};
        // Cell 0 already holds "R2", so it emits nothing. Column 1 becomes "new", and column 3
        // loses "R2-3" to the row's empty cell, giving exactly two cell signals.
        QTest::newRow("write a row: only the changed cells")
            << "writeRow 2" << QStringList{"cell(2,1) rows=4", "cell(2,3) rows=4"};
        // For {1,0} reorderRows returns true and reports a replace at an unchanged count; for
        // {1,1} it returns false and emits nothing.
        QTest::newRow("reorder") << "reorderRows 1 0"
                                 << QStringList{"aboutToReplace rows=4", "replaced rows=4", "current(2,3) rows=4"};
        QTest::newRow("reorder with no permutation: nothing happens") << "reorderRows 1 1" << QStringList{};
        QTest::newRow("set a new text") << "setText x" << QStringList{"cell(2,3) rows=4"};
        // Writing the text the cell already holds emits no cellChanged.
        QTest::newRow("set the same text") << "setText R2-3" << QStringList{};
        QTest::newRow("move the current cell") << "move 1 0" << QStringList{"current(1,0) rows=4"};
        QTest::newRow("stay on the current cell") << "move 2 3" << QStringList{};
    }

    void signalsComeInModelOrder()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);

        Table table;
        table.clear();
        addRow(table, QStringLiteral("R1"));
        addRow(table, QStringLiteral("R2"));
        table.setCurrentCell(2, 3);
        table.setText(QStringLiteral("R2-3"));

        // The log is connected only after the setup, so it records nothing but the operation under
        // test.
        SignalLog log(table);
        const QStringList words = operation.split(' ');
        if (words[0] == "setRows")
            table.setRows(words[1].toInt());
        else if (words[0] == "removeRow")
            table.removeRow(words[1].toInt());
        else if (words[0] == "clear")
            table.clear();
        else if (words[0] == "replace")
            table.replace({makeRow("Code"), makeRow("N"), Table::Row()});
        else if (words[0] == "insertRows")
            table.insertRows(words[1].toInt(), {makeRow("N1"), makeRow("N2")});
        else if (words[0] == "takeRows")
            table.takeRows(words[1].toInt(), words[2].toInt());
        else if (words[0] == "writeRow")
            table.writeRow(words[1].toInt(), makeRow("R2", "new"));
        else if (words[0] == "reorderRows")
            QCOMPARE(table.reorderRows(1, {words[1].toInt(), words[2].toInt()}), words[1] != words[2]);
        else if (words[0] == "setText")
            table.setText(words[1]);
        else if (words[0] == "move")
            table.setCurrentCell(words[1].toInt(), words[2].toInt());
        QCOMPARE(log.entries, expected);
    }

    // A view over the Table sees every change in an order Qt's item models accept.
    void modelFollowsEveryOperation()
    {
        Table table;
        table.initialise();
        TableModel model(table);
        // The tester checks the model's invariants on each change and fails the test through
        // QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto sameSize = [&] {
            // One row less because the heading row is not a model row, and one column less
            // because, as the header checks show, model section c is Table column c + 1.
            return model.rowCount() == table.rows() - 1 && model.columnCount() == Table::kColumns - 1;
        };

        for (int i = 0; i < 5; ++i)
            addRow(table, QStringLiteral("R%1").arg(i), QStringLiteral("d"));
        QVERIFY(sameSize());
        table.setCurrentCell(0, 4);
        table.setText(QStringLiteral("Label"));
        // Horizontal section 3 shows the heading of Table column 4.
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Label"));
        table.removeRow(3);
        // trailingRow() - 1 is the last data row.
        table.removeRow(table.trailingRow() - 1);
        QVERIFY(sameSize());
        table.setRows(2);
        // One row leaves only the heading, so the model is empty.
        table.setRows(1);
        QCOMPARE(model.rowCount(), 0);
        table.setRows(4);
        QVERIFY(sameSize());
        // A thousand default rows, with one code in the middle, give a large replace for the
        // tester to follow.
        std::vector<Table::Row> rows(1000);
        rows[500][0] = QStringLiteral("middle");
        table.replace(std::move(rows));
        QVERIFY(sameSize());
        // Vertical section 499 shows the code of Table row 500.
        QCOMPARE(model.headerData(499, Qt::Vertical).toString(), QStringLiteral("middle"));
        table.clear();
        QVERIFY(sameSize());
    }
};

QUILL_TEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
