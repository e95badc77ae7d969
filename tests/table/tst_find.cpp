#include "table/Table.h"
#include "table/TableFind.h"

#include <QtTest>

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void findNext_data();
    void findNext();
};

void TestFind::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeCell");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromCol");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("row"); // -1: no match
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("wrapped");

    // The Table below: "Leeds" in rows 1, 3 and 4, in the headings' "Town" and in the trailing row.
    QTest::newRow("from the heading row") << "leeds" << false << false << -1 << 0 << 15 << true << 1 << 2 << false;
    QTest::newRow("next is a later row") << "leeds" << false << false << -1 << 1 << 2 << true << 3 << 1 << false;
    QTest::newRow("wraps to the top") << "leeds" << false << false << -1 << 4 << 3 << true << 1 << 2 << true;
    QTest::newRow("from the trailing row") << "LEEDS" << false << false << -1 << 5 << 0 << true << 1 << 2 << true;
    QTest::newRow("previous") << "leeds" << false << false << -1 << 4 << 2 << false << 3 << 1 << false;
    QTest::newRow("previous wraps") << "leeds" << false << false << -1 << 1 << 2 << false << 4 << 3 << true;
    QTest::newRow("match case") << "Leeds" << true << false << -1 << 1 << 2 << true << 4 << 3 << false;
    QTest::newRow("whole cell") << "leeds" << false << true << -1 << 1 << 2 << true << 4 << 2 << false;
    QTest::newRow("whole cell, case") << "LEEDS" << true << true << -1 << 4 << 2 << true << 4 << 2 << true;
    QTest::newRow("one column") << "leeds" << false << false << 3 << 0 << 0 << true << 4 << 3 << false;
    QTest::newRow("code column") << "b2" << false << true << 0 << 0 << 0 << true << 2 << 0 << false;
    QTest::newRow("only match is itself") << "york" << false << false << -1 << 2 << 2 << true << 2 << 2 << true;
    QTest::newRow("accent folds case") << "émile" << false << false << -1 << 0 << 0 << true << 4 << 1 << false;
    QTest::newRow("sharp s kept") << "STRAßE" << false << false << -1 << 0 << 0 << true << 2 << 1 << false;
    QTest::newRow("ß is not SS") << "STRASSE" << false << false << -1 << 0 << 0 << true << -1 << -1 << false;
    QTest::newRow("heading never") << "Town" << false << false << -1 << 0 << 0 << true << -1 << -1 << false;
    QTest::newRow("trailing never") << "trailing" << false << false << -1 << 3 << 0 << true << -1 << -1 << false;
    QTest::newRow("empty text") << "" << false << false << -1 << 0 << 0 << true << -1 << -1 << false;
}

void TestFind::findNext()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeCell);
    QFETCH(int, column);
    QFETCH(int, fromRow);
    QFETCH(int, fromCol);
    QFETCH(bool, forward);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, wrapped);

    auto makeRow = [](const QStringList &cells) {
        Table::Row r;
        for (int c = 0; c < cells.size(); ++c)
            r[size_t(c)] = cells[c];
        return r;
    };
    Table table;
    table.replace({makeRow({"Code", "Name", "Town", "Phone"}), makeRow({"A1", "Anna Smith", "Leeds", "0113 4471"}),
                   makeRow({"B2", "straße", "York", "4471 999"}), makeRow({"C3", "leeds united", "Hull", ""}),
                   makeRow({"D4", "Émile", "LEEDS", "Leeds"}), makeRow({"Trailing", "Leeds", "York"})});

    const TableFind find(FindOptions{text, matchCase, wholeCell, column});
    const FindResult result = find.findNext(table, fromRow, fromCol, forward);
    QCOMPARE(result.found(), row >= 0);
    QCOMPARE(result.row, row);
    QCOMPARE(result.col, col);
    QCOMPARE(result.wrapped, wrapped);
}

QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
