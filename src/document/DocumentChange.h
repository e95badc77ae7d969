#pragma once

#include "table/Table.h"

#include <QString>
#include <QStringList>

#include <vector>

// One step a command takes on the Table, as plain data: enough to record it, to take it again on a Table
// in the same state, and to take it back. Each step also records what its rows held before it, so its
// inverse needs no Table, and a step replayed later onto a file can check that its rows still hold that.
struct DocumentChange {
    enum class Kind {
        InsertRows,    // `values` go in before row rows[0]
        RemoveRows,    // values.size() rows go from row rows[0]; `values` are the rows removed
        OverwriteRows, // row rows[i] becomes values[i]; it held before[i]
        SetHeadings,   // the heading row becomes values[0] (its code heading included); it was before[0]
        ReorderRows,   // the data rows' new order: the i-th afterwards was the rows[i]-th (both from 0);
                       // codes[i] is the code of the i-th data row before
        Count,         // the number of kinds, not a kind
    };

    Kind kind = Kind::OverwriteRows;
    std::vector<int> rows;
    std::vector<Table::Row> values;
    std::vector<Table::Row> before; // OverwriteRows and SetHeadings: what the rows held before
    std::vector<QString> codes;     // ReorderRows: the data rows' codes in their order before

    // The steps of the commands, each recording what `table` holds now where it acts.
    static DocumentChange insertRows(int first, std::vector<Table::Row> rows);
    static DocumentChange removeRows(const Table &table, int first, int count);
    static DocumentChange overwriteRows(const Table &table, std::vector<int> rows, std::vector<Table::Row> values);
    static DocumentChange setHeadings(const Table &table, Table::Row headingRow);
    static DocumentChange reorderRows(const Table &table, std::vector<int> order);

    // Whether the step can be taken on `table` as it is: its rows exist and its values are complete.
    bool fits(const Table &table) const;
    // Takes the step on `table`; false, with the Table untouched, when it does not fit.
    bool applyTo(Table &table) const;
    // The step that takes this one back: taken right after it, the Table is as it was before it.
    DocumentChange inverse() const;
    // Whether it records what its rows held before (a step of an older journal may not: see
    // RecoveryJournal::replay()). Insert and remove always do.
    bool recordsBefore() const;

    // What the step does in the Edit menu's words, one text for each row it acts on ("Delete Row P4",
    // "Overwrite Row P7", "Change Headings", "Sort Rows").
    QStringList describe() const;

    bool operator==(const DocumentChange &other) const;
    bool operator!=(const DocumentChange &other) const { return !(*this == other); }
};
