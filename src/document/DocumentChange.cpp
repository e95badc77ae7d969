#include "document/DocumentChange.h"

bool DocumentChange::fits(const Table &table) const
{
    const auto rowsExist = [&](int rowCount) {
        for (const int row : rows) {
            if (row < 0 || row >= rowCount)
                return false;
        }
        return true;
    };
    switch (kind) {
    case Kind::InsertRows:
        return rows.size() == 1 && !values.empty() && rows[0] >= 0 && rows[0] <= table.rows();
    case Kind::RemoveRows:
        // At least one row always stays in the Table.
        return rows.size() == 1 && !values.empty() && rows[0] >= 0 && rows[0] + qint64(values.size()) <= table.rows() &&
               qint64(values.size()) < table.rows();
    case Kind::OverwriteRows:
        return rows.size() == values.size() && rowsExist(table.rows());
    case Kind::SetHeadings:
        return rows.empty() && values.size() == 1;
    case Kind::ReorderRows: {
        if (int(rows.size()) != table.dataRowCount() || !values.empty())
            return false;
        std::vector<char> seen(rows.size(), 0);
        for (const int from : rows) {
            if (from < 0 || from >= int(rows.size()) || seen[size_t(from)])
                return false;
            seen[size_t(from)] = 1;
        }
        return true;
    }
    }
    return false;
}

bool DocumentChange::applyTo(Table &table) const
{
    if (!fits(table))
        return false;
    switch (kind) {
    case Kind::InsertRows:
        table.insertRows(rows[0], values);
        break;
    case Kind::RemoveRows:
        table.takeRows(rows[0], int(values.size()));
        break;
    case Kind::OverwriteRows:
        for (size_t i = 0; i < rows.size(); ++i)
            table.writeRow(rows[i], values[i]);
        break;
    case Kind::SetHeadings:
        table.writeRow(Table::kHeadingRow, values[0]);
        break;
    case Kind::ReorderRows:
        table.reorderRows(1, rows);
        break;
    }
    return true;
}
