#pragma once

#include "table/TableFind.h"

#include <vector>

class Table;

// The rows Find's "Show only matching rows" keeps: the data rows with at least one cell matching `options`
// (in the one column chosen, or in any), ascending. One pass through the Table with Find's own matching,
// which compares the bytes as they are held, so it keeps up with typing at 100,000 rows.
namespace RowFilter {

std::vector<int> matchingRows(const Table &table, const FindOptions &options);

} // namespace RowFilter
