/*
 * Adapts a Table to Qt's model interface by turning its row signals into begin/end calls. Each
 * "about to" handler records in m_pending the kind of change it began, and rowsChanged() ends that
 * same kind. Changes reaching the heading row, any change while filtered, and replacing the whole
 * Table become resets, during which refilter() asks the filter again. With a filter, m_shown holds
 * the sorted Table rows shown and backs the row mapping; without one the mapping is an offset of
 * one.
 */
#include "ui/main/TableModel.h"

#include "table/Table.h"

#include <algorithm>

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
        const int shown = row > 0 ? modelRowOf(row) : -1;
        // Heading cells change the horizontal header and a code cell the vertical one; any other
        // cell changes one index. A row the filter hides gives shown -1 and emits nothing, and
        // cell (0, 0) matches no branch.
        if (row == 0 && col > 0)
            emit headerDataChanged(Qt::Horizontal, modelColumn(col), modelColumn(col));
        else if (shown >= 0 && col == 0)
            emit headerDataChanged(Qt::Vertical, shown, shown);
        else if (shown >= 0)
            emit dataChanged(index(shown, modelColumn(col)), index(shown, modelColumn(col)),
                             {Qt::DisplayRole, Qt::ToolTipRole});
    });
}

void TableModel::rowsAboutToChange(int first, int last, bool inserting)
{
    // With a filter the rows shown are found again: a reset.
    if (first <= 0 || m_filter) {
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
    // Read and cleared first, so each begin is ended once; a done signal with nothing begun ends
    // nothing.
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
        // Refiltered before endResetModel() so that views re-reading the model see the new
        // m_shown.
        refilter();
        endResetModel();
        break;
    case Pending::None:
        break;
    }
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The heading row is no model row: a Table of 5 rows gives 4 model rows.
    return m_filter ? int(m_shown.size()) : m_table.rows() - 1;
}

void TableModel::setFilter(Filter filter)
{
    beginResetModel();
    m_filter = std::move(filter);
    refilter();
    endResetModel();
}

void TableModel::refilter()
{
    m_shown.clear();
    if (!m_filter)
        return;
    // The list is tidied, not used as given: {7, 3, 7} of data rows becomes {3, 7}, and the
    // trailing row follows.
    m_shown = m_filter();
    // Only data rows, ascending, each once; then the trailing blank row.
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(), [this](int row) { return !m_table.isDataRow(row); }),
                  m_shown.end());
    std::sort(m_shown.begin(), m_shown.end());
    m_shown.erase(std::unique(m_shown.begin(), m_shown.end()), m_shown.end());
    if (m_table.rows() > 1)
        m_shown.push_back(m_table.trailingRow());
}

int TableModel::shownDataRows() const
{
    if (!m_filter)
        return std::max(0, m_table.dataRowCount());
    // The last entry of m_shown is the trailing row, not a data row, hence the minus one.
    return std::max(0, int(m_shown.size()) - 1);
}

int TableModel::tableRowAt(int modelRow) const
{
    if (!m_filter)
        return tableRow(modelRow);
    return modelRow >= 0 && modelRow < int(m_shown.size()) ? m_shown[size_t(modelRow)] : -1;
}

int TableModel::modelRowOf(int tableRow) const
{
    if (!m_filter)
        return tableRow >= 1 ? modelRow(tableRow) : -1;
    // m_shown is ascending, so a binary search finds the position; a row not listed gives -1.
    const auto found = std::lower_bound(m_shown.begin(), m_shown.end(), tableRow);
    return found != m_shown.end() && *found == tableRow ? int(found - m_shown.begin()) : -1;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    // The code column becomes the vertical header, so the model has one column fewer than the
    // Table.
    return parent.isValid() ? 0 : Table::kColumns - 1;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const int row = tableRowAt(index.row());
    if (row < 0)
        return QVariant();
    const QString &text = m_table.cell(row, tableColumn(index.column()));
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
    const int row = tableRowAt(section);
    // Row labels are the codes; a section that maps to -1 or lies past the Table gets no label.
    return section >= 0 && row > 0 && row < m_table.rows() ? m_table.cell(row, 0) : QString();
}
