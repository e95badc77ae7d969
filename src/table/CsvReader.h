#pragma once

#include "table/Csv.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// Reads CSV as spreadsheets write it (RFC 4180): fields in double quotes may hold the delimiter, doubled
// quotes and line ends; lines end with CRLF, LF or CR. The encoding is found from the bytes (a UTF-8
// byte-order mark; else valid UTF-8; else Windows-1252) and the delimiter from the first line (the
// comma, semicolon or tab it holds most often outside quotes). A first line whose first field is "Code"
// (any letter case, spaces round it ignored) is the header that names the columns.
namespace CsvReader {

struct Record {
    int line = 0; // the line of the file the record starts on, from 1
    QStringList fields;
};

struct Data {
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    bool byteOrderMark = false;
    QChar delimiter = QLatin1Char(',');
    bool hasHeader = false;
    Record header;               // when hasHeader
    std::vector<Record> records; // the data records; empty lines are left out
};

struct Result {
    enum class Status {
        Read,
        OpenFailed,     // missing, no permission...
        NotRegularFile, // a folder, FIFO, device...: never read
        ReadFailed,     // an I/O error part-way
        TooLarge,       // over Csv::kMaxFileBytes: not read
        Malformed,      // not CSV text: `line` says where
    };
    Status status = Status::OpenFailed;
    QString error; // the message for the user, with the line number where there is one
    int line = 0;  // Malformed: the line the fault is on
    Data data;
    bool ok() const { return status == Status::Read; }
    // The file could not be read at all (rather than read and found wanting).
    bool fileError() const
    {
        return status != Status::Read && status != Status::Malformed && status != Status::TooLarge;
    }
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const char *bytes, qint64 length);

// The CSV held in the bytes.
Result parse(const QByteArray &bytes);

// The CSV file at `path`: a file larger than `maxBytes` is refused before anything is read.
Result readFile(const QString &path, qint64 maxBytes = Csv::kMaxFileBytes);

} // namespace CsvReader
