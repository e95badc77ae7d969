#include "support/TestTables.h"
#include "table/TableSort.h"

#include <QtTest>

class TestSort : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void noDataRows();
};

void TestSort::order_data()
{
    QTest::addColumn<QStringList>("first");  // column 1, one cell a data row
    QTest::addColumn<QStringList>("second"); // column 2
    QTest::addColumn<QString>("keys");       // e.g. "1a 2d": column 1 ascending, then column 2 descending
    QTest::addColumn<QString>("expected");   // the old data rows in their new order

    const QStringList parts = {"P10", "P2", "P1", "P02"};
    QTest::newRow("numbers in text") << parts << QStringList() << "1a"
                                     << "3 2 4 1";
    QTest::newRow("numbers descending") << parts << QStringList() << "1d"
                                        << "1 2 4 3";
    QTest::newRow("numbers and letters") << QStringList{"10", "9", "b", "A"} << QStringList() << "1a"
                                         << "2 1 4 3";
    QTest::newRow("leading zeros") << QStringList{"a007", "a7", "a70", "a0"} << QStringList() << "1a"
                                   << "4 1 2 3";
    QTest::newRow("long numbers") << QStringList{"100000000000000000000", "99999999999999999999"} << QStringList()
                                  << "1a"
                                  << "2 1";
    const QStringList names = {"eve", "Émile", "ADAM", "édith", "Zoë", "zoe"};
    QTest::newRow("case and accents") << names << QStringList() << "1a"
                                      << "3 4 2 1 5 6";
    QTest::newRow("accents descending") << names << QStringList() << "1d"
                                        << "5 6 1 2 4 3";
    QTest::newRow("sharp s and ligatures")
        << QStringList{"Strasse", "Straße", "Strase", "Æsop", "Aesop", "Adam"} << QStringList() << "1a"
        << "6 4 5 3 1 2";
    QTest::newRow("stable") << QStringList{"x", "X", "x"} << QStringList() << "1d"
                            << "1 2 3";
    const QStringList blanks = {"b", "", "a", "  "};
    QTest::newRow("empty cells last") << blanks << QStringList() << "1a"
                                      << "3 1 2 4";
    QTest::newRow("empty last descending") << blanks << QStringList() << "1d"
                                           << "1 3 2 4";
    const QStringList towns = {"Leeds", "York", "leeds", "York", "Hull"};
    const QStringList people = {"Bob", "Al", "Al", "Cy", ""};
    QTest::newRow("two keys") << towns << people << "1a 2d"
                              << "5 1 3 4 2";
    QTest::newRow("second key ties") << towns << people << "2a 1d"
                                     << "2 3 1 4 5";
    QTest::newRow("no usable key") << towns << people << "16a"
                                   << "1 2 3 4 5";
}

void TestSort::order()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    Table table;
    TestTables::load(table, TestTables::numbered("R", int(first.size())), [&](int row, int col) {
        const QStringList &cells = col == 1 ? first : second;
        return col <= 2 && row <= cells.size() ? cells[row - 1] : QString();
    });
    std::vector<SortKey> sortKeys;
    for (const QString &key : keys.split(' '))
        sortKeys.push_back({key.chopped(1).toInt(), key.endsWith('a')});

    QStringList got;
    for (int row : TableSort::order(table, sortKeys))
        got << QString::number(row);
    QCOMPARE(got.join(' '), expected);
}

void TestSort::noDataRows()
{
    Table table;
    table.clear();
    QVERIFY(TableSort::order(table, {{0, true}}).empty());
}

QTEST_GUILESS_MAIN(TestSort)
#include "tst_sort.moc"
