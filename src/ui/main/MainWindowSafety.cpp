// What keeps the user's work from other programs and from crashes: the lock of the open file, the
// recovery journal of every completed command, the changed-on-disk question before a save, the reload
// offer when the window comes back to the front, and the offer to restore a journal left behind.
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <algorithm>

using quill::Answer;
using quill::BusyPointer;
using quill::MessageIcon;

namespace {

const QString kFileChangedTitle = QStringLiteral("File Changed");
const QString kFileDeletedTitle = QStringLiteral("File Deleted");
const QString kFileInUseTitle = QStringLiteral("File In Use");
const QString kRestoreTitle = QStringLiteral("Restore Unsaved Changes");
const QString kOpenAnyway = QStringLiteral("Open anyway");
const QString kCancel = QStringLiteral("Cancel");
const QString kRestore = QStringLiteral("Restore");
const QString kDiscard = QStringLiteral("Discard");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString timeText(const QDateTime &time)
{
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

// Each text fills all its places in one arg() call: a path may itself hold "%1".
QString changedText(const QString &path)
{
    return QStringLiteral("The file %1 was changed by another program since you opened it. Replace it with your Table?")
        .arg(native(path));
}

QString deletedText(const QString &path)
{
    return QStringLiteral("The file %1 was deleted by another program since you opened it. Save your Table to it "
                          "again?")
        .arg(native(path));
}

QString reloadText(const QString &path)
{
    return QStringLiteral("The file %1 was changed by another program. Your Table has no unsaved changes. Reload "
                          "the file?")
        .arg(native(path));
}

QString inUseText(const QString &path, const FileLock::Holder &holder)
{
    return QStringLiteral("The file %1 is open in another copy of this program: %2 on %3 has had it open since %4."
                          "\n\nIf you open it too, each copy can save over the other's changes.")
        .arg(native(path), holder.user.isEmpty() ? QStringLiteral("another user") : holder.user,
             holder.host.isEmpty() ? QStringLiteral("an unknown computer") : holder.host,
             holder.since.isValid() ? timeText(holder.since) : QStringLiteral("an unknown time"));
}

QString restoreText(const QString &formPath, const QDateTime &since)
{
    const QString what = formPath.isEmpty() ? QStringLiteral("an untitled Table") : native(formPath);
    return QStringLiteral("Your changes to %1 since %2 were not saved. Restore them?").arg(what, timeText(since));
}

QString changedSinceJournalText(const QString &formPath, const QDateTime &since)
{
    return QStringLiteral("The file %1 was changed on the disk after %2, when your unsaved changes began. They are "
                          "restored onto the file as it is now: check the Table before you save it.")
        .arg(native(formPath), timeText(since));
}

QString lostText(int lost, int passedOver)
{
    QString text;
    if (lost > 0)
        text = QStringLiteral("The end of the recovery journal was damaged: %1 of your last changes could not be "
                              "read and were not restored.")
                   .arg(lost);
    if (passedOver > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                QStringLiteral("%1 changes did not fit the Table and were passed over.").arg(passedOver);
    return text;
}

QString absolute(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace

void MainWindow::startSafety()
{
    m_journal = std::make_unique<RecoveryJournal>();
    connect(&m_document, &Document::changesApplied, this, [this](const std::vector<DocumentChange> &changes) {
        if (m_journal && m_journal->isActive())
            m_journal->append(changes);
    });
    m_journal->start(QString(), DiskState());
}

// A clean end: the Table was saved, or the user chose not to save it.
void MainWindow::finishSafety()
{
    if (m_journal)
        m_journal->remove();
    m_lock.reset();
}

bool MainWindow::lockForOpen(const QString &path, std::unique_ptr<FileLock> &lock)
{
    // The window's own file opened again keeps the lock it holds.
    if (m_lock && absolute(path) == absolute(m_diskPath))
        return true;
    lock = std::make_unique<FileLock>(path);
    switch (lock->tryLock()) {
    case FileLock::Status::Locked:
        return true;
    case FileLock::Status::Unavailable:
        // A folder where no lock can be made (read-only, or a medium without locks) does not stop opening.
        lock.reset();
        return true;
    case FileLock::Status::HeldByOther:
        break;
    }
    const FileLock::Holder holder = lock->holder();
    lock.reset();
    return m_platform.choose(inUseText(path, holder), kFileInUseTitle, {kOpenAnyway, kCancel}, 1) == 0;
}

void MainWindow::tookFile(const QString &path, std::unique_ptr<FileLock> lock)
{
    if (lock || absolute(path) != absolute(m_diskPath))
        m_lock = std::move(lock);
    m_diskPath = path;
    m_diskState = path.isEmpty() ? DiskState() : DiskState::of(path);
    m_reloadDeclined = DiskState();
    m_journal->remove();
    m_journal->start(path, m_diskState);
}

void MainWindow::savedFile(const QString &path)
{
    std::unique_ptr<FileLock> lock;
    if (absolute(path) != absolute(m_diskPath)) {
        // Saved under a new name: that file is the one held from now on, when it can be.
        lock = std::make_unique<FileLock>(path);
        if (lock->tryLock() != FileLock::Status::Locked)
            lock.reset();
    }
    tookFile(path, std::move(lock));
}

bool MainWindow::confirmOverwriteOnDisk(const QString &path)
{
    if (m_diskPath.isEmpty() || absolute(path) != absolute(m_diskPath))
        return true;
    switch (DiskState::of(path).changedSince(m_diskState)) {
    case DiskState::Change::Unchanged:
        return true;
    case DiskState::Change::Changed:
        return m_platform.question(changedText(path), kFileChangedTitle) == Answer::Yes;
    case DiskState::Change::Deleted:
        // With its folder gone too, no save can put it back: the save's own failure says why.
        if (!QFileInfo(path).absoluteDir().exists())
            return true;
        return m_platform.question(deletedText(path), kFileDeletedTitle) == Answer::Yes;
    }
    return true;
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Asked once the activation is over, so the question does not open inside the window system's event.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { checkDiskOnActivation(); });
}

void MainWindow::checkDiskOnActivation()
{
    // Not while a read, a write or a printout runs: a reload would replace the Table under it. The window
    // is activated again when the progress window closes, and the check comes then.
    if (m_working || m_checkingDisk || m_diskPath.isEmpty() || isModified() || QApplication::activeModalWidget())
        return;
    const DiskState now = DiskState::of(m_diskPath);
    // A deleted file has nothing to reload; a change the user chose to keep out is not offered again.
    if (now.changedSince(m_diskState) != DiskState::Change::Changed || now == m_reloadDeclined)
        return;
    m_checkingDisk = true;
    const QString path = m_diskPath;
    // A reload the user cancelled, or that failed, counts as declined: otherwise the window, active again
    // once the progress window or the message closes, would offer it again at once.
    if (m_platform.question(reloadText(path), kFileChangedTitle) == Answer::Yes && readTableFile(path))
        tookFile(path, nullptr);
    else
        m_reloadDeclined = now;
    m_checkingDisk = false;
}

void MainWindow::offerJournal(const QString &journalPath, const RecoveryJournal::Contents &contents,
                              const QString &formPath)
{
    if (journalPath.isEmpty())
        return;
    // This window's own journal may have taken the old one's name: that one is not removed.
    const auto removeOld = [this, &journalPath] {
        if (journalPath != m_journal->path())
            QFile::remove(journalPath);
    };
    if (!contents.ok || (contents.entries.empty() && contents.lost == 0)) {
        // Nothing was changed after it began (or not even its beginning was written): nothing to offer.
        removeOld();
        return;
    }
    const int answer =
        m_platform.choose(restoreText(formPath, contents.info.since), kRestoreTitle, {kRestore, kDiscard}, 0);
    if (answer == 0) {
        if (!formPath.isEmpty() &&
            DiskState::of(formPath).changedSince(contents.info.diskState) != DiskState::Change::Unchanged)
            m_platform.message(changedSinceJournalText(formPath, contents.info.since), kRestoreTitle,
                               MessageIcon::Information);
        int passedOver = 0;
        {
            BusyPointer busy(m_platform);
            // The restored command goes into this window's own journal as it is taken.
            passedOver = RecoveryJournal::replay(m_document, contents.entries);
        }
        if (contents.lost > 0 || passedOver > 0)
            m_platform.message(lostText(contents.lost, passedOver), kRestoreTitle, MessageIcon::Warning);
    }
    removeOld();
}

void MainWindow::offerUntitledRecovery()
{
    if (!m_document.fileName().isEmpty() || isModified())
        return;
    std::vector<RecoveryJournal::Info> found = RecoveryJournal::findUntitled();
    if (found.empty())
        return;
    // The newest is offered; any older ones wait for the next start.
    const auto newest = std::max_element(found.begin(), found.end(),
                                         [](const auto &a, const auto &b) { return a.since < b.since; });
    offerJournal(newest->journalPath, RecoveryJournal::read(newest->journalPath), QString());
}
