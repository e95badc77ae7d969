#pragma once

#include "table/CsvWriter.h"

#include <QString>

class QTextStream;

// The command line's CSV export and import: no window, messages to the stream given (standard error). Both
// go through the document service, so the lock of a form file, the safe save (owner, links, folder sync)
// and the memory check of a read hold here as in the window.
namespace CsvCommand {

enum ExitStatus {
    kSuccess = 0,
    kFileError = 1, // a file could not be read or written, is held by another program, or would be replaced
                    // without --force
    kBadData = 2,   // the CSV is malformed or holds cells a form file cannot store; or a usage error
};

// Reads the form file and writes it as CSV.
int exportCsv(const QString &formPath, const QString &csvPath, const CsvWriter::Options &options, QTextStream &err);

// Reads the CSV and writes it as a new form file: the heading "Code" and the file's headings, then its
// records in order. Refuses to replace an existing file unless `force`, or a file another copy of the
// program holds open, and writes nothing when any cell cannot be stored as it is (one line per such cell).
int importCsv(const QString &csvPath, const QString &formPath, bool force, QTextStream &err);

} // namespace CsvCommand
