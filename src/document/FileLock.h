#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>

// The lock a form file holds while it is open, so that a second copy of the program (here or on another
// machine sharing the folder) learns the file is in use before both save over each other.
//
// The lock is a QLockFile beside the form file under a hidden name made from the file's own name
// (".<name>.lock"). A lock left by a program that crashed or was killed on this machine is stale (its
// process is gone) and is taken over; a lock from another machine is never taken over on age alone, since
// an open file can stay open for days. The holder's user is the owner of the lock file (each program
// makes its own lock file, so its owner is the user who runs it) and "since" is when the lock file was
// made; the host and process come from QLockFile's own record.
class FileLock
{
public:
    enum class Status {
        Locked,      // this program holds the lock
        HeldByOther, // another program holds it: see holder()
        Unavailable, // no lock could be made (a read-only folder...): opening goes on without one
    };

    struct Holder {
        QString user; // the user name, or the numeric user id when it has no name here
        QString host;
        QString application;
        qint64 pid = 0;
        QDateTime since;
    };

    explicit FileLock(const QString &formFilePath);
    ~FileLock(); // gives the lock up
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock when it is free or stale; never waits.
    Status tryLock();
    // Gives the lock up, when held.
    void unlock();
    bool isLocked() const;

    // After HeldByOther: who holds it. After Unavailable: why no lock could be made.
    const Holder &holder() const { return m_holder; }
    const QString &error() const { return m_error; }

    // The lock file for a form file: ".<name>.lock" in the same folder, after symbolic links are followed,
    // so every path that leads to the file through links finds the same lock. Hard links are names of
    // their own: each name has its own lock.
    static QString lockPathFor(const QString &formFilePath);

private:
    void readHolder();
    bool unreadableForAWhile() const;

    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    Holder m_holder;
    QString m_error;
};
