#include "table/Table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

const QString Table::kCodeHeading = QStringLiteral("Code");

Table::Table(QObject *parent) : QObject(parent), m_rows(2) {}

void Table::setRows(int rows)
{
    rows = std::max(rows, 1);
    const int old = this->rows();
    if (rows > old) {
        emit rowsAboutToBeInserted(old, rows - 1);
        m_rows.resize(size_t(rows));
        emit rowsInserted(old, rows - 1);
    } else if (rows < old) {
        emit rowsAboutToBeRemoved(rows, old - 1);
        m_rows.resize(size_t(rows));
        emit rowsRemoved(rows, old - 1);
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
    row = std::clamp(row, 0, rows() - 1);
    col = std::clamp(col, 0, kLastColumn);
    if (row == m_row && col == m_col)
        return;
    m_row = row;
    m_col = col;
    emit currentCellChanged(m_row, m_col);
}

void Table::setText(const QString &text)
{
    QString &cell = m_rows[size_t(m_row)][size_t(m_col)];
    if (cell == text)
        return;
    cell = text;
    emit cellChanged(m_row, m_col);
}

void Table::removeRow(int row)
{
    Q_ASSERT(row >= 0 && row < rows());
    if (row < 0 || row >= rows() || rows() <= 1)
        return;
    emit rowsAboutToBeRemoved(row, row);
    m_rows.erase(m_rows.begin() + row);
    emit rowsRemoved(row, row);
    if (m_row >= rows())
        moveCurrent(rows() - 1, m_col);
    else
        emit currentCellChanged(m_row, m_col); // same index, but now a different row
}

// A Row is relocatable, as its QStrings are (Qt's own containers move them with memmove): a block of
// rows can change place bitwise. The source slots are left as raw memory and the target slots must be
// raw memory before; the callers destroy and construct rows round the move.
static_assert(QTypeInfo<QString>::isRelocatable, "rows are moved with memmove");

void Table::relocate(size_t from, size_t to, size_t count)
{
    if (count > 0)
        std::memmove(static_cast<void *>(m_rows.data() + to), static_cast<const void *>(m_rows.data() + from),
                     count * sizeof(Row));
}

void Table::insertRows(int first, std::vector<Row> rows)
{
    if (rows.empty() || first < 0 || first > this->rows())
        return;
    const int last = first + int(rows.size()) - 1;
    emit rowsAboutToBeInserted(first, last);
    // The rows from `first` on are relocated in one memmove rather than moved one by one: a row inserted
    // into 100,000 stays well under a millisecond.
    const size_t at = size_t(first);
    const size_t count = rows.size();
    const size_t old = m_rows.size();
    m_rows.resize(old + count);
    for (size_t i = old; i < old + count; ++i)
        m_rows[i].~Row();
    relocate(at, at + count, old - at);
    for (size_t i = 0; i < count; ++i)
        new (&m_rows[at + i]) Row(std::move(rows[i]));
    emit rowsInserted(first, last);
    if (m_row >= first)
        emit currentCellChanged(m_row, m_col); // same index, but now a different row
}

std::vector<Table::Row> Table::takeRows(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > rows() || count >= rows())
        return {};
    emit rowsAboutToBeRemoved(first, first + count - 1);
    const size_t at = size_t(first);
    const size_t old = m_rows.size();
    const auto begin = m_rows.begin() + first;
    std::vector<Row> taken(std::make_move_iterator(begin), std::make_move_iterator(begin + count));
    // The emptied rows go, the rows below are relocated up in one memmove, and the slots left at the end
    // get empty rows again for the vector to destroy.
    for (size_t i = at; i < at + size_t(count); ++i)
        m_rows[i].~Row();
    relocate(at + size_t(count), at, old - at - size_t(count));
    for (size_t i = old - size_t(count); i < old; ++i)
        new (&m_rows[i]) Row();
    m_rows.resize(old - size_t(count));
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
    Row &cells = m_rows[size_t(row)];
    for (int c = 0; c < kColumns; ++c) {
        if (cells[size_t(c)] == values[size_t(c)])
            continue;
        cells[size_t(c)] = values[size_t(c)];
        emit cellChanged(row, c);
    }
}

bool Table::reorderRows(int first, const std::vector<int> &order)
{
    const int count = int(order.size());
    if (first < 0 || first + count > rows())
        return false;
    std::vector<char> seen(order.size(), 0);
    for (const int from : order) {
        if (from < 0 || from >= count || seen[size_t(from)])
            return false;
        seen[size_t(from)] = 1;
    }
    emit aboutToBeReplaced();
    std::vector<Row> reordered;
    reordered.reserve(order.size());
    for (const int from : order)
        reordered.push_back(std::move(m_rows[size_t(first + from)]));
    std::move(reordered.begin(), reordered.end(), m_rows.begin() + first);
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
    std::vector<Row> rows(2);
    rows[0][0] = kCodeHeading;
    emit aboutToBeReplaced();
    m_rows.swap(rows);
    m_row = 1;
    m_col = kLastColumn;
    emit replaced();
    emit currentCellChanged(m_row, m_col);
}

void Table::replace(std::vector<Row> rows)
{
    if (rows.empty())
        rows.resize(1);
    emit aboutToBeReplaced();
    m_rows.swap(rows);
    m_row = this->rows() - 1;
    m_col = kLastColumn;
    emit replaced();
    emit currentCellChanged(m_row, m_col);
    // The old rows are freed here, after the view has let go of them.
}
