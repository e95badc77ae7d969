#include "ui/main/TableModel.h"

#include "table/Table.h"

TableModel::TableModel(Table &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(&table, &Table::rowsAboutToBeInserted, this,
            [this](int first, int last) { rowsAboutToChange(first, last, true); });
    connect(&table, &Table::rowsInserted, this, [this] { rowsChanged(); });
    connect(&table, &Table::rowsAboutToBeRemoved, this,
            [this](int first, int last) { rowsAboutToChange(first, last, false); });
    connect(&table, &Table::rowsRemoved, this, [this] { rowsChanged(); });
    connect(&table, &Table::aboutToBeReplaced, this, [this] {
        m_pending = Pending::Reset;
        beginResetModel();
    });
    connect(&table, &Table::replaced, this, [this] { rowsChanged(); });
    connect(&table, &Table::cellChanged, this, [this](int row, int col) {
        if (row == 0 && col > 0)
            emit headerDataChanged(Qt::Horizontal, modelColumn(col), modelColumn(col));
        else if (row > 0 && col == 0)
            emit headerDataChanged(Qt::Vertical, modelRow(row), modelRow(row));
        else if (row > 0)
            emit dataChanged(index(modelRow(row), modelColumn(col)), index(modelRow(row), modelColumn(col)),
                             {Qt::DisplayRole, Qt::ToolTipRole});
    });
}

void TableModel::rowsAboutToChange(int first, int last, bool inserting)
{
    if (first <= 0) {
        m_pending = Pending::Reset;
        beginResetModel();
    } else if (inserting) {
        m_pending = Pending::Insert;
        beginInsertRows(QModelIndex(), modelRow(first), modelRow(last));
    } else {
        m_pending = Pending::Remove;
        beginRemoveRows(QModelIndex(), modelRow(first), modelRow(last));
    }
}

void TableModel::rowsChanged()
{
    const Pending pending = m_pending;
    m_pending = Pending::None;
    switch (pending) {
    case Pending::Insert:
        endInsertRows();
        break;
    case Pending::Remove:
        endRemoveRows();
        break;
    case Pending::Reset:
        endResetModel();
        break;
    case Pending::None:
        break;
    }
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
    const QString &text = m_table.cell(tableRow(index.row()), tableColumn(index.column()));
    // A tooltip only where there is something to show: a detail may be longer than its column.
    if (role == Qt::ToolTipRole && text.isEmpty())
        return QVariant();
    return text;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && tableColumn(section) < Table::kColumns ? m_table.cell(0, tableColumn(section))
                                                                      : QString();
    return section >= 0 && tableRow(section) < m_table.rows() ? m_table.cell(tableRow(section), 0) : QString();
}
