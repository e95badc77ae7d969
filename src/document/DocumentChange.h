#pragma once

#include "table/Table.h"

#include <vector>

// One step a command takes on the Table, as plain data: enough to record it and to take it again on a
// Table in the same state. A command is a list of these for doing it and another for undoing it.
struct DocumentChange {
    enum class Kind {
        InsertRows,    // `values` go in before row rows[0]
        RemoveRows,    // values.size() rows go from row rows[0]; `values` are the rows removed
        OverwriteRows, // row rows[i] becomes values[i]
        SetHeadings,   // the heading row becomes values[0] (its code heading included)
        ReorderRows,   // the data rows' new order: the i-th afterwards was the rows[i]-th (both from 0)
    };

    Kind kind = Kind::OverwriteRows;
    std::vector<int> rows;
    std::vector<Table::Row> values;

    // Whether the step can be taken on `table` as it is: its rows exist and its values are complete.
    bool fits(const Table &table) const;
    // Takes the step on `table`; false, with the Table untouched, when it does not fit.
    bool applyTo(Table &table) const;
};
