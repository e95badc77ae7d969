#include "document/Document.h"

#include <QUndoCommand>

#include <algorithm>

using Kind = DocumentChange::Kind;

// One entry on the history: the steps that do it, the steps that undo it, and where each leaves the
// current cell. The steps carry whole rows, so a command never depends on the Table's storage.
class DocumentCommand : public QUndoCommand
{
public:
    DocumentCommand(Document &document, const QString &text, std::vector<DocumentChange> done,
                    std::vector<DocumentChange> undone, Document::Cell doneCell, Document::Cell undoneCell)
        : QUndoCommand(text), m_document(document), m_done(std::move(done)), m_undone(std::move(undone)),
          m_doneCell(doneCell), m_undoneCell(undoneCell)
    {
    }

    void redo() override { take(m_done, m_doneCell); }
    void undo() override { take(m_undone, m_undoneCell); }

private:
    void take(const std::vector<DocumentChange> &steps, Document::Cell cell)
    {
        Table &table = m_document.m_table;
        for (const DocumentChange &step : steps)
            step.applyTo(table);
        table.setCurrentCell(std::clamp(cell.row, 0, table.rows() - 1), std::clamp(cell.col, 0, Table::kLastColumn));
        emit m_document.changesApplied(steps);
    }

    Document &m_document;
    const std::vector<DocumentChange> m_done;
    const std::vector<DocumentChange> m_undone;
    const Document::Cell m_doneCell;
    const Document::Cell m_undoneCell;
};

namespace {

DocumentChange step(Kind kind, std::vector<int> rows, std::vector<Table::Row> values)
{
    DocumentChange change;
    change.kind = kind;
    change.rows = std::move(rows);
    change.values = std::move(values);
    return change;
}

} // namespace

Document::Document(QObject *parent) : QObject(parent)
{
    connect(&m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

Document::~Document()
{
    // The stack empties itself when it goes and would announce a clean state to whoever listens, while
    // the document (and perhaps its window) is half gone.
    m_undoStack.blockSignals(true);
}

QString Document::rowCommandText(const QString &verb, const QString &code)
{
    return code.isEmpty() ? verb : verb + QLatin1Char(' ') + code;
}

void Document::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged(m_fileName);
}

void Document::clear()
{
    m_undoStack.clear(); // also the clean state, with cleanChanged when it was not clean
    m_table.clear();
    setFileName(QString());
}

void Document::load(std::vector<Row> rows, const QString &fileName)
{
    m_undoStack.clear();
    m_table.replace(std::move(rows));
    setFileName(fileName);
}

void Document::load(RowStore rows, const QString &fileName)
{
    m_undoStack.clear();
    m_table.replace(std::move(rows));
    setFileName(fileName);
}

FormFile::ReadResult Document::open(const QString &path, FormFile::Progress *progress, const Runner &run)
{
    // The records go into rows of their own, so the Table is untouched until the whole file was read.
    RowStore rows;
    FormFile::ReadResult result;
    const auto read = [&] { result = FormFile::readRecords(path, rows, progress); };
    run ? run(read) : read();
    if (result.ok())
        load(std::move(rows), path);
    return result;
}

FormFile::WriteResult Document::save(const QString &path, FormFile::Progress *progress, const Runner &run)
{
    FormFile::WriteResult result;
    const Table &table = m_table;
    const auto write = [&] { result = FormFile::writeRecordsToFile(table, path, progress); };
    run ? run(write) : write();
    if (result.ok) {
        FormFile::endWrite(m_table);
        markSaved(path);
    }
    return result;
}

void Document::markSaved(const QString &fileName)
{
    m_undoStack.setClean();
    setFileName(fileName);
}

void Document::push(const QString &text, std::vector<DocumentChange> done, std::vector<DocumentChange> undone,
                    Cell doneCell, Cell undoneCell)
{
    m_undoStack.push(new DocumentCommand(*this, text, std::move(done), std::move(undone), doneCell, undoneCell));
}

bool Document::addRow(const Row &values)
{
    if (m_table.rows() < 2)
        return false;
    const int row = m_table.trailingRow();
    push(rowCommandText(QStringLiteral("Add Row"), values[0]), {step(Kind::InsertRows, {row}, {values})},
         {step(Kind::RemoveRows, {row}, {values})}, {row, Table::kLastColumn}, {row, m_table.col()});
    return true;
}

bool Document::overwriteRow(int row, const Row &values)
{
    if (!m_table.isDataRow(row))
        return false;
    push(rowCommandText(QStringLiteral("Overwrite Row"), values[0]), {step(Kind::OverwriteRows, {row}, {values})},
         {step(Kind::OverwriteRows, {row}, {m_table.rowAt(row)})}, {row, Table::kLastColumn}, {row, m_table.col()});
    return true;
}

bool Document::deleteRow(int row)
{
    if (!m_table.isDataRow(row))
        return false;
    const Row &old = m_table.rowAt(row);
    const Cell cell{row, m_table.col()};
    push(rowCommandText(QStringLiteral("Delete Row"), old[0]), {step(Kind::RemoveRows, {row}, {old})},
         {step(Kind::InsertRows, {row}, {old})}, cell, cell);
    return true;
}

void Document::setHeadings(const Headings &headings)
{
    const Row &old = m_table.rowAt(Table::kHeadingRow);
    Row changed = old;
    std::copy(headings.begin(), headings.end(), changed.begin() + 1);
    push(QStringLiteral("Change Headings"), {step(Kind::SetHeadings, {}, {changed})},
         {step(Kind::SetHeadings, {}, {old})}, {Table::kHeadingRow, Table::kLastColumn},
         {Table::kHeadingRow, m_table.col()});
}

bool Document::writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const QString &text)
{
    return writeRowsAndHeadings(std::move(overwrites), std::move(additions), nullptr, text);
}

bool Document::writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Headings &headings,
                         const QString &text)
{
    return writeRowsAndHeadings(std::move(overwrites), std::move(additions), &headings, text);
}

bool Document::writeRowsAndHeadings(std::vector<RowWrite> overwrites, std::vector<Row> additions,
                                    const Headings *headings, const QString &text)
{
    if ((overwrites.empty() && additions.empty() && !headings) || m_table.rows() < 2)
        return false;
    std::sort(overwrites.begin(), overwrites.end(),
              [](const RowWrite &a, const RowWrite &b) { return a.first < b.first; });
    for (size_t i = 0; i < overwrites.size(); ++i) {
        if (!m_table.isDataRow(overwrites[i].first) || (i > 0 && overwrites[i].first == overwrites[i - 1].first))
            return false;
    }

    std::vector<DocumentChange> done;
    std::vector<DocumentChange> undone;
    const int trailing = m_table.trailingRow();
    const bool addsRows = !additions.empty();
    if (!overwrites.empty()) {
        DocumentChange write = step(Kind::OverwriteRows, {}, {});
        DocumentChange restore = write;
        for (RowWrite &overwrite : overwrites) {
            write.rows.push_back(overwrite.first);
            write.values.push_back(std::move(overwrite.second));
            restore.values.push_back(m_table.rowAt(overwrite.first));
        }
        restore.rows = write.rows;
        done.push_back(std::move(write));
        undone.push_back(std::move(restore));
    }
    if (!additions.empty()) {
        done.push_back(step(Kind::InsertRows, {trailing}, additions));
        undone.insert(undone.begin(), step(Kind::RemoveRows, {trailing}, std::move(additions)));
    }
    // The headings change last and are restored first, so the undo steps are the done steps reversed.
    if (headings) {
        const Row &old = m_table.rowAt(Table::kHeadingRow);
        Row changed = old;
        std::copy(headings->begin(), headings->end(), changed.begin() + 1);
        done.push_back(step(Kind::SetHeadings, {}, {changed}));
        undone.insert(undone.begin(), step(Kind::SetHeadings, {}, {old}));
    }
    // The current cell goes to the first row written, or to the heading row when only the headings change.
    const int first = !overwrites.empty() ? overwrites.front().first : addsRows ? trailing : Table::kHeadingRow;
    push(text, std::move(done), std::move(undone), {first, Table::kLastColumn}, {first, m_table.col()});
    return true;
}

bool Document::reorderRows(std::vector<int> order, const QString &text)
{
    DocumentChange sort = step(Kind::ReorderRows, std::move(order), {});
    if (!sort.fits(m_table))
        return false;
    DocumentChange unsort = step(Kind::ReorderRows, std::vector<int>(sort.rows.size()), {});
    for (size_t i = 0; i < sort.rows.size(); ++i)
        unsort.rows[size_t(sort.rows[i])] = int(i);

    // The current cell stays on its record: a data row moves to where the new order puts it.
    const Cell before{m_table.row(), m_table.col()};
    Cell after = before;
    if (m_table.isDataRow(before.row))
        after.row = unsort.rows[size_t(before.row - 1)] + 1;
    push(text, {std::move(sort)}, {std::move(unsort)}, after, before);
    return true;
}

bool Document::apply(const QString &text, std::vector<DocumentChange> done, std::vector<DocumentChange> undone)
{
    if (done.empty() || !done.front().fits(m_table))
        return false;
    const DocumentChange &first = done.front();
    Cell cell{m_table.row(), m_table.col()};
    if (first.kind == Kind::SetHeadings)
        cell.row = Table::kHeadingRow;
    else if (first.kind != Kind::ReorderRows && !first.rows.empty())
        cell.row = first.rows.front();
    push(text, std::move(done), std::move(undone), cell, cell);
    return true;
}

bool Document::deleteRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    if (rows.empty() || std::adjacent_find(rows.begin(), rows.end()) != rows.end() ||
        !m_table.isDataRow(rows.front()) || !m_table.isDataRow(rows.back()))
        return false;
    // Each run of neighbouring rows is one step. The runs go from the bottom up, so each one's row numbers
    // hold while it is taken, and come back from the top down.
    std::vector<DocumentChange> done;
    std::vector<DocumentChange> undone;
    for (size_t first = 0; first < rows.size();) {
        size_t end = first + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        std::vector<Row> values;
        for (size_t i = first; i < end; ++i)
            values.push_back(m_table.rowAt(rows[i]));
        done.insert(done.begin(), step(Kind::RemoveRows, {rows[first]}, values));
        undone.push_back(step(Kind::InsertRows, {rows[first]}, std::move(values)));
        first = end;
    }
    const QString text = rows.size() == 1 ? rowCommandText(QStringLiteral("Delete Row"), m_table.cell(rows.front(), 0))
                                          : QStringLiteral("Delete %1 Rows").arg(rows.size());
    push(text, std::move(done), std::move(undone), {rows.front(), m_table.col()}, {m_table.row(), m_table.col()});
    return true;
}
