#pragma once

#include "table/Table.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// Merging by code: the Table as last read or saved (the base), the file as another program left it on the
// disk (theirs) and the Table as it is here (mine). A detail changed on one side only is taken from that
// side; a detail changed on both sides the same way is one; a detail changed differently on both sides is
// a conflict the user settles. A row deleted on one side goes unless the other side changed it (then it is
// a conflict too). Rows new on the disk come in after the row they follow there. The heading row merges
// the same way as a row.
namespace TableMerge {

// What is kept of the base: each row's code and a fingerprint of each of its sixteen cells, so a large
// Table costs a small part of its own size to remember.
class Base
{
public:
    Base() = default;
    // The base of `table`: its heading row and its data rows.
    static Base of(const Table &table);
    // The same from rows as a form file's reader gives them (heading row first, trailing blank row last),
    // so a read on a worker can make its base there too.
    static Base of(const RowStore &rows);

    bool isEmpty() const { return m_rows.isEmpty() && !m_hasHeadings; }
    // Whether the cell `col` of the base's row with `code` holds `text`. False for a code not in the base.
    bool holds(const QString &code, int col, const QString &text) const;
    bool contains(const QString &code) const { return m_rows.contains(code); }
    bool headingHolds(int col, const QString &text) const;

    static quint64 fingerprint(const QString &text);

private:
    using Prints = std::array<quint64, Table::kColumns>;
    QHash<QString, Prints> m_rows;
    Prints m_headings{};
    bool m_hasHeadings = false;
};

struct Conflict {
    enum class Kind {
        BothChanged,   // details changed differently on both sides: `columns` lists them
        DeletedOnDisk, // deleted on the disk, changed here
        DeletedHere,   // deleted here, changed on the disk
    };
    Kind kind = Kind::BothChanged;
    QString code;             // the row's code; empty for the heading row
    bool headings = false;    // the conflict is in the heading row
    Table::Row theirs;        // the row on the disk (empty for DeletedOnDisk)
    Table::Row mine;          // the row here (empty for DeletedHere)
    std::vector<int> columns; // BothChanged: the columns that differ
    Table::Row merged;        // the row with every other detail merged; conflicting columns hold mine
    bool shared = false;      // theirs is a shared table's row on its server, changed by someone else
};

enum class Choice { KeepMine, TakeTheirs };

struct Result {
    // One row of the merged Table: merged values (a conflict's columns hold mine until it is settled).
    struct Entry {
        Table::Row row;
        int conflict = -1;         // the row's conflict, if it has one
        bool onlyIfTheirs = false; // deleted here, changed on the disk: there only if Take theirs
    };
    Table::Row headings;
    std::vector<Entry> entries; // the data rows in order
    std::vector<Conflict> conflicts;
    int headingConflict = -1; // the heading row's conflict, if it has one
    int takenFromDisk = 0;    // rows added, changed or deleted because the disk had them so

    // The heading row and the data rows once each conflict is settled as `choices` say (one per conflict,
    // in order; missing ones keep mine): Keep mine keeps this side's row (or its deletion), Take theirs the
    // disk's.
    std::vector<Table::Row> resolve(const std::vector<Choice> &choices) const;
};

Result merge(const Base &base, const Table &theirs, const Table &mine);

} // namespace TableMerge
