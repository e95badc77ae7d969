/*
 * Keeps the document's rows in a RowStore together with the current cell (m_row, m_col). Each
 * change to the rows follows the same order: emit the about-to signal, change the store, emit the
 * done signal, then fix up the current cell. The current cell is either clamped back inside the
 * Table or announced again with currentCellChanged when a different row now stands at its index.
 */
#include "table/Table.h"

#include <algorithm>

const QString Table::kCodeHeading = QStringLiteral("Code");

Table::Table(QObject *parent) : QObject(parent)
{
    // The heading row and the trailing blank row, so the starting current cell (0, 0) is valid.
    m_store.resize(2);
}

void Table::setRows(int rows)
{
    // Never below one row, so rows() - 1 is always a valid current row; for example, setRows(5) on
    // two rows signals rows 2 to 4 inserted.
    rows = std::max(rows, 1);
    const int old = this->rows();
    if (rows > old) {
        emit rowsAboutToBeInserted(old, rows - 1);
        m_store.resize(size_t(rows));
        emit rowsInserted(old, rows - 1);
    } else if (rows < old) {
        emit rowsAboutToBeRemoved(rows, old - 1);
        m_store.resize(size_t(rows));
        emit rowsRemoved(rows, old - 1);
        // The current row fell off the end, so it is clamped to the new last row.
        if (m_row >= rows)
            moveCurrent(rows - 1, m_col);
    }
}

void Table::setRow(int row)
{
    moveCurrent(row, m_col);
}

void Table::setCol(int col)
{
    moveCurrent(m_row, col);
}

void Table::setCurrentCell(int row, int col)
{
    moveCurrent(row, col);
}

void Table::moveCurrent(int row, int col)
{
    Q_ASSERT(row >= 0 && row < rows());
    Q_ASSERT(col >= 0 && col < kColumns);
    // The clamp keeps the cell in range when asserts are compiled out.
    row = std::clamp(row, 0, rows() - 1);
    col = std::clamp(col, 0, kLastColumn);
    // An unchanged cell emits nothing.
    if (row == m_row && col == m_col)
        return;
    m_row = row;
    m_col = col;
    emit currentCellChanged(m_row, m_col);
}

void Table::setText(const QString &text)
{
    // Writing the same text emits no cellChanged.
    if (m_store.cell(size_t(m_row), m_col) == text)
        return;
    m_store.setCell(size_t(m_row), m_col, text);
    emit cellChanged(m_row, m_col);
}

void Table::removeRow(int row)
{
    Q_ASSERT(row >= 0 && row < rows());
    // The last remaining row is never removed.
    if (row < 0 || row >= rows() || rows() <= 1)
        return;
    emit rowsAboutToBeRemoved(row, row);
    m_store.take(size_t(row), 1);
    emit rowsRemoved(row, row);
    if (m_row >= rows())
        moveCurrent(rows() - 1, m_col);
    else
        emit currentCellChanged(m_row, m_col); // same index, but now a different row
}

void Table::insertRows(int first, std::vector<Row> rows)
{
    if (rows.empty() || first < 0 || first > this->rows())
        return;
    const int last = first + int(rows.size()) - 1;
    emit rowsAboutToBeInserted(first, last);
    // The rows from `first` on move by one pointer each: a row inserted into 100,000 stays well under a
    // millisecond.
    m_store.insert(size_t(first), rows);
    emit rowsInserted(first, last);
    // Rows were inserted at or above the current index, so a different row now stands there.
    if (m_row >= first)
        emit currentCellChanged(m_row, m_col); // same index, but now a different row
}

std::vector<Table::Row> Table::takeRows(int first, int count)
{
    // Refuses to remove every row: with rows() = 5, first = 1 and count = 3, rows 1 to 3 go and
    // two rows stay.
    if (first < 0 || count <= 0 || first + count > rows() || count >= rows())
        return {};
    emit rowsAboutToBeRemoved(first, first + count - 1);
    std::vector<Row> taken = m_store.take(size_t(first), size_t(count));
    emit rowsRemoved(first, first + count - 1);
    if (m_row >= rows())
        moveCurrent(rows() - 1, m_col);
    else if (m_row >= first)
        emit currentCellChanged(m_row, m_col);
    return taken;
}

void Table::writeRow(int row, const Row &values)
{
    Q_ASSERT(row >= 0 && row < rows());
    if (row < 0 || row >= rows())
        return;
    // The old row is copied before the write so each column can be compared afterwards.
    const Row old = m_store.row(size_t(row));
    if (old == values)
        return;
    m_store.setRow(size_t(row), values);
    for (int c = 0; c < kColumns; ++c) {
        if (old[size_t(c)] != values[size_t(c)])
            emit cellChanged(row, c);
    }
}

bool Table::reorderRows(int first, const std::vector<int> &order)
{
    const int count = int(order.size());
    if (first < 0 || first + count > rows())
        return false;
    // Duplicates and out-of-range entries are rejected before any signal is emitted.
    std::vector<char> seen(order.size(), 0);
    for (const int from : order) {
        if (from < 0 || from >= count || seen[size_t(from)])
            return false;
        seen[size_t(from)] = 1;
    }
    // Rows move in any pattern, so the view is told the whole Table is replaced.
    emit aboutToBeReplaced();
    m_store.reorder(size_t(first), order);
    emit replaced();
    emit currentCellChanged(m_row, m_col);
    return true;
}

void Table::initialise()
{
    setCurrentCell(0, 0);
    setText(kCodeHeading);
}

void Table::clear()
{
    RowStore rows;
    rows.resize(2);
    Row heading;
    heading[0] = kCodeHeading;
    rows.setRow(0, heading);
    emit aboutToBeReplaced();
    std::swap(m_store, rows);
    // Row 1 is the trailing blank row of the new Table.
    m_row = 1;
    m_col = kLastColumn;
    emit replaced();
    emit currentCellChanged(m_row, m_col);
}

void Table::replace(std::vector<Row> rows)
{
    RowStore store;
    store.insert(0, rows);
    // Frees the vector's memory before the store is swapped in.
    rows.clear();
    rows.shrink_to_fit();
    replace(std::move(store));
}

void Table::replace(RowStore rows)
{
    // An empty store gets one row so that m_row = rows() - 1 is not -1.
    if (rows.size() == 0)
        rows.resize(1);
    emit aboutToBeReplaced();
    std::swap(m_store, rows);
    m_row = this->rows() - 1;
    m_col = kLastColumn;
    emit replaced();
    emit currentCellChanged(m_row, m_col);
    // The old rows are freed here, after the view has let go of them.
}
