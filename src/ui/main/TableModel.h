#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class Table;

// Shows a Table in a QTableView without copying it. The Table's heading row becomes the view's
// horizontal header and its code column the vertical header, so both stay in view while the grid
// scrolls: model row r is Table row r + 1, model column c is Table column c + 1. The heading of the code
// column, cell (0, 0), has no place in either header; the view shows it in its corner.
//
// A filter shows only some data rows (and the trailing blank row): model row r is then the r-th row shown.
// The filter is asked again whenever the Table's rows change, so what is shown follows Add, Delete, Sort and
// Undo. tableRowAt() and modelRowOf() map between the two in either case; the static functions are the
// mapping without a filter.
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

    // The data rows to show, ascending (the trailing blank row is shown besides); an empty function shows
    // every row. Asked now and after every change of the Table's rows.
    using Filter = std::function<std::vector<int>()>;
    void setFilter(Filter filter);
    bool isFiltered() const { return bool(m_filter); }
    // The data rows shown.
    int shownDataRows() const;

    // The Table row of a model row, and the model row of a Table row (-1 when the filter hides it).
    int tableRowAt(int modelRow) const;
    int modelRowOf(int tableRow) const;

    // Between the Table's table and model positions.
    static int tableRow(int modelRow) { return modelRow + 1; }
    static int tableColumn(int modelColumn) { return modelColumn + 1; }
    static int modelRow(int tableRow) { return tableRow - 1; }
    static int modelColumn(int tableColumn) { return tableColumn - 1; }

private:
    void rowsAboutToChange(int first, int last, bool inserting);
    void rowsChanged();

    void refilter();

    Table &m_table;
    Filter m_filter;
    std::vector<int> m_shown; // with a filter: the Table rows shown, ascending, the trailing row last
    // A change that reaches the heading row moves the headers themselves: it is shown as a reset.
    enum class Pending { None, Insert, Remove, Reset } m_pending = Pending::None;
};
