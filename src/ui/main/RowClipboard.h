#pragma once

#include "table/Table.h"

#include <QString>

#include <vector>

class QMimeData;

// Rows on the clipboard. Copy puts them as tab-separated text, one line per row with the code first and
// the fifteen details after it (no heading line), and as an HTML table for word processors. Paste reads
// tab-separated or comma- (or semicolon-) separated text as a spreadsheet puts it there, quotes included.
namespace RowClipboard {

QString toText(const std::vector<Table::Row> &rows);
QString toHtml(const std::vector<Table::Row> &rows);
// Both forms, ready for QClipboard::setMimeData().
QMimeData *toMimeData(const std::vector<Table::Row> &rows);

struct Parsed {
    std::vector<Table::Row> rows; // in the order of the text; a code given twice holds its last values
    QString problem;              // why nothing can be pasted; empty when the rows can be
};

// The rows in `text`, spaces round each field removed. A first line equal to `headings` (the heading row)
// is passed over, as are empty lines. Nothing is pasted when a line has no code or too many fields, a
// field is longer than the form file holds, or a character cannot be stored in a form file; the problem
// names the line (or, for characters, says so as the text boxes do).
Parsed parse(const QString &text, const Table::Row &headings);

} // namespace RowClipboard
