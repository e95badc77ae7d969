#pragma once

#include <QAbstractTableModel>

class Table;

// Shows a Table in a QTableView without copying it. The Table's heading row becomes the view's
// horizontal header and its code column the vertical header, so both stay in view while the grid
// scrolls: model row r is Table row r + 1, model column c is Table column c + 1.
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

private:
    Table &m_table;
};
