#include "table/CsvReader.h"

#include "table/CodePage.h"
#include "table/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace CsvReader {

namespace {

QString tr(const char *source)
{
    return QCoreApplication::translate("CsvReader", source);
}

bool isLineEnd(QChar ch)
{
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

// The delimiter of the first non-empty line: the one of comma, semicolon and tab it holds most often
// outside quotes (a comma on a tie, or when it holds none, as for a file of one column).
QChar findDelimiter(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    bool started = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted; // a doubled quote toggles twice
        else if (quoted)
            continue;
        else if (isLineEnd(ch) && started)
            break;
        else if (ch == QLatin1Char(','))
            ++commas;
        else if (ch == QLatin1Char(';'))
            ++semicolons;
        else if (ch == QLatin1Char('\t'))
            ++tabs;
        if (!isLineEnd(ch))
            started = true;
    }
    if (semicolons > commas && semicolons >= tabs)
        return QLatin1Char(';');
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

Result malformed(int line, const QString &what)
{
    Result result;
    result.status = Result::Status::Malformed;
    result.line = line;
    result.error = tr("Line %1: %2").arg(line).arg(what);
    return result;
}

QString binaryText()
{
    return tr("the file holds a NUL byte outside quotes; it looks like a binary file, not CSV text.");
}

// Steps over one line end (CRLF, LF or CR) at `i`.
void skipLineEnd(const QString &text, int &i)
{
    if (text.at(i) == QLatin1Char('\r') && i + 1 < int(text.size()) && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
    ++i;
}

} // namespace

bool isUtf8(const char *bytes, qint64 length)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    qint64 i = 0;
    while (i < length) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow and holds the first bits of the value.
        static constexpr unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000}; // shorter forms are overlong
        const int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        if (more == 0)
            return false;
        unsigned cp = b & (0x7Fu >> (more + 1));
        if (length - i <= more)
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < kSmallest[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

Result parse(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return malformed(1, tr("the file is in UTF-16; save it as UTF-8 or Windows-1252 CSV."));

    Result result;
    Data &data = result.data;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        data.byteOrderMark = true;
        if (!isUtf8(bytes.constData() + 3, bytes.size() - 3))
            return malformed(1, tr("the file is marked as UTF-8 but is not valid UTF-8."));
        text = QString::fromUtf8(bytes.constData() + 3, int(bytes.size()) - 3);
    } else if (isUtf8(bytes.constData(), bytes.size())) {
        text = QString::fromUtf8(bytes.constData(), int(bytes.size())); // Qt 5 would stop at a NUL byte otherwise
    } else {
        data.encoding = Csv::Encoding::Windows1252;
        text = CodePage::decode(bytes.constData(), int(bytes.size()));
    }

    const QChar delimiter = findDelimiter(text);
    data.delimiter = delimiter;
    const QChar quote = QLatin1Char('"');
    const int n = int(text.size());
    int i = 0;
    int line = 1;
    while (i < n) {
        if (isLineEnd(text.at(i))) { // an empty line holds no record
            skipLineEnd(text, i);
            ++line;
            continue;
        }
        Record record;
        record.line = line;
        for (;;) {
            QString field;
            if (i < n && text.at(i) == quote) {
                const int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        return malformed(
                            openedOn, tr("a quote opens field %1 but is never closed.").arg(record.fields.size() + 1));
                    const QChar ch = text.at(i);
                    if (ch == quote) {
                        if (i + 1 < n && text.at(i + 1) == quote) {
                            field += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line end inside the field counts as a line of the file (CRLF once).
                    if (ch == QLatin1Char('\n') ||
                        (ch == QLatin1Char('\r') && (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n'))))
                        ++line;
                    field += ch;
                    ++i;
                }
                if (i < n && text.at(i) != delimiter && !isLineEnd(text.at(i)))
                    return malformed(line,
                                     tr("text follows the closing quote of field %1.").arg(record.fields.size() + 1));
            } else {
                const int start = i;
                while (i < n && text.at(i) != delimiter && !isLineEnd(text.at(i))) {
                    if (text.at(i).isNull())
                        return malformed(line, binaryText());
                    ++i;
                }
                field = text.mid(start, i - start);
            }
            record.fields << field;
            if (i < n && text.at(i) == delimiter) {
                ++i;
                continue;
            }
            if (i < n) {
                skipLineEnd(text, i);
                ++line;
            }
            break;
        }
        const bool first = data.records.empty() && !data.hasHeader;
        if (first && record.fields.at(0).trimmed().compare(Table::kCodeHeading, Qt::CaseInsensitive) == 0) {
            data.hasHeader = true;
            data.header = std::move(record);
        } else {
            data.records.push_back(std::move(record));
        }
    }
    result.status = Result::Status::Read;
    return result;
}

Result readFile(const QString &path, qint64 maxBytes)
{
    Result result;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.status = Result::Status::NotRegularFile;
        result.error = info.isDir() ? tr("It is a folder, not a file.") : tr("It is not a regular file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = Result::Status::OpenFailed;
        result.error = file.errorString();
        return result;
    }
    if (file.size() > maxBytes) {
        result.status = Result::Status::TooLarge;
        result.error = tr("The file holds %1 MB; a CSV file to import may hold at most %2 MB.")
                           .arg((file.size() + (1 << 20) - 1) >> 20)
                           .arg(maxBytes >> 20);
        return result;
    }
    // Read at most one byte past the limit, in case the file grew since its size was taken.
    const QByteArray bytes = file.read(std::min(file.size(), maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = Result::Status::ReadFailed;
        result.error = file.errorString();
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.status = Result::Status::TooLarge;
        result.error =
            tr("The file holds more than %1 MB; a CSV file to import may hold at most that.").arg(maxBytes >> 20);
        return result;
    }
    return parse(bytes);
}

} // namespace CsvReader
