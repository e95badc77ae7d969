// Large tables from end to end: opening, the memory it takes, saving, editing and the window's event loop
// while a long read or write runs on a worker thread. It prints figures and never fails on a time.
//
//   bench_large [scale (1)] [opens (3)] [tables (abc)]
//
// The tables: (a) 100,000 realistic rows (385 MB), (b) 280,000 rows with every field full (1.08 GB),
// (c) 1,000,000 realistic rows (3.85 GB); `scale` multiplies the row counts (0.05 for a quick run). Each
// open is timed, and its peak memory taken, in a fresh process of this program (run with "--open"), so
// one table's peak does not hide another's; that open runs `opens` times. `tables` picks some of the three
// (e.g. "b"). The files live in a temporary folder under /tmp and are removed at the end.

#include "BenchRecords.h"
#include "document/BackgroundWork.h"
#include "document/Document.h"
#include "table/FormFile.h"
#include "table/RowStore.h"
#include "table/Table.h"
#include "table/TableFind.h"
#include "ui/main/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int kRecord = DetailRecord::kLength;
constexpr qint64 kChunk = qint64(272) * kRecord; // about 1 MB

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The floor for opening: the file read into one reused buffer and nothing else.
double rawRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    std::unique_ptr<char[]> chunk(new char[size_t(kChunk)]);
    QElapsedTimer timer;
    timer.start();
    while (file.read(chunk.get(), kChunk) > 0) {
    }
    return secondsSince(timer);
}

void syncAll()
{
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

template <typename Generator> bool writeFile(const QString &path, int records, Generator &generator)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int chunkRecords = int(kChunk / kRecord);
    std::unique_ptr<char[]> chunk(new char[size_t(kChunk)]);
    for (int first = 0; first < records; first += chunkRecords) {
        const int n = std::min(chunkRecords, records - first);
        for (int i = 0; i < n; ++i)
            generator.record(first + i, chunk.get() + size_t(i) * kRecord);
        if (file.write(chunk.get(), qint64(n) * kRecord) != qint64(n) * kRecord)
            return false;
    }
    // On the disk before anything is timed, so no write or save pays for writing this file back.
#ifdef Q_OS_UNIX
    return file.flush() && ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

// The child: opens the file as the program does (FormFile::readRecords, then Table::replace), with the
// window's grid shown over the Table when `window`, and prints the time, the rows and the peak memory of
// the whole process.
int openInChild(int argc, char **argv, const QString &path, bool window)
{
    std::unique_ptr<QCoreApplication> app;
    if (window) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    Table table;
    table.initialise();
    std::unique_ptr<TableModel> model;
    std::unique_ptr<QTableView> view;
    if (window) {
        model = std::make_unique<TableModel>(table);
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    const double before = currentMB();
    QElapsedTimer timer;
    timer.start();
    RowStore rows;
    const FormFile::ReadResult result = FormFile::readRecords(path, rows);
    if (result.ok())
        table.replace(std::move(rows));
    const double seconds = secondsSince(timer);
    if (window) { // the grid takes the new rows and paints them
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::printf("%s %.4f %d %.1f %.1f %.1f\n", result.ok() ? "ok" : "failed", seconds, table.rows(), peakMB(),
                currentMB(), before);
    return result.ok() ? 0 : 1;
}

struct ChildOpen {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
    double heldMB = 0;
    double startMB = 0;
};

ChildOpen openInFreshProcess(const QString &path, bool window)
{
    QProcess child;
    QStringList arguments{QStringLiteral("--open"), path};
    if (window)
        arguments << QStringLiteral("--window");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildOpen figures;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return figures;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() < 6)
        return figures;
    figures.ok = words[0] == "ok";
    figures.seconds = words[1].toDouble();
    // The system counts in KiB; the figures are in MB of 10^6 bytes, as the file's size is.
    constexpr double kMBPerMiB = 1.048576;
    figures.peakMB = words[3].toDouble() * kMBPerMiB;
    figures.heldMB = words[4].toDouble() * kMBPerMiB;
    figures.startMB = words[5].toDouble() * kMBPerMiB;
    return figures;
}

// The longest time the event loop went without running, measured by a 10 ms timer while `work` runs.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stopMs()
    {
        // Let a tick that is due come, so the time after the work's end counts too.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct TableKind {
    const char *name;
    int dataRows;
    bool full;
    bool window;    // (a): the peak with the grid shown too
    bool edits;     // (c): add, overwrite and delete through Document, undone before the save
    bool loopWatch; // (b): open and save on a worker thread, the event loop watched
};

void benchTable(const TableKind &kind, const QString &folder, int runs)
{
    const int records = kind.dataRows + 1; // and the heading record
    const double fileMB = double(records) * kRecord / 1e6;
    const QString source = folder + QStringLiteral("/source.fdb");
    const QString floorCopy = folder + QStringLiteral("/floor.fdb");
    const QString saved = folder + QStringLiteral("/saved.fdb");
    std::printf("\n%s: %d rows, %.0f MB\n", kind.name, kind.dataRows, fileMB);
    std::fflush(stdout);

    bool written;
    if (kind.full) {
        FullRecords generator(4242);
        written = writeFile(source, records, generator);
    } else {
        RealisticRecords generator(12345);
        written = writeFile(source, records, generator);
    }
    if (!written) {
        std::printf("  could not write %s\n", qPrintable(source));
        return;
    }

    rawRead(source); // warm-up: the page cache holds the file from now on
    const double readFloor = std::min(rawRead(source), rawRead(source));
    std::printf("  raw read, 1 MB reused buffer      %7.3f s\n", readFloor);
    // The first open after the file was written, then the best and the median of the runs: on a virtual
    // machine the first process to touch a gigabyte of memory may wait for the host to hand it out.
    std::vector<ChildOpen> opens;
    for (int run = 0; run < runs; ++run) {
        opens.push_back(openInFreshProcess(source, false));
        if (!opens.back().ok) {
            std::printf("  the file did not open\n");
            return;
        }
    }
    const ChildOpen first = opens.front();
    std::sort(opens.begin(), opens.end(), [](const ChildOpen &a, const ChildOpen &b) { return a.seconds < b.seconds; });
    const ChildOpen open = opens.front();
    const double median = opens[opens.size() / 2].seconds;
    std::printf("  open (readRecords + replace)      %7.3f s  %5.1fx the raw read (median %.3f s, first %.3f s)\n",
                open.seconds, open.seconds / readFloor, median, first.seconds);
    std::printf("  peak memory of that process       %7.1f MB  (%.2fx the file; %.1f MB before opening, %.1f MB "
                "held after)\n",
                open.peakMB, open.peakMB / fileMB, open.startMB, open.heldMB);
    if (kind.window) {
        const ChildOpen whole = openInFreshProcess(source, true);
        std::printf("  peak of the whole program (grid)  %7.1f MB  (open %.3f s)\n", whole.peakMB, whole.seconds);
    }
    std::fflush(stdout);

    // This process opens it too, for the save (and the edits).
    Document document;
    Table &table = document.table();
    LoopWatch watch;
    double openGapMs = 0;
    if (kind.loopWatch) {
        RowStore rows;
        FormFile::ReadResult result;
        watch.start();
        runInBackground([&] { result = FormFile::readRecords(source, rows); });
        if (result.ok())
            table.replace(std::move(rows));
        openGapMs = watch.stopMs();
    } else {
        document.open(source);
    }
    if (table.rows() != records + 1) {
        std::printf("  the file did not open here\n");
        return;
    }

    if (kind.edits) {
        Table::Row row;
        row[0] = QStringLiteral("NEW1");
        row[1] = QStringLiteral("Added by the benchmark");
        QElapsedTimer timer;
        timer.start();
        const bool added = document.addRow(row);
        const double addS = secondsSince(timer);
        timer.restart();
        row[0] = QStringLiteral("OVER1");
        const bool overwritten = document.overwriteRow(kind.dataRows / 2, row);
        const double overwriteS = secondsSince(timer);
        timer.restart();
        const bool deleted = document.deleteRow(kind.dataRows / 3);
        const double deleteS = secondsSince(timer);
        timer.restart();
        for (int i = 0; i < 3; ++i)
            document.undoStack().undo();
        const double undoS = secondsSince(timer);
        std::printf("  add %.4f s, overwrite %.4f s, delete %.4f s, three undos %.4f s%s\n", addS, overwriteS, deleteS,
                    undoS, added && overwritten && deleted ? "" : "  (a command was refused)");

        // Search by code for the last row's code (as the Search dialog hands it over, in upper case), and
        // Find for a text in no cell.
        const QString lastCode = table.cell(table.rows() - 2, 0).toUpper();
        timer.restart();
        const int found = TableFind::findCode(table, lastCode, 1);
        const double searchS = secondsSince(timer);
        timer.restart();
        const bool anyCell = TableFind(FindOptions{QStringLiteral("Smithson"), false, false, -1})
                                 .findNext(table, 0, Table::kLastColumn)
                                 .found();
        const double findS = secondsSince(timer);
        std::printf("  search by code finding the last row %.4f s%s; find in every cell %.4f s%s\n", searchS,
                    found == table.rows() - 2 ? "" : " (WRONG ROW)", findS, anyCell ? " (unexpected match)" : "");
    }

    // The raw write and the save in turn, `runs` times: the disk's speed varies from one write to the next.
    double writeFloor = 1e9;
    double saveS = 1e9;
    double saveGapMs = 0;
    FormFile::WriteResult saveResult;
    for (int run = 0; run < runs; ++run) {
        // Each writes a new file, the earlier one removed first: freeing a gigabyte of the page cache and
        // filling it again costs far less on a virtual machine than the pages a replaced file keeps until
        // the end, so both are measured the same way.
        // The disk is synced before each: a removed gigabyte is given back to the disk (discarded) when the
        // next sync comes, which would otherwise land on the clock of whichever write synced first.
        QFile::remove(floorCopy);
        syncAll();
        writeFloor = std::min(writeFloor, rawWrite(source, floorCopy));
        QFile::remove(saved);
        syncAll();
        QElapsedTimer timer;
        timer.start();
        if (kind.loopWatch) {
            watch.start();
            runInBackground([&] { saveResult = FormFile::writeTableFile(table, saved); });
            saveGapMs = std::max(saveGapMs, watch.stopMs());
        } else {
            saveResult = FormFile::writeTableFile(table, saved);
        }
        saveS = std::min(saveS, secondsSince(timer));
    }
    // The writer's own share: the records made and handed to a device that only takes them.
    double encodeS = -1;
    {
        QFile sink(QStringLiteral("/dev/null"));
        if (sink.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            QElapsedTimer timer;
            timer.start();
            if (FormFile::writeRecords(table, sink))
                encodeS = secondsSince(timer);
        }
    }
    const bool identical = saveResult.ok && sameBytes(source, saved);
    std::printf("  raw write + fsync (best)          %7.3f s\n", writeFloor);
    std::printf("  save (writeTableFile, best)       %7.3f s  %5.2fx the raw write\n", saveS, saveS / writeFloor);
    if (encodeS >= 0)
        std::printf("  of which making the records       %7.3f s  (written to /dev/null)\n", encodeS);
    std::printf("  saved file %s the opened one%s\n", identical ? "is byte-for-byte" : "DIFFERS from",
                kind.edits ? " (after the edits were undone)" : "");
    if (kind.loopWatch)
        std::printf("  longest event-loop gap: open %.1f ms, save %.1f ms (10 ms timer)\n", openGapMs, saveGapMs);
    std::fflush(stdout);
    QFile::remove(floorCopy);
    QFile::remove(saved);
    QFile::remove(source);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--open") == 0)
        return openInChild(argc, argv, QString::fromLocal8Bit(argv[2]),
                           argc >= 4 && std::strcmp(argv[3], "--window") == 0);

    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? std::max(0.0001, std::atof(argv[1])) : 1.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QByteArray tables = argc > 3 ? QByteArray(argv[3]) : QByteArray("abc");
    QTemporaryDir dir(QStringLiteral("/tmp/quill-large-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder under /tmp\n");
        return 1;
    }
    const auto rows = [scale](int n) { return std::max(1, int(n * scale)); };
    const TableKind kinds[] = {
        {"(a) realistic rows", rows(100000), false, true, false, false},
        {"(b) every field full", rows(280000), true, false, false, true},
        {"(c) realistic rows", rows(1000000), false, false, true, false},
    };
    std::printf("Large tables (scale %g), Qt %s\n", scale, qVersion());
    for (const TableKind &kind : kinds) {
        if (tables.contains(kind.name[1]))
            benchTable(kind, dir.path(), runs);
    }
    return 0;
}
