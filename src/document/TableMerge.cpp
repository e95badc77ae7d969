/*
 * Merges three versions of a Table by row code: Base::of keeps one fingerprint per cell of the
 * Table as last read or saved, and merge() walks this side's rows in their order, pairs each with
 * the disk's row under the same key, and uses the base's fingerprints to tell cell by cell which
 * side changed it. Rows found on one side only are kept, dropped or turned into deletion
 * conflicts, depending on whether the base knew them and whether the other side changed them. Rows
 * new on the disk are then placed after the row they follow there. Conflicting cells hold mine
 * until resolve() applies the user's choices, so merge() itself never asks.
 */
#include "document/TableMerge.h"

#include "table/CodePage.h"

#include <QSet>

#include <algorithm>

namespace TableMerge {

namespace {

// The key of each data row: its code, and for a code met again in the same Table (an old file may hold
// one twice) the code with its occurrence, so each row still has a partner of its own on the other side.
std::vector<QString> keysOf(const RowStore &rows)
{
    std::vector<QString> keys;
    QHash<QString, int> seen;
    // Row 0 is the heading row and the last row is the trailing blank row, so only rows 1 to
    // size-2 get keys, and keys[i] belongs to row i + 1. Writing the test as r + 1 < size keeps an
    // empty store from wrapping around. The second time a code is met, its key becomes the code,
    // the unit-separator character and 1. So keys stay unique on one side, and the nth repeat here
    // pairs with the nth repeat there.
    for (size_t r = 1; r + 1 < rows.size(); ++r) {
        const QString code = rows.cell(r, 0);
        const int n = seen[code]++;
        keys.push_back(n == 0 ? code : code + QChar(0x1f) + QString::number(n));
    }
    return keys;
}

std::vector<QString> keysOf(const Table &table)
{
    return keysOf(table.store());
}

// One row's merge: the details each side changed are taken from it; `columns` gets the details changed
// differently on both sides (they hold mine).
Table::Row mergeCells(const Table::Row &theirs, const Table::Row &mine,
                      const std::function<bool(int, const QString &)> &inBase, std::vector<int> &columns,
                      bool &tookTheirs)
{
    Table::Row merged = mine;
    for (int c = 0; c < Table::kColumns; ++c) {
        const QString &t = theirs[size_t(c)];
        const QString &m = mine[size_t(c)];
        // Equal texts need no judging. For a differing cell: if mine still matches the base and
        // theirs does not, only the disk changed it, so theirs is taken and tookTheirs is set. If
        // theirs matches the base and mine does not, only this side changed it, and mine stays. In
        // every other case the column is listed as a conflict. Example: base "red", theirs "blue",
        // mine "red" gives "blue"; mine "green" instead gives a conflict in that column.
        if (t == m)
            continue;
        const bool theirsIsBase = inBase(c, t);
        const bool mineIsBase = inBase(c, m);
        if (mineIsBase && !theirsIsBase) {
            merged[size_t(c)] = t;
            tookTheirs = true;
        } else if (!(theirsIsBase && !mineIsBase)) {
            columns.push_back(c);
        }
    }
    return merged;
}

// True when every cell still has the base's fingerprint, meaning this copy of the row was not
// edited since the base. That decides whether a deletion on the other side may simply win.
bool unchangedFromBase(const Table::Row &row, const std::function<bool(int, const QString &)> &inBase)
{
    for (int c = 0; c < Table::kColumns; ++c)
        if (!inBase(c, row[size_t(c)]))
            return false;
    return true;
}

} // namespace

namespace {

// FNV-1a over the text's UTF-16 units, with the length folded in.
constexpr quint64 kFnvOffset = 1469598103934665603ULL;
constexpr quint64 kFnvPrime = 1099511628211ULL;

// The same fingerprint from a field's code-page bytes, as the Table holds most rows: no text is made.
quint64 fingerprintOfBytes(const char *bytes, int length)
{
    // Built once, on the first call, and C++ static initialisation makes that call safe even when
    // several threads (a reader on a worker) make it at once. It maps each code-page byte to its
    // single UTF-16 unit.
    static const std::array<char16_t, 256> unicode = [] {
        std::array<char16_t, 256> units{};
        for (int b = 0; b < 256; ++b)
            units[size_t(b)] = CodePage::toUnicode(static_cast<unsigned char>(b)).unicode();
        return units;
    }();
    // The length is the byte count, and that equals the decoded text's unit count, since each byte
    // decodes to one unit. The hash therefore matches fingerprint() of the decoded text, so a base
    // built from bytes can later be compared with cell text.
    quint64 hash = kFnvOffset ^ quint64(length);
    for (int i = 0; i < length; ++i) {
        hash ^= unicode[static_cast<unsigned char>(bytes[i])];
        hash *= kFnvPrime;
    }
    return hash;
}

} // namespace

quint64 Base::fingerprint(const QString &text)
{
    // The length is folded into the seed the same way as in fingerprintOfBytes(), so both paths
    // give one value for one text.
    quint64 hash = kFnvOffset ^ quint64(text.size());
    for (const QChar ch : text) {
        hash ^= ch.unicode();
        hash *= kFnvPrime;
    }
    return hash;
}

Base Base::of(const Table &table)
{
    return of(table.store());
}

Base Base::of(const RowStore &store)
{
    Base base;
    const std::vector<QString> keys = keysOf(store);
    base.m_rows.reserve(int(keys.size()));
    // Uses the store's raw field bytes when it has them, so no QString is built per cell;
    // otherwise it hashes the cell's text. Both give the same fingerprint for the same text.
    const auto print = [&store](size_t row, int col) {
        const char *bytes = nullptr;
        int length = 0;
        return store.fieldBytes(row, col, &bytes, &length) ? fingerprintOfBytes(bytes, length)
                                                           : fingerprint(store.cell(row, col));
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        Prints prints{};
        for (int c = 0; c < Table::kColumns; ++c)
            prints[size_t(c)] = print(i + 1, c);
        base.m_rows.insert(keys[i], prints);
    }
    // An empty store has no heading row, so m_hasHeadings stays false and headingHolds() is false
    // for every column; every differing heading cell then becomes a conflict.
    if (store.size() > 0) {
        for (int c = 0; c < Table::kColumns; ++c)
            base.m_headings[size_t(c)] = print(0, c);
        base.m_hasHeadings = true;
    }
    return base;
}

bool Base::holds(const QString &code, int col, const QString &text) const
{
    const auto found = m_rows.constFind(code);
    // A code missing from the base never matches, so its cells count as changed on both sides.
    return found != m_rows.constEnd() && (*found)[size_t(col)] == fingerprint(text);
}

bool Base::headingHolds(int col, const QString &text) const
{
    return m_hasHeadings && m_headings[size_t(col)] == fingerprint(text);
}

Result merge(const Base &base, const Table &theirs, const Table &mine)
{
    Result result;
    const std::vector<QString> theirKeys = keysOf(theirs);
    const std::vector<QString> myKeys = keysOf(mine);
    QHash<QString, int> theirRow; // key to the row on the disk
    for (size_t i = 0; i < theirKeys.size(); ++i)
        theirRow.insert(theirKeys[i], int(i) + 1);

    // The headings first.
    {
        std::vector<int> columns;
        bool took = false;
        const auto inBase = [&base](int c, const QString &text) { return base.headingHolds(c, text); };
        result.headings =
            mergeCells(theirs.rowAt(Table::kHeadingRow), mine.rowAt(Table::kHeadingRow), inBase, columns, took);
        if (!columns.empty()) {
            Conflict conflict;
            conflict.headings = true;
            conflict.theirs = theirs.rowAt(Table::kHeadingRow);
            conflict.mine = mine.rowAt(Table::kHeadingRow);
            conflict.columns = columns;
            conflict.merged = result.headings;
            result.conflicts.push_back(conflict);
            // The heading conflict is the first one pushed, which is why its index is always 0.
            result.headingConflict = 0;
        }
    }

    // Mine in its order, each row merged with its partner on the disk.
    QHash<QString, size_t> entryOf;
    for (size_t i = 0; i < myKeys.size(); ++i) {
        const QString &key = myKeys[i];
        const Table::Row m = mine.rowAt(int(i) + 1);
        const auto inBase = [&base, &key](int c, const QString &text) { return base.holds(key, c, text); };
        Result::Entry entry;
        const auto t = theirRow.constFind(key);
        if (t != theirRow.constEnd()) {
            const Table::Row theirsRow = theirs.rowAt(*t);
            std::vector<int> columns;
            bool took = false;
            // A code the base never held was added on both sides independently. Judging every cell
            // as not in the base makes each differing cell a conflict instead of silently taking
            // one side. Example: both sides add P7, with the detail "box" on the disk and "crate"
            // here; the column is listed, and the merged row holds "crate".
            const bool known = base.contains(key);
            const auto judge = [&](int c, const QString &text) { return known && inBase(c, text); };
            entry.row = mergeCells(theirsRow, m, judge, columns, took);
            // takenFromDisk counts rows, not cells: a row with several cells taken from the disk
            // adds one.
            if (took)
                ++result.takenFromDisk;
            if (!columns.empty()) {
                Conflict conflict;
                conflict.code = m[0];
                conflict.theirs = theirsRow;
                conflict.mine = m;
                conflict.columns = columns;
                conflict.merged = entry.row;
                entry.conflict = int(result.conflicts.size());
                result.conflicts.push_back(conflict);
            }
        } else if (base.contains(key)) {
            // Deleted on the disk: it goes, unless it was changed here.
            if (unchangedFromBase(m, inBase)) {
                // The row is unchanged here since the base, so the disk's deletion wins. It gets
                // no entry and no entryOf key, and it counts as taken from the disk.
                ++result.takenFromDisk;
                continue;
            }
            Conflict conflict;
            conflict.kind = Conflict::Kind::DeletedOnDisk;
            conflict.code = m[0];
            conflict.mine = m;
            conflict.merged = m;
            entry.row = m;
            entry.conflict = int(result.conflicts.size());
            result.conflicts.push_back(conflict);
        } else {
            // Neither the disk nor the base knows the code, so it was added here and stays as it
            // is.
            entry.row = m; // new here
        }
        // entryOf records where each kept row sits before any disk-only row is inserted; the next
        // pass uses these places as anchors.
        entryOf.insert(key, result.entries.size());
        result.entries.push_back(std::move(entry));
    }

    // The disk's rows that are not here: new there (they come in after the row they follow there), or
    // deleted here (they stay deleted, unless the disk changed them).
    std::vector<std::vector<Result::Entry>> after(result.entries.size() + 1);
    // Walks the disk in its order. Each row that also has an entry moves the anchor behind that
    // entry, so a disk-only row lands after the nearest earlier row both sides keep. Example: disk
    // A, X, B and entries A, B put X into after[1], giving A, X, B. A disk-only row that comes
    // before every shared row goes into after[0], at the top.
    size_t anchor = 0; // 0: before every row; i + 1: after entry i
    for (size_t i = 0; i < theirKeys.size(); ++i) {
        const QString &key = theirKeys[i];
        const auto placed = entryOf.constFind(key);
        if (placed != entryOf.constEnd()) {
            anchor = *placed + 1;
            continue;
        }
        const Table::Row t = theirs.rowAt(int(i) + 1);
        Result::Entry entry;
        entry.row = t;
        if (base.contains(key)) {
            const auto inBase = [&base, &key](int c, const QString &text) { return base.holds(key, c, text); };
            // Deleted here and unchanged on the disk: the deletion stands, and the row gets no
            // entry.
            if (unchangedFromBase(t, inBase))
                continue;
            Conflict conflict;
            conflict.kind = Conflict::Kind::DeletedHere;
            conflict.code = t[0];
            conflict.theirs = t;
            conflict.merged = t;
            entry.conflict = int(result.conflicts.size());
            entry.onlyIfTheirs = true;
            result.conflicts.push_back(conflict);
        } else {
            // Unknown to the base, so new on the disk: it comes in with no conflict.
            ++result.takenFromDisk;
        }
        after[anchor].push_back(std::move(entry));
    }
    // The list is rebuilt only when some disk-only row must be placed. Each entry's conflict index
    // stays valid, because it indexes conflicts, not entries.
    if (std::any_of(after.begin(), after.end(), [](const auto &list) { return !list.empty(); })) {
        std::vector<Result::Entry> ordered;
        ordered.reserve(result.entries.size() + theirKeys.size());
        for (Result::Entry &e : after[0])
            ordered.push_back(std::move(e));
        for (size_t i = 0; i < result.entries.size(); ++i) {
            ordered.push_back(std::move(result.entries[i]));
            for (Result::Entry &e : after[i + 1])
                ordered.push_back(std::move(e));
        }
        result.entries = std::move(ordered);
    }
    return result;
}

std::vector<Table::Row> Result::resolve(const std::vector<Choice> &choices) const
{
    // When choices is shorter than the conflict list, the rest default to KeepMine; an empty
    // choices vector keeps this side everywhere.
    const auto choiceFor = [&choices](int conflict) {
        return size_t(conflict) < choices.size() ? choices[size_t(conflict)] : Choice::KeepMine;
    };
    std::vector<Table::Row> rows;
    rows.reserve(entries.size() + 1);
    Table::Row heading = headings;
    // Only the conflicting heading columns are replaced by theirs; cells already merged from
    // either side stay as merged.
    if (headingConflict >= 0 && choiceFor(headingConflict) == Choice::TakeTheirs)
        for (const int c : conflicts[size_t(headingConflict)].columns)
            heading[size_t(c)] = conflicts[size_t(headingConflict)].theirs[size_t(c)];
    rows.push_back(heading);
    for (const Entry &entry : entries) {
        if (entry.conflict < 0) {
            rows.push_back(entry.row);
            continue;
        }
        const Conflict &conflict = conflicts[size_t(entry.conflict)];
        const bool theirs = choiceFor(entry.conflict) == Choice::TakeTheirs;
        switch (conflict.kind) {
        case Conflict::Kind::BothChanged: {
            Table::Row row = entry.row;
            if (theirs)
                for (const int c : conflict.columns)
                    row[size_t(c)] = conflict.theirs[size_t(c)];
            rows.push_back(row);
            break;
        }
        // Keeping mine keeps the row; taking theirs takes the disk's deletion, so nothing is
        // pushed.
        case Conflict::Kind::DeletedOnDisk:
            if (!theirs)
                rows.push_back(entry.row);
            break;
        // The reverse: the row the disk changed comes back only when theirs is chosen, and
        // otherwise it stays deleted.
        case Conflict::Kind::DeletedHere:
            if (theirs)
                rows.push_back(entry.row);
            break;
        }
    }
    return rows;
}

} // namespace TableMerge
