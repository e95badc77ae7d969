#include "document/DocumentService.h"

#include "table/TableFind.h"
#include "table/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString absolute(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// Two spellings of one file's path: the same file once links are followed.
bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return absolute(a) == absolute(b) || DocumentService::isSameFile(a, b);
}

QString doingText(const char *what, const QString &path)
{
    return QCoreApplication::translate("DocumentService", what).arg(QFileInfo(path).fileName());
}

// Where an in-place save puts its backup copy when the file's own folder takes no new file: beside the
// recovery journals, in the program's data folder.
QString backupFolder()
{
    return QFileInfo(RecoveryJournal::folder()).absolutePath() + QStringLiteral("/backups");
}

// The note of a save under way, beside its journal: the path of the file and the identity of its new
// content (device, inode, size, modification time), synced before the new content takes the file's name.
// A journal whose note matches the file on the disk holds only changes that file already has: the save
// finished, and only the crash came before the journal could go.
QString saveNotePath(const QString &journalPath)
{
    return journalPath + QStringLiteral(".saved");
}

#ifdef Q_OS_LINUX
QByteArray identityOf(const struct stat &st)
{
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
           QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' ' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec));
}
#endif

void writeSaveNote(const QString &journalPath, const QString &formPath, int handle)
{
#ifdef Q_OS_LINUX
    struct stat st {
    };
    if (journalPath.isEmpty() || ::fstat(handle, &st) != 0)
        return;
    QFile note(saveNotePath(journalPath));
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    note.write(formPath.toUtf8() + '\n' + identityOf(st));
    note.flush();
    ::fsync(note.handle());
#else
    Q_UNUSED(journalPath);
    Q_UNUSED(formPath);
    Q_UNUSED(handle);
#endif
}

// Whether the save noted beside `journalPath` finished: the file it names is the new content it noted.
bool savedAsNoted(const QString &journalPath)
{
#ifdef Q_OS_LINUX
    QFile note(saveNotePath(journalPath));
    if (!note.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = note.readAll();
    const int newline = bytes.indexOf('\n');
    if (newline < 0)
        return false;
    struct stat st {
    };
    const QString formPath = QString::fromUtf8(bytes.left(newline));
    return ::stat(QFile::encodeName(formPath).constData(), &st) == 0 && identityOf(st) == bytes.mid(newline + 1);
#else
    Q_UNUSED(journalPath);
    return false;
#endif
}

} // namespace

DocumentService::DocumentService(DocumentPrompts &prompts, QObject *parent)
    : QObject(parent), m_prompts(prompts), m_journal(std::make_unique<RecoveryJournal>())
{
    m_document.setObjectName(QStringLiteral("document"));
    connect(&m_document, &Document::changesApplied, this, &DocumentService::journalChanges);
    // A journal to be written anew is written once the history has taken the command that asked for it: while
    // a command is being done or undone, the history does not count it yet.
    connect(&m_document.undoStack(), &QUndoStack::indexChanged, this, [this] {
        if (!m_rewritePending || !m_journalling || m_session)
            return;
        m_rewritePending = false;
        if (!rewriteJournal())
            journalFailed(m_journal->error());
    });
}

DocumentService::~DocumentService() = default;

// --- Journal -------------------------------------------------------------------------------------------------

void DocumentService::startJournal()
{
    m_journalling = true;
    restartJournal();
}

void DocumentService::restartJournal()
{
    if (!m_journalling)
        return;
    m_journal->remove();
    m_journalBroken = false;
    m_rewritePending = false; // a new journal holds nothing yet to write anew
    if (!m_journal->start(m_diskPath, m_diskState))
        journalFailed(m_journal->error());
    else
        m_journalProblemTold = false;
}

void DocumentService::journalChanges(const std::vector<DocumentChange> &changes)
{
    if (!m_journalling || m_session)
        return;
    if (m_journalBroken || !m_journal->isActive() || m_journal->isBroken()) {
        // An entry is missing: the journal is written anew, whole, or not at all.
        m_rewritePending = true;
        return;
    }
    if (!m_journal->append(changes)) {
        m_journalBroken = true;
        journalFailed(m_journal->error());
        return;
    }
    if (QFileInfo(m_journal->path()).size() > m_journalCompactSize)
        m_rewritePending = true;
}

bool DocumentService::rewriteJournal()
{
    const std::optional<std::vector<std::vector<DocumentChange>>> entries = m_document.changesSinceClean();
    if (!entries) {
        // Undone past the last save and then changed: the history no longer leads from the file to the
        // Table. A journal that is whole stays as it is (only larger); a broken one cannot be mended.
        return !m_journalBroken && m_journal->isActive() && !m_journal->isBroken();
    }
    // A journal that could not even begin begins now; then it is replaced whole, in one step.
    if (!m_journal->isActive() && !m_journal->start(m_diskPath, m_diskState))
        return false;
    if (!m_journal->rewrite(*entries))
        return false;
    m_journalBroken = false;
    m_journalProblemTold = false;
    return true;
}

void DocumentService::journalFailed(const QString &reason)
{
    m_journalBroken = true;
    if (m_journalProblemTold)
        return;
    m_journalProblemTold = true;
    m_prompts.journalUnavailable(RecoveryJournal::folder(), reason);
}

void DocumentService::offerJournal(const QString &journalPath, const QString &formPath)
{
    if (!journalPath.isEmpty()) {
        // A save that wrote the file and was stopped before its journal went: nothing is unsaved.
        const bool saved = savedAsNoted(journalPath);
        QFile::remove(saveNotePath(journalPath));
        if (saved) {
            QFile::remove(journalPath);
            restartJournal();
            return;
        }
    }
    const RecoveryJournal::Contents contents =
        journalPath.isEmpty() ? RecoveryJournal::Contents() : RecoveryJournal::read(journalPath);
    const bool offered = contents.ok && (!contents.entries.empty() || contents.lost > 0);
    bool restore = false;
    if (offered) {
        DocumentPrompts::RestoreOffer offer;
        offer.formPath = formPath;
        offer.since = contents.info.since;
        offer.fileChangedSince =
            !formPath.isEmpty() && m_diskState.changedSince(contents.info.diskState) != DiskState::Change::Unchanged;
        // Asked before this run's journal for the file begins: a crash while the question is up keeps the
        // old journal as it was.
        restore = m_prompts.restoreChanges(offer);
    }
    restartJournal();
    if (restore) {
        DocumentPrompts::RestoreReport report;
        for (const std::vector<DocumentChange> &entry : contents.entries)
            report.changes += int(entry.size());
        report.lost = contents.lost;
        // The restored command goes into the new journal as it is taken.
        RecoveryJournal::replay(m_document, contents.entries, &report.passedOver);
        if (report.lost > 0 || !report.passedOver.isEmpty())
            m_prompts.restoreIncomplete(report);
        // Only a journal whose changes are now in the new one may go.
        if (m_journalBroken || !m_journal->isActive())
            return;
    }
    if (!journalPath.isEmpty() && journalPath != m_journal->path())
        QFile::remove(journalPath);
}

void DocumentService::offerUntitledRecovery()
{
    if (!m_document.fileName().isEmpty() || m_document.isModified())
        return;
    const std::vector<RecoveryJournal::Info> found = RecoveryJournal::findUntitled();
    if (found.empty())
        return;
    // The newest is offered; any older ones wait for the next start.
    const auto newest =
        std::max_element(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.since < b.since; });
    offerJournal(newest->journalPath, QString());
}

// --- Files ---------------------------------------------------------------------------------------------------

void DocumentService::tookFile(const QString &path, const DiskState &state, TableMerge::Base base)
{
    m_diskPath = path;
    m_diskState = state;
    m_reloadDeclined = DiskState();
    m_base = std::move(base);
}

bool DocumentService::lockFor(const QString &path, DocumentPrompts::Purpose purpose, std::unique_ptr<FileLock> &lock)
{
    // The Table's own file keeps the lock it holds.
    if (m_lock && samePath(path, m_diskPath))
        return true;
    lock = std::make_unique<FileLock>(path);
    switch (lock->tryLock()) {
    case FileLock::Status::Locked:
        return true;
    case FileLock::Status::Unavailable:
        // A folder where no lock can be made (read-only, or a medium without locks) stops nothing.
        lock.reset();
        return true;
    case FileLock::Status::HeldByOther:
        break;
    }
    const FileLock::Holder holder = lock->holder();
    lock.reset();
    return m_prompts.useFileInUse(path, holder, purpose);
}

DocumentService::OpenResult DocumentService::readChecked(const QString &path, DiskState &stateBefore,
                                                         TableMerge::Base &base)
{
    OpenResult result;
    RowStore rows;
    DiskState readState;
    // The state is taken before the read: a change made while it runs is then seen, here or at Save. The
    // rows are read (and the base made of them) on a worker; the Table takes them only once they are all in.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DiskState before = DiskState::of(path);
        RowStore read;
        TableMerge::Base readBase;
        FormFile::Progress progress;
        FormFile::ReadResult outcome;
        const bool merges = m_journalling;
        m_prompts.runLongWork(doingText(QT_TRANSLATE_NOOP("DocumentService", "Opening %1"), path), progress, [&] {
            outcome = FormFile::readRecords(path, read, &progress);
            if (outcome.ok() && merges)
                readBase = TableMerge::Base::of(read);
        });
        if (!outcome.ok()) {
            if (attempt > 0)
                break; // the first reading stands
            result.read = outcome;
            result.status = outcome.status == FormFile::ReadResult::Status::Cancelled ? OpenResult::Status::Cancelled
                                                                                      : OpenResult::Status::Failed;
            return result;
        }
        result.read = outcome;
        rows = std::move(read);
        base = std::move(readBase);
        readState = before;
        if (DiskState::of(path).changedSince(before) == DiskState::Change::Unchanged) {
            result.status = OpenResult::Status::Opened;
            stateBefore = readState;
            m_document.load(std::move(rows), path);
            return result;
        }
    }
    // Changed during both reads: the Table holds the last whole reading, and the state before it stays the
    // one Save compares with, so Save asks before writing over the file.
    result.status = OpenResult::Status::Opened;
    stateBefore = readState;
    m_document.load(std::move(rows), path);
    m_prompts.fileChangedWhileReading(path);
    return result;
}

DocumentService::OpenResult DocumentService::open(const QString &pathGiven)
{
    if (SharedLocation::isLocation(pathGiven))
        return openShared(pathGiven);
    const QString path = absolute(pathGiven);
    std::unique_ptr<FileLock> lock;
    if (!lockFor(path, DocumentPrompts::Purpose::Open, lock)) {
        OpenResult declined;
        declined.status = OpenResult::Status::Declined;
        return declined;
    }
    DiskState state;
    TableMerge::Base base;
    const OpenResult result = readChecked(path, state, base);
    if (!result.ok())
        return result;
    // The Table read belongs to this file now: the old Table's journal and lock (or its server) go.
    m_session.reset();
    m_journal->remove();
    if (lock || !samePath(path, m_diskPath))
        m_lock = std::move(lock);
    tookFile(path, state, std::move(base));
    const QStringList backups = FormFile::leftoverBackups(path, backupFolder());
    if (!backups.isEmpty())
        m_prompts.backupsLeftOver(path, backups);
    // A journal left for this file is offered before this run's own begins, so the old one is kept
    // until its changes are safely in the new one.
    offerJournal(m_journalling ? RecoveryJournal::find(path).journalPath : QString(), path);
    return result;
}

bool DocumentService::confirmOverwriteOnDisk(const QString &path)
{
    if (m_diskPath.isEmpty() || !samePath(path, m_diskPath))
        return true;
    const DiskState::Change change = DiskState::of(path).changedSince(m_diskState);
    if (change == DiskState::Change::Unchanged)
        return true;
    if (change == DiskState::Change::Deleted) {
        // With its folder gone too, no save can put it back: the save's own failure says why.
        return !QFileInfo(path).absoluteDir().exists() || m_prompts.saveOverDeletedFile(path);
    }
    switch (m_prompts.saveOverChangedFile(path)) {
    case DocumentPrompts::ChangedFileAction::Merge:
        return mergeFromDisk();
    case DocumentPrompts::ChangedFileAction::Replace:
        return true;
    case DocumentPrompts::ChangedFileAction::Cancel:
        break;
    }
    return false;
}

bool DocumentService::mergeFromDisk()
{
    if (m_diskPath.isEmpty())
        return false;
    const QString path = m_diskPath;
    const DiskState before = DiskState::of(path);
    RowStore rows;
    FormFile::ReadResult read;
    FormFile::Progress progress;
    m_prompts.runLongWork(doingText(QT_TRANSLATE_NOOP("DocumentService", "Reading %1"), path), progress,
                          [&] { read = FormFile::readRecords(path, rows, &progress); });
    if (!read.ok())
        return false;
    Table theirs;
    theirs.replace(std::move(rows));
    const TableMerge::Result merged = TableMerge::merge(m_base, theirs, m_document.table());
    std::vector<TableMerge::Choice> choices(merged.conflicts.size(), TableMerge::Choice::KeepMine);
    if (!merged.conflicts.empty() && !m_prompts.settleConflicts(merged.conflicts, choices))
        return false;
    std::vector<Table::Row> mergedRows = merged.resolve(choices);
    // The journal begins again on the file as read: the merge, taken on that file, is its first entry, so a
    // crash restores it onto the file it was made from.
    std::vector<DocumentChange> onTheirs;
    if (theirs.dataRowCount() > 0)
        onTheirs.push_back(DocumentChange::removeRows(theirs, 1, theirs.dataRowCount()));
    if (mergedRows.size() > 1)
        onTheirs.push_back(
            DocumentChange::insertRows(1, std::vector<Table::Row>(mergedRows.begin() + 1, mergedRows.end())));
    onTheirs.push_back(DocumentChange::setHeadings(theirs, mergedRows.front()));
    m_document.replaceRows(std::move(mergedRows),
                           QCoreApplication::translate("DocumentService", "Merge Changes From Disk"));
    // The file as read is the base of the next merge, and what a save now writes over without asking.
    m_diskState = before;
    m_reloadDeclined = DiskState();
    m_base = TableMerge::Base::of(theirs);
    restartJournal();
    if (m_journalling && m_journal->isActive() && !m_journal->append(onTheirs))
        journalFailed(m_journal->error());
    return true;
}

DocumentService::SaveResult DocumentService::save(const QString &pathGiven)
{
    SaveResult result;
    if (SharedLocation::isLocation(pathGiven)) {
        if (m_session && SharedLocation::parse(pathGiven) == m_session->location()) {
            result.status = SaveResult::Status::Saved; // the server has every change already
            return result;
        }
        return saveAsShared(pathGiven);
    }
    const QString path = absolute(pathGiven);
    std::unique_ptr<FileLock> lock;
    if (!lockFor(path, DocumentPrompts::Purpose::Save, lock) || !confirmOverwriteOnDisk(path)) {
        result.status = SaveResult::Status::Declined;
        return result;
    }
    FormFile::Progress progress;
    // The base of the next merge is the Table as written, made on the same worker: the write only reads the
    // Table, and nothing changes it meanwhile.
    TableMerge::Base base;
    const bool merges = m_journalling;
    const Table &table = m_document.table();
    FormFile::SaveOptions options;
    options.backupFolder = backupFolder();
    const QString journalPath = m_journalling && m_journal->isActive() ? m_journal->path() : QString();
    options.beforeReplace = [&journalPath, &path](int handle) { writeSaveNote(journalPath, path, handle); };
    result.write = m_document.save(
        path, &progress,
        [&](const std::function<void()> &work) {
            m_prompts.runLongWork(doingText(QT_TRANSLATE_NOOP("DocumentService", "Saving %1"), path), progress, [&] {
                work();
                if (merges && !progress.cancelled)
                    base = TableMerge::Base::of(table);
            });
        },
        options);
    if (!result.write.ok) {
        if (!journalPath.isEmpty())
            QFile::remove(saveNotePath(journalPath));
        result.status = result.write.cancelled ? SaveResult::Status::Cancelled : SaveResult::Status::Failed;
        return result;
    }
    result.status = SaveResult::Status::Saved;
    m_session.reset(); // a shared table saved as a form file: the Table is the file's now
    if (lock || !samePath(path, m_diskPath))
        m_lock = std::move(lock);
    tookFile(path, DiskState::of(path), std::move(base));
    restartJournal();
    // The note goes after the journal it speaks for, never before.
    if (!journalPath.isEmpty())
        QFile::remove(saveNotePath(journalPath));
    return result;
}

DocumentService::OpenResult DocumentService::openShared(const QString &text)
{
    OpenResult result;
    const SharedLocation location = SharedLocation::parse(text, &result.sharedError);
    if (!location.isValid())
        return result;
    auto session = std::make_unique<SharedSession>(m_document, m_prompts);
    if (!session->open(location, &result.sharedError))
        return result;
    tookShared(std::move(session));
    result.status = OpenResult::Status::Opened;
    result.read.status = FormFile::ReadResult::Status::Loaded;
    return result;
}

DocumentService::SaveResult DocumentService::saveAsShared(const QString &text)
{
    SaveResult result;
    const SharedLocation location = SharedLocation::parse(text, &result.write.error);
    if (!location.isValid())
        return result;
    auto session = std::make_unique<SharedSession>(m_document, m_prompts);
    if (!session->create(location, &result.write.error))
        return result;
    tookShared(std::move(session));
    result.status = SaveResult::Status::Saved;
    result.write.ok = true;
    return result;
}

void DocumentService::tookShared(std::unique_ptr<SharedSession> session)
{
    m_session = std::move(session);
    connect(m_session.get(), &SharedSession::connectionChanged, this, &DocumentService::sharedConnectionChanged);
    // The server keeps the data: the Table's journal and its file's lock go.
    m_journal->remove();
    m_journalBroken = false;
    m_rewritePending = false;
    m_lock.reset();
    tookFile(QString(), DiskState(), TableMerge::Base());
}

void DocumentService::newTable()
{
    m_session.reset();
    m_document.clear();
    m_lock.reset();
    tookFile(QString(), DiskState(), TableMerge::Base());
    restartJournal();
}

bool DocumentService::reloadIfChangedOnDisk()
{
    if (m_diskPath.isEmpty())
        return false;
    const DiskState now = DiskState::of(m_diskPath);
    // A deleted file has nothing to reload; a change the user chose to keep out is not offered again.
    if (now.changedSince(m_diskState) != DiskState::Change::Changed || now == m_reloadDeclined)
        return false;
    if (m_document.isModified()) {
        if (m_prompts.mergeChangedFile(m_diskPath) && mergeFromDisk())
            return true;
        m_reloadDeclined = now;
        return false;
    }
    // A reload the user cancelled, or that failed, counts as declined: it is offered again only once the
    // file changes again.
    if (!m_prompts.reloadChangedFile(m_diskPath)) {
        m_reloadDeclined = now;
        return false;
    }
    const QString path = m_diskPath;
    DiskState state;
    TableMerge::Base base;
    const OpenResult result = readChecked(path, state, base);
    if (!result.ok()) {
        m_reloadDeclined = now;
        return false;
    }
    tookFile(path, state, std::move(base));
    restartJournal();
    return true;
}

void DocumentService::close()
{
    m_session.reset();
    m_journal->remove();
    m_journalling = false;
    m_lock.reset();
}

bool DocumentService::isSameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    struct stat sa {
    };
    struct stat sb {
    };
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

// --- The Table commands' rules -------------------------------------------------------------------------------

QString DocumentService::trimmed(const QString &text)
{
    return Text::trimSpaces(text);
}

DocumentService::RowTarget DocumentService::targetFor(const QString &code)
{
    // The check runs as if stepping down the codes from row 1, ending on the row it stopped at, column 0;
    // the row is found first and made current once, so it stays quick however many rows there are.
    Table &table = m_document.table();
    const int found = TableFind::findCode(table, trimmed(code), 1, true);
    RowTarget target;
    target.exists = found >= 1 && table.isDataRow(found);
    target.row = target.exists ? found : table.trailingRow();
    table.setCurrentCell(target.row, 0);
    return target;
}

bool DocumentService::writeRow(int target, Table::Row values, const Table::Row *shown)
{
    for (QString &text : values)
        text = trimmed(text);
    if (values[0].isEmpty())
        return false;
    const Table &table = m_document.table();
    if (shown && table.isDataRow(target) && trimmed((*shown)[0]) == table.cell(target, 0)) {
        // The row the dialog showed changed under it (someone else changed a shared table's row).
        Table::Row seen = *shown;
        for (QString &text : seen)
            text = trimmed(text);
        const Table::Row now = table.rowAt(target);
        if (now != seen && now != values) {
            TableMerge::Conflict conflict;
            conflict.code = now[0];
            conflict.theirs = now;
            conflict.mine = values;
            conflict.merged = values;
            conflict.shared = isShared();
            for (int col = 0; col < Table::kColumns; ++col)
                if (now[size_t(col)] != values[size_t(col)])
                    conflict.columns.push_back(col);
            std::vector<TableMerge::Choice> choices;
            if (!m_prompts.settleConflicts({conflict}, choices) || choices.empty() ||
                choices[0] == TableMerge::Choice::TakeTheirs)
                return false;
        }
    }
    if (target == table.trailingRow())
        return m_document.addRow(values);
    return m_document.overwriteRow(target, values);
}

int DocumentService::findCode(const QString &code, int fromRow) const
{
    const QString key = trimmed(code);
    if (key.isEmpty())
        return -1;
    return TableFind::findCode(m_document.table(), key, fromRow);
}

bool DocumentService::importRows(const CsvImport::Plan &plan, CsvImport::Existing existing, bool takeHeadings,
                                 const QString &text)
{
    if (!plan.storable())
        return false;
    std::vector<Document::RowWrite> overwrites;
    std::vector<Table::Row> additions;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        if (plan.rows[i].existingRow < 0)
            additions.push_back(plan.cellsOf(i));
        else if (existing == CsvImport::Existing::Overwrite)
            overwrites.emplace_back(plan.rows[i].existingRow, plan.cellsOf(i));
    }
    if (takeHeadings && plan.hasHeader) {
        // The file's heading row, the code column's own heading included ("Code", or e.g. "Part No").
        Table::Row headingRow = plan.headings;
        if (headingRow[0].isEmpty())
            headingRow[0] = m_document.table().cell(Table::kHeadingRow, 0);
        return m_document.writeRows(std::move(overwrites), std::move(additions), headingRow, text);
    }
    if (overwrites.empty() && additions.empty())
        return false;
    return m_document.writeRows(std::move(overwrites), std::move(additions), text);
}

bool DocumentService::loadImport(const CsvImport::Plan &plan)
{
    if (!plan.storable())
        return false;
    m_document.load(CsvImport::newTableRows(plan), QString());
    return true;
}
