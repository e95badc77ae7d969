#pragma once

#include "table/RecordLayout.h"
#include "table/Table.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QIODevice;

// The form file: a headerless sequence of fixed-length records (see RecordLayout), one for each row of the
// Table but the trailing blank row, the heading row first. The number of records follows from the file's
// length.
namespace FormFile {

using RecordLayout::kCodeWidth;
using RecordLayout::kDetailWidth;
using RecordLayout::kRecordEnd;
using RecordLayout::kRecordLength;

// How far a read or a write has got, shared between the thread doing it and the window showing it, and
// the user's wish to stop it. Reads and writes look at `cancelled` between runs of records.
struct Progress {
    std::atomic<qint64> done{0};  // records read or written so far
    std::atomic<qint64> total{0}; // records in all, once known
    std::atomic<bool> cancelled{false};
};

// How a save may go about its work.
struct SaveOptions {
    // Where the backup copy of a save into the existing file goes when the file's own folder takes no new
    // file (see writeTableFile()); empty: nowhere else, and such a save is refused.
    QString backupFolder;
    // Called with the open handle of the new content once it is complete and on the disk, just before it
    // takes the file's place (a rename), or, for a save into the file itself, just before its backup goes:
    // the caller notes what the file will be, so a crash right after is not mistaken for an unsaved Table.
    std::function<void(int handle)> beforeReplace;
};

struct WriteResult {
    bool ok = false;
    bool cancelled = false; // the user stopped it: the old file is as it was, and there is no error
    QString error;          // the system's reason, for the message the user sees
};

struct ReadResult {
    enum class Status {
        Loaded,         // the whole records are in the Table
        NotRegularFile, // a folder, FIFO, device...: never read
        NotFormFile,    // shorter than one record: the Table is untouched
        OpenFailed,     // missing, no permission...: the Table is untouched
        ReadFailed,     // an I/O error part-way: the Table is untouched
        TooLarge,       // more records than this process could hold: refused before reading
        OutOfMemory,    // memory ran out part-way: the Table is untouched
        Cancelled,      // the user stopped it: the Table is untouched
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
// A file that may be written in a folder that takes no new file (the user may not write the folder) is
// saved into itself too; its backup then goes to `options.backupFolder`, and without one the save is
// refused with the reason. The backup is named "<name>.backup-XXXXXX" (in the backup folder with a hash
// of the file's path after the name), complete and synced before the first byte of the file is
// overwritten, so a crash during the overwrite leaves it behind: see leftoverBackups().
// A failure leaves the old content recoverable (in the file, or in that backup), and a target that
// exists but is not a regular file (a folder, a FIFO, a device) is refused. After a write the current
// cell is on the trailing blank row, column 15; after a failure it has not moved.
// With `progress`, the records written are counted there, and a cancel stops the save with the old file
// untouched; a save into the old file itself takes a cancel only until it starts overwriting.
WriteResult writeTableFile(Table &table, const QString &path, Progress *progress = nullptr,
                           const SaveOptions &options = {});
// The same write without its last step: it only reads the Table, so another thread may run it while the
// Table is not being changed, and the current cell does not move. After a successful write the Table's
// own thread calls endWrite().
WriteResult writeRecordsToFile(const Table &table, const QString &path, Progress *progress = nullptr,
                               const SaveOptions &options = {});
// The backups of the file at `path` that a save into the file left behind (it was killed, or the power
// failed, while overwriting): beside the file, and in `backupFolder` when one is given. Each holds the
// whole file as it was before that save.
QStringList leftoverBackups(const QString &path, const QString &backupFolder = QString());

// For tests: what real systems do rarely, on demand.
struct TestHooks {
    // Called while a save overwrites the file itself, with the bytes written so far.
    std::function<void(qint64 bytes)> overwriting;
    // Folders that take no new file, as for a user who may not write them.
    QStringList unwritableFolders;
};
void setTestHooks(TestHooks hooks);
// The current cell after a write: the trailing blank row, column 15.
void endWrite(Table &table);
// The same records written to an open device (for a test, a buffer that fails); the current cell moves
// only when every record was written.
WriteResult writeTableFile(Table &table, QIODevice &device, Progress *progress = nullptr);

// The records of rows 0 to Rows-2 written to an open device; false when a write fails or (when
// `cancellable`) the user cancelled. Only reads the Table, so another thread may run it while the Table
// is not being changed.
bool writeRecords(const Table &table, QIODevice &device, Progress *progress = nullptr, bool cancellable = true);

// Replaces the whole Table with the records of the file at `path`, every field trimmed of spaces, and
// one trailing blank row after them; the current cell ends on that row, column 15. On any failure, and
// on a cancel, the Table is left as it was.
ReadResult readTableFile(Table &table, const QString &path, Progress *progress = nullptr);
// The same from an open device, read until it has no more.
ReadResult readTableFile(Table &table, QIODevice &device, Progress *progress = nullptr);

// Reads the records of a device or a file into `rows` (heading row first, then the trailing blank row),
// without a Table: another thread may run it, and the Table takes the rows with Table::replace(). Fills
// the result with the counts and status; `rows` changes only when the whole file was read. A file too
// large for the memory this process can use is refused before anything is read, and running out of
// memory part-way ends in OutOfMemory; neither ever throws.
ReadResult readRecords(QIODevice &device, RowStore &rows, Progress *progress = nullptr);
ReadResult readRecords(const QString &path, RowStore &rows, Progress *progress = nullptr);

} // namespace FormFile
