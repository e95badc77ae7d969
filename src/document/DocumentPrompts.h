#pragma once

#include "document/DiskState.h"
#include "document/FileLock.h"
#include "document/TableMerge.h"
#include "table/FormFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Everything the document service asks or tells the user while it opens, saves, restores or closes a form
// file. The service decides nothing on the user's behalf and shows nothing itself: the window answers with
// its dialogs, the command line by its options, and tests script the answers.
class DocumentPrompts
{
public:
    enum class Purpose { Open, Save };

    // The changes a recovery journal left behind holds, as the user is asked about them.
    struct RestoreOffer {
        QString formPath;              // empty for an untitled Table
        QDateTime since;               // when the unsaved changes began
        bool fileChangedSince = false; // the form file changed on the disk after that
    };

    // What a restore could not take.
    struct RestoreReport {
        int changes = 0;        // the changes read from the journal and tried
        int lost = 0;           // changes at the end of the journal that could not be read
        QStringList passedOver; // changes that no longer fit the file, as the Edit menu names them
    };

    virtual ~DocumentPrompts() = default;

    // `path` is held open by another copy of the program: true to go on anyway.
    virtual bool useFileInUse(const QString &path, const FileLock::Holder &holder, Purpose purpose) = 0;
    // A recovery journal holds unsaved changes: true to restore them, false to discard them.
    virtual bool restoreChanges(const RestoreOffer &offer) = 0;
    // After a restore that could not take every change.
    virtual void restoreIncomplete(const RestoreReport &report) = 0;
    // Save is about to write over `path`, which another program changed since it was opened or saved:
    // merge their changes into the Table first (the default), replace their file with the Table, or cancel.
    enum class ChangedFileAction { Merge, Replace, Cancel };
    virtual ChangedFileAction saveOverChangedFile(const QString &path) = 0;
    // Save is about to write `path` again, which another program deleted since: true to write it.
    virtual bool saveOverDeletedFile(const QString &path) = 0;
    // The file changed on the disk while the Table has no unsaved changes: true to read it again.
    virtual bool reloadChangedFile(const QString &path) = 0;
    // The file changed on the disk while the Table has unsaved changes: true to merge their changes now.
    virtual bool mergeChangedFile(const QString &path) = 0;
    // A merge found rows both sides changed differently: one choice per conflict, in order (Keep mine or
    // Take theirs); false to cancel the merge, and with it the command that asked for it.
    virtual bool settleConflicts(const std::vector<TableMerge::Conflict> &conflicts,
                                 std::vector<TableMerge::Choice> &choices) = 0;
    // The recovery journal cannot be written: a crash would now lose the unsaved changes. Told once, until
    // the journal can be written again.
    virtual void journalUnavailable(const QString &folder, const QString &reason) = 0;
    // Backup copies an earlier save left beside `path` because it did not finish.
    virtual void backupsLeftOver(const QString &path, const QStringList &backups) = 0;
    // The file kept changing while it was read: the Table holds one reading of it, and Save will ask before
    // writing over the file.
    virtual void fileChangedWhileReading(const QString &path) = 0;
    // The server of the shared table at `location` wants a password (its message says why): the password,
    // or empty to give up. Never kept anywhere.
    virtual QString sharedPassword(const QString &location, const QString &message)
    {
        Q_UNUSED(location);
        Q_UNUSED(message);
        return QString();
    }
    // A change to a shared table was not made (the connection is lost, the server refused it, ...).
    virtual void sharedCommandFailed(const QString &message) { Q_UNUSED(message); }
    // Runs `work` (a read or a write of a form file) and returns when it has finished. A window runs it on
    // a worker thread while it shows `progress` and may set progress.cancelled; by default it runs here.
    virtual void runLongWork(const QString &doing, FormFile::Progress &progress, const std::function<void()> &work)
    {
        Q_UNUSED(doing);
        Q_UNUSED(progress);
        work();
    }
};
