#pragma once

#include <QChar>
#include <QString>

// What the CSV writer, reader and import share: the two encodings and three delimiters a CSV file of
// ours may use, and their names as the command line and the dialogs spell them.
namespace Csv {

enum class Encoding {
    Utf8,        // UTF-8; written with a byte-order mark so that spreadsheets on Windows read it as UTF-8
    Windows1252, // the form file's own code page
};

// Comma, semicolon or tab.
bool isDelimiter(QChar ch);

// "utf-8" / "windows-1252" (also "utf8", "cp1252", any letter case); false for any other name.
bool encodingFromName(const QString &name, Encoding *encoding);
QString encodingName(Encoding encoding);

// ",", ";" or "tab" (also a tab character, "comma", "semicolon", any letter case); false otherwise.
bool delimiterFromName(const QString &name, QChar *delimiter);
QString delimiterName(QChar delimiter);

// The largest CSV file an import reads: the whole file is held in memory while it is read, and a byte
// array holds less than 2 GB (Qt 5). Below that a file is refused only when memory runs out.
constexpr qint64 kMaxFileBytes = (qint64(2) << 30) - (qint64(1) << 20);

} // namespace Csv
