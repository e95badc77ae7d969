#pragma once

#include "table/RowStore.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

// The one document the program edits: a heading row, the data rows in the order they were added or
// loaded, and a trailing blank row. Rows counts all of them, so an empty Table has Rows = 2.
//
// Every command reaches a cell the way the user's grid does: it moves the current cell and then reads or
// writes the current cell's text. Where a command leaves the current cell is part of its behaviour (Edit,
// Delete and Print take the current row as the user's choice), so the current cell lives here, with the
// data, and the grid on screen only shows it.
//
// The signals let a view follow the changes without copying the data; they come in the order Qt's item
// models need (about-to, then done).
class Table : public QObject
{
    Q_OBJECT

public:
    static constexpr int kColumns = 16;    // column 0 is the code, columns 1 to 15 the details
    static constexpr int kLastColumn = 15;
    static constexpr int kHeadingRow = 0;
    static const QString kCodeHeading;     // "Code"

    using Row = RowStore::Row;
    static_assert(RowStore::kColumns == kColumns, "one store column per Table column");

    // A Table as the grid is defined: Rows = 2, every cell empty, current cell (0, 0).
    explicit Table(QObject *parent = nullptr);

    int rows() const { return int(m_store.size()); }
    // Growing appends blank rows, shrinking drops rows from the end (never below one row). The current
    // row is kept inside the Table.
    void setRows(int rows);

    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int row);
    void setCol(int col);
    void setCurrentCell(int row, int col);

    // The text of the current cell.
    QString text() const { return m_store.cell(size_t(m_row), m_col); }
    void setText(const QString &text);

    // Direct reads that do not move the current cell: for display and for checks. The texts are made as
    // they are read, from the compact form the rows are held in.
    QString cell(int row, int col) const { return m_store.cell(size_t(row), col); }
    Row rowAt(int row) const { return m_store.row(size_t(row)); }
    // The rows as they are held, for the form file's writer and for Find, which read the bytes directly.
    const RowStore &store() const { return m_store; }

    int dataRowCount() const { return rows() - 2; }
    int trailingRow() const { return rows() - 1; }
    bool isDataRow(int row) const { return row > 0 && row < rows() - 1; }

    // Removes one row; the rows below move up by one and Rows decreases by one. The current row keeps its
    // index (kept inside the Table), so the row that followed the removed one becomes current.
    void removeRow(int row);

    // Whole-row steps for the document's commands and their undo. Each one keeps the current cell's index
    // (kept inside the Table) and says so with currentCellChanged when a different row now stands there;
    // the command places the current cell itself afterwards.

    // Inserts `rows` before row `first` (0 to Rows): the rows from `first` on move down.
    void insertRows(int first, std::vector<Row> rows);
    // Removes `count` rows from `first` and hands them back; the rows below move up. At least one row
    // always stays: a request that would remove every row, or reaches past the end, removes nothing.
    std::vector<Row> takeRows(int first, int count);
    // Writes every cell of one row, with cellChanged for each cell whose text changes.
    void writeRow(int row, const Row &values);
    // Reorders `order.size()` rows from `first`: afterwards row first + i holds what row first + order[i]
    // held. `order` must be a permutation of 0 to order.size() - 1; anything else changes nothing and
    // returns false. A view sees a replacement of the whole Table.
    bool reorderRows(int first, const std::vector<int> &order);

    // Start-up: current cell (0, 0), and that cell becomes "Code". Nothing else is written.
    void initialise();
    // New: Rows = 2, heading "Code" and fifteen empty labels, a blank row; current cell (1, 15).
    void clear();
    // Loading a form file: the rows given (heading row first, trailing blank row last) become the whole
    // Table in one step; the current cell ends on the last row, column 15.
    void replace(std::vector<Row> rows);
    // The same with rows already in their compact form (the form file's reader builds them, perhaps on
    // another thread, and hands them over here in one step).
    void replace(RowStore rows);

signals:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void aboutToBeReplaced();
    void replaced();
    void cellChanged(int row, int col);
    void currentCellChanged(int row, int col);

private:
    void moveCurrent(int row, int col);

    RowStore m_store;
    int m_row = 0;
    int m_col = 0;
};
