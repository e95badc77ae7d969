#pragma once

#include <QAbstractTableModel>

class Table;

// Shows a Table in a QTableView without copying it. The Table's heading row becomes the view's
// horizontal header and its code column the vertical header, so both stay in view while the grid
// scrolls: model row r is Table row r + 1, model column c is Table column c + 1. The heading of the code
// column, cell (0, 0), has no place in either header; the view shows it in its corner.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(Table &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    Table &table() { return m_table; }

    // Between the Table's table and model positions.
    static int tableRow(int modelRow) { return modelRow + 1; }
    static int tableColumn(int modelColumn) { return modelColumn + 1; }
    static int modelRow(int tableRow) { return tableRow - 1; }
    static int modelColumn(int tableColumn) { return tableColumn - 1; }

private:
    void rowsAboutToChange(int first, int last, bool inserting);
    void rowsChanged();

    Table &m_table;
    // A change that reaches the heading row moves the headers themselves: it is shown as a reset.
    enum class Pending { None, Insert, Remove, Reset } m_pending = Pending::None;
};
