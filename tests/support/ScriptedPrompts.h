#pragma once

#include "document/DocumentPrompts.h"

#include <QStringList>

#include <functional>

// The document service's questions answered from fields a test sets, with what was asked and told recorded
// in `asked`, one line each ("restore", "journal", "replace", ...). `duringWork` runs inside runLongWork
// (before the work when `before` is true, after it otherwise): a test changes the file under a read there.
class ScriptedPrompts : public DocumentPrompts
{
public:
    bool openInUse = false;
    bool restore = true;
    bool replace = false;
    bool reload = true; // also: merge when the window comes back to the front
    ChangedFileAction onChangedFile = ChangedFileAction::Cancel;
    bool settle = true;      // conflicts: settled (not cancelled)
    bool takeTheirs = false; // conflicts: Take theirs for all
    std::function<void()> onRestoreQuestion;
    std::function<void(int call)> duringWork;
    QStringList asked;
    RestoreReport lastReport;

    bool useFileInUse(const QString &, const FileLock::Holder &, Purpose) override
    {
        asked << QStringLiteral("in use");
        return openInUse;
    }
    bool restoreChanges(const RestoreOffer &offer) override
    {
        asked << (offer.fileChangedSince ? QStringLiteral("restore, file changed") : QStringLiteral("restore"));
        if (onRestoreQuestion)
            onRestoreQuestion();
        return restore;
    }
    void restoreIncomplete(const RestoreReport &report) override
    {
        asked << QStringLiteral("incomplete");
        lastReport = report;
    }
    ChangedFileAction saveOverChangedFile(const QString &) override
    {
        asked << QStringLiteral("changed on disk");
        return onChangedFile;
    }
    bool saveOverDeletedFile(const QString &) override
    {
        asked << QStringLiteral("deleted on disk");
        return replace;
    }
    bool reloadChangedFile(const QString &) override
    {
        asked << QStringLiteral("reload");
        return reload;
    }
    bool mergeChangedFile(const QString &) override
    {
        asked << QStringLiteral("merge");
        return reload;
    }
    bool settleConflicts(const std::vector<TableMerge::Conflict> &conflicts,
                         std::vector<TableMerge::Choice> &choices) override
    {
        asked << QStringLiteral("conflicts %1").arg(conflicts.size());
        if (!settle)
            return false;
        choices.assign(conflicts.size(), takeTheirs ? TableMerge::Choice::TakeTheirs : TableMerge::Choice::KeepMine);
        return true;
    }
    void journalUnavailable(const QString &, const QString &) override { asked << QStringLiteral("journal"); }
    void backupsLeftOver(const QString &, const QStringList &) override { asked << QStringLiteral("backup"); }
    void fileChangedWhileReading(const QString &) override { asked << QStringLiteral("changed while read"); }
    void sharedCommandFailed(const QString &message) override { asked << QStringLiteral("refused: ") + message; }
    void runLongWork(const QString &, FormFile::Progress &, const std::function<void()> &work) override
    {
        work();
        if (duringWork)
            duringWork(m_workCalls);
        ++m_workCalls;
    }

private:
    int m_workCalls = 0;
};
