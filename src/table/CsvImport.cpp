/*
 * Works out, before anything changes, what importing parsed CSV records into a Table would do.
 * Each record's cells are trimmed, checked against Windows-1252 and the field widths, and kept in
 * the form a form file would hold them. A record with an empty code, or with a code an earlier
 * record already has, is left out and recorded as a problem. Planner keeps the Table's codes and
 * the file's codes in hashes, compares each row it would overwrite cell by cell, and takes the
 * header last while putting its problems first. The resulting Plan feeds resultRows, which merges
 * into the Table, and newTableRows, which builds a fresh one.
 */
#include "table/CsvImport.h"

#include "table/CodePage.h"
#include "table/DetailRecord.h"
#include "table/Text.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <new>

namespace CsvImport {

namespace {

// The texts of this file, translated in the context "CsvImport".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CsvImport)
};

// The characters of the text one by one, a character outside the Basic Multilingual Plane whole (both
// halves of its surrogate pair).
QStringList characters(const QString &text)
{
    // A surrogate pair stays one entry so it is reported as one character; a lone surrogate is an
    // entry of its own.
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
    // A two-unit entry is a surrogate pair and is combined into one code point; otherwise the
    // single unit is the value.
    return character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                 : uint(character.at(0).unicode());
}

// Checks one cell and gives the form it would be stored in; problems are added for what differs.
QString storedCell(const QString &field, int column, int line, std::vector<Problem> &problems)
{
    // Ends are trimmed before any check, so spaces at either end are never reported as a problem.
    const QString cell = Text::trimSpaces(field);
    QString lacking;
    bool storable = true;
    // A quick pass over UTF-16 units; the character list is only built when some unit cannot be
    // stored.
    for (const QChar ch : cell)
        storable = storable && CodePage::canStore(ch);
    if (!storable) {
        for (const QString &character : characters(cell)) {
            // A surrogate pair always counts as lacking, since it is past the one-byte range. Each
            // lacking character is listed once, however often it occurs.
            if ((character.size() == 2 || !CodePage::canStore(character.at(0))) && !lacking.contains(character))
                lacking += character;
        }
    }
    if (!lacking.isEmpty())
        problems.push_back({Problem::Kind::NotInCodePage, line, column + 1, lacking, 0});
    const int width = DetailRecord::fieldWidth(column);
    // The width is compared in UTF-16 units of the trimmed cell; the cell is still kept, cut to
    // its width.
    if (cell.size() > width)
        problems.push_back({Problem::Kind::TooLong, line, column + 1, cell, 0});
    if (lacking.isEmpty())
        return cell.left(width);
    // Encoding and decoding the cut cell gives the plan the text a form file would read back for
    // it.
    const QByteArray bytes = CodePage::encode(cell.left(width));
    return CodePage::decode(bytes.constData(), int(bytes.size()));
}

// Fields past the sixteenth: empty ones (a trailing delimiter) lose nothing; any with text is reported.
void checkExtraFields(const CsvReader::Record &record, std::vector<Problem> &problems)
{
    // Table::kColumns is the first field past the Table's columns; the reported column is again
    // counted from 1.
    for (int f = Table::kColumns; f < record.fields.size(); ++f) {
        if (!record.fields.at(f).isEmpty())
            problems.push_back({Problem::Kind::TooManyFields, record.line, f + 1, record.fields.at(f), 0});
    }
}

Table::Row storedRow(const CsvReader::Record &record, std::vector<Problem> &problems)
{
    Table::Row row;
    // A record with fewer fields leaves the rest of the row as default-constructed strings.
    for (int c = 0; c < Table::kColumns && c < record.fields.size(); ++c)
        row[size_t(c)] = storedCell(record.fields.at(c), c, record.line, problems);
    checkExtraFields(record, problems);
    return row;
}

QString shortened(const QString &text)
{
    constexpr int kShown = 40;
    // Long text is cut to 40 characters plus "...", and line ends are escaped, so a message stays
    // on one line.
    QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return shown;
}

// The cells of `row` that differ from the Table's row it would overwrite.
void compareCells(const Table &table, const Row &row, const Table::Row &cells, std::vector<CsvDamage::Cell> &changed)
{
    // Column 0 is skipped: the row was found by its code, so the codes are equal.
    for (int c = 1; c < Table::kColumns; ++c) {
        const QString before = table.cell(row.existingRow, c);
        const QString &after = cells[size_t(c)];
        if (before != after)
            changed.push_back({row.line, c + 1, before, after, CsvDamage::classify(before, after)});
    }
}

} // namespace

QString Problem::message() const
{
    // Every message starts with the line and the column from 1, so each one can be found in the
    // file.
    const QString where = Texts::tr("line %1, column %2: ").arg(line).arg(column);
    switch (kind) {
    case Kind::NotInCodePage: {
        QStringList chars;
        for (const QString &character : characters(text))
            chars << QStringLiteral("\"%1\" (U+%2)")
                         .arg(character,
                              QString::number(codePoint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        return where + Texts::tr("%1 cannot be stored in a form file (not in Windows-1252).")
                           .arg(chars.join(QStringLiteral(", ")));
    }
    case Kind::TooLong:
        return where + Texts::tr("%1 characters; a %2 holds at most %3: \"%4\".")
                           .arg(text.size())
                           .arg(column == 1 ? Texts::tr("code") : Texts::tr("detail"))
                           .arg(DetailRecord::fieldWidth(column - 1))
                           .arg(shortened(text));
    case Kind::TooManyFields:
        return where + Texts::tr("a record holds at most 16 fields; this one has more: \"%1\".").arg(shortened(text));
    case Kind::EmptyCode:
        return where + Texts::tr("the code is empty; the record cannot be added.");
    case Kind::DuplicateCode:
        return where + Texts::tr("the code \"%1\" is already on line %2.").arg(shortened(text)).arg(otherLine);
    }
    return where;
}

namespace {

// Works out the plan record by record, as the reader hands them over.
class Planner
{
public:
    explicit Planner(const Table &table) : m_table(table)
    {
        // Walks from the last row up to row 1, skipping the heading row 0. For a code on several
        // rows the lowest row is inserted last and wins, so the first row of each code is kept.
        for (int r = table.trailingRow() - 1; r >= 1; --r)
            m_existing.insert(table.cell(r, 0), r);
    }

    void add(const CsvReader::Record &record)
    {
        Row row;
        row.line = record.line;
        // The cells are checked before the code tests, so a record left out for its code still
        // reports its other cell problems.
        const Table::Row cells = storedRow(record, m_plan.problems);
        const QString &code = cells[0];
        if (code.isEmpty()) {
            m_plan.problems.push_back({Problem::Kind::EmptyCode, record.line, 1, QString(), 0});
            return;
        }
        const auto earlier = m_seen.constFind(code);
        if (earlier != m_seen.constEnd()) {
            // The problem carries the line of the first record with this code; the later record is
            // the one left out.
            m_plan.problems.push_back({Problem::Kind::DuplicateCode, record.line, 1, code, earlier.value()});
            return;
        }
        m_seen.insert(code, record.line);
        row.existingRow = m_existing.value(code, -1);
        if (row.existingRow >= 0)
            compareCells(m_table, row, cells, m_plan.changedCells);
        // Counts the row as new or as existing, by whether the Table had its code.
        ++(row.existingRow < 0 ? m_plan.newRows : m_plan.existingRows);
        m_plan.rows.push_back(row);
        const size_t at = m_plan.cells.size();
        // Grows the store by one row before filling it, keeping `cells` index-aligned with `rows`.
        m_plan.cells.resize(at + 1);
        m_plan.cells.setRow(at, cells);
    }

    Plan finish(const CsvReader::Data &data)
    {
        // The header is taken only now, after every record, since the reader reports it in `data`
        // rather than as a record.
        if (data.hasHeader)
            takeHeader(data);
        m_plan.blankRecords = data.blankRecords;
        // Moves the plan out; the Planner is not meant to be used after finish.
        return std::move(m_plan);
    }

private:
    // The header's problems come first, as its line does.
    void takeHeader(const CsvReader::Data &data)
    {
        m_plan.hasHeader = true;
        m_plan.headerFields = int(data.header.fields.size());
        CsvReader::Record header = data.header;
        // The first header field is replaced by the heading the reader drew from it.
        header.fields[0] = data.codeHeading;
        std::vector<Problem> problems;
        m_plan.headings = storedRow(header, problems);
        // Inserted at the front, since the header line comes before every record.
        m_plan.problems.insert(m_plan.problems.begin(), problems.begin(), problems.end());
        for (int c = 1; c < Table::kColumns; ++c) {
            const QString &old = m_table.cell(Table::kHeadingRow, c);
            if (m_plan.headings[size_t(c)] != old)
                m_plan.changedHeadings.push_back(c);
            // A column the header line has no field for, but whose Table heading has text, would
            // lose that heading if the headings were taken.
            if (c >= m_plan.headerFields && !old.isEmpty())
                m_plan.clearedHeadings.push_back(c);
        }
    }

    const Table &m_table;
    QHash<QString, int> m_existing; // the Table's codes, the first row of each
    QHash<QString, int> m_seen;     // the codes of the file, the line of the first record of each
    Plan m_plan;
};

} // namespace

Plan plan(const Table &table, const CsvReader::Data &data)
{
    Planner planner(table);
    // Needs every record held in `data`; the byte-reading overload below plans without holding
    // them.
    for (const CsvReader::Record &record : data.records)
        planner.add(record);
    return planner.finish(data);
}

namespace {

// Thrown from the reader's record sink when the user cancels: the read ends there.
struct ReadCancelled {
};

} // namespace

Plan plan(const Table &table, const QByteArray &bytes, const CsvReader::Options &options, CsvReader::Result *read,
          int keep, FormFile::Progress *progress)
{
    // Running out of memory is told like a file too large, never thrown at the caller.
    try {
        Planner planner(table);
        std::vector<CsvReader::Record> kept;
        qint64 records = 0;
        // A cancel that comes before parsing starts ends the call at once, with no read done.
        if (progress && progress->cancelled)
            throw ReadCancelled(); // cancelled before the read began
        *read = CsvReader::parse(bytes, options, [&](CsvReader::Record &record) {
            // The progress count is updated and cancel checked only every 1024 records, keeping
            // the per-record cost low.
            if (progress && (++records & 1023) == 0) {
                progress->done = records;
                // The exception unwinds out of CsvReader::parse, ending the read at the current
                // record.
                if (progress->cancelled)
                    throw ReadCancelled();
            }
            // Planned before the record may be moved into `kept`, since the move empties it.
            planner.add(record);
            if (int(kept.size()) < keep)
                kept.push_back(std::move(record));
        });
        // The sink receives every record, so the reader's own list stays empty; only the first
        // `keep` records are put there.
        read->data.records = std::move(kept);
        // An empty Plan comes back whenever the read failed, so no partial plan is used.
        return read->ok() ? planner.finish(read->data) : Plan();
    } catch (const std::bad_alloc &) {
        *read = CsvReader::outOfMemory();
        return Plan();
    } catch (const ReadCancelled &) {
        *read = CsvReader::Result();
        read->status = CsvReader::Result::Status::Cancelled;
        return Plan();
    }
}

RowStore resultRows(const Table &table, const Plan &plan, Existing existing, bool takeHeadings)
{
    RowStore rows;
    // Copies the Table's rows from 0 up to trailingRow; the max keeps the heading row when
    // trailingRow is 0.
    const size_t kept = size_t(std::max(table.trailingRow(), 1));
    // Reserves room for every new row plus the blank row appended at the end.
    rows.reserve(kept + size_t(plan.newRows) + 1);
    rows.resize(kept);
    for (size_t r = 0; r < kept; ++r)
        rows.setRow(r, table.rowAt(int(r)));
    // The file's headings replace row 0 only when the caller asks and the file had a header line.
    if (takeHeadings && plan.hasHeader)
        rows.setRow(0, plan.headings);
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const Row &row = plan.rows[i];
        // New rows go to the end in file order. Existing rows are overwritten in place, or left as
        // they are for Skip.
        if (row.existingRow < 0) {
            rows.resize(rows.size() + 1);
            rows.setRow(rows.size() - 1, plan.cellsOf(i));
        } else if (existing == Existing::Overwrite) {
            rows.setRow(size_t(row.existingRow), plan.cellsOf(i));
        }
    }
    rows.appendBlank();
    return rows;
}

RowStore newTableRows(const Plan &plan)
{
    RowStore rows;
    rows.reserve(plan.rows.size() + 2);
    Table::Row headings;
    // With no header line, an otherwise empty heading row still names the code column.
    headings[0] = Table::kCodeHeading;
    rows.resize(1);
    rows.setRow(0, plan.hasHeader ? plan.headings : headings);
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        // The store grows one row at a time, staying within the room reserved above; row i of the
        // plan becomes row i + 1, after the headings.
        rows.resize(i + 2);
        rows.setRow(i + 1, plan.cellsOf(i));
    }
    rows.appendBlank();
    return rows;
}

} // namespace CsvImport
