#pragma once

#include <QByteArray>
#include <QString>

// What a form file was on the disk when it was opened or last saved, to tell later whether another
// program (or another copy of this one) changed, replaced or deleted it since.
//
// The size, the modification time in nanoseconds and the file's identity (inode and device) catch almost
// every change. A rewrite that kept the size and set the modification time back still moves the change
// time (ctime), which no program can set; and a content check is made as well: a hash of the whole file
// up to 4 MB, else of its size and its first and last 64 KiB.
struct DiskState {
    enum class Change {
        Unchanged,
        Changed, // rewritten, replaced by another file, or made where there was none
        Deleted, // it was there and is no longer
    };

    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    qint64 changedNs = -1; // the change time (ctime) since the epoch; -1 when not known
    quint64 inode = 0;
    quint64 device = 0;
    QByteArray contentCheck; // empty when the file could not be read

    // The file at `path` as it is now (symbolic links followed); exists is false when there is none.
    static DiskState of(const QString &path);

    // How this state (the file now) differs from `earlier` (when it was opened or saved).
    Change changedSince(const DiskState &earlier) const;

    // A compact form for keeping it in a recovery journal; fromBytes() gives back a state that does not
    // exist for bytes that are not one.
    QByteArray toBytes() const;
    static DiskState fromBytes(const QByteArray &bytes, bool *ok = nullptr);

    bool operator==(const DiskState &other) const;
    bool operator!=(const DiskState &other) const { return !(*this == other); }
};
