// What the form-file benchmarks share: records to fill a large file with, and the process's memory as
// the system counts it. Header only, so each benchmark stays one source file.
#pragma once

#include "table/DetailRecord.h"
#include "table/Table.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <random>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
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
            const char *headings[] = {"Code", "Name", "Address", "Town", "Postcode", "Phone", "Email", "Born",
                                      "Joined", "Group", "Notes", "Contact", "Mobile", "Fax", "Web", "Status"};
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
        case 1: return pick(8, 30);    // name
        case 2: return pick(12, 45);   // address
        case 10: return pick(0, 99) < 5 ? pick(150, 255) : pick(0, 80); // notes
        default: return pick(3, 24);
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

} // namespace
