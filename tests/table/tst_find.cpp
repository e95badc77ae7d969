/*
 * Tests TableFind on small Tables: findNext walking cells forward or backward from a start cell
 * with case, whole-cell and column options, wrapping past the ends and passing over the heading
 * and trailing rows; agreement between matching a cell's code-page bytes and matching its QString;
 * and findCode, which looks up a code by its folded form. Each slot builds its own Table with
 * replace(), so no state passes between them.
 */
#include "support/TestMain.h"
#include "table/CodePage.h"
#include "table/Table.h"
#include "table/TableFind.h"

#include <QtTest>

namespace {

// Cells past the given list stay empty; r is indexed like an array of columns.
Table::Row makeRow(const QStringList &cells)
{
    Table::Row r;
    for (int c = 0; c < cells.size(); ++c)
        r[size_t(c)] = cells[c];
    return r;
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void findNext_data();
    void findNext();
    void bytesAndStringsAgree_data();
    void bytesAndStringsAgree();
    void findCode();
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
    // The start cell itself is passed over, so from (1, 2) the next is "leeds united" at (3, 1).
    QTest::newRow("next is a later row") << "leeds" << false << false << -1 << 1 << 2 << true << 3 << 1 << false;
    // From (4, 3), the last data match, forward wraps to (1, 2) and reports the wrap.
    QTest::newRow("wraps to the top") << "leeds" << false << false << -1 << 4 << 3 << true << 1 << 2 << true;
    QTest::newRow("from the trailing row") << "LEEDS" << false << false << -1 << 5 << 0 << true << 1 << 2 << true;
    // Backward from (4, 2) the nearest earlier match is (3, 1); Émile at (4, 1) holds no leeds.
    QTest::newRow("previous") << "leeds" << false << false << -1 << 4 << 2 << false << 3 << 1 << false;
    // Backward from (1, 2) nothing earlier matches, so the search wraps to the bottom and finds
    // (4, 3).
    QTest::newRow("previous wraps") << "leeds" << false << false << -1 << 1 << 2 << false << 4 << 3 << true;
    // With match case, only "Leeds" at (4, 3) qualifies after (1, 2).
    QTest::newRow("match case") << "Leeds" << true << false << -1 << 1 << 2 << true << 4 << 3 << false;
    // Whole cell passes over "leeds united" and finds LEEDS at (4, 2).
    QTest::newRow("whole cell") << "leeds" << false << true << -1 << 1 << 2 << true << 4 << 2 << false;
    // The only whole, case-exact LEEDS is the start cell, found again after a full wrap.
    QTest::newRow("whole cell, case") << "LEEDS" << true << true << -1 << 4 << 2 << true << 4 << 2 << true;
    // Column 3 limits the search to Phone, where only (4, 3) holds Leeds.
    QTest::newRow("one column") << "leeds" << false << false << 3 << 0 << 0 << true << 4 << 3 << false;
    // The code column is searched too: b2 as a whole cell matches B2 at (2, 0).
    QTest::newRow("code column") << "b2" << false << true << 0 << 0 << 0 << true << 2 << 0 << false;
    // York at (2, 2) is the only match outside the trailing row, so the search wraps back to its
    // start.
    QTest::newRow("only match is itself") << "york" << false << false << -1 << 2 << 2 << true << 2 << 2 << true;
    // Case folding covers accented letters: émile finds Émile.
    QTest::newRow("accent folds case") << "émile" << false << false << -1 << 0 << 0 << true << 4 << 1 << false;
    // ß stays ß when folding, so STRAßE finds straße but STRASSE does not.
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

    Table table;
    table.replace({makeRow({"Code", "Name", "Town", "Phone"}), makeRow({"A1", "Anna Smith", "Leeds", "0113 4471"}),
                   makeRow({"B2", "straße", "York", "4471 999"}), makeRow({"C3", "leeds united", "Hull", ""}),
                   makeRow({"D4", "Émile", "LEEDS", "Leeds"}), makeRow({"Trailing", "Leeds", "York"})});

    const TableFind find(FindOptions{text, matchCase, wholeCell, column});
    const FindResult result = find.findNext(table, fromRow, fromCol, forward);
    // found() must agree with row; no match is row -1 with col -1.
    QCOMPARE(result.found(), row >= 0);
    QCOMPARE(result.row, row);
    QCOMPARE(result.col, col);
    QCOMPARE(result.wrapped, wrapped);
}

// A row held as code-page bytes and the same texts in a row held as QStrings (it also holds "Ω", which
// the code page has no byte for) must match alike.
void TestFind::bytesAndStringsAgree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeCell");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("matches");

    QTest::newRow("euro, byte 0x80") << "€" << false << false << "price 5€" << true;
    QTest::newRow("š folds to Š (0x9A, 0x8A)") << "škoda" << false << true << "ŠKODA" << true;
    QTest::newRow("š, match case") << "škoda" << true << true << "ŠKODA" << false;
    QTest::newRow("ÿ folds to Ÿ (0xFF, 0x9F)") << "ÿ" << false << false << "xŸx" << true;
    // As the row's name says, µ folds to a character outside the code page, yet the bytes path
    // must still match µM.
    QTest::newRow("µ folds out of the code page") << "µm" << false << false << "5 µM" << true;
    QTest::newRow("ß is no SS") << "STRASSE" << false << false << "straße" << false;
    QTest::newRow("ß against ß") << "STRAßE" << false << true << "straße" << true;
    QTest::newRow("control 0x81") << QStringLiteral("\u0081") << true << false << QStringLiteral("a\u0081b") << true;
    // A match may not run from one cell into the next: xa is followed by the cell b.
    QTest::newRow("not across cells") << "ab" << false << false << "xa" << false;
    QTest::newRow("longer than the cell") << "abcd" << false << false << "abc" << false;
}

void TestFind::bytesAndStringsAgree()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeCell);
    QFETCH(QString, cell);
    QFETCH(bool, matches);

    Table table;
    // Row 1 holds the cell beside b; row 2 holds it beside Ω; the last is the trailing row.
    table.replace({makeRow({"Code"}), makeRow({"A", cell, "b"}), makeRow({"B", cell, "Ω"}), Table::Row()});
    const char *bytes = nullptr;
    int length = 0;
    // fieldBytes succeeds for row 1 and fails for row 2, so the two rows are held differently and
    // both paths get used.
    QVERIFY(table.store().fieldBytes(1, 1, &bytes, &length));
    QVERIFY(!table.store().fieldBytes(2, 1, &bytes, &length));

    const TableFind find(FindOptions{text, matchCase, wholeCell, -1});
    const QByteArray encoded = CodePage::encode(cell);
    QCOMPARE(find.matchesBytes(encoded.constData(), int(encoded.size())), matches);
    QCOMPARE(find.matches(cell), matches);
    const int expectedRow = matches ? 1 : -1;
    // From the heading's last cell forward, row 1 comes first; from the trailing row backward, row
    // 2; from row 1's last cell forward, row 2.
    QCOMPARE(find.findNext(table, 0, 15).row, expectedRow);
    QCOMPARE(find.findNext(table, 3, 0, false).row, matches ? 2 : -1);
    QCOMPARE(find.findNext(table, 1, 15).row, matches ? 2 : -1);
}

void TestFind::findCode()
{
    Table table;
    table.replace({makeRow({"Code"}), makeRow({"abc"}), makeRow({"škoda Ω"}), makeRow({"ÿ1"}), makeRow({"ŠKODA"}),
                   makeRow({"straße "}), Table::Row()});
    // The third argument is the first row looked at; key and code are compared folded and whole,
    // so "ŠKODA Ω" finds "škoda Ω" in row 2.
    QCOMPARE(TableFind::findCode(table, "ŠKODA Ω", 1), 2);
    QCOMPARE(TableFind::findCode(table, "Ÿ1", 1), 3);
    QCOMPARE(TableFind::findCode(table, "ŠKODA", 1), 4);
    QCOMPARE(TableFind::findCode(table, "škoda ω", 1), 2); // the key is folded here, as typed
    // Folding upper-cases letters, ÿ to Ÿ, and leaves ß as it is.
    QCOMPARE(TableFind::foldCode("straße ÿ1"), QString("STRAßE Ÿ1"));
    QCOMPARE(TableFind::findCode(table, "STRAßE ", 1), 5);
    QCOMPARE(TableFind::findCode(table, "STRAßE", 1), -1); // the whole cell, spaces included
    QCOMPARE(TableFind::findCode(table, "ABC", 2), -1);    // rows before the first one asked are not looked at
    QCOMPARE(TableFind::findCode(table, "AB", 1), -1);
}

QUILL_TEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
