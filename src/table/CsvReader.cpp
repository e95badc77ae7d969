#include "table/CsvReader.h"

#include "table/CodePage.h"
#include "table/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <new>

namespace CsvReader {

namespace {

// The delimiter is chosen from this many records at the start of the file.
constexpr int kRecordsWeighed = 100;

// The texts of this file, translated in the context "CsvReader".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CsvReader)
};

// The length of the well-formed UTF-8 sequence at `i` (1 for ASCII), or 0 when the byte there does not
// begin one (no overlong forms, surrogates or values past U+10FFFF).
int sequenceLength(const unsigned char *s, qint64 i, qint64 length)
{
    const unsigned char b = s[i];
    if (b < 0x80)
        return 1;
    // The lead byte tells how many continuation bytes follow and holds the first bits of the value.
    static constexpr unsigned kSmallest[] = {0, 0x80, 0x800, 0x10000}; // shorter forms are overlong
    const int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    if (more == 0 || length - i <= more)
        return 0;
    unsigned cp = b & (0x7Fu >> (more + 1));
    for (int k = 1; k <= more; ++k) {
        const unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < kSmallest[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return more + 1;
}

// Where the first byte that is not UTF-8 stands (-1 when all are), and whether any well-formed
// multi-byte sequence comes before it or after it.
qint64 firstInvalidUtf8(const char *bytes, qint64 length, bool *multiByte)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    qint64 invalid = -1;
    *multiByte = false;
    for (qint64 i = 0; i < length;) {
        const int n = sequenceLength(s, i, length);
        if (n == 0) {
            if (invalid < 0)
                invalid = i;
            if (*multiByte)
                break;
            ++i;
            continue;
        }
        if (n > 1) {
            *multiByte = true;
            if (invalid >= 0)
                break;
        }
        i += n;
    }
    return invalid;
}

// UTF-8 in which a byte that is not UTF-8 is read as the Windows-1252 character it would be.
QString decodeUtf8Leniently(const char *bytes, qint64 length)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    QString text;
    qint64 run = 0; // the start of the current run of well-formed UTF-8
    for (qint64 i = 0; i < length;) {
        const int n = sequenceLength(s, i, length);
        if (n > 0) {
            i += n;
            continue;
        }
        text += QString::fromUtf8(bytes + run, int(i - run));
        text += CodePage::decode(bytes + i, 1);
        run = ++i;
    }
    text += QString::fromUtf8(bytes + run, int(length - run));
    return text;
}

// The line (from 1) the byte at `offset` is on.
int lineOf(const char *bytes, qint64 offset)
{
    int line = 1;
    for (qint64 i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= offset || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

Result malformed(int line, const QString &what)
{
    Result result;
    result.status = Result::Status::Malformed;
    result.line = line;
    result.error = Texts::tr("Line %1: %2").arg(line).arg(what);
    return result;
}

// "12,50", "-3,5": a number written with a decimal comma.
bool isDecimalComma(const QString &field)
{
    const int comma = int(field.indexOf(QLatin1Char(',')));
    if (comma <= 0 || comma + 1 >= int(field.size()) || field.count(QLatin1Char(',')) != 1)
        return false;
    for (int i = field.at(0) == QLatin1Char('-') ? 1 : 0; i < int(field.size()); ++i) {
        if (i != comma && !field.at(i).isDigit())
            return false;
    }
    return true;
}

bool isBlank(const QStringList &fields)
{
    for (const QString &field : fields) {
        for (const QChar ch : field) {
            if (ch != QLatin1Char(' '))
                return false;
        }
    }
    return true;
}

// How the bytes of a field become text.
enum class Decoding { Utf8, Utf8Leniently, Windows1252 };

QString decodeSpan(Decoding decoding, const char *bytes, qint64 length)
{
    switch (decoding) {
    case Decoding::Utf8:
        return QString::fromUtf8(bytes, int(length));
    case Decoding::Utf8Leniently:
        return decodeUtf8Leniently(bytes, length);
    case Decoding::Windows1252:
        break;
    }
    return CodePage::decode(bytes, int(length));
}

// The records of CSV bytes, one at a time. The quotes, delimiters and line ends are ASCII, which no byte
// of a multi-byte UTF-8 character is, so the bytes are scanned as they are and only fields decoded.
class Scanner
{
public:
    Scanner(const QByteArray &bytes, qint64 start, int line, QChar delimiter, Decoding decoding)
        : m_s(bytes.constData()), m_n(bytes.size()), m_i(start), m_line(line), m_delimiter(char(delimiter.unicode())),
          m_decoding(decoding)
    {
    }

    // The next record into `record` (false at the end of the bytes or on a fault: see failed()).
    bool next(Record &record)
    {
        while (m_i < m_n && isLineEndByte(m_s[m_i])) { // an empty line holds no record
            skipLineEnd();
            ++m_line;
        }
        if (m_i >= m_n)
            return false;
        record.line = m_line;
        record.fields.clear();
        for (;;) {
            QString field;
            if (!readField(field, int(record.fields.size()) + 1))
                return false;
            record.fields << field;
            if (m_i < m_n && m_s[m_i] == m_delimiter) {
                ++m_i;
                continue;
            }
            if (m_i < m_n) {
                skipLineEnd();
                ++m_line;
            }
            return true;
        }
    }

    bool failed() const { return m_failed; }
    Result error() const { return malformed(m_errorLine, m_error); }

private:
    static bool isLineEndByte(char ch) { return ch == '\r' || ch == '\n'; }

    bool fail(int line, const QString &what)
    {
        m_failed = true;
        m_errorLine = line;
        m_error = what;
        return false;
    }

    static QString binaryText()
    {
        return Texts::tr("the file holds a NUL byte; it looks like a binary file, not CSV text.");
    }

    bool readField(QString &field, int number)
    {
        if (m_i < m_n && m_s[m_i] == '"')
            return readQuotedField(field, number);
        const qint64 start = m_i;
        while (m_i < m_n && m_s[m_i] != m_delimiter && !isLineEndByte(m_s[m_i])) {
            if (m_s[m_i] == '\0')
                return fail(m_line, binaryText());
            ++m_i;
        }
        field = decodeSpan(m_decoding, m_s + start, m_i - start);
        return true;
    }

    bool readQuotedField(QString &field, int number)
    {
        const int openedOn = m_line;
        ++m_i;
        qint64 run = m_i;    // the start of the bytes not yet taken into `unquoted`
        QByteArray unquoted; // used only once a doubled quote is met
        bool doubled = false;
        for (;;) {
            if (m_i >= m_n)
                return fail(openedOn, Texts::tr("a quote opens field %1 but is never closed.").arg(number));
            const char ch = m_s[m_i];
            if (ch == '"') {
                if (m_i + 1 < m_n && m_s[m_i + 1] == '"') {
                    unquoted.append(m_s + run, int(m_i + 1 - run)); // with one of the two quotes
                    doubled = true;
                    m_i += 2;
                    run = m_i;
                    continue;
                }
                break;
            }
            if (ch == '\0')
                return fail(m_line, binaryText());
            // A line end inside the field counts as a line of the file (CRLF once).
            if (ch == '\n' || (ch == '\r' && (m_i + 1 >= m_n || m_s[m_i + 1] != '\n')))
                ++m_line;
            ++m_i;
        }
        if (doubled) {
            unquoted.append(m_s + run, int(m_i - run));
            field = decodeSpan(m_decoding, unquoted.constData(), unquoted.size());
        } else {
            field = decodeSpan(m_decoding, m_s + run, m_i - run);
        }
        ++m_i; // the closing quote
        if (m_i < m_n && m_s[m_i] != m_delimiter && !isLineEndByte(m_s[m_i]))
            return fail(m_line, Texts::tr("text follows the closing quote of field %1.").arg(number));
        return true;
    }

    // Steps over one line end (CRLF, LF or CR).
    void skipLineEnd()
    {
        if (m_s[m_i] == '\r' && m_i + 1 < m_n && m_s[m_i + 1] == '\n')
            ++m_i;
        ++m_i;
    }

    const char *const m_s;
    const qint64 m_n;
    qint64 m_i;
    int m_line;
    const char m_delimiter;
    const Decoding m_decoding;
    bool m_failed = false;
    int m_errorLine = 0;
    QString m_error;
};

// How well a delimiter splits the first records: the number of them that have the field count most of
// them share, among counts over one (a delimiter that never splits a record scores nothing); a fault
// ends the count where it stands. Where two delimiters split equally well, `hints` tells them apart: a
// field that starts with a space speaks against the delimiter (the comma in "Muller, Hans"), a number
// with a decimal comma ("12,50") for a delimiter other than the comma.
struct Split {
    int records = 0;
    int hints = 0;
};

Split weighSplit(const QByteArray &bytes, qint64 start, Decoding decoding, QChar delimiter)
{
    Scanner scanner(bytes, start, 1, delimiter, decoding);
    std::map<int, int> records; // by field count
    Split split;
    Record record;
    for (int weighed = 0; weighed < kRecordsWeighed && scanner.next(record);) {
        if (isBlank(record.fields))
            continue;
        ++weighed;
        if (record.fields.size() > 1)
            ++records[int(record.fields.size())];
        for (int f = 1; f < record.fields.size(); ++f) {
            const QString &field = record.fields.at(f);
            if (field.startsWith(QLatin1Char(' ')))
                --split.hints;
            else if (delimiter != QLatin1Char(',') && isDecimalComma(field))
                ++split.hints;
        }
    }
    for (const auto &count : records)
        split.records = std::max(split.records, count.second);
    return split;
}

// The delimiter that splits the first records best (the comma when none splits any); the ones that tie
// with it go to `tied`, the chosen one first.
QChar findDelimiter(const QByteArray &bytes, qint64 start, Decoding decoding, QString *tied)
{
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    Split splits[3];
    Split best;
    for (int k = 0; k < 3; ++k) {
        splits[k] = weighSplit(bytes, start, decoding, candidates[k]);
        if (splits[k].records > best.records || (splits[k].records == best.records && splits[k].hints > best.hints))
            best = splits[k];
    }
    tied->clear();
    if (best.records == 0)
        return candidates[0];
    for (int k = 0; k < 3; ++k) {
        if (splits[k].records == best.records && splits[k].hints == best.hints)
            *tied += candidates[k];
    }
    const QChar chosen = tied->at(0);
    if (tied->size() == 1)
        tied->clear();
    return chosen;
}

// A first line "sep=;" (",", ";" or a tab) names the delimiter; the position after it (its line end is
// then passed over as an empty line), or `start`.
qint64 sepLine(const QByteArray &bytes, qint64 start, QChar *delimiter)
{
    const qint64 end = start + 5;
    if (bytes.size() < end || qstrnicmp(bytes.constData() + start, "sep=", 4) != 0)
        return start;
    const QChar named = QLatin1Char(bytes.at(int(start + 4)));
    if (!Csv::isDelimiter(named) || (end < bytes.size() && bytes.at(int(end)) != '\r' && bytes.at(int(end)) != '\n'))
        return start;
    *delimiter = named;
    return end;
}

// The encoding given or found (`data` learns which, and any doubt), and how the fields are decoded.
bool decoding(const QByteArray &bytes, const Options &options, Data &data, Decoding &decoding, Result &fault)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        fault = malformed(1, Texts::tr("the file is in UTF-16; save it as UTF-8 or Windows-1252 CSV."));
        return false;
    }
    data.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    const int skip = data.byteOrderMark ? 3 : 0;
    const char *start = bytes.constData() + skip;
    const qint64 length = bytes.size() - skip;
    bool multiByte = false;
    const qint64 invalid = firstInvalidUtf8(start, length, &multiByte);
    if (invalid >= 0 && (multiByte || data.byteOrderMark))
        data.invalidUtf8Line = lineOf(start, invalid);
    data.encoding = options.encoding                          ? *options.encoding
                    : invalid < 0 || data.invalidUtf8Line > 0 ? Csv::Encoding::Utf8
                                                              : Csv::Encoding::Windows1252;
    decoding = data.encoding == Csv::Encoding::Windows1252 ? Decoding::Windows1252
               : invalid < 0                               ? Decoding::Utf8
                                                           : Decoding::Utf8Leniently;
    return true;
}

// The first record's first field names the code column ("Code", or "Code: <heading>"): the heading,
// or false when the record is data.
bool codeHeading(const QString &field, QString *heading)
{
    const QString trimmed = field.trimmed();
    if (trimmed.compare(Table::kCodeHeading, Qt::CaseInsensitive) == 0) {
        *heading = Table::kCodeHeading;
        return true;
    }
    const QString named = Table::kCodeHeading + QLatin1Char(':');
    if (!field.startsWith(named, Qt::CaseInsensitive))
        return false;
    *heading = field.mid(named.size());
    if (heading->startsWith(QLatin1Char(' ')))
        heading->remove(0, 1);
    return true;
}

} // namespace

Result outOfMemory()
{
    Result result;
    result.status = Result::Status::TooLarge;
    result.error = Texts::tr("There is not enough memory to import the file; nothing was changed.");
    return result;
}

bool isUtf8(const char *bytes, qint64 length)
{
    bool multiByte = false;
    return firstInvalidUtf8(bytes, length, &multiByte) < 0;
}

Result parse(const QByteArray &bytes, const Options &options, const RecordSink &sink)
{
    Result result;
    Data &data = result.data;
    Decoding decode = Decoding::Utf8;
    if (!decoding(bytes, options, data, decode, result))
        return result;

    QChar named;
    const qint64 start = sepLine(bytes, data.byteOrderMark ? 3 : 0, &named);
    data.sepLine = start > (data.byteOrderMark ? 3 : 0);
    if (options.delimiter)
        data.delimiter = *options.delimiter;
    else if (data.sepLine)
        data.delimiter = named;
    else
        data.delimiter = findDelimiter(bytes, start, decode, &data.tiedDelimiters);

    Scanner scanner(bytes, start, 1, data.delimiter, decode);
    Record record;
    while (scanner.next(record)) {
        if (isBlank(record.fields)) {
            ++data.blankRecords;
            continue;
        }
        const bool first = !data.hasHeader && data.records.empty() && !data.anyRecord;
        if (first && codeHeading(record.fields.at(0), &data.codeHeading)) {
            data.hasHeader = true;
            data.header = std::move(record);
        } else if (sink) {
            data.anyRecord = true;
            sink(record);
        } else {
            data.records.push_back(std::move(record));
        }
        record = Record();
    }
    if (scanner.failed())
        return scanner.error();
    result.status = Result::Status::Read;
    return result;
}

Result load(const QString &path, QByteArray *bytes, qint64 maxBytes)
{
    Result result;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.status = Result::Status::NotRegularFile;
        result.error = info.isDir() ? Texts::tr("It is a folder, not a file.") : Texts::tr("It is not a regular file.");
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
        result.error = Texts::tr("The file holds %1 MB; a CSV file to import may hold at most %2 MB.")
                           .arg((file.size() + (1 << 20) - 1) >> 20)
                           .arg(maxBytes >> 20);
        return result;
    }
    // Read at most one byte past the limit, in case the file grew since its size was taken.
    try {
        *bytes = file.read(std::min(file.size(), maxBytes) + 1);
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
    if (file.error() != QFileDevice::NoError) {
        result.status = Result::Status::ReadFailed;
        result.error = file.errorString();
        bytes->clear();
        return result;
    }
    if (bytes->size() > maxBytes) {
        result.status = Result::Status::TooLarge;
        result.error = Texts::tr("The file holds more than %1 MB; a CSV file to import may hold at most that.")
                           .arg(maxBytes >> 20);
        bytes->clear();
        return result;
    }
    result.status = Result::Status::Read;
    return result;
}

Result readFile(const QString &path, const Options &options, qint64 maxBytes)
{
    QByteArray bytes;
    const Result loaded = load(path, &bytes, maxBytes);
    return loaded.ok() ? parse(bytes, options) : loaded;
}

} // namespace CsvReader
