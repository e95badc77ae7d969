#include "ui/main/TableModel.h"

#include "table/Table.h"

TableModel::TableModel(Table &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(&table, &Table::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first - 1, last - 1); });
    connect(&table, &Table::rowsInserted, this, [this] { endInsertRows(); });
    connect(&table, &Table::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first - 1, last - 1); });
    connect(&table, &Table::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&table, &Table::aboutToBeReplaced, this, [this] { beginResetModel(); });
    connect(&table, &Table::replaced, this, [this] { endResetModel(); });
    connect(&table, &Table::cellChanged, this, [this](int row, int col) {
        if (row == 0 && col > 0)
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        else if (row > 0 && col == 0)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        else if (row > 0)
            emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1), {Qt::DisplayRole});
    });
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rows() - 1;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Table::kColumns - 1;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return m_table.cell(index.row() + 1, index.column() + 1);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section + 1 < Table::kColumns ? m_table.cell(0, section + 1) : QString();
    return section >= 0 && section + 1 < m_table.rows() ? m_table.cell(section + 1, 0) : QString();
}
