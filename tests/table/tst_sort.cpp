/*
 * These tests check TableSort::order on tables whose data rows take the cells of columns 1 and 2
 * from comma-separated lists, with keys written compactly, e.g. "1a 2d". The returned old row
 * numbers must match the expected order. The cases cover numbers inside text compared by value,
 * folding of case and accents, stable order for equal keys, empty cells kept last in both
 * directions, a second key that breaks ties, and a key with no data. A further test checks that a
 * table with no data rows gives an empty order.
 */
#include "support/TestMain.h"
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

namespace {

// The cells are decoded as UTF-8 because some hold accented letters, while keys and expected are
// plain ASCII.
void addCase(const char *name, const char *first, const char *second, const char *keys, const char *expected)
{
    QTest::newRow(name) << QString::fromUtf8(first) << QString::fromUtf8(second) << QString::fromLatin1(keys)
                        << QString::fromLatin1(expected);
}

} // namespace

void TestSort::order_data()
{
    QTest::addColumn<QString>("first");    // the cells of column 1, one a data row, between commas
    QTest::addColumn<QString>("second");   // column 2
    QTest::addColumn<QString>("keys");     // e.g. "1a 2d": column 1 ascending, then column 2 descending
    QTest::addColumn<QString>("expected"); // the old data rows in their new order

    // The result reads P1 (row 3), P2 (row 2), P02 (row 4), P10 (row 1): digit runs compare by
    // value, and P2 precedes P02, so fewer leading zeros go first on a tie.
    addCase("numbers in text", "P10,P2,P1,P02", "", "1a", "3 2 4 1");
    // The order is 9, 10, A, b: numbers come before letters, and case does not decide between A
    // and b.
    addCase("numbers and letters", "10,9,b,A", "", "1a", "2 1 4 3");
    addCase("leading zeros", "a007,a7,a70,a0", "", "1d", "3 1 2 4");
    // The 20 nines come before the 21-digit number even though both are past the 64-bit range.
    addCase("long numbers", "100000000000000000000,99999999999999999999", "", "1a", "2 1");
    // The order is ADAM, édith, Émile, eve, Zoë, zoe; Zoë and zoe compare equal, so they keep
    // their input order here and in the descending case.
    addCase("case and accents", "eve,Émile,ADAM,édith,Zoë,zoe", "", "1a", "3 4 2 1 5 6");
    addCase("accents descending", "eve,Émile,ADAM,édith,Zoë,zoe", "", "1d", "5 6 1 2 4 3");
    // The order is Adam, Æsop, Aesop, Strase, Strasse, Straße: Æ sorts with Ae and ß with ss, and
    // the equal pairs keep their input order.
    addCase("sharp s, ligatures", "Strasse,Straße,Strase,Æsop,Aesop,Adam", "", "1a", "6 4 5 3 1 2");
    // Equal keys keep their input order even when the sort is descending.
    addCase("stable", "x,X,x", "", "1d", "1 2 3");
    // The empty cell (row 2) and the blank cell (row 4) come after a and b, and the descending
    // case below keeps them last too.
    addCase("empty cells last", "b,,a,  ", "", "1a", "3 1 2 4");
    addCase("empty last descending", "b,,a,  ", "", "1d", "1 3 2 4");
    // Hull sorts first, then Leeds and leeds tie on column 1 and Bob beats Al on the descending
    // column 2, then York Cy comes before York Al.
    addCase("two keys", "Leeds,York,leeds,York,Hull", "Bob,Al,Al,Cy,", "1a 2d", "5 1 3 4 2");
    // Column 16 is empty in every row, so all rows tie and keep their input order.
    addCase("no usable key", "b,a", "", "16a", "1 2");
}

void TestSort::order()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, keys);
    QFETCH(QString, expected);

    // An empty second list splits into one empty string, so column 2 then has a single empty cell.
    const QStringList columns[] = {first.split(','), second.split(',')};
    Table table;
    // Rows and columns are 1-based here; column 1 reads columns[0], and rows past a list's end or
    // columns above 2 get an empty string.
    TestTables::load(table, TestTables::numbered("R", int(columns[0].size())), [&](int row, int col) {
        return col <= 2 && row <= columns[col - 1].size() ? columns[col - 1][row - 1] : QString();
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
    // After clear only the heading and trailing rows remain, so there is nothing to order even
    // with a key.
    QVERIFY(TableSort::order(table, {{0, true}}).empty());
}

QUILL_TEST_GUILESS_MAIN(TestSort)
#include "tst_sort.moc"
