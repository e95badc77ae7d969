#pragma once

#include "table/Csv.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Reads CSV as spreadsheets write it (RFC 4180): fields in double quotes may hold the delimiter, doubled
// quotes and line ends; lines end with CRLF, LF or CR. The encoding is found from the bytes (a UTF-8
// byte-order mark; else valid UTF-8; else Windows-1252) unless the caller names it. The delimiter is the
// one a first line "sep=;" names, else the one of comma, semicolon and tab that splits most of the first
// 100 records into the same number of fields. A first line whose first field is "Code" (any letter case,
// spaces round it ignored), or "Code: <heading>" for a code column headed otherwise, is the header that
// names the columns. Records whose fields are all empty (a blank spreadsheet row) are passed over.
namespace CsvReader {

struct Record {
    int line = 0; // the line of the file the record starts on, from 1
    QStringList fields;
};

// What the caller knows better than the bytes: each one not given is found from the file.
struct Options {
    std::optional<Csv::Encoding> encoding;
    std::optional<QChar> delimiter;
};

struct Data {
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    bool byteOrderMark = false;
    // Found from the bytes: the file is not valid UTF-8, yet holds UTF-8 characters; the line of its first
    // byte that is not UTF-8 (0 when there is no such doubt). Read as UTF-8, such a byte is taken as the
    // Windows-1252 character it would be.
    int invalidUtf8Line = 0;
    QChar delimiter = QLatin1Char(',');
    bool sepLine = false;   // a first line "sep=..." named the delimiter
    QString tiedDelimiters; // found from the records: the delimiters that split them equally well
    bool hasHeader = false;
    Record header;               // when hasHeader
    QString codeHeading;         // when hasHeader: the code column's heading ("Code" unless "Code: ..." names it)
    std::vector<Record> records; // the data records; empty lines and blank records are left out
    int blankRecords = 0;        // records whose fields were all empty (spaces aside)
    bool anyRecord = false;      // a data record went to a RecordSink
};

struct Result {
    enum class Status {
        Read,
        OpenFailed,     // missing, no permission...
        NotRegularFile, // a folder, FIFO, device...: never read
        ReadFailed,     // an I/O error part-way
        TooLarge,       // over Csv::kMaxFileBytes (not read), or more than memory holds
        Malformed,      // not CSV text: `line` says where
        Cancelled,      // the user stopped the read: there is no error to tell
    };
    Status status = Status::OpenFailed;
    QString error; // the message for the user, with the line number where there is one
    int line = 0;  // Malformed: the line the fault is on
    Data data;
    bool ok() const { return status == Status::Read; }
    // The file could not be read at all (rather than read and found wanting).
    bool fileError() const
    {
        return status != Status::Read && status != Status::Malformed && status != Status::TooLarge &&
               status != Status::Cancelled;
    }
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const char *bytes, qint64 length);

// Takes each data record as it is read (it may move from it).
using RecordSink = std::function<void(Record &record)>;

// The CSV held in the bytes. With a `sink` the data records go to it one by one, in file order, and are
// not kept in the result; the header line is (first, before any record goes out).
Result parse(const QByteArray &bytes, const Options &options = Options(), const RecordSink &sink = RecordSink());

// The bytes of the CSV file at `path`, into `bytes`: a file larger than `maxBytes` is refused before
// anything is read. The result says why not; on success its data is empty.
Result load(const QString &path, QByteArray *bytes, qint64 maxBytes = Csv::kMaxFileBytes);

// The result of a read that ran out of memory part-way.
Result outOfMemory();

// load() and parse() in one.
Result readFile(const QString &path, const Options &options = Options(), qint64 maxBytes = Csv::kMaxFileBytes);

} // namespace CsvReader
