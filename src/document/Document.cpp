/*
 * Keeps a form Table together with an undo history: each editing method turns its request into a
 * list of DocumentChange steps, plus the current cell after doing and after undoing, and pushes
 * one DocumentCommand. QUndoStack::push runs redo at once, so the steps reach the Table (or an
 * attached Store) only through DocumentCommand::take, which also places the current cell and emits
 * changesApplied. The stack's clean state stands for the saved file: cleanChanged becomes
 * modifiedChanged, markSaved sets it, and load and clear empty the history. open and save can hand
 * their file work to a Runner, and changesSinceClean replays the history between the saved state
 * and now as lists of steps.
 */
#include "document/Document.h"

#include <QUndoCommand>

#include <algorithm>

using Kind = DocumentChange::Kind;

// One entry on the history: the steps that do it and where doing and undoing leave the current cell. Undoing
// takes the inverse of each step, last step first. The steps carry whole rows, so a command never depends
// on the Table's storage.
class DocumentCommand : public QUndoCommand
{
public:
    // The command owns its steps; both cells are kept as given and only clamped when taken.
    DocumentCommand(Document &document, const QString &text, std::vector<DocumentChange> done, Document::Cell doneCell,
                    Document::Cell undoneCell)
        : QUndoCommand(text), m_document(document), m_done(std::move(done)), m_doneCell(doneCell),
          m_undoneCell(undoneCell)
    {
    }

    void redo() override { take(m_done, m_doneCell); }
    void undo() override { take(inverseOf(m_done), m_undoneCell); }

    const std::vector<DocumentChange> &done() const { return m_done; }

    // The steps that take back `steps`: their inverses, last step first.
    static std::vector<DocumentChange> inverseOf(const std::vector<DocumentChange> &steps)
    {
        std::vector<DocumentChange> undone;
        undone.reserve(steps.size());
        for (auto step = steps.rbegin(); step != steps.rend(); ++step)
            undone.push_back(step->inverse());
        return undone;
    }

private:
    // With a Store attached, the store alone applies the steps; if it refuses, setObsolete makes
    // QUndoStack drop the command, and the table, the current cell and changesApplied are left
    // alone.
    void take(const std::vector<DocumentChange> &steps, Document::Cell cell)
    {
        Table &table = m_document.m_table;
        if (Document::Store *store = m_document.m_store) {
            if (!store->commit(steps)) {
                setObsolete(true);
                return;
            }
        } else {
            for (const DocumentChange &step : steps)
                step.applyTo(table);
        }
        // Keeps the cell inside the table whatever the steps left: for example, row 9 in a table
        // that now has 5 rows becomes row 4.
        table.setCurrentCell(std::clamp(cell.row, 0, table.rows() - 1), std::clamp(cell.col, 0, Table::kLastColumn));
        emit m_document.changesApplied(steps);
    }

    Document &m_document;
    const std::vector<DocumentChange> m_done;
    const Document::Cell m_doneCell;
    const Document::Cell m_undoneCell;
};

Document::Document(QObject *parent) : QObject(parent)
{
    // The history's clean state is the saved state, so "modified" is simply "not clean".
    connect(&m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

Document::~Document()
{
    // The stack empties itself when it goes and would announce a clean state to whoever listens, while
    // the document (and perhaps its window) is half gone.
    m_undoStack.blockSignals(true);
}

// For example "Delete Row" and code "A7" give "Delete Row A7"; an empty code gives the verb alone.
QString Document::rowCommandText(const QString &verb, const QString &code)
{
    return code.isEmpty() ? verb : verb + QLatin1Char(' ') + code;
}

void Document::setFileName(const QString &fileName)
{
    // No fileNameChanged signal when the name is the same.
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
    // The old commands hold rows of the table being replaced, so the history goes with it.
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

// With no runner the read runs on this thread; with one, the runner decides where and returns once
// the read has finished.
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

FormFile::WriteResult Document::save(const QString &path, FormFile::Progress *progress, const Runner &run,
                                     const FormFile::SaveOptions &options)
{
    FormFile::WriteResult result;
    const Table &table = m_table;
    const auto write = [&] { result = FormFile::writeRecordsToFile(table, path, progress, options); };
    run ? run(write) : write();
    // The document counts as saved only when the whole write succeeded; a failed save keeps it
    // modified and keeps the old file name.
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

void Document::push(const QString &text, std::vector<DocumentChange> done, Cell doneCell, Cell undoneCell)
{
    m_undoStack.push(new DocumentCommand(*this, text, std::move(done), doneCell, undoneCell));
}

bool Document::addRow(const Row &values)
{
    // A table with fewer than two rows has no place between the heading row and the trailing row
    // for a new row.
    if (m_table.rows() < 2)
        return false;
    const int row = m_table.trailingRow();
    // The row goes in at the trailing row's place; doing leaves the cell on its last column, and
    // undoing leaves it on the same row in the column it had.
    push(rowCommandText(tr("Add Row"), values[0]), {DocumentChange::insertRows(row, {values})},
         {row, Table::kLastColumn}, {row, m_table.col()});
    return true;
}

bool Document::overwriteRow(int row, const Row &values)
{
    if (!m_table.isDataRow(row))
        return false;
    push(rowCommandText(tr("Overwrite Row"), values[0]), {DocumentChange::overwriteRows(m_table, {row}, {values})},
         {row, Table::kLastColumn}, {row, m_table.col()});
    return true;
}

bool Document::deleteRow(int row)
{
    if (!m_table.isDataRow(row))
        return false;
    const Cell cell{row, m_table.col()};
    // The code in column 0 is read before the removal, while the row still exists.
    push(rowCommandText(tr("Delete Row"), m_table.cell(row, 0)), {DocumentChange::removeRows(m_table, row, 1)}, cell,
         cell);
    return true;
}

void Document::setHeadings(const Headings &headings)
{
    // Column 0 of the heading row is kept, and the headings replace columns 1 onward: N headings
    // change columns 1 to N.
    Row changed = m_table.rowAt(Table::kHeadingRow);
    std::copy(headings.begin(), headings.end(), changed.begin() + 1);
    push(tr("Change Headings"), {DocumentChange::setHeadings(m_table, std::move(changed))},
         {Table::kHeadingRow, Table::kLastColumn}, {Table::kHeadingRow, m_table.col()});
}

bool Document::writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const QString &text)
{
    return writeRowsAndHeadings(std::move(overwrites), std::move(additions), nullptr, text);
}

bool Document::writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Headings &headings,
                         const QString &text)
{
    Row changed = m_table.rowAt(Table::kHeadingRow);
    std::copy(headings.begin(), headings.end(), changed.begin() + 1);
    return writeRowsAndHeadings(std::move(overwrites), std::move(additions), &changed, text);
}

bool Document::writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Row &headingRow,
                         const QString &text)
{
    return writeRowsAndHeadings(std::move(overwrites), std::move(additions), &headingRow, text);
}

// The shared body of the writeRows overloads; a null `headings` leaves the heading row alone.
bool Document::writeRowsAndHeadings(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Row *headings,
                                    const QString &text)
{
    // Refuses a request that writes nothing, and a table lacking its heading and trailing rows.
    if ((overwrites.empty() && additions.empty() && !headings) || m_table.rows() < 2)
        return false;
    // Sorting makes duplicates neighbours: rows {5, 3, 5} become {3, 5, 5}, and the whole request
    // is refused.
    std::sort(overwrites.begin(), overwrites.end(),
              [](const RowWrite &a, const RowWrite &b) { return a.first < b.first; });
    for (size_t i = 0; i < overwrites.size(); ++i) {
        if (!m_table.isDataRow(overwrites[i].first) || (i > 0 && overwrites[i].first == overwrites[i - 1].first))
            return false;
    }

    std::vector<DocumentChange> done;
    const int trailing = m_table.trailingRow();
    const bool addsRows = !additions.empty();
    const int firstWritten = overwrites.empty() ? -1 : overwrites.front().first;
    if (!overwrites.empty()) {
        std::vector<int> rows;
        std::vector<Row> values;
        for (RowWrite &overwrite : overwrites) {
            rows.push_back(overwrite.first);
            values.push_back(std::move(overwrite.second));
        }
        done.push_back(DocumentChange::overwriteRows(m_table, std::move(rows), std::move(values)));
    }
    // New rows go in at the trailing row, after every data row, so the overwritten row numbers
    // stay the same.
    if (addsRows)
        done.push_back(DocumentChange::insertRows(trailing, std::move(additions)));
    if (headings)
        done.push_back(DocumentChange::setHeadings(m_table, *headings));
    // The current cell goes to the first row written, or to the heading row when only the headings change.
    const int first = firstWritten >= 0 ? firstWritten : addsRows ? trailing : Table::kHeadingRow;
    push(text, std::move(done), {first, Table::kLastColumn}, {first, m_table.col()});
    return true;
}

bool Document::reorderRows(std::vector<int> order, const QString &text)
{
    DocumentChange sort = DocumentChange::reorderRows(m_table, std::move(order));
    // An order that does not fit the table is refused before anything is pushed.
    if (!sort.fits(m_table))
        return false;
    const std::vector<int> unsort = sort.inverse().rows;

    // The current cell stays on its record: a data row moves to where the new order puts it.
    const Cell before{m_table.row(), m_table.col()};
    Cell after = before;
    if (m_table.isDataRow(before.row))
        after.row = unsort[size_t(before.row - 1)] + 1;
    push(text, {std::move(sort)}, after, before);
    return true;
}

std::optional<std::vector<std::vector<DocumentChange>>> Document::changesSinceClean() const
{
    // A clean index of -1 means the saved state can no longer be reached on this history.
    const int clean = m_undoStack.cleanIndex();
    const int now = m_undoStack.index();
    if (clean < 0)
        return std::nullopt;
    std::vector<std::vector<DocumentChange>> entries;
    const auto commandAt = [this](int index) {
        return dynamic_cast<const DocumentCommand *>(m_undoStack.command(index));
    };
    // Only one of the two loops runs. With clean 2 and now 5, commands 2, 3 and 4 are done
    // forward; with clean 5 and now 2, commands 4, 3 and 2 are taken back by their inverses.
    for (int i = clean; i < now; ++i) {
        const DocumentCommand *command = commandAt(i);
        if (!command)
            return std::nullopt;
        entries.push_back(command->done());
    }
    for (int i = clean - 1; i >= now; --i) {
        const DocumentCommand *command = commandAt(i);
        if (!command)
            return std::nullopt;
        entries.push_back(DocumentCommand::inverseOf(command->done()));
    }
    return entries;
}

bool Document::apply(const QString &text, std::vector<DocumentChange> done)
{
    // Only the first step is checked against the table; that step also decides where the current
    // cell goes.
    if (done.empty() || !done.front().fits(m_table))
        return false;
    const DocumentChange &first = done.front();
    Cell cell{m_table.row(), m_table.col()};
    if (first.kind == Kind::SetHeadings)
        cell.row = Table::kHeadingRow;
    else if (first.kind != Kind::ReorderRows && !first.rows.empty())
        cell.row = first.rows.front();
    // Doing and undoing leave the cell in the same place.
    push(text, std::move(done), cell, cell);
    return true;
}

// The first row given becomes the heading row and the rest replace every data row; the cell stays
// where it is and is clamped when the command is taken.
bool Document::replaceRows(std::vector<Row> rows, const QString &text)
{
    if (rows.empty() || m_table.rows() < 2)
        return false;
    Row headings = rows.front();
    rows.erase(rows.begin());
    std::vector<DocumentChange> done;
    if (m_table.dataRowCount() > 0)
        done.push_back(DocumentChange::removeRows(m_table, 1, m_table.dataRowCount()));
    if (!rows.empty())
        done.push_back(DocumentChange::insertRows(1, std::move(rows)));
    done.push_back(DocumentChange::setHeadings(m_table, std::move(headings)));
    const Cell cell{m_table.row(), m_table.col()};
    push(text, std::move(done), cell, cell);
    return true;
}

bool Document::deleteRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // After sorting, checking the first and last rows checks the extremes of the request.
    if (rows.empty() || std::adjacent_find(rows.begin(), rows.end()) != rows.end() ||
        !m_table.isDataRow(rows.front()) || !m_table.isDataRow(rows.back()))
        return false;
    // Each run of neighbouring rows is one step. The runs go from the bottom up, so each one's row numbers
    // hold while it is taken, and come back from the top down.
    std::vector<DocumentChange> done;
    // Rows {2, 3, 4, 7} give two steps, removing 7 first and then 2 to 4, so the removal of 7 does
    // not shift rows 2 to 4.
    for (size_t first = 0; first < rows.size();) {
        size_t end = first + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        done.insert(done.begin(), DocumentChange::removeRows(m_table, rows[first], int(end - first)));
        first = end;
    }
    const QString text = rows.size() == 1 ? rowCommandText(tr("Delete Row"), m_table.cell(rows.front(), 0))
                                          : tr("Delete %1 Rows").arg(rows.size());
    // Doing puts the cell on the first row deleted; undoing returns it to the row that was
    // current.
    push(text, std::move(done), {rows.front(), m_table.col()}, {m_table.row(), m_table.col()});
    return true;
}
