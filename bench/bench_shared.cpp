// A shared table of 100,000 rows (or as many as the first argument says) on a private PostgreSQL server,
// reached through its Unix socket: opening it (time and memory), a command's round trip, Import's rate, and
// how long another connection takes to see a change. The server waits for the disk at each commit, as a
// real one does. Prints the figures; never fails on a time.
// QUILL_BENCH_LOCATION=postgresql://... measures on a server of one's own instead.
#include "document/DocumentService.h"
#include "shared/SharedTable.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The number of data rows filled into the shared table. main replaces it with the first argument,
// raised to at least 1, so a text that is not a number (read as 0) gives one row.
int dataRows = 100000;
// Each timed command is repeated this many times and its median printed. The window's Over Write
// loop also walks this many consecutive rows.
constexpr int kRuns = 50;

// The resident and peak memory of this process in MB, from /proc (0 where there is none).
double memoryMb(const char *field)
{
    // Lines of /proc/self/status read like "VmHWM:  20480 kB". The field name includes its colon,
    // the first word after it is parsed, and dividing by 1024 turns kB into MB: 20480 gives 20.0.
    // A missing file or field gives 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Takes a copy, so the caller's samples keep their order. For an even count it returns the upper
// of the two middle values: 50 samples give index 25.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Code "B<n>", then every column up to kLastColumn a text naming the tag, the column and n;
// benchRow(3, "new") gives "B3" and "new detail 1 of row 3". Callers that overwrite put the row's
// own code in cell 0, so only details change.
Table::Row benchRow(int n, const QString &tag)
{
    Table::Row row;
    row[0] = QStringLiteral("B%1").arg(n);
    for (int col = 1; col <= Table::kLastColumn; ++col)
        row[size_t(col)] = QStringLiteral("%1 detail %2 of row %3").arg(tag).arg(col).arg(n);
    return row;
}

// Fills the table's rows with plain SQL: the measure is of reading them, not of adding them one by one.
bool fill(const SharedLocation &location, int rows)
{
    // A connection named "fill", so Qt's default connection is left alone. It is built from the
    // location's parts, with the port set only when it is positive.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fill"));
    db.setHostName(location.host());
    if (location.port() > 0)
        db.setPort(location.port());
    db.setUserName(location.user());
    db.setDatabaseName(location.database());
    if (!db.open())
        return false;
    // The column names d1, d2... and their matching SQL expressions let one INSERT ... SELECT over
    // generate_series make every row on the server.
    QStringList details;
    QStringList values;
    for (int col = 1; col <= Table::kLastColumn; ++col) {
        details << QStringLiteral("d%1").arg(col);
        values << QStringLiteral("'detail %1 of row ' || g").arg(col);
    }
    QSqlQuery query(db);
    // The three-argument arg fills %1 to %3 and the next arg fills %4. The code and code_key are
    // both 'R'||g, version 1, position g. ANALYZE gives the planner statistics before the reads
    // being timed. The && chain stops at the first failing statement, whose error is then printed.
    const bool ok =
        query.exec(QStringLiteral("INSERT INTO %1 (code, code_key, %2, version, position, changed) SELECT 'R' || g, "
                                  "'R' || g, %3, 1, g, 1 FROM generate_series(1, %4) AS g")
                       .arg(location.table(), details.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
                       .arg(rows)) &&
        query.exec(QStringLiteral("UPDATE %1_headings SET counter = 1").arg(location.table())) &&
        query.exec(QStringLiteral("ANALYZE %1").arg(location.table()));
    if (!ok)
        std::printf("filling failed: %s\n", qPrintable(query.lastError().text()));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets how many rows fill() makes.
    if (argc > 1)
        dataRows = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());

    // A private server is started only when QUILL_BENCH_LOCATION is empty, and its table is named
    // "bench". The Save As copy below relies on "table=bench" appearing in this text. A failure
    // prints why and returns 0, like every other failure here.
    PostgresServer server;
    QString text = qEnvironmentVariable("QUILL_BENCH_LOCATION");
    if (text.isEmpty()) {
        QString why;
        if (!server.start(&why, true)) {
            std::printf("No PostgreSQL server can start here: %s\n", qPrintable(why));
            return 0;
        }
        text = server.location(QStringLiteral("bench"));
    }
    QString error;
    const SharedLocation location = SharedLocation::parse(text, &error);
    {
        // This SharedTable is destroyed at the end of the block, before any figure is taken.
        SharedTable creator;
        if (!creator.open(location, &error) || !fill(location, dataRows)) {
            std::printf("The table could not be made: %s\n", qPrintable(error));
            return 0;
        }
    }

    // The same table as a window shows it: a document service on it, each command through the document, the
    // Table following the server.
    {
        ScriptedPrompts prompts;
        // Resident memory is taken before the document opens, so the printed difference is what
        // the open added. VmHWM is the peak of the whole process since it started.
        const double documentBefore = memoryMb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        DocumentService service(prompts);
        const DocumentService::OpenResult opened = service.open(text);
        const double documentMs = double(clock.nsecsElapsed()) / 1e6;
        if (!opened.ok()) {
            std::printf("document open failed: %s\n", qPrintable(opened.sharedError));
            return 0;
        }
        std::printf("open %d rows as a window's Table: %.0f ms (goal under 2000 ms), memory %.1f MB more, "
                    "peak %.1f MB (goal under 100 MB)\n",
                    service.document().table().dataRowCount(), documentMs, memoryMb("VmRSS:") - documentBefore,
                    memoryMb("VmHWM:"));
        std::vector<double> commands;
        for (int run = 0; run < kRuns; ++run) {
            // A third of the way down plus run, so each run writes a different row. Copying that
            // row's code into cell 0 makes writeRow an overwrite, not an add.
            const int row = service.document().table().dataRowCount() / 3 + run;
            Table::Row changed = benchRow(run, QStringLiteral("window"));
            changed[0] = service.document().table().cell(row, 0);
            clock.restart();
            service.writeRow(row, changed);
            commands.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("a window's Over Write, sent and shown (median of %d, goal under 20 ms): %.2f ms\n", kRuns,
                    median(commands));
        // Import CSV overwriting many rows: one command, the rows checked and written in a few statements.
        {
            // At most the first 10,000 data rows, each keeping its code, are passed to writeRows
            // as one command titled "Import CSV".
            std::vector<Document::RowWrite> overwrites;
            const Table &shown = service.document().table();
            for (int row = 1; row <= std::min(10000, shown.dataRowCount()); ++row) {
                Table::Row changed = benchRow(row, QStringLiteral("imported"));
                changed[0] = shown.cell(row, 0);
                overwrites.emplace_back(row, changed);
            }
            const size_t count = overwrites.size();
            clock.restart();
            const bool imported = service.document().writeRows(std::move(overwrites), {}, QStringLiteral("Import CSV"));
            std::printf("a window's Import CSV overwriting %zu rows: %.0f ms (%s)\n", count,
                        double(clock.nsecsElapsed()) / 1e6, imported ? "done" : "refused");
        }
        // The whole Table copied into a new shared table (Save As Shared Table).
        clock.restart();
        // QString(text) is a copy, because replace changes the string it is called on; text itself
        // stays as it was.
        const QString copy = QString(text).replace(QStringLiteral("table=bench"), QStringLiteral("table=bench_copy"));
        const DocumentService::SaveResult saved = service.saveAsShared(copy);
        std::printf("Save As Shared Table of %d rows: %.0f ms (%s)\n", service.document().table().dataRowCount(),
                    double(clock.nsecsElapsed()) / 1e6, saved.ok() ? "done" : qPrintable(saved.write.error));
    }

    // The rest works on SharedTable directly, without a document or a Table over it.
    const double before = memoryMb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    SharedTable table;
    if (!table.open(location, &error)) {
        std::printf("open failed: %s\n", qPrintable(error));
        return 0;
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("open %d rows over the Unix socket: %.0f ms (goal under 2000 ms), memory %.1f MB more, "
                "peak %.1f MB (goal under 100 MB)\n",
                table.rowCount(), openMs, memoryMb("VmRSS:") - before, memoryMb("VmHWM:"));

    std::vector<double> overwrite, add, remove;
    for (int run = 0; run < kRuns; ++run) {
        // Each run adds "B<run>" and then deletes that code with version 1, so the row count is
        // back where it was. fetchChanges at the end of the run refreshes the middle row's version
        // before the next overwrite reads it.
        const int index = table.rowCount() / 2;
        const SharedRow row = table.row(index);
        clock.restart();
        Table::Row changed = benchRow(run, QStringLiteral("changed"));
        changed[0] = row.cells[0];
        const SharedResult written = table.overwriteRow(row.cells[0], row.version, changed);
        overwrite.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const SharedResult added = table.addRow(benchRow(run, QStringLiteral("new")));
        add.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const SharedResult deleted = table.deleteRow(QStringLiteral("B%1").arg(run), 1);
        remove.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Any failed command prints the three messages run together and ends the program.
        if (!written.ok() || !added.ok() || !deleted.ok()) {
            std::printf("a command failed: %s\n", qPrintable(written.message + added.message + deleted.message));
            return 0;
        }
        table.fetchChanges();
    }
    std::printf("round trip (median of %d, goal under 20 ms): overwrite %.2f ms, add %.2f ms, delete %.2f ms\n", kRuns,
                median(overwrite), median(add), median(remove));

    // Codes B1000000 to B1001999, so none meets the B<run> codes used above.
    std::vector<SharedTable::ImportRow> batch;
    for (int n = 0; n < 2000; ++n)
        batch.push_back({benchRow(1000000 + n, QStringLiteral("import")), 0});
    clock.restart();
    const SharedResult imported = table.importRows(batch);
    const double importMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("import of %zu new rows in one command: %.0f ms (%s)\n", batch.size(), importMs,
                imported.ok() ? "done" : qPrintable(imported.message));

    // Another connection, waiting only for the server's notice (its own check runs far less often).
    SharedTable reader;
    // The reader's own check runs only every 60000 ms, so within a run only the server's notice
    // can wake it. fetchChanges first brings the writer's rows up to date.
    reader.open(location, &error);
    reader.setHeartbeatInterval(60000);
    table.fetchChanges();
    std::vector<double> seen;
    for (int run = 0; run < 20; ++run) {
        const SharedRow row = table.row(run);
        // The loop quits on changesArrived, or after 5000 ms if no notice comes, so a lost notice
        // shows as about 5000 ms instead of a hang. The clock starts before the overwrite, so the
        // figure includes its round trip.
        QEventLoop loop;
        QObject::connect(&reader, &SharedTable::changesArrived, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        clock.restart();
        Table::Row changed = benchRow(run, QStringLiteral("seen"));
        changed[0] = row.cells[0];
        table.overwriteRow(row.cells[0], row.version, changed);
        loop.exec();
        seen.push_back(double(clock.nsecsElapsed()) / 1e6);
        table.fetchChanges();
    }
    // seen always holds 20 samples here, so max_element has a value to point at.
    std::printf("another connection sees a change (median of %zu, goal within 1000 ms): %.1f ms, slowest %.1f ms\n",
                seen.size(), median(seen), *std::max_element(seen.begin(), seen.end()));
    return 0;
}
