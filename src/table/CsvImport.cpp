#include "table/CsvImport.h"

#include "table/CodePage.h"
#include "table/DetailRecord.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace CsvImport {

namespace {

QString tr(const char *source)
{
    return QCoreApplication::translate("CsvImport", source);
}

// The characters of the text one by one, a character outside the Basic Multilingual Plane whole (both
// halves of its surrogate pair).
QStringList characters(const QString &text)
{
    QStringList list;
    for (int i = 0; i < int(text.size()); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < int(text.size()) && text.at(i + 1).isLowSurrogate();
        list << text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
    }
    return list;
}

uint codePoint(const QString &character)
{
    return character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                 : uint(character.at(0).unicode());
}

// Checks one cell and gives the form it would be stored in; problems are added for what differs.
QString storedCell(const QString &field, int column, int line, std::vector<Problem> &problems)
{
    const QString cell = trimSpaces(field);
    QString lacking;
    bool storable = true;
    for (const QChar ch : cell)
        storable = storable && CodePage::canStore(ch);
    if (!storable) {
        for (const QString &character : characters(cell)) {
            if ((character.size() == 2 || !CodePage::canStore(character.at(0))) && !lacking.contains(character))
                lacking += character;
        }
    }
    if (!lacking.isEmpty())
        problems.push_back({Problem::Kind::NotInCodePage, line, column + 1, lacking, 0});
    const int width = DetailRecord::fieldWidth(column);
    if (cell.size() > width)
        problems.push_back({Problem::Kind::TooLong, line, column + 1, cell, 0});
    if (lacking.isEmpty())
        return cell.left(width);
    const QByteArray bytes = CodePage::encode(cell.left(width));
    return CodePage::decode(bytes.constData(), int(bytes.size()));
}

// Fields past the sixteenth: empty ones (a trailing delimiter) lose nothing; any with text is reported.
void checkExtraFields(const CsvReader::Record &record, std::vector<Problem> &problems)
{
    for (int f = Table::kColumns; f < record.fields.size(); ++f) {
        if (!record.fields.at(f).isEmpty())
            problems.push_back({Problem::Kind::TooManyFields, record.line, f + 1, record.fields.at(f), 0});
    }
}

Table::Row storedRow(const CsvReader::Record &record, std::vector<Problem> &problems)
{
    Table::Row row;
    for (int c = 0; c < Table::kColumns && c < record.fields.size(); ++c)
        row[size_t(c)] = storedCell(record.fields.at(c), c, record.line, problems);
    checkExtraFields(record, problems);
    return row;
}

QString shortened(const QString &text)
{
    constexpr int kShown = 40;
    QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return shown;
}

// The cells of `row` that differ from the Table's row it would overwrite.
void compareCells(const Table &table, const Row &row, std::vector<CsvDamage::Cell> &changed)
{
    for (int c = 1; c < Table::kColumns; ++c) {
        const QString before = table.cell(row.existingRow, c);
        const QString &after = row.cells[size_t(c)];
        if (before != after)
            changed.push_back({row.line, c + 1, before, after, CsvDamage::classify(before, after)});
    }
}

} // namespace

QString trimSpaces(const QString &text)
{
    int first = 0;
    int last = int(text.size());
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return (first == 0 && last == int(text.size())) ? text : text.mid(first, last - first);
}

QString Problem::message() const
{
    const QString where = tr("line %1, column %2: ").arg(line).arg(column);
    switch (kind) {
    case Kind::NotInCodePage: {
        QStringList chars;
        for (const QString &character : characters(text))
            chars << QStringLiteral("\"%1\" (U+%2)")
                         .arg(character,
                              QString::number(codePoint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        return where +
               tr("%1 cannot be stored in a form file (not in Windows-1252).").arg(chars.join(QStringLiteral(", ")));
    }
    case Kind::TooLong:
        return where + tr("%1 characters; a %2 holds at most %3: \"%4\".")
                           .arg(text.size())
                           .arg(column == 1 ? tr("code") : tr("detail"))
                           .arg(DetailRecord::fieldWidth(column - 1))
                           .arg(shortened(text));
    case Kind::TooManyFields:
        return where + tr("a record holds at most 16 fields; this one has more: \"%1\".").arg(shortened(text));
    case Kind::EmptyCode:
        return where + tr("the code is empty; the record cannot be added.");
    case Kind::DuplicateCode:
        return where + tr("the code \"%1\" is already on line %2.").arg(shortened(text)).arg(otherLine);
    }
    return where;
}

Plan plan(const Table &table, const CsvReader::Data &data)
{
    Plan result;
    if (data.hasHeader) {
        result.hasHeader = true;
        result.headerFields = int(data.header.fields.size());
        CsvReader::Record header = data.header;
        header.fields[0] = data.codeHeading;
        result.headings = storedRow(header, result.problems);
        for (int c = 1; c < Table::kColumns; ++c) {
            const QString &old = table.cell(Table::kHeadingRow, c);
            if (result.headings[size_t(c)] != old)
                result.changedHeadings.push_back(c);
            if (c >= result.headerFields && !old.isEmpty())
                result.clearedHeadings.push_back(c);
        }
    }
    result.blankRecords = data.blankRecords;

    QHash<QString, int> existing; // the Table's codes, the first row of each
    for (int r = table.trailingRow() - 1; r >= 1; --r)
        existing.insert(table.cell(r, 0), r);
    QHash<QString, int> seen; // the codes of the file, the line of the first record of each
    result.rows.reserve(data.records.size());
    for (const CsvReader::Record &record : data.records) {
        Row row;
        row.line = record.line;
        row.cells = storedRow(record, result.problems);
        const QString &code = row.cells[0];
        if (code.isEmpty()) {
            result.problems.push_back({Problem::Kind::EmptyCode, record.line, 1, QString(), 0});
            continue;
        }
        const auto earlier = seen.constFind(code);
        if (earlier != seen.constEnd()) {
            result.problems.push_back({Problem::Kind::DuplicateCode, record.line, 1, code, earlier.value()});
            continue;
        }
        seen.insert(code, record.line);
        row.existingRow = existing.value(code, -1);
        if (row.existingRow >= 0)
            compareCells(table, row, result.changedCells);
        ++(row.existingRow < 0 ? result.newRows : result.existingRows);
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::vector<Table::Row> resultRows(const Table &table, const Plan &plan, Existing existing, bool takeHeadings)
{
    std::vector<Table::Row> rows;
    rows.reserve(size_t(std::max(table.trailingRow(), 1)) + size_t(plan.newRows) + 1);
    for (int r = 0; r < std::max(table.trailingRow(), 1); ++r)
        rows.push_back(table.rowAt(r));
    if (takeHeadings && plan.hasHeader)
        rows[0] = plan.headings;
    for (const Row &row : plan.rows) {
        if (row.existingRow < 0)
            rows.push_back(row.cells);
        else if (existing == Existing::Overwrite)
            rows[size_t(row.existingRow)] = row.cells;
    }
    rows.emplace_back();
    return rows;
}

} // namespace CsvImport
