// Opening and saving a large form file through the program's own reader and writer, beside the floor of
// raw reads and raw writes of the same bytes. It prints figures and never fails on a time.
//
//   bench_formfile [records (100000)] [runs (3)]
//
// Its files live in a temporary folder under /tmp and are removed at the end.

#include "BenchRecords.h"
#include "table/CodePage.h"
#include "table/DetailRecord.h"
#include "table/FormFile.h"
#include "table/Table.h"
#include "ui/main/TableModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

constexpr int kRecord = DetailRecord::kLength;
constexpr int kChunkRecords = 272;

struct Figure {
    double seconds = 1e9;
    double peak = 0;
};

void report(const char *name, const Figure &f, double megabytes, double floorSeconds)
{
    std::printf("  %-34s %7.3f s  %8.1f MB/s", name, f.seconds, megabytes / f.seconds);
    if (floorSeconds > 0)
        std::printf("  %5.2fx floor", f.seconds / floorSeconds);
    if (f.peak > 0)
        std::printf("  peak %6.1f MB", f.peak);
    std::printf("\n");
}

// Runs `step` once, with the peak memory of that step alone where the system can tell it.
Figure measure(const std::function<void()> &prepare, const std::function<void()> &step)
{
    prepare();
    const bool reset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    step();
    Figure figure;
    figure.seconds = double(timer.nsecsElapsed()) / 1e9;
    figure.peak = reset ? peakMB() : 0;
    return figure;
}

Figure faster(const Figure &a, const Figure &b)
{
    return a.seconds <= b.seconds ? a : b;
}

// The floor for opening: the bytes read into one reused buffer and nothing else.
qint64 rawReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    std::unique_ptr<char[]> chunk(new char[size_t(kChunkRecords) * kRecord]);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(chunk.get(), qint64(kChunkRecords) * kRecord);
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

// A lean loader as the yardstick for opening: 1 MB reads into a reused buffer, spaces trimmed on the
// bytes, each field decoded through the 256-entry table into a string of its final length.
std::vector<Table::Row> leanLoad(const QString &path)
{
    std::vector<Table::Row> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return rows;
    rows.reserve(size_t(file.size() / kRecord) + 1);
    std::unique_ptr<char[]> chunk(new char[size_t(kChunkRecords) * kRecord]);
    for (;;) {
        const qint64 n = file.read(chunk.get(), qint64(kChunkRecords) * kRecord);
        if (n <= 0)
            break;
        for (qint64 r = 0; r + kRecord <= n; r += kRecord) {
            rows.emplace_back();
            for (int c = 0; c < Table::kColumns; ++c) {
                const char *field = chunk.get() + r + DetailRecord::fieldOffset(c);
                int first = 0, last = DetailRecord::fieldWidth(c);
                while (last > 0 && field[last - 1] == ' ')
                    --last;
                while (first < last && field[first] == ' ')
                    ++first;
                if (last > first) {
                    QString text(last - first, Qt::Uninitialized);
                    CodePage::decodeInto(field + first, last - first, text.data());
                    rows.back()[size_t(c)] = std::move(text);
                }
            }
        }
    }
    rows.emplace_back();
    return rows;
}

double wholeRunPeakMB()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
#else
    return peakMB();
#endif
}

// What the system charges for memory a program has not touched before: one write to every 4 KB page of
// `megabytes` of new memory.
double freshPagesSeconds(double megabytes)
{
    const size_t size = size_t(megabytes * 1e6);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<char[]> block(new char[size]);
    for (size_t at = 0; at < size; at += 4096)
        block[at] = char(at >> 12);
    long sum = 0; // read back, so that the writes cannot be left out
    for (size_t at = 0; at < size; at += 4096)
        sum += block[at];
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return sum == -1 ? 0 : seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int dataRecords = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int records = dataRecords + 1; // and the heading record
    const double megabytes = double(records) * kRecord / 1e6;

    QTemporaryDir dir(QStringLiteral("/tmp/quill-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder under /tmp\n");
        return 1;
    }
    const QString source = dir.filePath(QStringLiteral("source.fdb"));
    const QString floorCopy = dir.filePath(QStringLiteral("floor.fdb"));
    const QString saved = dir.filePath(QStringLiteral("saved.fdb"));

    std::printf("%d data records + heading = %.1f MB, best of %d runs, Qt %s, %d cores\n", dataRecords, megabytes, runs,
                qVersion(), QThread::idealThreadCount());
    const double startMB = currentMB();
    std::printf("memory at start: %.1f MB resident\n", startMB);

    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(source));
            return 1;
        }
        RealisticRecords generator(12345);
        std::unique_ptr<char[]> chunk(new char[size_t(kChunkRecords) * kRecord]);
        for (int first = 0; first < records; first += kChunkRecords) {
            const int n = std::min(kChunkRecords, records - first);
            for (int i = 0; i < n; ++i)
                generator.record(first + i, chunk.get() + size_t(i) * kRecord);
            file.write(chunk.get(), qint64(n) * kRecord);
        }
    }

    // Opening: the floor, the lean loader and the program's reader, in turn so that each sees the
    // same load from the rest of the machine. The grid's model is attached as in the program.
    Table table;
    table.initialise();
    TableModel model(table);
    Figure rawRead, lean, open;
    FormFile::ReadResult readResult;
    std::vector<Table::Row> leanRows;
    double heldMB = 0;
    // Each loader starts as in a program that has just started: nothing else held, and the memory
    // freed by the previous run handed back to the system, so that none of them finds its pages already
    // there (fresh pages, not decoding, are most of the cost).
    const auto fresh = [&] {
        table.clear();
        std::vector<Table::Row>().swap(leanRows);
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    };
    for (int i = 0; i < runs; ++i) {
        const Figure r = measure(fresh, [&] { rawReadAll(source); });
        const Figure l = measure(fresh, [&] { leanRows = leanLoad(source); });
        const Figure o = measure(fresh, [&] { readResult = FormFile::readTableFile(table, source); });
        rawRead = faster(rawRead, r);
        lean = faster(lean, l);
        open = faster(open, o);
        heldMB = currentMB();
    }
    if (!readResult.ok() || table.rows() != records + 1) {
        std::fprintf(stderr, "the file did not load: %s\n", qPrintable(readResult.error));
        return 1;
    }

    // Saving: the floor and the program's writer, in turn, each replacing its own file of the same size.
    Figure rawWriteFigure, save;
    FormFile::WriteResult writeResult;
    for (int i = 0; i < runs; ++i) {
        rawWriteFigure.seconds = std::min(rawWriteFigure.seconds, rawWrite(source, floorCopy));
        const Figure s = measure([] {}, [&] { writeResult = FormFile::writeTableFile(table, saved); });
        save = faster(save, s);
    }
    if (!writeResult.ok || rawWriteFigure.seconds < 0) {
        std::fprintf(stderr, "the file was not saved: %s\n", qPrintable(writeResult.error));
        return 1;
    }
    const bool identical = sameBytes(source, saved);

    // The part of opening that is the system's: memory the size of the Table, touched for the first time.
    fresh();
    const double tableMB = heldMB - startMB;
    const double freshSeconds = freshPagesSeconds(tableMB);

    std::printf("open\n");
    report("raw read, 1 MB reused buffer", rawRead, megabytes, 0);
    report("lean loader", lean, megabytes, rawRead.seconds);
    report("ReadTableFile (Table + model)", open, megabytes, rawRead.seconds);
    std::printf("  ReadTableFile / lean loader: %.2fx\n", open.seconds / lean.seconds);
    std::printf("  resident with the Table loaded: %.1f MB\n", heldMB);
    std::printf("  touching as much fresh memory (%.0f MB) alone takes %.3f s here\n", tableMB, freshSeconds);
    std::printf("save (each replaces a file of the same size)\n");
    report("raw write + fsync", rawWriteFigure, megabytes, 0);
    report("WriteTableFile (safe, fsync)", save, megabytes, rawWriteFigure.seconds);
    std::printf("saved file %s the opened one\n", identical ? "is byte-for-byte" : "DIFFERS from");
    std::printf("peak memory of the whole run: %.1f MB\n", wholeRunPeakMB());
    return identical ? 0 : 1;
}
