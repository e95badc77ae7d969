#pragma once

#include "document/DiskState.h"
#include "document/Document.h"
#include "document/DocumentPrompts.h"
#include "document/FileLock.h"
#include "document/RecoveryJournal.h"
#include "document/SharedSession.h"
#include "document/TableMerge.h"
#include "table/CsvImport.h"
#include "table/FormFile.h"

#include <QObject>
#include <QString>

#include <memory>

// The one way to open, save, import into, restore or close a form file, for the window and the command line
// alike. It owns the Document, the lock of its file, the recovery journal of its unsaved changes and what
// the file was on the disk when last read or written, and keeps every rule that protects the user's work:
// - a file another copy of the program holds is opened or written only when the user says so;
// - the file's state on the disk is taken before a read and checked after it, so a change made meanwhile is
//   seen (read again once, else told), and Save asks before it writes over another program's change;
// - every change is in the journal before the next command runs; a journal that cannot be written is told
//   once and written anew, whole, from the document as soon as it can be;
// - a journal left behind is kept until its changes are in the new journal or the user discarded them, and
//   each restored change is taken only on the rows that still hold what it recorded.
// It asks the user nothing itself: every question goes through DocumentPrompts.
class DocumentService : public QObject
{
    Q_OBJECT

public:
    struct OpenResult {
        enum class Status {
            Opened,    // the Table is the file's
            Declined,  // the user chose not to open a file another program holds
            Failed,    // see read
            Cancelled, // the user stopped the read
        };
        Status status = Status::Failed;
        FormFile::ReadResult read;
        QString sharedError; // a shared table that could not be opened: why
        bool ok() const { return status == Status::Opened; }
    };

    struct SaveResult {
        enum class Status {
            Saved,
            Declined, // the user chose not to write over a changed file, or over one another program holds
            Failed,   // see write
            Cancelled,
        };
        Status status = Status::Failed;
        FormFile::WriteResult write;
        bool ok() const { return status == Status::Saved; }
    };

    // Where Add writes a code typed in the Details dialog.
    struct RowTarget {
        int row = -1;        // the data row holding the code, or the trailing blank row for a new one
        bool exists = false; // a data row holds the code: writing there overwrites it
    };

    explicit DocumentService(DocumentPrompts &prompts, QObject *parent = nullptr);
    // Releases the lock; the journal file stays (a run that ends without close() is one that crashed).
    ~DocumentService() override;

    Document &document() { return m_document; }
    const Document &document() const { return m_document; }
    // The form file the Table was last read from or written to; empty while untitled.
    const QString &diskPath() const { return m_diskPath; }

    // Starts journalling the untitled Table (a window's start-up). The command line keeps no journal: its
    // commands are written whole or not at all.
    void startJournal();
    // At start-up with no file named: offers the newest journal an untitled Table left behind.
    void offerUntitledRecovery();

    // New: an empty untitled Table with a fresh journal. The caller has dealt with unsaved changes.
    void newTable();
    // Opens a form file: its lock, a read checked against changes made meanwhile, a new journal, the offer
    // of a journal left behind for it, and a note of backups an unfinished save left beside it. On any
    // failure the Table, its name and its history are as they were. The caller has dealt with unsaved
    // changes.
    OpenResult open(const QString &path);
    // Opens the shared table at `location` (see SharedLocation): the Table shows it, with no history, no
    // journal and no lock (the server keeps the data). Every command then goes to the server at once.
    OpenResult openShared(const QString &location);
    // Whether the Table is a shared table's, and that table's session.
    bool isShared() const { return m_session != nullptr; }
    SharedSession *sharedSession() { return m_session.get(); }

    // Writes the Table to `path`: asks before writing over a file another program changed or holds; on
    // success the Table belongs to `path`, unchanged, with its lock and a fresh journal. A shared table's
    // own location needs no save; another location makes a new shared table of the Table (saveAsShared).
    SaveResult save(const QString &path);
    // Copies the Table into a new shared table at `location`, which the Table then shows. Failed (with the
    // reason in write.error) when the table holds rows already or cannot be made.
    SaveResult saveAsShared(const QString &location);
    // The window came back to the front and another program changed the file: reads it again when the
    // Table has no unsaved changes, or merges their changes into it when it has, as the user agrees. A
    // change the user declined is not offered again.
    bool reloadIfChangedOnDisk();
    // Merges the changes another program made to the file into the Table, as one command ("Merge Changes
    // From Disk"), the user settling conflicts. False when the file could not be read or the user
    // cancelled; the Table is then as it was.
    bool mergeFromDisk();
    // A clean end: the Table was saved, or the user chose to discard it. The journal goes and the lock is
    // released.
    void close();

    // --- The Table commands' rules --------------------------------------------------------------------
    // A cell as the Table keeps it: spaces (only spaces) trimmed at both ends.
    static QString trimmed(const QString &text);
    // Where Add puts a row whose typed code is `code` (trimmed here; letter case counts); the current cell
    // ends on that row, column 0.
    RowTarget targetFor(const QString &code);
    // Add or Overwrite: the typed values, each trimmed, go to `target` (a data row or the trailing blank row)
    // as one command. False when the code is blank or the row is neither. `shown` is the row as the Details
    // dialog showed it: when someone else changed that row meanwhile (a shared table), the user settles it
    // in the conflict view first.
    bool writeRow(int target, Table::Row values, const Table::Row *shown = nullptr);
    // The first row from `fromRow` whose code equals `code` (trimmed) apart from letter case; -1 when none.
    int findCode(const QString &code, int fromRow) const;
    // Import: the plan's rows as one command named `text`: new codes added, existing ones overwritten or
    // skipped, and the file's headings taken when asked (and it has them). False when there was nothing to
    // do or the plan holds cells that cannot be stored.
    bool importRows(const CsvImport::Plan &plan, CsvImport::Existing existing, bool takeHeadings, const QString &text);

    // A new form file made from a CSV file: the Table becomes the plan's headings and rows alone, in file
    // order, untitled and with no history (the command line then saves it). False, with the Table as it
    // was, when the plan holds cells that cannot be stored. May throw std::bad_alloc.
    bool loadImport(const CsvImport::Plan &plan);

    // Whether two paths lead to one file on the disk (the same device and inode: hard links included).
    static bool isSameFile(const QString &a, const QString &b);

    // The journal is written anew from the document once it passes this size (bytes): undo and redo of
    // large commands would otherwise make it grow without bound.
    static constexpr qint64 kJournalCompactSize = 64LL * 1024 * 1024;
    void setJournalCompactSize(qint64 bytes) { m_journalCompactSize = bytes; }

signals:
    // The shared table's connection was lost (with the reason) or is back.
    void sharedConnectionChanged(bool connected, const QString &reason);

private:
    // The Table is a shared table's now: no journal, no lock, no file.
    void tookShared(std::unique_ptr<SharedSession> session);
    // Reads `path` into the document, with the disk state taken before and checked after, and the base of
    // the next merge made from what was read.
    OpenResult readChecked(const QString &path, DiskState &stateBefore, TableMerge::Base &base);
    bool lockFor(const QString &path, DocumentPrompts::Purpose purpose, std::unique_ptr<FileLock> &lock);
    bool confirmOverwriteOnDisk(const QString &path);
    // The Table now belongs to `path` as it is on the disk (empty: untitled); `base` is the file's content
    // as the next merge compares with it.
    void tookFile(const QString &path, const DiskState &state, TableMerge::Base base);
    void restartJournal();
    void journalChanges(const std::vector<DocumentChange> &changes);
    // Writes the journal anew from the document: its header and the changes since the clean state.
    bool rewriteJournal();
    void journalFailed(const QString &reason);
    // Offers the changes of the journal left behind at `journalPath`, then starts this run's journal and
    // removes the old one once its changes are in the new one (or were discarded).
    void offerJournal(const QString &journalPath, const QString &formPath);

    DocumentPrompts &m_prompts;
    Document m_document;
    std::unique_ptr<RecoveryJournal> m_journal;
    bool m_journalling = false;   // this run keeps a journal
    bool m_journalBroken = false; // the last write failed: the next change writes it anew
    bool m_journalProblemTold = false;
    bool m_rewritePending = false; // written anew once the history has taken the present command
    std::unique_ptr<FileLock> m_lock;
    QString m_diskPath;
    DiskState m_diskState;
    DiskState m_reloadDeclined;
    TableMerge::Base m_base; // the file as last read or written, for a merge
    qint64 m_journalCompactSize = kJournalCompactSize;
    std::unique_ptr<SharedSession> m_session;
};
