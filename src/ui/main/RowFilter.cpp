#include "ui/main/RowFilter.h"

#include "table/Table.h"

namespace RowFilter {

std::vector<int> matchingRows(const Table &table, const FindOptions &options)
{
    std::vector<int> rows;
    const TableFind find(options);
    // From the heading row's last cell each step finds the first match of a later row; the search going
    // round the end means every row was seen.
    FindResult match = find.findNext(table, Table::kHeadingRow, Table::kLastColumn);
    while (match.found() && !match.wrapped && (rows.empty() || match.row > rows.back())) {
        rows.push_back(match.row);
        match = find.findNext(table, match.row, Table::kLastColumn);
    }
    return rows;
}

} // namespace RowFilter
