#include "table/Table.h"

#include <algorithm>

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
