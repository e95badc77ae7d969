#pragma once

#include <QTableView>

class QAbstractButton;
class Table;
class TableModel;

// The main window's grid: a QTableView over the Table. The heading row is the horizontal header, the
// code column the vertical header and the heading "Code" sits in the corner, so the headings and the
// codes stay in view while the grid scrolls. The grid only shows: every change goes through a command.
//
// The grid's current cell is the Table's current cell. A click or a key that moves the view's current
// cell moves the Table's; when the Table's current cell moves (commands move it very often while they
// work), the view shows it once, when control returns to the event loop.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(Table &table, QWidget *parent = nullptr);

    TableModel *tableModel() const { return m_model; }

    // Shows the Table's current cell now rather than when control returns to the event loop.
    void showCurrentCell();

signals:
    // A double-click on a cell or on a row's code.
    void gridDoubleClicked();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToRow(const QModelIndex &index, int sideways);
    void applyDefinitionSettings();
    void scheduleShowCurrentCell();
    void paintCorner();

    Table &m_table;
    TableModel *m_model = nullptr;
    QAbstractButton *m_corner = nullptr;
    bool m_showPending = false;
    // Above zero while the view's current cell is being moved to show the Table's, or while the Table
    // changes its rows: the view's own moves then are not the user's and must not move the Table.
    int m_showing = 0;
    int m_tableChanging = 0;
};
