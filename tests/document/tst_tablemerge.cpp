/*
 * Tests the three-way merge of Tables keyed by row code: `fill` builds the base, their and my
 * Tables from a short text form. `merge` compares them and returns the merged rows with a list of
 * conflicts. `shortForm` turns the result back into text for comparison. Each data row is checked
 * twice, settling every conflict first as Keep mine and then as Take theirs, so one case pins both
 * outcomes and the conflict count.
 */
#include "document/TableMerge.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// A Table written short: rows separated by "|", each "CODE=d1,d2,..." (details from column 1); a first
// item "#h1,h2" gives headings 1, 2, ...
void fill(Table &table, const QString &shortForm)
{
    std::vector<Table::Row> rows;
    Table::Row headings;
    // Row 0 holds the headings, with the code column's heading fixed so that only headings 1
    // onwards come from a "#" item.
    headings[0] = Table::kCodeHeading;
    for (const QString &item : shortForm.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (item.startsWith(QLatin1Char('#'))) {
            const QStringList names = item.mid(1).split(QLatin1Char(','));
            for (int c = 0; c < names.size(); ++c)
                headings[size_t(c + 1)] = names.at(c);
            continue;
        }
        Table::Row row;
        // Everything before the first "=" is the code; an item with no "=" gets the whole item as
        // its code and one empty detail.
        row[0] = item.section(QLatin1Char('='), 0, 0);
        const QStringList details = item.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        for (int c = 0; c < details.size(); ++c)
            row[size_t(c + 1)] = details.at(c);
        rows.push_back(row);
    }
    // The headings row goes first and a blank row last, the shape a Table keeps; "#x|A=1" gives
    // {code heading, x}, {A, 1}, {}.
    rows.insert(rows.begin(), headings);
    rows.push_back(Table::Row{});
    table.replace(std::move(rows));
}

// The rows written the same short way (trailing empty details left out), headings first when any is set.
QString shortForm(const std::vector<Table::Row> &rows)
{
    QStringList items;
    for (size_t r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 1; c < Table::kColumns; ++c)
            cells << rows[r][size_t(c)];
        // Dropping trailing empty cells lets a row whose only detail is column 1 come out as "A=1"
        // whatever the column count.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        // An all-blank headings row writes nothing, so cases without a "#" item compare equal.
        if (r == 0) {
            if (!cells.isEmpty())
                items << QLatin1Char('#') + cells.join(QLatin1Char(','));
            continue;
        }
        items << rows[r][0] + QLatin1Char('=') + cells.join(QLatin1Char(','));
    }
    return items.join(QLatin1Char('|'));
}

} // namespace

class TestTableMerge : public QObject
{
    Q_OBJECT

private slots:
    // Each case: the base (as last read), theirs (the disk now), mine (the Table now), and the merged Table
    // when every conflict is settled Keep mine, and when Take theirs; and how many conflicts there were.
    void mergeByCode_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("keepMine");
        QTest::addColumn<QString>("takeTheirs");
        QTest::addColumn<int>("conflicts");
        // clang-format off
        QTest::newRow("nothing changed")            << "A=1|B=2" << "A=1|B=2" << "A=1|B=2" << "A=1|B=2" << "A=1|B=2" << 0;
        QTest::newRow("changed on the disk")        << "A=1|B=2" << "A=1|B=9" << "A=1|B=2" << "A=1|B=9" << "A=1|B=9" << 0;
        QTest::newRow("changed here")               << "A=1|B=2" << "A=1|B=2" << "A=7|B=2" << "A=7|B=2" << "A=7|B=2" << 0;
        QTest::newRow("changed alike on both")      << "A=1"     << "A=5"     << "A=5"     << "A=5"     << "A=5"     << 0;
        // Different columns of one row changed on each side merge cell by cell without a conflict.
        QTest::newRow("different details of a row") << "A=1,2"   << "A=9,2"   << "A=1,8"   << "A=9,8"   << "A=9,8"   << 0;
        // Column 1 changed on both sides to different values conflicts, while column 2, changed
        // only on disk, merges in either way.
        QTest::newRow("one detail, two changes")    << "A=1,2"   << "A=9,3"   << "A=8,2"   << "A=8,3"   << "A=9,3"   << 1;
        QTest::newRow("added on the disk, in place")<< "A=1|C=3" << "A=1|B=2|C=3" << "A=1|C=3|D=4" << "A=1|B=2|C=3|D=4" << "A=1|B=2|C=3|D=4" << 0;
        QTest::newRow("added on the disk, first")   << "A=1"     << "Z=0|A=1" << "A=1"     << "Z=0|A=1" << "Z=0|A=1" << 0;
        QTest::newRow("added alike on both")        << "A=1"     << "A=1|N=5" << "A=1|N=5" << "A=1|N=5" << "A=1|N=5" << 0;
        QTest::newRow("added differently on both")  << "A=1"     << "A=1|N=5" << "A=1|N=6" << "A=1|N=6" << "A=1|N=5" << 1;
        QTest::newRow("deleted on the disk")        << "A=1|B=2" << "A=1"     << "A=1|B=2" << "A=1"     << "A=1"     << 0;
        QTest::newRow("deleted there, changed here")<< "A=1|B=2" << "A=1"     << "A=1|B=3" << "A=1|B=3" << "A=1"     << 1;
        QTest::newRow("deleted here")               << "A=1|B=2" << "A=1|B=2" << "A=1"     << "A=1"     << "A=1"     << 0;
        QTest::newRow("deleted here, changed there")<< "A=1|B=2" << "A=1|B=3" << "A=1"     << "A=1"     << "A=1|B=3" << 1;
        // Rows are matched by code, not position, so my sort order survives their change to B.
        QTest::newRow("sorted here, changed there") << "A=1|B=2" << "A=1|B=3" << "B=2|A=1" << "B=3|A=1" << "B=3|A=1" << 0;
        QTest::newRow("headings changed there")     << "#x,y|A=1" << "#x,z|A=1" << "#x,y|A=1" << "#x,z|A=1" << "#x,z|A=1" << 0;
        QTest::newRow("headings changed on both")   << "#x|A=1"  << "#p|A=1"  << "#q|A=1"  << "#q|A=1"  << "#p|A=1"  << 1;
        // When a code appears twice, rows still pair up one by one, each taking its own side's
        // change.
        QTest::newRow("a code twice in an old file")<< "A=1|A=2" << "A=1|A=5" << "A=7|A=2" << "A=7|A=5" << "A=7|A=5" << 0;
        // clang-format on
    }
    void mergeByCode()
    {
        QFETCH(QString, base);
        QFETCH(QString, theirs);
        QFETCH(QString, mine);
        QFETCH(QString, keepMine);
        QFETCH(QString, takeTheirs);
        QFETCH(int, conflicts);
        Table b, t, m;
        fill(b, base);
        fill(t, theirs);
        fill(m, mine);
        // The base is what was last read; theirs and mine are compared against it.
        const TableMerge::Result result = TableMerge::merge(TableMerge::Base::of(b), t, m);
        QCOMPARE(int(result.conflicts.size()), conflicts);
        using C = TableMerge::Choice;
        // One choice per conflict, so the vector is empty when there are none.
        QCOMPARE(shortForm(result.resolve(std::vector<C>(result.conflicts.size(), C::KeepMine))), keepMine);
        QCOMPARE(shortForm(result.resolve(std::vector<C>(result.conflicts.size(), C::TakeTheirs))), takeTheirs);
    }
};

QUILL_TEST_GUILESS_MAIN(TestTableMerge)
#include "tst_tablemerge.moc"
