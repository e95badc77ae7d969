// Find and Sort on a Table of 100,000 data rows filled as an address book would be: names, streets,
// towns, postcodes, phone numbers, e-mail addresses, dates and a few notes, some cells empty. Find looks
// for texts that are in no cell, so every cell is read; Sort orders by one heading and by two. Prints the
// median of several runs; never fails on a time.
#include "table/Table.h"
#include "table/TableFind.h"
#include "table/TableSort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// The Table built from this count holds two more rows: the heading row at 0 and one empty row at
// the end.
constexpr int kDataRows = 100000;
constexpr int kRuns = 5;
// Both goals are compared with processor time, not the wall clock, and going over one only adds a
// note to the printed line.
constexpr double kFindGoalMs = 20.0;
constexpr double kSortGoalMs = 300.0;

// A small fixed random sequence, so every run builds the same Table.
class Random
{
public:
    // A linear congruential step wrapping modulo 2^32; the top 24 bits are returned because the
    // low bits of such a generator repeat with short periods.
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // n must be above zero; for example next() = 1000 and n = 300 give 100.
    int below(int n) { return int(next() % uint32_t(n)); }
    // Taking the array by reference lets N be deduced as its length, so every entry can be picked.
    template <size_t N> const char *pick(const char *const (&items)[N]) { return items[below(int(N))]; }

private:
    uint32_t m_state = 12345u;
};

// The accented names are UTF-8 literals and are read with fromUtf8, so they give cells that the
// accented Find has to compare.
const char *const kFirstNames[] = {"Anna",  "Bob",    "Chloé", "David", "Émile",  "Fiona",   "George",  "Hannah",
                                   "Ian",   "Jürgen", "Karen", "Liam",  "Maria",  "Noël",    "Olivia",  "Peter",
                                   "Quinn", "Rosa",   "Sam",   "Tomás", "Ursula", "Valérie", "William", "Zoë"};
const char *const kSurnames[] = {"Smith",   "Jones",    "Taylor",  "Brown",    "Williams", "Wilson",  "Johnson",
                                 "Davies",  "Robinson", "Wright",  "Thompson", "Evans",    "Walker",  "White",
                                 "Roberts", "Green",    "Hall",    "Wood",     "Jackson",  "Clarke",  "Müller",
                                 "García",  "O'Brien",  "Lefèvre", "Nguyen",   "Patel",    "Kowalski"};
const char *const kStreets[] = {"High Street",     "Station Road", "Church Lane", "Park Avenue", "Mill Road",
                                "Victoria Street", "Green Lane",   "Manor Road",  "Kingsway",    "Queen's Drive"};
const char *const kTowns[] = {"Leeds",   "York",      "Hull",  "Bradford", "Sheffield",   "Harrogate", "Wakefield",
                              "Halifax", "Doncaster", "Ripon", "Selby",    "Scarborough", "Whitby",    "Skipton"};
// Four of the ten entries are empty, so about 40% of rows have no note.
const char *const kNotes[] = {"",
                              "",
                              "",
                              "",
                              "Call after 6pm",
                              "Prefers e-mail",
                              "Moved house in 2019",
                              "Member since 1998",
                              "Do not phone on Sundays",
                              "Key holder"};

// The Table's content depends on the order of these random calls; reordering them changes every
// row after the first change.
Table::Row makeRow(Random &random, int n)
{
    Table::Row row;
    const QString first = QString::fromUtf8(random.pick(kFirstNames));
    const QString surname = QString::fromUtf8(random.pick(kSurnames));
    row[0] = QStringLiteral("P%1").arg(n);
    row[1] = surname;
    row[2] = first;
    // Each arg() fills the lowest placeholder left, giving for example "17 Mill Road".
    row[3] = QStringLiteral("%1 %2").arg(random.below(300) + 1).arg(QString::fromUtf8(random.pick(kStreets)));
    row[4] = QString::fromUtf8(random.pick(kTowns));
    // below(30) = 6, below(10) = 3 and two letters give for example "LS7 3AB".
    row[5] = QStringLiteral("LS%1 %2%3%4")
                 .arg(random.below(30) + 1)
                 .arg(random.below(10))
                 .arg(QChar(u'A' + random.below(26)))
                 .arg(QChar(u'A' + random.below(26)));
    // Padded to six digits, so 42 becomes "0113 000042".
    row[6] = QStringLiteral("0113 %1").arg(random.below(1000000), 6, 10, QLatin1Char('0'));
    // About two rows in three get a mobile; the rest stay empty, which the mobile sort measures.
    if (random.below(3) != 0)
        row[7] = QStringLiteral("07%1").arg(random.below(1000000000), 9, 10, QLatin1Char('0'));
    row[8] = (first + QLatin1Char('.') + surname + QStringLiteral("@example.org")).toLower();
    // Days run only to 28, so every day and month pair is a real date; years run from 1940 to
    // 2009.
    row[9] = QStringLiteral("%1/%2/%3")
                 .arg(random.below(28) + 1, 2, 10, QLatin1Char('0'))
                 .arg(random.below(12) + 1, 2, 10, QLatin1Char('0'))
                 .arg(1940 + random.below(70));
    row[10] = QString::fromUtf8(random.pick(kNotes));
    // About one row in four gets a group.
    if (random.below(4) == 0)
        row[11] = QStringLiteral("Group %1").arg(random.below(40) + 1);
    return row;
}

void fill(Table &table)
{
    Random random;
    // Index 0 is the heading, 1 to kDataRows the data, and the last row is left empty.
    std::vector<Table::Row> rows(size_t(kDataRows) + 2);
    const char *const headings[] = {"Surname", "First name", "Street", "Town",  "Postcode", "Phone",
                                    "Mobile",  "E-mail",     "Born",   "Notes", "Group"};
    rows[0][0] = Table::kCodeHeading;
    // Column 0 takes the code heading, the eleven names fill columns 1 to 11 in order, and later
    // columns keep no heading.
    for (int c = 1; c <= 11; ++c)
        rows[0][size_t(c)] = QString::fromLatin1(headings[c - 1]);
    for (int r = 1; r <= kDataRows; ++r)
        rows[size_t(r)] = makeRow(random, r);
    table.replace(std::move(rows));
}

// The median of the runs' times on the clock and in processor time: on a busy machine the wall clock also
// counts the time other programs had, the processor time only this one's.
struct Timing {
    double wallMs;
    double cpuMs;
};

// Wall and processor times are sorted apart, so the two medians can come from different runs; with
// kRuns = 5 each is the third smallest.
Timing medianMs(const std::function<void()> &work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        const std::clock_t start = std::clock();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Table table;
    fill(table);
    QTextStream out(stdout);
    out << "Find and Sort at " << kDataRows << " data rows, median of " << kRuns << " runs\n";
    // A negative width left-aligns, so this empty first column lines up with the names that
    // report() pads to 52.
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QString(), -52)
               .arg(QStringLiteral("wall ms"), 9)
               .arg(QStringLiteral("cpu ms"), 9);
    auto report = [&](const QString &name, Timing t, double goal) {
        out << QStringLiteral("%1 %2 %3%4\n")
                   .arg(name, -52)
                   .arg(t.wallMs, 9, 'f', 2)
                   .arg(t.cpuMs, 9, 'f', 2)
                   .arg(t.cpuMs <= goal ? QString() : QStringLiteral("  over the goal of %1 ms").arg(goal));
    };

    // Texts in no cell, so the whole Table is read; each starts with a letter many cells hold.
    const struct {
        const char *name;
        // Read as the texts show: search text, match case, whole cell, then the column, where -1
        // means every column.
        FindOptions options;
    } finds[] = {
        {"Find, any case, part of a cell, every column", {QStringLiteral("Smithson"), false, false, -1}},
        {"Find, any case, part of a cell, every column, accented", {QStringLiteral("éé"), false, false, -1}},
        {"Find, match case, part of a cell, every column", {QStringLiteral("Smithson"), true, false, -1}},
        {"Find, any case, whole cell, every column", {QStringLiteral("Leeds Road"), false, true, -1}},
        {"Find, any case, part of a cell, one column", {QStringLiteral("Smithson"), false, false, 1}},
    };
    for (const auto &find : finds) {
        const TableFind finder(find.options);
        bool found = false;
        // Only the last run's result is kept; since no cell holds the text, a match is printed as
        // unexpected but leaves the exit code at 0.
        const Timing ms = medianMs([&] { found = finder.findNext(table, 0, Table::kLastColumn).found(); });
        if (found)
            out << "unexpected match for " << find.options.text << "\n";
        report(QString::fromLatin1(find.name), ms, kFindGoalMs);
    }

    const struct {
        const char *name;
        std::vector<SortKey> keys;
    } sorts[] = {
        {"Sort by surname", {{1, true}}},
        {"Sort by town, then surname descending", {{4, true}, {1, false}}},
        {"Sort by code (numbers in text), descending", {{0, false}}},
        {"Sort by mobile (a third empty)", {{7, true}}},
    };
    for (const auto &sort : sorts) {
        size_t size = 0;
        // The order holds one entry per data row, leaving out the heading and the empty last row,
        // hence the comparison with kDataRows.
        const Timing ms = medianMs([&] { size = TableSort::order(table, sort.keys).size(); });
        if (size != size_t(kDataRows))
            out << "wrong order size\n";
        report(QString::fromLatin1(sort.name), ms, kSortGoalMs);
    }
    // Always 0: wrong sizes, unexpected matches and slow runs are only printed.
    return 0;
}
