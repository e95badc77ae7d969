#pragma once

#include "table/CsvReader.h"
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

struct ImportOptions {
    bool force = false;  // replace an existing form file
    bool strict = false; // refuse when cells look changed by a spreadsheet
    CsvReader::Options read;
};

// Reads the CSV and writes it as a new form file: the file's headings, then its records in order.
// Refuses to replace an existing file unless `force`, or a file another copy of the program holds open,
// and writes nothing when any cell cannot be stored as it is (one line per such cell), when the delimiter
// or the encoding is in doubt (the options name them), or, with `strict`, when cells of the form file it
// replaces look changed by a spreadsheet (the summary goes to `err` either way).
int importCsv(const QString &csvPath, const QString &formPath, const ImportOptions &options, QTextStream &err);

} // namespace CsvCommand
