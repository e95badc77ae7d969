#pragma once

#include "document/DiskState.h"
#include "document/DocumentChange.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Document;

// The recovery journal of the open Table: every completed change is appended to a file in the user's
// state folder (QStandardPaths::AppLocalDataLocation, folder "recovery") the moment it is made, so a
// crash, a kill or a power cut loses nothing that was done. A successful save, New, Open or a clean exit
// removes it; one left behind is offered on the next start or when the same file is opened again.
//
// One journal per form file, named from a hash of the file's absolute path; an untitled Table gets a name
// of its own. While a program writes a journal it holds a lock on it, so find() passes over the journal
// of a copy of the program that is still running, and a second copy on the same file writes its own.
//
// The file: an 8-byte mark, then entries, each a 4-byte length, a 4-byte number (0 for the header, then
// one more for each entry), a 4-byte CRC-32 of the number and the payload, and the payload. The first
// entry is the header (the form file's path, its DiskState when the journal began, the start time);
// every later one holds the steps of one completed command, in the order they were taken
// (Document::changesApplied), each with what its rows held before it. A cut-off or damaged entry ends
// what can be trusted: read() gives back the whole entries before it and counts the ones lost, finding
// whole entries after the damage by their checksums and numbers. The previous format (no numbers, steps
// without the rows before them) is still read.
//
// Each entry is written in one piece and then fdatasync'ed: written to the system it already survives
// a crash or kill of the program, and the sync makes it survive a power cut too; changes come at the pace
// of the user's commands, so the sync costs nothing the user notices.
class RecoveryJournal
{
public:
    struct Info {
        QString journalPath;
        QString formPath; // empty for an untitled Table
        QDateTime since;
        DiskState diskState; // the form file when the journal began
        bool isValid() const { return !journalPath.isEmpty(); }
    };

    struct Contents {
        bool ok = false; // the header was read; without it there is nothing to restore
        Info info;
        std::vector<std::vector<DocumentChange>> entries; // the steps of each completed command
        int lost = 0;                                     // entries cut off or damaged at the end
    };

    RecoveryJournal();
    // Closes the journal and keeps its file: only remove() (after a save, New, Open or a clean exit)
    // takes it away.
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal &) = delete;
    RecoveryJournal &operator=(const RecoveryJournal &) = delete;

    // Begins a new journal for the form file `formPath` (empty: an untitled Table) as it is on the disk,
    // replacing this program's journal for that file. False, with error(), when it cannot be written.
    bool start(const QString &formPath, const DiskState &diskState);
    // Appends the steps of one completed command; false, with error(), when the entry could not be
    // written. What was written before stays readable, but the journal is then broken: it lacks this
    // command, so it takes no more until rewrite() puts it in place whole.
    bool append(const std::vector<DocumentChange> &changes);
    // Replaces the journal, in one step that a crash cannot leave half done, by its header and `entries`
    // (to make it shorter, or whole again after a failed append: see Document::changesSinceClean()).
    // Keeps its lock. False, with error() and the journal as it was, when it cannot be written.
    bool rewrite(const std::vector<std::vector<DocumentChange>> &entries);
    // An append failed since start() or the last rewrite(): nothing more is appended.
    bool isBroken() const { return m_broken; }
    // The journal's size in bytes, -1 when it is not active.
    qint64 size() const;
    // Ends the journal and deletes its file.
    void remove();

    bool isActive() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    const QString &error() const { return m_error; }

    // The folder of the journals.
    static QString folder();
    // A journal left for the form file `formPath` by a program no longer running (the newest when there are
    // several); not valid when there is none.
    static Info find(const QString &formPath);
    // The journals left for untitled Tables by programs no longer running.
    static std::vector<Info> findUntitled();
    // Everything the journal holds; never fails on damage, only counts it.
    static Contents read(const QString &journalPath);
    // The same from an open device (its journalPath left empty).
    static Contents read(QIODevice &journal);
    // Takes the entries on the document's Table as one command, "Restore Unsaved Changes", whose undo
    // gives back the Table as it was. The file may have changed since the journal began, so each step is
    // taken only on rows that hold what it recorded (see the Replayer in the source): what does not fit is
    // passed over, never taken on other rows. Returns how many were passed over and, in `passedOver`, what
    // each was in the Edit menu's words ("Delete Row P1", "Overwrite Row P7"). Nothing is pushed when
    // nothing fits.
    static int replay(Document &document, const std::vector<std::vector<DocumentChange>> &entries,
                      QStringList *passedOver = nullptr);

    // The payload encoding of one command's steps, and its reader (false for bytes that are not one).
    static QByteArray encodeChanges(const std::vector<DocumentChange> &changes);
    static bool decodeChanges(const QByteArray &payload, std::vector<DocumentChange> &changes);

private:
    bool writeEntry(const QByteArray &payload);

    QFile m_file;
    quint32 m_next = 1; // the number of the next entry
    QByteArray m_header;
    bool m_broken = false;
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
};
