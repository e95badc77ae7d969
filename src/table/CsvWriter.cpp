/*
 * Turns a Table into CSV bytes and writes them to a device or, through a QSaveFile, to a path.
 * write() walks rows 0 through lastRow. For each row it rejects a cell holding NUL, and in
 * Windows-1252 mode a cell holding any character the code page lacks. It then builds the row's
 * text with line(), encodes it and gathers the bytes in a buffer that goes to the device in runs.
 * writeFile() runs write() on a temporary file and replaces the target only after the write, the
 * flush, a Unix fsync and the commit all succeed; any earlier failure cancels the temporary file.
 */
#include "table/CsvWriter.h"

#include "table/CodePage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace CsvWriter {

namespace {

// Lines go to the device in runs of about 1 MB.
constexpr int kFlushBytes = 1 << 20;

// The texts of this file, translated in the context "CsvWriter".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CsvWriter)
};

// Quotes on any of the three delimiters, not only the chosen one: "a;b" is quoted even when the
// delimiter is a comma. Also quotes on a double quote, any control character below 0x20, or DEL.
bool needsQuotes(const QString &field)
{
    for (const QChar ch : field) {
        if (Csv::isDelimiter(ch) || ch == QLatin1Char('"') || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Only the first character counts, and an empty field is never a formula.
bool looksLikeFormula(const QString &field)
{
    if (field.isEmpty())
        return false;
    const QChar first = field.at(0);
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
           first == QLatin1Char('@');
}

// A device may take fewer bytes than offered, so this loops until all are taken. A return of 0 or
// -1 counts as failure, which keeps the loop from spinning on a device that stops accepting bytes.
bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = device.write(data, left);
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Where the first character Windows-1252 has no byte for stands, or -1 when there is none.
int firstUnstorable(const QString &text)
{
    for (int i = 0; i < int(text.size()); ++i) {
        if (!CodePage::canStore(text.at(i)))
            return i;
    }
    return -1;
}

// Falls back to a translated generic message when the device gives no reason or only Qt's "Unknown
// error".
QString writeError(const QIODevice &device)
{
    const QString reason = device.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? Texts::tr("The file could not be written.")
                                                                        : reason;
}

} // namespace

// A heading of "Code" goes out as it is, while "Item" goes out as "Code: Item".
QString codeHeadingField(const QString &heading)
{
    return heading == Table::kCodeHeading ? heading : Table::kCodeHeading + QStringLiteral(": ") + heading;
}

QString line(const Table::Row &fields, const Options &options)
{
    QString text;
    for (int c = 0; c < Table::kColumns; ++c) {
        if (c > 0)
            text += options.delimiter;
        // A copy, so that prepending the apostrophe leaves the caller's row unchanged.
        QString field = fields[size_t(c)];
        if (options.protectFormulas && looksLikeFormula(field))
            field.prepend(QLatin1Char('\''));
        if (options.quoteAll || needsQuotes(field)) {
            text += QLatin1Char('"');
            // Inner quotes are doubled, so a"b goes out as "a""b".
            text += QString(field).replace(QLatin1Char('"'), QLatin1String("\"\""));
            text += QLatin1Char('"');
        } else {
            text += field;
        }
    }
    text += QLatin1String("\r\n");
    return text;
}

Result write(const Table &table, QIODevice &device, const Options &options, FormFile::Progress *progress)
{
    Result result;
    if (!Csv::isDelimiter(options.delimiter)) {
        result.error = Texts::tr("The delimiter must be a comma, a semicolon or a tab.");
        return result;
    }
    const bool utf8 = options.encoding == Csv::Encoding::Utf8;
    QByteArray buffer;
    if (utf8)
        buffer = QByteArray("\xEF\xBB\xBF");

    // The heading row (its code cell always "Code", so that an import knows the line) and the data rows.
    const int lastRow = std::max(table.trailingRow() - 1, 0);
    if (progress)
        progress->total = lastRow + 1;
    for (int r = 0; r <= lastRow; ++r) {
        // Progress and cancel are checked only every 256 rows (r = 0, 256, 512...), keeping the
        // check cheap on large tables.
        if (progress && (r & 255) == 0) {
            progress->done = r;
            if (progress->cancelled) {
                result.cancelled = true;
                return result;
            }
        }
        Table::Row fields = table.rowAt(r);
        if (r == Table::kHeadingRow)
            fields[0] = codeHeadingField(fields[0]);
        for (int c = 0; c < Table::kColumns; ++c) {
            // CSV is text: a NUL character would make the file one that no import (ours included) reads.
            if (fields[size_t(c)].contains(QChar(0))) {
                result.error = Texts::tr("Row %1, column %2 holds a NUL character, which a CSV file cannot carry; mend "
                                         "the cell and export again.")
                                   .arg(r)
                                   .arg(c + 1);
                return result;
            }
        }
        if (!utf8) {
            for (int c = 0; c < Table::kColumns; ++c) {
                const int at = firstUnstorable(fields[size_t(c)]);
                if (at >= 0) {
                    result.error = Texts::tr("Row %1, column %2 holds \"%3\" (U+%4), which Windows-1252 cannot hold; "
                                             "export as UTF-8 instead.")
                                       .arg(r)
                                       .arg(c + 1)
                                       .arg(fields[size_t(c)].at(at))
                                       .arg(fields[size_t(c)].at(at).unicode(), 4, 16, QLatin1Char('0'));
                    return result;
                }
            }
        }
        const QString text = line(fields, options);
        buffer += utf8 ? text.toUtf8() : CodePage::encode(text);
        // The buffer is written once it holds about 1 MB, and always at lastRow, so the rest is
        // never left unwritten.
        if (buffer.size() >= kFlushBytes || r == lastRow) {
            if (!writeAll(device, buffer)) {
                result.error = writeError(device);
                return result;
            }
            buffer.clear();
        }
    }
    result.ok = true;
    return result;
}

Result writeFile(const Table &table, const QString &path, const Options &options, FormFile::Progress *progress)
{
    Result result;
    const QFileInfo info(path);
    // An existing folder or special file is refused before QSaveFile would try to replace it.
    if (info.exists() && !info.isFile()) {
        result.error = info.isDir() ? Texts::tr("It is a folder, not a file.") : Texts::tr("It is not a regular file.");
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    result = write(table, file, options, progress);
    if (!result.ok) {
        // Cancelling discards the temporary file, so the old file at path stays as it was.
        file.cancelWriting();
        return result;
    }
    if (!file.flush()) {
        result = Result{false, writeError(file)};
        file.cancelWriting();
        return result;
    }
#ifdef Q_OS_UNIX
    // The new file must be on the disk before it replaces the old one, or a crash could leave neither.
    if (file.handle() >= 0 && ::fsync(file.handle()) != 0) {
        result = Result{false, QString::fromLocal8Bit(std::strerror(errno))};
        file.cancelWriting();
        return result;
    }
#endif
    // Commit moves the temporary file over path, and only a failure here changes the outcome after
    // a full write.
    if (!file.commit())
        result = Result{false, writeError(file)};
    return result;
}

} // namespace CsvWriter
