#pragma once

#include "table/Table.h"

#include <QString>

#include <vector>

class QIODevice;

// The form file: a headerless sequence of fixed 3846-byte records, one for each row of the Table but
// the trailing blank row, the heading row first. The number of records follows from the file's length.
namespace FormFile {

constexpr int kRecordLength = 3846;
constexpr int kCodeWidth = 20;
constexpr int kDetailWidth = 255;
constexpr char kRecordEnd = 13;

struct WriteResult
{
    bool ok = false;
    QString error; // the system's reason, for the message the user sees
};

struct ReadResult
{
    enum class Status {
        Loaded,         // the whole records are in the Table
        NotRegularFile, // a folder, FIFO, device...: never read
        NotFormFile,    // shorter than one record: the Table is untouched
        OpenFailed,     // missing, no permission...: the Table is untouched
        ReadFailed,     // an I/O error part-way: the Table is untouched
        TooLarge,       // more records than this process could hold: refused before reading
        OutOfMemory,    // memory ran out part-way: the Table is untouched
    };
    Status status = Status::OpenFailed;
    QString error;           // the system's reason, when there is one
    qint64 records = 0;      // whole records loaded (TooLarge: the records the file holds)
    qint64 bytesLeftOut = 0; // an incomplete last record, not loaded
    bool ok() const { return status == Status::Loaded; }
};

// Writes rows 0 to Rows-2 of the Table to `path` as records 1 to Rows-1, safely: the records go to a
// temporary file in the same folder that replaces the old file only when it is complete (a short name
// when the file's own name leaves no room for a longer one), and the folder is synced after the rename so
// the new name survives a power cut. The new file gets the old one's owner, group and mode; where it
// cannot (a user saving another user's file), or where the old file has more than one name (hard links),
// the records go into the old file itself instead, after a complete synced backup copy beside it that is
// removed once the file is written and synced (a failure part-way keeps it and names it in the error).
// A failure leaves the old content recoverable (in the file, or in that backup), and a target that
// exists but is not a regular file (a folder, a FIFO, a device) is refused. After a write the current
// cell is on the trailing blank row, column 15; after a failure it has not moved.
WriteResult writeTableFile(Table &table, const QString &path);
// The same records written to an open device (for a test, a buffer that fails); the current cell moves
// only when every record was written.
WriteResult writeTableFile(Table &table, QIODevice &device);

// The records of rows 0 to Rows-2 written to an open device; false when a write fails.
bool writeRecords(const Table &table, QIODevice &device);

// Replaces the whole Table with the records of the file at `path`, every field trimmed of spaces, and
// one trailing blank row after them; the current cell ends on that row, column 15. On any failure the
// Table is left as it was.
ReadResult readTableFile(Table &table, const QString &path);
// The same from an open device, read until it has no more.
ReadResult readTableFile(Table &table, QIODevice &device);

// Reads records from an open device into rows (heading row first, no trailing row). Fills `result` with
// the counts and status; `rows` holds only whole records. A device too large for the memory this
// process can use is refused before anything is read, and running out of memory part-way ends in
// OutOfMemory with `rows` empty; neither ever throws.
ReadResult readRecords(QIODevice &device, std::vector<Table::Row> &rows);

} // namespace FormFile
