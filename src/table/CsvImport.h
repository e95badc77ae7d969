#pragma once

#include "table/CsvDamage.h"
#include "table/CsvReader.h"
#include "table/FormFile.h"
#include "table/RowStore.h"
#include "table/Table.h"

#include <QString>

#include <vector>

// What importing a read CSV file into a Table would do, worked out before anything changes, so that the
// window can show it and the command line can refuse: the rows to add, the rows whose code the Table
// already has, headings that differ from the Table's, and every cell that cannot be stored as it is.
namespace CsvImport {

struct Problem {
    enum class Kind {
        NotInCodePage, // characters Windows-1252 has no byte for: `text` lists them
        TooLong,       // a code or a detail or heading longer than its record field: `text` is the cell
        TooManyFields, // a field past the sixteenth that holds text: `text` is the field
        EmptyCode,     // a data record without a code: the record is left out
        DuplicateCode, // a code an earlier record already has (`otherLine`): the record is left out
    };
    Kind kind = Kind::NotInCodePage;
    int line = 0;   // the line of the file the record starts on
    int column = 0; // the field of the record, from 1 (1 is the code)
    QString text;
    int otherLine = 0;

    // One line for the user: "line 12, column 3: ...".
    QString message() const;
};

struct Row {
    int line = 0;         // the line of the file the record starts on
    int existingRow = -1; // the Table's row with the same code, or -1 for a new row
};

struct Plan {
    bool hasHeader = false;
    Table::Row headings;              // the file's headings (the code column's first) when it has a header line
    int headerFields = 0;             // the fields of the header line
    std::vector<int> changedHeadings; // columns 1 to 15 whose heading differs from the Table's
    std::vector<int> clearedHeadings; // columns 1 to 15 the header line does not reach whose Table heading has text
    std::vector<Row> rows;            // in file order; records with problems that leave them out are not here
    // The cells of rows[i] in row i, trimmed of spaces, held compactly as the Table holds them; see
    // `problems` for cells that are not as in the file.
    RowStore cells;
    std::vector<Problem> problems; // in file order
    int newRows = 0;
    int existingRows = 0;
    int blankRecords = 0; // records whose fields were all empty, passed over
    // The cells an overwrite would change in rows the Table has, in file order, each with what a
    // spreadsheet typically does to a cell where the change looks like that.
    std::vector<CsvDamage::Cell> changedCells;

    // Every cell goes into the Table exactly as the file has it (spaces at either end aside).
    bool storable() const { return problems.empty(); }
    Table::Row cellsOf(size_t row) const { return cells.row(row); }
    QString codeOf(size_t row) const { return cells.cell(row, 0); }
};

// The plan for the CSV `data` against `table`. The Table is only read. A cell with a problem is in
// `rows` in the form a form file would hold it (cut to its field, '?' for a character Windows-1252
// lacks), for a caller that lets the user go on after seeing the problems.
Plan plan(const Table &table, const CsvReader::Data &data);

// The bytes of a CSV file read and planned in one pass, so that the records are never all held at once:
// `read` gets what the reader found, with the first `keep` records only.
// With `progress`, the records read are counted there and a cancel stops the read (`read` then says
// Cancelled); it only reads the Table, so another thread may run it while nothing changes the Table.
Plan plan(const Table &table, const QByteArray &bytes, const CsvReader::Options &options, CsvReader::Result *read,
          int keep = 0, FormFile::Progress *progress = nullptr);

enum class Existing { Overwrite, Skip };

// The Table's rows after the import (heading row first, trailing blank row last), for Table::replace
// or an undoable command: new rows appended in file order, rows with an existing code overwritten or
// skipped, and the file's headings taken when `takeHeadings` (and the file has them).
RowStore resultRows(const Table &table, const Plan &plan, Existing existing, bool takeHeadings);

// The rows of a new Table holding the file alone: its headings (or an empty Table's), its rows in file
// order whether or not `plan` found their codes in a Table, and the trailing blank row.
RowStore newTableRows(const Plan &plan);

} // namespace CsvImport
