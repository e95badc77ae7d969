#include "support/TestFiles.h"

#include <QFile>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace TestFiles {

namespace {
QByteArray padded(const QByteArray &text, int width)
{
    QByteArray field = text.left(width);
    return field + QByteArray(width - field.size(), ' ');
}
} // namespace

QByteArray record(const QList<QByteArray> &cells, char end)
{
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

#ifdef Q_OS_UNIX
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
#endif

} // namespace TestFiles
