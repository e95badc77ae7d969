#pragma once

#include "table/Csv.h"
#include "table/FormFile.h"
#include "table/Table.h"

#include <QString>

class QIODevice;

// Writes the Table as CSV (RFC 4180): a header line with "Code" and the fifteen headings, then one line
// per data row, sixteen fields on every line. A field holding a comma, a semicolon, a quote or any
// control character (CR, LF, tab, NUL...) is quoted whatever the delimiter, because a spreadsheet's import
// may split on all three at once; quotes inside are doubled; lines end with CRLF. The code column's
// heading goes out as "Code", or as "Code: <heading>" when the Table names it otherwise, so that an
// import knows the line. The Table is only read: neither its cells nor its current cell move.
namespace CsvWriter {

struct Options {
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    QChar delimiter = QLatin1Char(',');
    // Every field in quotes: a spreadsheet told to take quoted fields as text then keeps each cell as it is.
    bool quoteAll = false;
    // A field starting with "=", "+", "-" or "@" goes out behind a "'", so that a spreadsheet shows it
    // rather than running it as a formula. The file then no longer imports back exactly.
    bool protectFormulas = false;
};

struct Result {
    bool ok = false;
    QString error;          // why not, for the message the user sees
    bool cancelled = false; // the user stopped it: no file was replaced, and there is no error
};

// One line of fields, CRLF included, as text.
QString line(const Table::Row &fields, const Options &options = Options());

// The first field of the header line for the code column's heading.
QString codeHeadingField(const QString &heading);

// The whole CSV to an open device. With Windows-1252 a cell holding a character that code page lacks
// stops the write with an error naming the cell: nothing is replaced on the way out.
// With `progress`, the rows written are counted there and a cancel stops the write between rows; it only
// reads the Table, so another thread may run it while nothing changes the Table.
Result write(const Table &table, QIODevice &device, const Options &options = Options(),
             FormFile::Progress *progress = nullptr);

// The same to a file, safely: a temporary file in the same folder replaces `path` only when complete,
// so a failure leaves any old file as it was. A target that is not a regular file is refused.
Result writeFile(const Table &table, const QString &path, const Options &options = Options(),
                 FormFile::Progress *progress = nullptr);

} // namespace CsvWriter
