/*
 * Builds, checks, takes and reverses the plain-data steps that commands record. The factory
 * functions read the Table only to record what the step's rows hold now. fits() checks a step
 * against the Table's row count and data rows, and applyTo() calls it first, so a step either runs
 * whole or leaves the Table untouched. inverse() swaps what was recorded before and after, so
 * taking a step back needs no Table. describe() gives the Edit menu's text for each row.
 */
#include "document/DocumentChange.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString rowText(const char *verb, const Table::Row &row)
{
    const QString text = QCoreApplication::translate("Document", verb);
    // An empty code gives the bare verb, e.g. "Delete Row"; otherwise the code follows it, e.g.
    // "Delete Row P4".
    return row[0].isEmpty() ? text : text + QLatin1Char(' ') + row[0];
}

} // namespace

// No Table is read: the inserted rows are the recorded values, and the inverse removes
// values.size() rows from `first`.
DocumentChange DocumentChange::insertRows(int first, std::vector<Table::Row> rows)
{
    DocumentChange change;
    change.kind = Kind::InsertRows;
    change.rows = {first};
    change.values = std::move(rows);
    return change;
}

DocumentChange DocumentChange::removeRows(const Table &table, int first, int count)
{
    DocumentChange change;
    change.kind = Kind::RemoveRows;
    change.rows = {first};
    // Recording stops at the Table's end, so count 5 from row 8 of a 10-row Table records rows 8
    // and 9, and the step removes 2 rows. A count of 0 records nothing, which fits() rejects.
    for (int i = 0; i < count && first + i < table.rows(); ++i)
        change.values.push_back(table.rowAt(first + i));
    return change;
}

DocumentChange DocumentChange::overwriteRows(const Table &table, std::vector<int> rows, std::vector<Table::Row> values)
{
    DocumentChange change;
    change.kind = Kind::OverwriteRows;
    for (const int row : rows)
        change.before.push_back(row >= 0 && row < table.rows() ? table.rowAt(row) : Table::Row());
    // `rows` is moved only after the loop above has read it.
    change.rows = std::move(rows);
    change.values = std::move(values);
    return change;
}

DocumentChange DocumentChange::setHeadings(const Table &table, Table::Row headingRow)
{
    DocumentChange change;
    change.kind = Kind::SetHeadings;
    change.values = {std::move(headingRow)};
    change.before = {table.rowAt(Table::kHeadingRow)};
    return change;
}

DocumentChange DocumentChange::reorderRows(const Table &table, std::vector<int> order)
{
    DocumentChange change;
    change.kind = Kind::ReorderRows;
    change.rows = std::move(order);
    // The count is clamped at 0 before it becomes a size_t, so a negative count reserves nothing.
    change.codes.reserve(size_t(std::max(table.dataRowCount(), 0)));
    for (int row = 1; row < table.trailingRow(); ++row)
        change.codes.push_back(table.cell(row, 0));
    return change;
}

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
        // rows[0] may equal table.rows(), which puts the new rows after the last one.
        return rows.size() == 1 && !values.empty() && rows[0] >= 0 && rows[0] <= table.rows();
    // The sums are taken as qint64 so a large rows[0] cannot overflow. With 3 rows, removing 2
    // from row 1 fits (1 + 2 <= 3 and 2 < 3), but removing all 3 does not.
    case Kind::RemoveRows:
        // At least one row always stays in the Table.
        return rows.size() == 1 && !values.empty() && rows[0] >= 0 && rows[0] + qint64(values.size()) <= table.rows() &&
               qint64(values.size()) < table.rows();
    case Kind::OverwriteRows:
        // An empty `before` is allowed for steps that did not record it (see recordsBefore()).
        return rows.size() == values.size() && (before.empty() || before.size() == rows.size()) &&
               rowsExist(table.rows());
    case Kind::SetHeadings:
        return rows.empty() && values.size() == 1 && before.size() <= 1;
    case Kind::ReorderRows: {
        if (int(rows.size()) != table.dataRowCount() || !values.empty() ||
            (!codes.empty() && codes.size() != rows.size()))
            return false;
        // The rows must be a permutation: {1, 0, 2} passes, while {0, 0, 2} fails at the second 0.
        std::vector<char> seen(rows.size(), 0);
        for (const int from : rows) {
            if (from < 0 || from >= int(rows.size()) || seen[size_t(from)])
                return false;
            seen[size_t(from)] = 1;
        }
        return true;
    }
    case Kind::Count:
        break;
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
        // The count removed is the number of recorded rows, whatever the Table holds at those
        // places.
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
        // The order counts from row 1, the first data row.
        table.reorderRows(1, rows);
        break;
    case Kind::Count:
        return false;
    }
    return true;
}

DocumentChange DocumentChange::inverse() const
{
    DocumentChange back;
    // For a reorder this copy is then overwritten entry by entry; an out-of-range entry keeps its
    // copied value.
    back.rows = rows;
    switch (kind) {
    case Kind::InsertRows:
        back.kind = Kind::RemoveRows;
        back.values = values;
        break;
    case Kind::RemoveRows:
        back.kind = Kind::InsertRows;
        back.values = values;
        break;
    case Kind::OverwriteRows:
    case Kind::SetHeadings:
        back.kind = kind;
        back.values = before;
        back.before = values;
        break;
    case Kind::ReorderRows:
        back.kind = Kind::ReorderRows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] >= 0 && size_t(rows[i]) < rows.size())
                back.rows[size_t(rows[i])] = int(i);
        }
        // The codes before the inverse are the codes after this step: the i-th was the rows[i]-th.
        if (codes.size() == rows.size()) {
            // With codes {A, B, C} and rows {2, 0, 1}, back.codes becomes {C, A, B}.
            back.codes.resize(codes.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i] >= 0 && size_t(rows[i]) < codes.size())
                    back.codes[i] = codes[size_t(rows[i])];
            }
        }
        break;
    case Kind::Count:
        back.kind = kind;
        break;
    }
    return back;
}

bool DocumentChange::recordsBefore() const
{
    switch (kind) {
    case Kind::OverwriteRows:
    case Kind::SetHeadings:
        return before.size() == values.size();
    case Kind::ReorderRows:
        return codes.size() == rows.size();
    default:
        return true;
    }
}

QStringList DocumentChange::describe() const
{
    QStringList texts;
    switch (kind) {
    case Kind::InsertRows:
        for (const Table::Row &row : values)
            texts << rowText(QT_TRANSLATE_NOOP("Document", "Add Row"), row);
        break;
    case Kind::RemoveRows:
        for (const Table::Row &row : values)
            texts << rowText(QT_TRANSLATE_NOOP("Document", "Delete Row"), row);
        break;
    case Kind::OverwriteRows:
        for (const Table::Row &row : values)
            texts << rowText(QT_TRANSLATE_NOOP("Document", "Overwrite Row"), row);
        break;
    case Kind::SetHeadings:
        texts << QCoreApplication::translate("Document", "Change Headings");
        break;
    case Kind::ReorderRows:
        texts << QCoreApplication::translate("Document", "Sort Rows");
        break;
    case Kind::Count:
        break;
    }
    return texts;
}

bool DocumentChange::operator==(const DocumentChange &other) const
{
    // The recorded `before` and `codes` count too, so two steps with the same effect but different
    // records are unequal.
    return kind == other.kind && rows == other.rows && values == other.values && before == other.before &&
           codes == other.codes;
}
