#pragma once

#include "document/DocumentPrompts.h"
#include "ui/Platform.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>

// The window's answers to the document service's questions: message boxes through the platform, in the
// program's own words, and the progress window for long reads and writes.
class WindowPrompts : public DocumentPrompts
{
    Q_DECLARE_TR_FUNCTIONS(WindowPrompts)

public:
    using Runner = std::function<void(const QString &doing, FormFile::Progress &, const std::function<void()> &)>;

    explicit WindowPrompts(quill::Platform &platform) : m_platform(platform) {}
    // How long work runs: the window's progress window (set once the window is built).
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    // The window the notes that need no answer wait for: they show once its event loop runs.
    void setContext(QObject *window) { m_context = window; }

    bool useFileInUse(const QString &path, const FileLock::Holder &holder, Purpose purpose) override;
    bool restoreChanges(const RestoreOffer &offer) override;
    void restoreIncomplete(const RestoreReport &report) override;
    ChangedFileAction saveOverChangedFile(const QString &path) override;
    bool saveOverDeletedFile(const QString &path) override;
    bool reloadChangedFile(const QString &path) override;
    bool mergeChangedFile(const QString &path) override;
    bool settleConflicts(const std::vector<TableMerge::Conflict> &conflicts,
                         std::vector<TableMerge::Choice> &choices) override;
    // The Table's heading row, for naming the details of a conflict.
    void setHeadings(std::function<Table::Row()> headings) { m_headings = std::move(headings); }
    void journalUnavailable(const QString &folder, const QString &reason) override;
    void backupsLeftOver(const QString &path, const QStringList &backups) override;
    void fileChangedWhileReading(const QString &path) override;
    QString sharedPassword(const QString &location, const QString &message) override;
    void sharedCommandFailed(const QString &message) override;
    void runLongWork(const QString &doing, FormFile::Progress &progress, const std::function<void()> &work) override;

private:
    quill::Platform &m_platform;
    Runner m_runner;
    QObject *m_context = nullptr;
    std::function<Table::Row()> m_headings;
};
