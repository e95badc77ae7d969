#pragma once

#include "table/Table.h"

#include <QStringList>

#include <functional>

// Tables made for tests. Data rows count from 1 (row 0 holds the headings).
namespace TestTables {

// The text of a cell: (data row from 1, column). Row 0 asks for a heading.
using CellText = std::function<QString(int row, int col)>;

// Loads the table as a file would: the "Code" heading and `headings` (for columns 1..), one data row per
// code with `detail(row, col)` in columns 1..15 when given, then the trailing blank row.
void load(Table &table, const QStringList &codes, const CellText &detail = {}, const QStringList &headings = {});

// Fills every heading and cell with `text(row, col)` by typing into the table, as the user would; the
// table gets `dataRows` data rows and the trailing blank row.
void fillByTyping(Table &table, int dataRows, const CellText &text);

// The codes of the data rows (neither the heading row nor the trailing blank row).
QStringList dataCodes(const Table &table);

// `prefix` followed by 1..n, e.g. R1, R2, R3.
QStringList numbered(const QString &prefix, int n);

} // namespace TestTables
