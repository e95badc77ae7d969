/*
 * Builds Table contents for tests, either all at once through Table::replace or cell by cell
 * through setCurrentCell and setText as a user would. It also reads the data-row codes back. Both
 * builders put headings in row 0 and leave the last row blank.
 */
#include "support/TestTables.h"

namespace TestTables {

void load(Table &table, const QStringList &codes, const CellText &detail, const QStringList &headings)
{
    // Two rows more than codes: the heading row and the trailing blank row, so two codes make four
    // rows.
    std::vector<Table::Row> rows(size_t(codes.size()) + 2);
    rows[0][0] = Table::kCodeHeading;
    // Headings past column 15 are ignored.
    for (int c = 1; c < Table::kColumns && c <= headings.size(); ++c)
        rows[0][size_t(c)] = headings[c - 1];
    for (int r = 1; r <= codes.size(); ++r) {
        rows[size_t(r)][0] = codes[r - 1];
        for (int c = 1; detail && c < Table::kColumns; ++c)
            rows[size_t(r)][size_t(c)] = detail(r, c);
    }
    table.replace(std::move(rows));
}

void fillByTyping(Table &table, int dataRows, const CellText &text)
{
    table.setRows(dataRows + 2);
    for (int c = 0; c < Table::kColumns; ++c) {
        // Row 0 is included, so text is asked for the headings too; the blank row at dataRows + 1
        // is never typed into.
        for (int r = 0; r <= dataRows; ++r) {
            table.setCurrentCell(r, c);
            table.setText(text(r, c));
        }
    }
}

QStringList dataCodes(const Table &table)
{
    QStringList list;
    for (int r = 1; r < table.trailingRow(); ++r)
        list << table.cell(r, 0);
    return list;
}

QStringList numbered(const QString &prefix, int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << prefix + QString::number(i);
    return list;
}

} // namespace TestTables
