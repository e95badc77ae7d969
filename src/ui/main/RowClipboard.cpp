/*
 * Turns rows into clipboard text and HTML, and clipboard text back into rows. Copying writes one
 * tab-separated line per row, with tabs and line breaks inside cells made spaces, plus an escaped
 * HTML table; toMimeData() bundles both. Pasting picks the delimiter and splits the text into
 * records, honouring quotes. parseUntilProblem() then checks each record's field count, the
 * RecordLayout widths and CodePage, and merges repeated codes. parse() drops every row once any
 * problem was found.
 */
#include "ui/main/RowClipboard.h"

#include "table/CodePage.h"
#include "table/RecordLayout.h"
#include "table/Text.h"

#include <QCoreApplication>
#include <QHash>
#include <QMimeData>

namespace RowClipboard {

namespace {

// The texts of this file, translated in the context "RowClipboard".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RowClipboard)
};

// A field on one line of the copy: tabs and line breaks would split it.
QString flat(QString text)
{
    for (QChar &ch : text)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            ch = QLatin1Char(' ');
    return text;
}

QChar delimiterOf(const QString &text)
{
    // Any tab means spreadsheet text. Otherwise only the first line decides: "a;b;c,d" has two
    // semicolons to one comma and gives ';', while a tie, including none of either, gives ','.
    if (text.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    const QString firstLine = text.left(text.indexOf(QLatin1Char('\n')));
    return firstLine.count(QLatin1Char(';')) > firstLine.count(QLatin1Char(',')) ? QLatin1Char(';') : QLatin1Char(',');
}

// Records of fields, a field in double quotes holding delimiters, line breaks and doubled quotes.
std::vector<QStringList> split(const QString &text, QChar delimiter)
{
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endField = [&] {
        fields << field;
        field.clear();
        fieldStarted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote: "say ""hi""" gives say "hi".
            if (ch == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (ch == QLatin1Char('"'))
                quoted = false;
            else
                field += ch;
        } else if (ch == QLatin1Char('"') && !fieldStarted) {
            // A quote opens quoting only at the start of a field; later in an unquoted field, as
            // in 5" wide, it stays text. Setting fieldStarted keeps a lone "" as an empty field.
            quoted = fieldStarted = true;
        } else if (ch == delimiter) {
            endField();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CR LF counts as one break, so Windows text gives no empty record between lines; a
            // lone CR also ends a record.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            records.push_back(fields);
            fields.clear();
        } else {
            field += ch;
            fieldStarted = true;
        }
    }
    // Text without a final line break still yields its last record; after a trailing break nothing
    // is pending, so no empty record is added.
    if (fieldStarted || !field.isEmpty() || !fields.isEmpty()) {
        endField();
        records.push_back(fields);
    }
    return records;
}

bool isBlank(const QStringList &fields)
{
    for (const QString &field : fields)
        if (!Text::trimSpaces(field).isEmpty())
            return false;
    return true;
}

bool sameAsHeadings(const QStringList &fields, const Table::Row &headings)
{
    for (int c = 0; c < Table::kColumns; ++c) {
        // Missing trailing fields compare as empty, so a heading line that stops short still
        // matches when the headings left out are empty.
        const QString field = c < fields.size() ? Text::trimSpaces(fields[c]) : QString();
        if (field != Text::trimSpaces(headings[size_t(c)]))
            return false;
    }
    return true;
}

QString lineProblem(int line, const QString &what)
{
    return Texts::tr("Line %1 %2").arg(line).arg(what);
}

} // namespace

QString toText(const std::vector<Table::Row> &rows)
{
    QString text;
    for (const Table::Row &row : rows) {
        for (int c = 0; c < Table::kColumns; ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            text += flat(row[size_t(c)]);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString toHtml(const std::vector<Table::Row> &rows)
{
    QString html = QStringLiteral("<table>\n");
    for (const Table::Row &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QMimeData *toMimeData(const std::vector<Table::Row> &rows)
{
    auto *data = new QMimeData;
    data->setText(toText(rows));
    data->setHtml(toHtml(rows));
    return data;
}

namespace {

// parse() up to the first problem, rows found before it included.
Parsed parseUntilProblem(const QString &text, const Table::Row &headings)
{
    Parsed parsed;
    const std::vector<QStringList> records = split(text, delimiterOf(text));
    // Maps a code to its index in parsed.rows: a repeated code overwrites the earlier row in
    // place, keeping its first position and its last values.
    QHash<QString, size_t> byCode;
    // Refused characters are gathered over all lines, each once, and reported together after the
    // loop instead of at the first line.
    QString refused;
    for (size_t r = 0; r < records.size(); ++r) {
        const QStringList &fields = records[r];
        // Line numbers count records from 1, so a quoted field holding line breaks makes them
        // differ from the lines of the text.
        const int line = int(r) + 1;
        if (isBlank(fields) || (r == 0 && sameAsHeadings(fields, headings)))
            continue;
        // Extra fields are allowed while they are blank, such as empty trailing cells a
        // spreadsheet adds.
        if (!isBlank(fields.mid(Table::kColumns))) {
            parsed.problem = lineProblem(line, Texts::tr("has more than %1 fields.").arg(Table::kColumns));
            return parsed;
        }
        Table::Row row;
        for (int c = 0; c < Table::kColumns && c < fields.size(); ++c) {
            row[size_t(c)] = Text::trimSpaces(fields[c]);
            const int width = c == 0 ? RecordLayout::kCodeWidth : RecordLayout::kDetailWidth;
            if (row[size_t(c)].size() > width) {
                parsed.problem = lineProblem(line, Texts::tr("has a %1 longer than %2 characters.")
                                                       .arg(c == 0 ? Texts::tr("code") : Texts::tr("detail"))
                                                       .arg(width));
                return parsed;
            }
            for (QChar ch : row[size_t(c)])
                if (!CodePage::canStore(ch) && !refused.contains(ch))
                    refused += ch;
        }
        // Checked after the widths, so a line with an empty code and an over-long detail is
        // reported for the length.
        if (row[0].isEmpty()) {
            parsed.problem = lineProblem(line, Texts::tr("has no code."));
            return parsed;
        }
        const auto known = byCode.constFind(row[0]);
        if (known != byCode.constEnd()) {
            parsed.rows[*known] = row;
        } else {
            byCode.insert(row[0], parsed.rows.size());
            parsed.rows.push_back(row);
        }
    }
    // The same words as a text box refusing a typed character.
    if (!refused.isEmpty())
        parsed.problem = Texts::tr("\u201C%1\u201D cannot be stored in a form file.").arg(refused);
    return parsed;
}

} // namespace

Parsed parse(const QString &text, const Table::Row &headings)
{
    // Rows before the problem come back from parseUntilProblem() and are cleared here, so a paste
    // is all or nothing.
    Parsed parsed = parseUntilProblem(text, headings);
    if (!parsed.problem.isEmpty())
        parsed.rows.clear();
    return parsed;
}

} // namespace RowClipboard
