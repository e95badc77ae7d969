#include "document/DiskState.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr qint64 kWholeFileLimit = 4 * 1024 * 1024; // files up to this size are hashed whole (some ms)
constexpr qint64 kEndBytes = 64 * 1024;             // else this much of each end

QByteArray contentCheckOf(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (size <= kWholeFileLimit) {
        if (!hash.addData(&file))
            return QByteArray();
    } else {
        const QByteArray head = file.read(kEndBytes);
        if (!file.seek(size - kEndBytes))
            return QByteArray();
        const QByteArray tail = file.read(kEndBytes);
        if (head.size() != kEndBytes || tail.size() != kEndBytes)
            return QByteArray();
        hash.addData(QByteArray::number(size));
        hash.addData(head);
        hash.addData(tail);
    }
    return hash.result();
}

} // namespace

DiskState DiskState::of(const QString &path)
{
    DiskState state;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return state;
    state.size = qint64(st.st_size);
#ifdef Q_OS_MACOS
    state.modifiedNs = qint64(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
    state.changedNs = qint64(st.st_ctimespec.tv_sec) * 1000000000 + st.st_ctimespec.tv_nsec;
#else
    state.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    state.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#endif
    state.inode = quint64(st.st_ino);
    state.device = quint64(st.st_dev);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return state;
    state.size = info.size();
    state.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    state.exists = true;
    state.contentCheck = contentCheckOf(path, state.size);
    return state;
}

DiskState::Change DiskState::changedSince(const DiskState &earlier) const
{
    if (!exists)
        return earlier.exists ? Change::Deleted : Change::Unchanged;
    // A check that could not be made (the file unreadable now or then) counts as a change: saving over
    // it unasked could lose what another program wrote.
    if (*this != earlier || contentCheck.isEmpty())
        return Change::Changed;
    return Change::Unchanged;
}

bool DiskState::operator==(const DiskState &other) const
{
    // A change time not known on one side (a state kept by an earlier version) is not compared.
    const bool sameChange = changedNs == other.changedNs || changedNs < 0 || other.changedNs < 0;
    return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs && sameChange &&
           inode == other.inode && device == other.device && contentCheck == other.contentCheck;
}

QByteArray DiskState::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // The change time goes last, so the bytes of an earlier version (without it) still read.
    out << quint8(exists ? 1 : 0) << size << modifiedNs << inode << device << contentCheck << changedNs;
    return bytes;
}

DiskState DiskState::fromBytes(const QByteArray &bytes, bool *ok)
{
    DiskState state;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint8 exists = 0;
    in >> exists >> state.size >> state.modifiedNs >> state.inode >> state.device >> state.contentCheck;
    if (in.status() == QDataStream::Ok && !in.atEnd())
        in >> state.changedNs;
    const bool good = in.status() == QDataStream::Ok && in.atEnd() && exists <= 1;
    if (!good)
        state = DiskState();
    else
        state.exists = exists == 1;
    if (ok)
        *ok = good;
    return state;
}
