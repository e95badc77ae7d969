/*
 * Keeps the picked rows as an ordered set with an anchor: toggle() moves the anchor to each
 * Ctrl-picked row, and extend() rebuilds the run from it.
 */
#include "ui/main/RowSelection.h"

#include <algorithm>

void RowSelection::clear()
{
    m_rows.clear();
    m_anchor = -1;
}

void RowSelection::toggle(int current, int row)
{
    if (m_rows.empty())
        m_rows.insert(current);
    if (!m_rows.erase(row))
        m_rows.insert(row);
    m_anchor = row;
}

void RowSelection::extend(int current, int row)
{
    if (m_anchor < 0)
        m_anchor = current;
    m_rows.clear();
    for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
        m_rows.insert(r);
}
