#pragma once

#include <QString>

#include <string>
#include <vector>

class Table;

// One heading to sort by.
struct SortKey {
    int column = 0;
    bool ascending = true;
};

// Sorting the data rows as a person would order them. Texts are compared on their letters with letter case
// and accents set aside ("é", "e" and "E" are alike; "ß" counts as "ss", "æ" as "ae", "œ" as "oe"), and a run
// of digits counts as one number, so "P2" comes before "P10". A number's leading zeros do not count: "P02"
// and "P2" are alike. Rows alike on every key keep the order they had. An empty cell (or one of spaces only)
// always goes after every other cell, whichever the direction, so blanks gather at the end.
namespace TableSort {

// The new order of the data rows: element i is the row (1 .. rows() - 2) that becomes data row i + 1.
// The first key decides, the next ones only between rows alike on the ones before; a key naming no column
// is left out, and with no key the order is the present one. The heading row and the trailing blank row
// keep their places and are not in the list.
std::vector<int> order(const Table &table, const std::vector<SortKey> &keys);

// The key a cell is ordered by: cells with equal keys are alike, and keys of cells that are not empty
// compare (as UTF-16 strings) in the order above. A cell that is empty or of spaces only has an empty key,
// which order() puts last.
std::u16string sortKey(const QString &cell);

} // namespace TableSort
