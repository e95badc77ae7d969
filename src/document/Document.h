#pragma once

#include "document/DocumentChange.h"
#include "table/FormFile.h"
#include "table/Table.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The one document the program edits: the Table, the name of its file and the history of its changes.
//
// Every change to the Table is one command on the undo stack, pushed through the functions below, so the
// Edit menu can take it back. The document is modified exactly when the stack is not at its clean state:
// New and a successful Open clear the history, a successful save marks the present state clean, and a
// failed save simply does not call markSaved(), so the document stays modified. A command that writes
// the values a row already holds is still a command and still leaves the document modified.
//
// The current cell after a command, its undo and its redo is always on the row the command affected:
// - Add Row, Overwrite Row and Import leave it on the first row they wrote, column 15 (the last column
//   written), after doing and redoing; undoing an Add or Import leaves it on the same index, which is
//   then the trailing blank row again.
// - Delete Row leaves it on the deleted row's index, in the column that was current: the row that
//   followed (the trailing blank row when the last data row went); undoing brings the row back there.
// - Change Headings leaves it on the heading row, column 15.
// - Sort Rows keeps it on the same record, wherever the order puts it, in the same column.
// Undoing any command puts the current cell back in the column that was current when it was done, so
// a command done with the current cell on its row is undone to exactly the cell it started from.
class Document : public QObject
{
    Q_OBJECT

public:
    using Row = Table::Row;
    using Headings = std::array<QString, Table::kLastColumn>; // the headings of columns 1 to 15
    using RowWrite = std::pair<int, Row>;                     // a data row and its new values

    // The Table as constructed (Rows = 2, every cell empty), no file name, an empty history.
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    // The Table for reading and for moving its current cell. Its cells change only through the commands
    // below (or clear(), load(), open()); a change made directly is not on the history.
    Table &table() { return m_table; }
    const Table &table() const { return m_table; }
    QUndoStack &undoStack() { return m_undoStack; }
    const QUndoStack &undoStack() const { return m_undoStack; }

    const QString &fileName() const { return m_fileName; }
    bool isModified() const { return !m_undoStack.isClean(); }

    // New: an empty Table (see Table::clear()), no file name, an empty history, not modified.
    void clear();
    // Open: `rows` (heading row first, trailing blank row last) become the Table, the history is emptied
    // and the document is not modified.
    void load(std::vector<Row> rows, const QString &fileName);
    void load(RowStore rows, const QString &fileName);

    // Runs the file's part of an open or a save and returns when it is done. The work touches no QObject
    // and only reads the Table, so the window runs it on another thread while it shows the progress; by
    // default it simply runs here.
    using Runner = std::function<void(const std::function<void()> &work)>;

    // Open from a form file: on success as load(); on failure or a cancel the document is left as it was.
    // With `progress` the records read are counted there and a cancel stops the read.
    FormFile::ReadResult open(const QString &path, FormFile::Progress *progress = nullptr, const Runner &run = {});
    // Writes the Table to `path`; on success the document takes that name and is not modified, on failure
    // or a cancel nothing but the file system was touched and the document stays modified. The current
    // cell moves (see FormFile::endWrite()) only after a successful write, on this thread.
    // `options` go to the form file's writer (where the backup of a save into the file itself may go).
    FormFile::WriteResult save(const QString &path, FormFile::Progress *progress = nullptr, const Runner &run = {},
                               const FormFile::SaveOptions &options = {});
    // The present state was saved as `fileName`: it becomes the clean state.
    void markSaved(const QString &fileName);

    // The commands. Each returns false, and pushes nothing, when its arguments do not fit the Table.
    // The values are stored as given: trimming and the duplicate check belong to the caller.

    // "Add Row <code>": the former trailing blank row becomes a data row holding `values`, and a new blank
    // row follows it. False for a Table without its heading and trailing rows.
    bool addRow(const Row &values);
    // "Overwrite Row <code>": data row `row` becomes `values`.
    bool overwriteRow(int row, const Row &values);
    // "Delete Row <code>": data row `row` is removed; the rows below move up.
    bool deleteRow(int row);
    // "Change Headings": the headings of columns 1 to 15; the code column's heading stays as it is.
    void setHeadings(const Headings &headings);
    // One command for many rows (an import): data rows are overwritten and rows added after the last data
    // row. The overwritten rows must be data rows, each at most once; one of the two lists may be empty.
    bool writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions,
                   const QString &text = tr("Import CSV"));
    // The same command also changing the headings of columns 1 to 15 (an import that takes the file's
    // headings), so one Undo takes back the rows and the headings together. Both lists may be empty.
    bool writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Headings &headings,
                   const QString &text = tr("Import CSV"));
    // The same with the whole heading row, the code column's heading included (an import of a file that
    // names that column otherwise, e.g. "Part No").
    bool writeRows(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Row &headingRow,
                   const QString &text);
    // One command that puts the data rows in a new order: the i-th data row afterwards is the one that was
    // the order[i]-th (both counted from 0). `order` must be a permutation of every data row.
    bool reorderRows(std::vector<int> order, const QString &text = tr("Sort Rows"));
    // One command that makes `rows` (the heading row, then the data rows) the whole Table, e.g. a merge of
    // another program's changes. The current cell keeps its place, inside the Table.
    bool replaceRows(std::vector<Row> rows, const QString &text);
    // One command made of recorded steps (replaying a journal): `done` are taken in order on redo, their
    // inverses in reverse order on undo; a step that does not fit the Table at its turn is passed over.
    // The current cell goes to the first row the first step names (the heading row for headings; a sort
    // leaves it where it is), in the current column. False, with nothing pushed, when the first step does
    // not fit the Table.
    bool apply(const QString &text, std::vector<DocumentChange> done);

    // The changes from the clean state (the file as opened or last saved) to the Table now, one entry for
    // each command as a recovery journal holds them: the commands done since, or, when commands were
    // undone past the clean state, their undoing. No value when the clean state can no longer be reached
    // (a command was done after undoing past it).
    std::optional<std::vector<std::vector<DocumentChange>>> changesSinceClean() const;

    // Where a command's steps go instead of the Table, when another store holds the data (a shared table on
    // a server). commit() sends the steps (a command's, or their inverses for an undo) and brings the Table
    // up to the store's state; false when the store did not take them: the command then leaves the history
    // (and an undo or redo does nothing), and the current cell stays where it is.
    class Store
    {
    public:
        virtual ~Store() = default;
        virtual bool commit(const std::vector<DocumentChange> &steps) = 0;
    };
    void setStore(Store *store) { m_store = store; }
    Store *store() const { return m_store; }

    // The text of a command as the Edit menu names it, e.g. "Delete Row P4".
    static QString rowCommandText(const QString &verb, const QString &code);

signals:
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &fileName);
    // Every step a command takes on the Table, as it is taken: a command's steps when it is done or
    // redone, their inverses (last first) when it is undone. Taken again in the same order on the Table as it was
    // loaded, they give the Table as it is now (what a recovery journal records).
    void changesApplied(const std::vector<DocumentChange> &changes);

private:
    friend class DocumentCommand;
    struct Cell {
        int row = 0;
        int col = 0;
    };
    void push(const QString &text, std::vector<DocumentChange> done, Cell doneCell, Cell undoneCell);
    void setFileName(const QString &fileName);
    // writeRows with or without a new heading row (`headings` null: the headings stay as they are).
    bool writeRowsAndHeadings(std::vector<RowWrite> overwrites, std::vector<Row> additions, const Row *headings,
                              const QString &text);

    Table m_table;
    QUndoStack m_undoStack;
    QString m_fileName;
    Store *m_store = nullptr;

public:
    // "Delete N Rows": the data rows `rows` (in any order, each once) are removed as one command; the rows
    // below move up. The current cell goes to the first row removed, in the current column; undoing brings
    // every row back where it was. False, with nothing pushed, when a row is not a data row or the list is
    // empty.
    bool deleteRows(std::vector<int> rows);
};
