/*
 * Tests TableModel as a live view of a Table: the Table's heading row becomes the horizontal
 * header, column 0 codes the vertical header, and model cell (r, c) is Table cell (r + 1, c + 1),
 * e.g. Table (2, 3) is model (1, 2). The tests change the Table only through its own methods and
 * then read the model or count the signals it emitted with QSignalSpy. QAbstractItemModelTester is
 * attached to the model before the changes, so it checks each change as the model reports it. An
 * optional filter returns the Table rows to show; the model asks it again whenever the rows
 * change, and the trailing blank row is always shown.
 */
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "table/Table.h"
#include "ui/main/TableModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// A Table of a heading row ("Label 1".."Label 15"), the given codes (details "<code>-<column>") and the
// trailing blank row.
void fill(Table &table, const QStringList &codes)
{
    // Data rows start at Table row 1, so row r holds codes[r - 1]; B2's column 1 detail is "B2-1".
    TestTables::load(
        table, codes, [&codes](int r, int c) { return QStringLiteral("%1-%2").arg(codes[r - 1]).arg(c); },
        TestTables::numbered(QStringLiteral("Label "), 15));
}

QStringList modelCodes(const TableModel &model)
{
    // Reads the vertical header of every model row, so the trailing blank row adds an empty code
    // at the end.
    QStringList codes;
    for (int r = 0; r < model.rowCount(); ++r)
        codes << model.headerData(r, Qt::Vertical).toString();
    return codes;
}

} // namespace

// The model shows the Table without a copy: heading row as the horizontal header, codes as the vertical
// header, one model row per data row plus the trailing blank row.
class TestTableModel : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTableWithoutItsHeadingRow()
    {
        Table table;
        TableModel model(table);
        // The tester is attached before initialise and fill, so it watches the signals they cause
        // as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.initialise();
        // A fresh Table is the heading row and the blank row, which makes one model row.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 15);
        fill(table, {QStringLiteral("A1"), QStringLiteral("B2")});
        // Two data rows plus the blank row.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Label 1"));
        QCOMPARE(model.headerData(14, Qt::Horizontal).toString(), QStringLiteral("Label 15"));
        QCOMPARE(modelCodes(model), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QString()}));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("B2-1"));
        QCOMPARE(model.index(1, 14).data().toString(), QStringLiteral("B2-15"));
        QVERIFY(model.index(2, 0).data().toString().isEmpty());
        // Display only: nothing in the grid is editable in place.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    }

    // A filter shows the rows it names and the trailing blank row, maps both ways, and is asked again when
    // the rows change.
    void filterShowsSomeRows()
    {
        Table table;
        TableModel model(table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(table, TestTables::numbered(QStringLiteral("R"), 6));
        // The filter names Table rows, not model rows, and is evaluated again each time the
        // Table's rows change.
        model.setFilter([&table] {
            std::vector<int> rows;
            for (int r = 1; r < table.trailingRow(); ++r)
                if (table.cell(r, 0).endsWith(QLatin1Char('2')) || table.cell(r, 0).endsWith(QLatin1Char('5')))
                    rows.push_back(r);
            return rows;
        });
        // Codes R1 to R6 sit in rows 1 to 6; only R2 (row 2) and R5 (row 5) end in 2 or 5, and the
        // blank row follows.
        QCOMPARE(modelCodes(model), (QStringList{"R2", "R5", QString()}));
        QCOMPARE(model.shownDataRows(), 2);
        QCOMPARE(model.tableRowAt(1), 5);
        QCOMPARE(model.modelRowOf(5), 1);
        // Row 3 holds R3, which the filter leaves out, so it has no model row.
        QCOMPARE(model.modelRowOf(3), -1);
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("R5-3"));
        // Removing R1 moves R5 up to Table row 4; asking the filter again keeps the same codes
        // with the new row number.
        table.removeRow(1);
        QCOMPARE(modelCodes(model), (QStringList{"R2", "R5", QString()}));
        QCOMPARE(model.tableRowAt(1), 4);
        // X2 ends in 2, so the filter picks it up as soon as the row is inserted.
        table.insertRows(table.trailingRow(), {Table::Row{QStringLiteral("X2")}});
        QCOMPARE(modelCodes(model), (QStringList{"R2", "R5", "X2", QString()}));
        model.setFilter({});
        QCOMPARE(model.rowCount(), 7);
        // Without a filter, model row is Table row - 1: row 3 (R4 after the removal) is model row
        // 2, and six data rows plus the blank row make 7.
        QCOMPARE(model.modelRowOf(3), 2);
    }

    void rowChangesReachTheModel_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("resets");

        const QString b = QStringLiteral("B"), c = QStringLiteral("C"), d = QStringLiteral("D");
        const QString a = QStringLiteral("A");
        // Start: A, B, C, blank.
        QTest::newRow("add a row as Add does") << 0 << QStringList{a, b, c, d, QString()} << 1 << 0 << 0;
        // Three blank rows are appended after the old blank row.
        QTest::newRow("grow by three") << 1 << QStringList{a, b, c, QString(), QString(), QString(), QString()} << 3
                                       << 0 << 0;
        QTest::newRow("remove a middle row") << 2 << QStringList{a, c, QString()} << 0 << 1 << 0;
        QTest::newRow("remove the first data row") << 3 << QStringList{b, c, QString()} << 0 << 1 << 0;
        // Only the heading row remains, so the model has no rows and reports one removal.
        QTest::newRow("shrink to the heading row") << 4 << QStringList{} << 0 << 1 << 0;
        // clear() and a reload are reported as resets, not as inserted or removed rows.
        QTest::newRow("New") << 5 << QStringList{QString()} << 0 << 0 << 1;
        QTest::newRow("replace") << 6 << QStringList{d, QString()} << 0 << 0 << 1;
    }

    void rowChangesReachTheModel()
    {
        QFETCH(int, operation);
        QFETCH(QStringList, codes);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, resets);

        Table table;
        fill(table, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        TableModel model(table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);

        switch (operation) {
        case 0: // the Details dialog's Add: one more row, then the former blank row is filled
            table.setRows(table.rows() + 1);
            table.setCurrentCell(table.rows() - 2, 0);
            table.setText(QStringLiteral("D"));
            break;
        case 1:
            table.setRows(table.rows() + 3);
            break;
        case 2:
            table.removeRow(2);
            break;
        case 3:
            table.removeRow(1);
            break;
        case 4:
            table.setRows(1);
            break;
        case 5:
            table.clear();
            break;
        case 6:
            fill(table, {QStringLiteral("D")});
            break;
        }
        QCOMPARE(modelCodes(model), codes);
        // Holds for every operation: the heading row has no model row.
        QCOMPARE(model.rowCount(), table.rows() - 1);
        QCOMPARE(insertedSpy.count(), inserted ? 1 : 0);
        if (inserted) {
            // Appended after A, B, C and the old blank row (model rows 0 to 3).
            QCOMPARE(insertedSpy.at(0).at(1).toInt(), 4);
            QCOMPARE(insertedSpy.at(0).at(2).toInt(), 4 + inserted - 1);
        }
        QCOMPARE(removedSpy.count(), removed);
        QCOMPARE(resetSpy.count(), resets);
    }

    void cellChangesReachTheModel_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("orientation"); // 0: a cell, 1: horizontal header, 2: vertical header
        QTest::addColumn<int>("section");     // the model row, column or header section

        // Table (2, 3) is detail cell (1, 2) in the model.
        QTest::newRow("a detail") << 2 << 3 << 0 << -1;
        // Row 4 column 15 is the last detail of the blank row after A, B and C.
        QTest::newRow("the last detail of the blank row") << 4 << 15 << 0 << -1;
        // A label in Table column 7 is horizontal header section 6.
        QTest::newRow("a label") << 0 << 7 << 1 << 6;
        // The code of Table row 2 is vertical header section 1.
        QTest::newRow("a code") << 2 << 0 << 2 << 1;
    }

    void cellChangesReachTheModel()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, orientation);
        QFETCH(int, section);

        Table table;
        fill(table, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        TableModel model(table);
        qRegisterMetaType<Qt::Orientation>(); // for the spy's arguments under Qt 5
        QSignalSpy dataSpy(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy headerSpy(&model, &QAbstractItemModel::headerDataChanged);

        table.setCurrentCell(row, col);
        // setText writes into the current cell set just above.
        table.setText(QStringLiteral("changed"));

        if (orientation == 0) {
            QCOMPARE(headerSpy.count(), 0);
            QCOMPARE(dataSpy.count(), 1);
            const QModelIndex index = dataSpy.at(0).at(0).toModelIndex();
            QCOMPARE(index, model.index(row - 1, col - 1));
            QCOMPARE(index.data().toString(), QStringLiteral("changed"));
        } else {
            const Qt::Orientation expected = orientation == 1 ? Qt::Horizontal : Qt::Vertical;
            QCOMPARE(dataSpy.count(), 0);
            QCOMPARE(headerSpy.count(), 1);
            QCOMPARE(headerSpy.at(0).at(0).value<Qt::Orientation>(), expected);
            QCOMPARE(headerSpy.at(0).at(1).toInt(), section);
            QCOMPARE(headerSpy.at(0).at(2).toInt(), section);
            QCOMPARE(model.headerData(section, expected).toString(), QStringLiteral("changed"));
        }
    }

    // The heading of the code column has no place in the model: changing it moves nothing in it.
    void codeHeadingIsNotInTheModel()
    {
        Table table;
        TableModel model(table);
        QSignalSpy dataSpy(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy headerSpy(&model, &QAbstractItemModel::headerDataChanged);
        // initialise writes "Code" into cell (0, 0), which has no section in the model, so no
        // signal may follow and every horizontal header stays empty.
        table.initialise();
        QCOMPARE(dataSpy.count() + headerSpy.count(), 0);
        for (int c = 0; c < model.columnCount(); ++c)
            QVERIFY(model.headerData(c, Qt::Horizontal).toString().isEmpty());
    }
};

QUILL_TEST_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
