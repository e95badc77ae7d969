#pragma once

#include "ui/main/RowSelection.h"

#include <QTableView>

#include <vector>

class QAbstractButton;
class QTimer;
class Table;
class TableModel;

// The main window's grid: a QTableView over the Table. The heading row is the horizontal header, the
// code column the vertical header and the heading "Code" sits in the corner, so the headings and the
// codes stay in view while the grid scrolls. The grid only shows: every change goes through a command.
//
// The grid's current cell is the Table's current cell. A click or a key that moves the view's current
// cell moves the Table's; when the Table's current cell moves (commands move it very often while they
// work), the view shows it once, when control returns to the event loop.
//
// The row the view shows as current is always marked, whatever the current column: the current cell in
// the highlight colour, the rest of its row and its code in a lighter shade of it. Up and Down move from
// that row to its neighbour, also while the current cell is a code, which has no cell in the view.
//
// Beside the current cell the user can pick several rows (Shift+Up/Down, Shift+click, Ctrl+click), shown in
// the current row's shade. Any other move of the current cell, and any change of the Table's rows, drops
// the pick. The commands for several rows ask selectedRows().
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(Table &table, QWidget *parent = nullptr);

    TableModel *tableModel() const { return m_model; }

    // Shows the Table's current cell now rather than when control returns to the event loop.
    void showCurrentCell();

    // The Table cell the view shows as current; row 0 when it shows none.
    int shownRow() const { return m_shownRow; }
    int shownCol() const { return m_shownCol; }

    // The shade of the current row's other cells and of its code when the code is not the current cell.
    static QColor currentRowColour(const QPalette &palette);
    // The lines between cells: a quarter of the way from the window colour to the text colour, light grey
    // on white and a dim line on a dark palette.
    static QColor lineColour(const QPalette &palette);

    // The rows picked (see RowSelection), shaded as the current row is.
    const RowSelection &rowSelection() const { return m_selection; }
    bool isPicked(int row) const { return m_selection.contains(row); }
    // The data rows the row commands act on, ascending: those picked, or else the current row when it is a
    // data row; none on the heading row or the trailing blank row.
    std::vector<int> selectedRows() const;

signals:
    // A double-click anywhere in the grid: a cell, a code, a heading, the corner or the empty area.
    void gridDoubleClicked();
    // The context menu asked for (right button, the Menu key, Shift+F10) at `globalPos`: over the cells and
    // the codes with `column` -1, over a column heading with its Table column.
    void contextMenuRequested(const QPoint &globalPos, int column);
    // A single click on the heading of Table column `column` (a double-click there is Edit's).
    void headingClicked(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToRow(const QModelIndex &index, int sideways);
    void applyDefinitionSettings();
    void scheduleShowCurrentCell();
    void paintCorner();
    void moveRow(int step);
    // The row `step` rows from `row` among the rows shown, kept inside them; -1 when none shows.
    int rowAfter(int row, int step) const;
    void markShown(int row, int col);
    // Shift or Ctrl with a click, or Shift with Up/Down: the current cell moves to (row, col) and the pick
    // follows `modifiers`. False when the modifiers pick nothing.
    bool pick(int row, int col, Qt::KeyboardModifiers modifiers);
    void dropPick();
    // Whether `pos` in the headings' viewport is on a border between two headings (where a drag resizes).
    bool onHeadingBorder(const QPoint &pos) const;

    Table &m_table;
    TableModel *m_model = nullptr;
    QAbstractButton *m_corner = nullptr;
    bool m_showPending = false;
    bool m_cursorMoved = false; // the view moved its cursor for a key
    int m_shownRow = 0;
    int m_shownCol = 0;
    // Above zero while the view's current cell is being moved to show the Table's, or while the Table
    // changes its rows: the view's own moves then are not the user's and must not move the Table.
    int m_showing = 0;
    int m_tableChanging = 0;
    RowSelection m_selection;
    QTimer *m_headingClick = nullptr; // waits out a double-click before a heading's click counts
    int m_clickedHeading = -1;
    bool m_afterDoubleClick = false;
};
