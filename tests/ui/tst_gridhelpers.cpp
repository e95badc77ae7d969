// The grid's small helpers on their own: the rows picked, the rows' clipboard text, the status bar's count.
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/main/RowClipboard.h"
#include "ui/main/RowFilter.h"
#include "ui/main/RowSelection.h"
#include "ui/main/StatusBar.h"

#include <QLocale>
#include <QtTest>

namespace {

Table::Row headings()
{
    // Gives "Code" and then H1 upward, one heading per column. This matches the heading line
    // `parse_data` expects Paste to pass over.
    Table::Row row;
    row[0] = QStringLiteral("Code");
    for (int c = 1; c < Table::kColumns; ++c)
        row[size_t(c)] = QStringLiteral("H%1").arg(c);
    return row;
}

// "code:detail1:detail2" for each row, the details' empty tail left out.
QStringList shortForm(const std::vector<Table::Row> &rows)
{
    QStringList texts;
    for (const Table::Row &row : rows) {
        QStringList fields(row.begin(), row.end());
        // Empty fields at the end are dropped, but the code is always kept, so a row {"A1", "x",
        // "", ...} becomes "A1:x".
        while (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast();
        texts << fields.join(QLatin1Char(':'));
    }
    return texts;
}

} // namespace

class TestGridHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Picks as "t5" (Ctrl+click on row 5), "e7" (Shift to row 7), "c" (cleared), from current row 3; the
    // current row becomes each picked row in turn, as in the grid.
    void rowSelection_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("Shift down") << QStringList{"e4", "e5"} << QList<int>{3, 4, 5};
        // Shift ranges run from the anchor row 3: e5 gives 3–5, e3 gives 3 alone, and e2 gives
        // 2–3.
        QTest::newRow("Shift down, then up past the start") << QStringList{"e5", "e4", "e3", "e2"} << QList<int>{2, 3};
        QTest::newRow("Ctrl adds the current row and the row") << QStringList{"t6"} << QList<int>{3, 6};
        // The second Ctrl on row 6 removes it, leaving rows 3 and 8.
        QTest::newRow("Ctrl twice takes the row off") << QStringList{"t6", "t8", "t6"} << QList<int>{3, 8};
        // After Ctrl on row 8, Shift to row 10 gives 8–10 and drops row 3, so Shift replaces the
        // selection from the last Ctrl row.
        QTest::newRow("Shift runs from the last Ctrl") << QStringList{"t8", "e10"} << QList<int>{8, 9, 10};
        QTest::newRow("cleared") << QStringList{"e6", "c"} << QList<int>{};
    }

    void rowSelection()
    {
        QFETCH(QStringList, picks);
        QFETCH(QList<int>, rows);
        RowSelection selection;
        int current = 3;
        for (const QString &pick : picks) {
            // "c" has no number after it. Its row value is not used by `clear`.
            const int row = pick.mid(1).toInt();
            if (pick.startsWith(QLatin1Char('t')))
                selection.toggle(current, row);
            else if (pick.startsWith(QLatin1Char('e')))
                selection.extend(current, row);
            else
                selection.clear();
            // The current row moves to each picked row, so the next pick starts from there.
            current = row;
        }
        const std::vector<int> picked = selection.rows();
        // The rows come back in ascending order.
        QCOMPARE(QList<int>(picked.begin(), picked.end()), rows);
    }

    // What Paste makes of a text; a problem means nothing is pasted.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("problem");
        QTest::newRow("tabs, as copied") << "A1\tx\ty\nB2\tz\n" << QStringList{"A1:x:y", "B2:z"} << "";
        // A first line equal to the headings is skipped, and CRLF line ends are accepted.
        QTest::newRow("the heading line passed over")
            << "Code\tH1\tH2\tH3\tH4\tH5\tH6\tH7\tH8\tH9\tH10\tH11\tH12\tH13\tH14\tH15\r\nA1\tx\r\n"
            << QStringList{"A1:x"} << "";
        // Quoted fields may hold commas and line breaks, and a doubled quote stands for one quote.
        QTest::newRow("commas with quotes") << "A1,\"a, b\",\"say \"\"hi\"\"\"\nB2,\"two\nlines\""
                                            << QStringList{"A1:a, b:say \"hi\"", "B2:two\nlines"} << "";
        // Lines that are empty, or empty in every field like ";", are skipped without a problem.
        QTest::newRow("semicolons, spaces trimmed, blank lines")
            << " A1 ; x \n\n;\nB2;y" << QStringList{"A1:x", "B2:y"} << "";
        // A repeated code keeps its first row's position and takes its last line's values.
        QTest::newRow("a code twice: its last values") << "A1\tx\nB2\ty\nA1\tz" << QStringList{"A1:z", "B2:y"} << "";
        // A line with a detail but no code is a problem, unlike the empty ";" line above.
        QTest::newRow("no code") << "A1\tx\n\ty" << QStringList{} << "Line 2 has no code.";
        // Codes allow 20 characters, so 21 is one too many. Details allow 255, so 256 fails the
        // next row.
        QTest::newRow("a code too long") << QString(21, QLatin1Char('C')) << QStringList{}
                                         << "Line 1 has a code longer than 20 characters.";
        QTest::newRow("a detail too long") << "A1\t" + QString(256, QLatin1Char('d')) << QStringList{}
                                           << "Line 1 has a detail longer than 255 characters.";
        // Sixteen tabs make seventeen fields, one more than allowed.
        QTest::newRow("seventeen fields")
            << "A1" + QString(16, QLatin1Char('\t')) + "x" << QStringList{} << "Line 1 has more than 16 fields.";
        // The message names each character the file cannot store once, in order of first
        // appearance. Characters the file can store are not named.
        QTest::newRow("characters a form file cannot hold")
            << QString::fromUtf8("A1\tcaf\u00e9\nB2\t\u20ac\u0107\u0107\u4e2d") << QStringList{}
            << QString::fromUtf8("\u201C\u0107\u4e2d\u201D cannot be stored in a form file.");
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QString, problem);
        const RowClipboard::Parsed parsed = RowClipboard::parse(text, headings());
        QCOMPARE(parsed.problem, problem);
        // When there is a problem, the expected rows are empty.
        QCOMPARE(shortForm(parsed.rows), rows);
    }

    // Copied rows come back from Paste as they were, tabs and line breaks in a cell made spaces.
    void copiedRowsPasteBack()
    {
        std::vector<Table::Row> rows(2);
        for (int c = 0; c < Table::kColumns; ++c) {
            // Row 1 carries <, >, & and quotes to test the HTML escaping below.
            rows[0][size_t(c)] = QStringLiteral("r1 <c%1> & \"q\"").arg(c);
            // Row 2 is empty except for its code and a cell holding a tab and a line break.
            rows[1][size_t(c)] = c == 3 ? QStringLiteral("a\tb\nc") : QString();
        }
        rows[1][0] = QStringLiteral("R2");
        const QString text = RowClipboard::toText(rows);
        // Exactly two line breaks, one per row, shows that the line break inside a cell was not
        // written as one.
        QCOMPARE(text.count(QLatin1Char('\n')), 2);
        // Fifteen tabs separate the sixteen columns of the first line.
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0).count(QLatin1Char('\t')), 15);
        // After the round trip, the tab and line break in that cell are expected as spaces.
        rows[1][3] = QStringLiteral("a b c");
        QCOMPARE(RowClipboard::parse(text, headings()).rows, rows);
        const QString html = RowClipboard::toHtml(rows);
        QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
        QVERIFY(html.contains(QStringLiteral("<td>r1 &lt;c0&gt; &amp; &quot;q&quot;</td>")));
    }

    // The rows "Show only matching rows" keeps.
    void matchingRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column"); // -1: any
        QTest::addColumn<bool>("wholeCell");
        QTest::addColumn<QList<int>>("rows");
        // "ee" occurs in Leeds (row 1), Deeside (row 3), Leeds-side and Sleeds (row 4), but not in
        // row 2.
        QTest::newRow("any column") << "ee" << -1 << false << QList<int>{1, 3, 4};
        // In column 2 only Deeside and Sleeds hold "ee".
        QTest::newRow("one column") << "ee" << 2 << false << QList<int>{3, 4};
        QTest::newRow("the code") << "c4" << 0 << false << QList<int>{4};
        // A whole-cell "leeds" matches row 1's "Leeds" but not "Leeds-side" or "Sleeds".
        QTest::newRow("whole cell") << "leeds" << -1 << true << QList<int>{1};
        // Row 4 has "d" in both of its cells but is listed once.
        QTest::newRow("several cells of one row, once") << "d" << -1 << false << QList<int>{1, 3, 4};
        QTest::newRow("none") << "zz" << -1 << false << QList<int>{};
    }

    void matchingRows()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(bool, wholeCell);
        QFETCH(QList<int>, rows);
        Table table;
        // Rows 1-4: Leeds/Ripon, York/Hull, Ely/Deeside, Leeds-side/Sleeds.
        const QStringList towns{"Leeds", "Ripon", "York", "Hull", "Ely", "Deeside", "Leeds-side", "Sleeds"};
        // Columns 1 and 2 of row r take towns 2(r-1) and 2(r-1)+1. For example, row 3, column 2 is
        // index 5, "Deeside".
        TestTables::load(table, TestTables::numbered(QStringLiteral("C"), 4),
                         [&towns](int r, int c) { return c <= 2 ? towns[(r - 1) * 2 + c - 1] : QString(); });
        FindOptions options;
        options.text = text;
        options.column = column;
        options.wholeCell = wholeCell;
        const std::vector<int> found = RowFilter::matchingRows(table, options);
        QCOMPARE(QList<int>(found.begin(), found.end()), rows);
    }

    void rowsText_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "0 rows";
        QTest::newRow("one") << 1 << 1 << "1 row";
        // At 1,204 shown of 1,204, the count is given once.
        QTest::newRow("thousands") << 1204 << 1204 << "1,204 rows";
        // When fewer rows are shown than exist, both numbers appear.
        QTest::newRow("filtered") << 12 << 1204 << "12 of 1,204 rows";
    }

    void rowsText()
    {
        QFETCH(int, shown);
        QFETCH(int, total);
        QFETCH(QString, text);
        // The locale is fixed so the thousands separator is always ",".
        QCOMPARE(StatusBar::rowsText(shown, total, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }
};

QUILL_TEST_MAIN(TestGridHelpers)
#include "tst_gridhelpers.moc"
