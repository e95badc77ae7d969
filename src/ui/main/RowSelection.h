#pragma once

#include <set>
#include <vector>

// The rows the user picked in the grid beside the current cell: Shift with a click or Up/Down picks the run
// from where the picking started, Ctrl with a click adds or takes off one row. Empty means that only the
// current row is picked, as before any of these. Rows are the Table's row numbers.
class RowSelection
{
public:
    bool isEmpty() const { return m_rows.empty(); }
    int count() const { return int(m_rows.size()); }
    bool contains(int row) const { return m_rows.count(row) != 0; }
    // Ascending.
    std::vector<int> rows() const { return {m_rows.begin(), m_rows.end()}; }

    void clear();
    // Ctrl+click on `row` while `current` is the current row: the row goes in, or out when it was in. The
    // first pick starts from the current row.
    void toggle(int current, int row);
    // Shift+click or Shift+Up/Down to `row` while `current` is the current row: the run from the row the
    // picking started at (the current row at the first pick) to `row`.
    void extend(int current, int row);

private:
    std::set<int> m_rows;
    int m_anchor = -1;
};
