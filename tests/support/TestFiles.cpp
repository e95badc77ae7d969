/*
 * Builds fixed-layout form-file records byte by byte and reads and writes whole files for tests.
 * On Unix it also creates files by raw native names and lowers process resource limits.
 * AddressSpaceLimit and FileSizeLimit save the old limit in their constructor and set it again in
 * their destructor, so a test holds one as a local for the span it needs; ok() tells whether the
 * lower limit took effect.
 */
#include "support/TestFiles.h"

#include <QFile>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUILL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_TEST_ASAN 1
#endif
#endif

namespace TestFiles {

namespace {
QByteArray padded(const QByteArray &text, int width)
{
    QByteArray field = text.left(width);
    // Longer text is cut to the width and shorter text padded with spaces: "A1" in a 20-byte field
    // becomes "A1" and 18 spaces.
    return field + QByteArray(width - field.size(), ' ');
}
} // namespace

QByteArray record(const QList<QByteArray> &cells, char end)
{
    // cells.value gives an empty array past the end, so missing cells become all-space fields;
    // cells after the sixteenth are ignored.
    QByteArray bytes = padded(cells.value(0), 20);
    for (int c = 1; c < 16; ++c)
        bytes += padded(cells.value(c), 255);
    return bytes + end;
}

QByteArray readBytes(const QString &path, const QByteArray &ifMissing)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : ifMissing;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

bool makeSparseFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    // resize extends the empty file without writing data; the size check also rejects a file that
    // ends up a different size.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(bytes) && file.size() == bytes;
}

#ifdef Q_OS_UNIX
bool createByNativeName(const QByteArray &nativePath)
{
    // O_EXCL makes the call fail when the name already exists, so true means this call created the
    // file.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

AddressSpaceLimit::AddressSpaceLimit(qint64 extraBytes)
{
#if defined(Q_OS_LINUX) && !defined(QUILL_TEST_ASAN)
    // The first field of statm is the address space in use, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &m_old) != 0)
        return;
    // Pages times page size gives bytes: 50000 pages of 4096 bytes is 204800000 bytes in use.
    const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
    rlimit limit = m_old;
    limit.rlim_cur = rlim_t(used + extraBytes);
    // The new soft limit must not exceed the hard limit; an unreadable or zero use leaves the
    // limit alone and ok() false, and the destructor then restores nothing.
    m_ok = used > 0 && (m_old.rlim_max == RLIM_INFINITY || limit.rlim_cur <= m_old.rlim_max) &&
           setrlimit(RLIMIT_AS, &limit) == 0;
#else
    Q_UNUSED(extraBytes);
#endif
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    if (m_ok)
        setrlimit(RLIMIT_AS, &m_old);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process; the previous handler is kept for the destructor.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // Runs even when ok() is false, since the signal handler was replaced in every case.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
#endif

} // namespace TestFiles
