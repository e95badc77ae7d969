// What the form-file benchmarks share: records to fill a large file with, the process's memory as the
// system counts it, and the floor a save is compared with. Header only, so each benchmark stays one
// source file.
#pragma once

#include "table/DetailRecord.h"
#include "table/Table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Peak resident memory of the process in MB so far (since the last reset, where Linux allows one).
inline double peakMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
#else
    return 0;
#endif
}

// Lets the next peakMB() measure one step only (Linux: writing 5 to clear_refs resets VmHWM).
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

inline double currentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// Records as people fill them: a short code, a name, an address, a town, a phone number, notes of any
// length, several details left empty, now and then letters outside ASCII and one long note.
class RealisticRecords
{
public:
    explicit RealisticRecords(unsigned seed) : m_random(seed) {}

    void record(int index, char *out)
    {
        Table::Row row;
        if (index == 0) {
            const char *headings[] = {"Code",   "Name",  "Address", "Town",    "Postcode", "Phone", "Email", "Born",
                                      "Joined", "Group", "Notes",   "Contact", "Mobile",   "Fax",   "Web",   "Status"};
            for (int c = 0; c < Table::kColumns; ++c)
                row[size_t(c)] = QString::fromLatin1(headings[c]);
        } else {
            row[0] = QStringLiteral("P%1").arg(index, 6, 10, QLatin1Char('0'));
            for (int c = 1; c < Table::kColumns; ++c) {
                const int length = detailLength(c);
                row[size_t(c)] = text(length);
            }
        }
        DetailRecord::encodeRow(row, out);
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    int detailLength(int column)
    {
        if (pick(0, 99) < 25) // a quarter of the details are empty
            return 0;
        switch (column) {
        case 1:
            return pick(8, 30); // name
        case 2:
            return pick(12, 45); // address
        case 10:
            return pick(0, 99) < 5 ? pick(150, 255) : pick(0, 80); // notes
        default:
            return pick(3, 24);
        }
    }

    QString text(int length)
    {
        static const QString letters =
            QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,-'\u00e9\u00fc\u00df");
        QString t(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            t[i] = letters.at(pick(0, int(letters.size()) - 1));
        if (length > 0) { // no space at either end, so a round trip gives the same bytes
            if (t.front() == QLatin1Char(' '))
                t[0] = QLatin1Char('x');
            if (t.back() == QLatin1Char(' '))
                t[length - 1] = QLatin1Char('y');
        }
        return t;
    }

    std::mt19937 m_random;
};

// Records with every field full: a code of 20 characters and fifteen details of 255, the largest a
// form file's records get. Written straight as bytes, so a file of a gigabyte is made in seconds.
class FullRecords
{
public:
    explicit FullRecords(unsigned seed) : m_state(seed) {}

    void record(int index, char *out)
    {
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.,-'\xe9\xfc\xdf";
        constexpr unsigned kLetters = sizeof letters - 1;
        for (int i = 0; i < DetailRecord::kRecordEndOffset; ++i) {
            m_state = m_state * 1664525u + 1013904223u;
            out[i] = letters[(m_state >> 8) % kLetters];
        }
        // No space at either end of a field, so a round trip gives the same bytes; the code says which
        // record it is.
        for (int c = 0; c < DetailRecord::kFields; ++c) {
            char *field = out + DetailRecord::fieldOffset(c);
            const int width = DetailRecord::fieldWidth(c);
            if (field[0] == ' ')
                field[0] = 'x';
            if (field[width - 1] == ' ')
                field[width - 1] = 'y';
        }
        char code[DetailRecord::kCodeWidth + 1];
        std::snprintf(code, sizeof code, "F%019d", index);
        std::memcpy(out, code, DetailRecord::kCodeWidth);
        out[DetailRecord::kRecordEndOffset] = DetailRecord::kRecordEnd;
    }

private:
    unsigned m_state;
};

// The floor for saving: the bytes of `from`, taken from the page cache in 1 MB reads, written to `to`
// over its old content and forced to the disk. Opening (which frees the old file's blocks), writing,
// fsync and closing all count: a safe save pays the same for replacing the old file.
inline double rawWrite(const QString &from, const QString &to)
{
    constexpr qint64 kChunk = qint64(272) * DetailRecord::kLength; // about 1 MB, as the writer's runs
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    std::unique_ptr<char[]> chunk(new char[size_t(kChunk)]);
    QElapsedTimer timer;
    timer.start();
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    bool ok = true;
    for (;;) {
        const qint64 n = in.read(chunk.get(), kChunk);
        if (n <= 0)
            break;
        ok = ok && ::write(fd, chunk.get(), size_t(n)) == ssize_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
#else
    QFile out(to);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    for (;;) {
        const qint64 n = in.read(chunk.get(), kChunk);
        if (n <= 0)
            break;
        ok = ok && out.write(chunk.get(), n) == n;
    }
    out.close();
#endif
    return ok ? double(timer.nsecsElapsed()) / 1e9 : -1;
}

// Whether two files hold the same bytes (a save checked against the file it was opened from).
inline bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    }
    return true;
}

// A benchmark of the window runs without a display (as in CI) on Qt's offscreen platform, unless told
// otherwise.
inline void useOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace
