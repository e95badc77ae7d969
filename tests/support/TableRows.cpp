/*
 * Converts a Table's rows to and from the forms tests compare. These are form-file bytes built
 * record by record through TestFiles::record with cells encoded by CodePage, JSON arrays of string
 * arrays, and a one-line list of codes. fileBytes pads or cuts every cell to its field width and
 * fromFileBytes trims spaces back off, so the two give the same rows only for cells that fit their
 * field and have no edge spaces.
 */
#include "support/TableRows.h"

#include "support/TestFiles.h"
#include "table/CodePage.h"

#include <QStringList>

namespace TableRows {

Rows of(const Table &table)
{
    Rows rows;
    // Stops before trailingRow(), so the trailing blank row is left out while row 0, the heading
    // row, is kept.
    for (int r = 0; r < table.trailingRow(); ++r)
        rows.push_back(table.rowAt(r));
    return rows;
}

QByteArray fileBytes(const Rows &rows)
{
    QByteArray bytes;
    for (const Table::Row &row : rows) {
        QList<QByteArray> cells;
        for (const QString &cell : row)
            cells.append(CodePage::encode(cell));
        bytes += TestFiles::record(cells);
    }
    return bytes;
}

Rows fromFileBytes(const QByteArray &bytes)
{
    Rows rows;
    // Only whole records are read: 3846 bytes give one row, and a shorter tail, such as 3845
    // leftover bytes, is dropped. Stepping a full kRecord skips each record's end byte.
    for (int at = 0; at + TestFiles::kRecord <= bytes.size(); at += TestFiles::kRecord) {
        Table::Row row;
        int field = at;
        for (int c = 0; c < Table::kColumns; ++c) {
            // Matches TestFiles::record: a 20-byte code then fifteen 255-byte fields, 20 + 15 *
            // 255 = 3845, plus the end byte makes kRecord.
            const int width = c == 0 ? 20 : 255;
            QString text = CodePage::decode(bytes.constData() + field, width);
            // Both ends are trimmed, so a cell that was written with leading or trailing spaces
            // reads back without them.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            while (text.startsWith(QLatin1Char(' ')))
                text.remove(0, 1);
            row[size_t(c)] = text;
            field += width;
        }
        rows.push_back(row);
    }
    return rows;
}

QJsonArray toJson(const Rows &rows)
{
    QJsonArray array;
    for (const Table::Row &row : rows) {
        QJsonArray cells;
        for (const QString &cell : row)
            cells.append(cell);
        array.append(cells);
    }
    return array;
}

Rows fromJson(const QJsonArray &array)
{
    Rows rows;
    for (const QJsonValue &value : array) {
        const QJsonArray cells = value.toArray();
        Table::Row row;
        // Cells past kColumns are ignored and columns with no cell keep their default; a value
        // that is not an array gives a row with no cells set.
        for (int c = 0; c < Table::kColumns && c < cells.size(); ++c)
            row[size_t(c)] = cells[c].toString();
        rows.push_back(row);
    }
    return rows;
}

QString codes(const Rows &rows)
{
    // A long Table by its first codes and its length.
    constexpr size_t shown = 16;
    QStringList list;
    for (size_t r = 0; r < rows.size() && r < shown; ++r)
        list.append(rows[r][0]);
    // With 20 rows, the first 16 codes are listed, then "... (20 rows)".
    if (rows.size() > shown)
        list.append(QStringLiteral("... (%1 rows)").arg(rows.size()));
    return list.join(QLatin1Char(' '));
}

} // namespace TableRows
