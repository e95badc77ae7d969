#include "document/FileLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

FileLock::FileLock(const QString &formFilePath)
    : m_lockPath(lockPathFor(formFilePath)), m_lock(new QLockFile(m_lockPath))
{
    // Only a lock whose process is gone is stale: QLockFile checks the process on this machine, and a lock
    // from another machine stays until that program gives it up (or the user chooses to open anyway).
    m_lock->setStaleLockTime(0);
}

FileLock::~FileLock() = default;

QString FileLock::lockPathFor(const QString &formFilePath)
{
    // The lock belongs to the file itself, not to the name it was reached by: a symbolic link (or a link
    // to its folder) leads to the same lock as the file's own name.
    const QString canonical = QFileInfo(formFilePath).canonicalFilePath();
    const QFileInfo info(canonical.isEmpty() ? formFilePath : canonical);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

FileLock::Status FileLock::tryLock()
{
    m_holder = Holder();
    m_error.clear();
    if (m_lock->isLocked())
        return Status::Locked;
    // tryLock() takes over a stale lock by itself: one whose process no longer runs on this machine.
    if (m_lock->tryLock(0))
        return Status::Locked;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        if (!m_lock->getLockInfo(&m_holder.pid, &m_holder.host, &m_holder.application) && unreadableForAWhile()) {
            // A program that died while it made its lock leaves a file that names no one; once it is old
            // enough that no program can still be writing it, it is taken over like a stale lock.
            m_lock->removeStaleLockFile();
            if (m_lock->tryLock(0))
                return Status::Locked;
        }
        readHolder();
        return Status::HeldByOther;
    case QLockFile::PermissionError:
        m_error = QCoreApplication::translate("FileLock", "The folder does not allow a lock file.");
        return Status::Unavailable;
    default:
        m_error = QCoreApplication::translate("FileLock", "The lock file could not be made.");
        return Status::Unavailable;
    }
}

void FileLock::unlock()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool FileLock::isLocked() const
{
    return m_lock->isLocked();
}

bool FileLock::unreadableForAWhile() const
{
    const QDateTime modified = QFileInfo(m_lockPath).lastModified();
    return modified.isValid() && qAbs(modified.secsTo(QDateTime::currentDateTime())) > 60;
}

void FileLock::readHolder()
{
    m_lock->getLockInfo(&m_holder.pid, &m_holder.host, &m_holder.application);
    const QFileInfo info(m_lockPath);
    m_holder.since = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(m_lockPath).constData(), &st) == 0) {
        const passwd *entry = ::getpwuid(st.st_uid);
        m_holder.user = entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(st.st_uid);
    }
#else
    m_holder.user = info.owner();
#endif
}
