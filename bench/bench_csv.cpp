// CSV import and export of a large Table: the time each takes and the peak memory of the import, which
// holds the file, the records read, the plan and the Table's new rows. It prints figures and never fails
// on a time.
//
//   bench_csv [rows (100000)]
//
// The rows are realistic records (names, addresses, notes, a few letters outside ASCII); the import goes
// into an empty Table, as File, Import CSV does into a new Table. The files live in a temporary folder.

#include "BenchRecords.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/CsvWriter.h"
#include "table/FormFile.h"
#include "table/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

bool writeFormFile(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    RealisticRecords records(7);
    std::vector<char> record(size_t(DetailRecord::kLength));
    for (int r = 0; r <= rows; ++r) {
        records.record(r, record.data());
        if (file.write(record.data(), qint64(record.size())) != qint64(record.size()))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir(QStringLiteral("/tmp/bench_csv-XXXXXX"));
    const QString form = dir.filePath(QStringLiteral("table.fdb"));
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    if (!writeFormFile(form, rows)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(form));
        return 1;
    }

    {
        Table table;
        if (!FormFile::readTableFile(table, form).ok())
            return 1;
        QElapsedTimer timer;
        timer.start();
        if (!CsvWriter::writeFile(table, csv).ok)
            return 1;
        std::printf("export of %d rows: %.3f s, %.1f MB of CSV\n", rows, secondsSince(timer),
                    double(QFileInfo(csv).size()) / (1 << 20));
    }

    const double before = currentMB();
    const bool reset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    Table table;
    table.clear();
    {
        QByteArray bytes;
        CsvReader::Result read = CsvReader::load(csv, &bytes);
        const CsvImport::Plan plan =
            read.ok() ? CsvImport::plan(table, bytes, CsvReader::Options(), &read) : CsvImport::Plan();
        if (!read.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(read.error));
            return 1;
        }
        bytes = QByteArray();
        table.replace(CsvImport::resultRows(table, plan, CsvImport::Existing::Overwrite, true));
    }
    const double seconds = secondsSince(timer);
    std::printf("import of %d rows: %.3f s, peak %.1f MB above the %.1f MB before%s, the Table then %.1f MB\n", rows,
                seconds, peakMB() - before, before, reset ? "" : " (peak of the whole run)", currentMB() - before);

    // The whole of the command line's import (the read and plan above, then the form file written safely
    // and synced) against the goal's reference: Python's csv module reading the file, plus a raw write and
    // fsync of as many bytes as the form file holds.
    timer.start();
    if (!FormFile::writeTableFile(table, dir.filePath(QStringLiteral("imported.fdb"))).ok)
        return 1;
    const double importWhole = seconds + secondsSince(timer);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        timer.start();
        const int status = QProcess::execute(
            python, {QStringLiteral("-c"),
                     QStringLiteral("import csv, sys\nwith open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                    "    for record in csv.reader(f): pass\n"),
                     csv});
        const double pythonRead = secondsSince(timer);
        const QByteArray record(FormFile::kRecordLength, ' ');
        QFile raw(dir.filePath(QStringLiteral("raw.fdb")));
        timer.start();
        if (status != 0 || !raw.open(QIODevice::WriteOnly))
            return 1;
        for (int r = 0; r <= rows; ++r)
            raw.write(record);
        raw.flush();
        ::fsync(raw.handle());
        const double rawWrite = secondsSince(timer);
        std::printf("import with its safe write: %.3f s; Python's csv reading it %.3f s + raw write and fsync "
                    "%.3f s = %.3f s; ratio %.2f (goal at most 1.5)\n",
                    importWhole, pythonRead, rawWrite, pythonRead + rawWrite, importWhole / (pythonRead + rawWrite));
    }
    return table.rows() == rows + 2 ? 0 : 1;
}
