// Random sequences of commands on a form file, each run of the program killed with SIGKILL somewhere, and
// the next run's Restore checked against what the killed run's log says it had done: no completed change
// lost, none taken on the wrong row, and the file on the disk always one whole content that was written.
//
// Each sequence has its own seed. QUILL_CRASH_SEQUENCES sets how many sequences run in all (spread over
// the kinds of kill point, fewer on a long Table), QUILL_CRASH_SEED the first seed; a failure names its
// seed, and
//   QUILL_CRASH_SEED=<seed> QUILL_CRASH_SEQUENCES=1 tests_document tst_crashsafety killedAndRestored:<kind>
// runs it again (a kill after random commands lands where the timing puts it, so only nearly the same).
#include "support/TableRows.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>

#include <signal.h>
#include <unistd.h>

using Rows = TableRows::Rows;

namespace {

constexpr int kDefaultSequences = 300;

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Whether `rows` is one of `states`.
bool contains(const std::vector<Rows> &states, const Rows &rows)
{
    return std::find(states.begin(), states.end(), rows) != states.end();
}

// Whether a data row of `rows` is `row`.
bool hasRow(const Rows &rows, const Table::Row &row)
{
    return std::find(rows.begin() + (rows.empty() ? 0 : 1), rows.end(), row) != rows.end();
}

// The data rows of `rows` whose code is `code`.
std::vector<Table::Row> withCode(const Rows &rows, const QString &code)
{
    std::vector<Table::Row> found;
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r][0] == code)
            found.push_back(rows[r]);
    }
    return found;
}

// The kinds of fault the test tells apart, so a failure says what was lost and how.
enum Cause {
    Unknown,
    // A save had written the file when the program was killed, before its journal began anew: the next run
    // takes the old journal's changes again on a file that already holds them.
    SavedFileReplayed,
    // Another program changed the file after the journal began: the journal's changes are taken by row
    // number on rows that now hold something else.
    ChangedFileReplayed,
    // A save into the file itself (a file with a second name) was killed part-way: the file is half
    // overwritten, and its backup copy was an unnamed temporary file that went with the program.
    InPlaceBackupLost,
    kCauses
};

// One sequence: the runs of the child program, each killed at its stop, and the final recovery.
class Sequence
{
public:
    Sequence(const QString &dir, quint64 seed, const Rows &initial, bool secondName);

    // Runs the child with `stop` and kills it there (for "commands": once it finished `killAfter` of them);
    // false, with a fault, when it did something else.
    bool run(int run, const QString &stop, int killAfter);
    // Checks the log of every run against the files the runs found.
    void check();

    // The last run restored a Table without its trailing blank row: what follows would only repeat that.
    bool openedBrokenTable() const
    {
        const QByteArray log = TestFiles::readBytes(m_dir + QStringLiteral("/log"));
        const int shape = log.indexOf("\"shape\":\"", log.lastIndexOf("{\"run\""));
        return shape >= 0 && log.at(shape + 9) != '"';
    }
    const QStringList &faults(Cause cause) const { return m_faults[cause]; }
    bool restored = false;    // the final run restored changes
    bool fileChanged = false; // on a file another program had changed

private:
    QString formPath() const { return m_dir + QStringLiteral("/form.fdb"); }
    void checkRecovery(const QJsonObject &open, const QByteArray &file);
    void checkChangedFile(const Rows &fileRows, const Rows &result, int told, const QString &run);

    QString m_dir;
    quint64 m_seed;
    bool m_secondName;
    std::vector<QByteArray> m_fileBeforeRun;           // the form file as each run found it
    std::vector<QList<QByteArray>> m_backupsBeforeRun; // and the backups an unfinished save left beside it
    QStringList m_faults[kCauses];

    // The model, as the log is read: what the last killed run may have left (its last state, or that of the
    // command it was in), the file its journal began from, every state since then, and every content
    // written to the file.
    std::vector<Rows> m_ends;
    Rows m_base;
    std::vector<Rows> m_span;
    std::vector<Rows> m_written;
};

Sequence::Sequence(const QString &dir, quint64 seed, const Rows &initial, bool secondName)
    : m_dir(dir), m_seed(seed), m_secondName(secondName), m_ends{initial},
      m_base(initial), m_span{initial}, m_written{initial}
{
    TestFiles::writeBytes(formPath(), TableRows::fileBytes(initial));
    // A file with a second name (a hard link) is saved in place, after a backup copy, not by a rename.
    if (secondName)
        QVERIFY(::link(QFile::encodeName(formPath()).constData(),
                       QFile::encodeName(dir + QStringLiteral("/second-name.fdb")).constData()) == 0);
}

bool Sequence::run(int run, const QString &stop, int killAfter)
{
    m_fileBeforeRun.push_back(TestFiles::readBytes(formPath()));
    QList<QByteArray> backups;
    for (const QFileInfo &backup : QDir(m_dir).entryInfoList({QStringLiteral("form.fdb.backup-*")}, QDir::Files))
        backups.append(TestFiles::readBytes(backup.filePath()));
    m_backupsBeforeRun.push_back(backups);
    QProcess child;
    child.setProgram(QStringLiteral(SERVICE_CHILD));
    child.setArguments({m_dir, QString::number(m_seed), QString::number(run), stop});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    const auto fail = [&](const QString &what) {
        if (child.state() != QProcess::NotRunning) {
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished(30000);
        }
        if (!what.isEmpty())
            m_faults[Unknown] << QStringLiteral("run %1 (%2) %3").arg(run).arg(stop, what);
        return what.isEmpty();
    };
    if (!child.waitForStarted(30000))
        return fail(QStringLiteral("did not start"));
    int done = 0;
    for (;;) {
        while (child.canReadLine()) {
            QByteArray word = child.readLine().trimmed();
            word.truncate(word.indexOf(' '));
            done += word == "done" ? 1 : 0;
            if (word == "fault" || word == "prompt") // the line itself is in the log
                return fail(QString());
            if (word == "paused" || (stop == QLatin1String("commands") && done >= killAfter))
                return fail(QString()); // killed, with no chance to clean up, as a crash or `kill -9`
        }
        if (child.state() != QProcess::NotRunning && !child.waitForReadyRead(30000) &&
            child.state() != QProcess::NotRunning)
            return fail(QStringLiteral("hung"));
        if (child.state() == QProcess::NotRunning && !child.canReadLine()) {
            const bool ended = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            return fail(stop == QLatin1String("recover") && ended
                            ? QString()
                            : QStringLiteral("ended with %1").arg(child.exitCode()));
        }
    }
}

void Sequence::check()
{
    QFile logFile(m_dir + QStringLiteral("/log"));
    if (!logFile.open(QIODevice::ReadOnly)) {
        m_faults[Unknown] << QStringLiteral("no log");
        return;
    }
    int run = -1;
    for (const QByteArray &text : logFile.readAll().split('\n')) {
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        const Rows rows = TableRows::fromJson(line.value(QStringLiteral("rows")).toArray());
        const QString what = line.value(QStringLiteral("do")).toString();
        if (line.contains(QStringLiteral("run"))) {
            run = line.value(QStringLiteral("run")).toInt();
            // The file is always one whole content that was written: the first, a save's or another program's.
            // A save into the file itself that was killed part-way leaves the old content in a backup beside it.
            const auto whole = [&](const QByteArray &file) {
                return std::any_of(m_written.begin(), m_written.end(),
                                   [&](const Rows &written) { return TableRows::fileBytes(written) == file; });
            };
            const QByteArray &file = m_fileBeforeRun.at(size_t(run));
            const QList<QByteArray> &backups = m_backupsBeforeRun.at(size_t(run));
            if (!whole(file) && std::none_of(backups.begin(), backups.end(), whole))
                m_faults[m_secondName ? InPlaceBackupLost : Unknown]
                    << QStringLiteral("run %1 found a file that was never written (%2 bytes: %3)")
                           .arg(run)
                           .arg(file.size())
                           .arg(TableRows::codes(TableRows::fromFileBytes(file)));
        } else if (line.contains(QStringLiteral("open"))) {
            checkRecovery(line, m_fileBeforeRun.at(size_t(run)));
            m_base = TableRows::fromJson(line.value(QStringLiteral("file")).toArray());
            m_span = {m_base, rows};
            m_ends = {rows};
        } else if (line.contains(QStringLiteral("begin"))) {
            if (what == QLatin1String("save") || what == QLatin1String("other")) {
                m_written.push_back(rows);
            } else {
                m_ends = {m_ends.front(), rows}; // the command may be in the journal, or not yet
                m_span.push_back(rows);
            }
        } else if (line.contains(QStringLiteral("done"))) {
            m_ends = {rows};
            m_span.push_back(rows);
            if (line.value(QStringLiteral("saved")).toBool()) {
                m_base = rows;
                m_span = {rows};
            }
        } else if (line.contains(QStringLiteral("fault")) || line.contains(QStringLiteral("prompt"))) {
            m_faults[Unknown] << QStringLiteral("run %1: %2").arg(run).arg(QString::fromUtf8(text));
        }
    }
}

// The Table a run opened, against what the killed runs before it had done.
void Sequence::checkRecovery(const QJsonObject &open, const QByteArray &file)
{
    const Rows fileRows = TableRows::fromFileBytes(file);
    const Rows result = TableRows::fromJson(open.value(QStringLiteral("rows")).toArray());
    const QString answer = open.value(QStringLiteral("answer")).toString();
    const int told = open.value(QStringLiteral("passedOver")).toInt() + open.value(QStringLiteral("lost")).toInt();
    const QString run = QStringLiteral("run %1: ").arg(open.value(QStringLiteral("open")).toInt());
    restored = answer == QLatin1String("restore");
    fileChanged = restored && fileRows != m_base && !contains(m_ends, fileRows);
    const Cause cause = !restored || fileRows == m_base ? Unknown
                        : fileChanged                   ? ChangedFileReplayed
                                                        : SavedFileReplayed;
    const QString shape = open.value(QStringLiteral("shape")).toString();
    if (!shape.isEmpty() || result.empty()) {
        m_faults[cause] << run + QStringLiteral("the Table lost its heading or trailing row: ") + shape;
        return;
    }

    if (answer == QLatin1String("none")) {
        // Nothing to offer: the killed run had nothing unsaved, or the file holds what it had.
        if (result != fileRows || !(contains(m_ends, m_base) || contains(m_ends, fileRows)))
            m_faults[Unknown] << run +
                                     QStringLiteral("no Restore was offered; the file holds %1, the killed run had %2, "
                                                    "opened %3")
                                         .arg(TableRows::codes(fileRows), TableRows::codes(m_ends.back()),
                                              TableRows::codes(result));
    } else if (answer == QLatin1String("discard")) {
        if (result != fileRows)
            m_faults[Unknown] << run + QStringLiteral("Discard did not give the file");
    } else if (fileRows == m_base || contains(m_ends, fileRows)) {
        // Restore on the file the journal began from, or on one holding exactly what the killed run had:
        // the Table it had, row for row.
        if (!contains(m_ends, result))
            m_faults[cause] << run + QStringLiteral("restored %1; the killed run had %2 (the file %3)")
                                         .arg(TableRows::codes(result), TableRows::codes(m_ends.back()),
                                              TableRows::codes(fileRows));
    } else {
        checkChangedFile(fileRows, result, told, run);
    }
}

// Another program changed the file after the journal began: each row is the file's or one the user wrote, no
// row of the file that the user left alone is lost, no code comes more often than either had it, and a
// change left out is told.
void Sequence::checkChangedFile(const Rows &fileRows, const Rows &result, int told, const QString &run)
{
    QStringList &faults = m_faults[ChangedFileReplayed];
    const QString where =
        QStringLiteral(" (file %1, killed run %2, restored %3)")
            .arg(TableRows::codes(fileRows), TableRows::codes(m_ends.back()), TableRows::codes(result));
    const auto written = [&](const Table::Row &row, bool heading) {
        return std::any_of(m_span.begin(), m_span.end(),
                           [&](const Rows &state) { return heading ? state[0] == row : hasRow(state, row); });
    };
    if (result[0] != fileRows[0] && !written(result[0], true))
        faults << run + QStringLiteral("headings neither the file's nor the user's") + where;
    std::set<QString> codes;
    for (size_t r = 1; r < result.size(); ++r) {
        codes.insert(result[r][0]);
        if (!hasRow(fileRows, result[r]) && !written(result[r], false))
            faults << run + QStringLiteral("row %1 (%2) neither the file's nor the user's").arg(r).arg(result[r][0]) +
                          where;
    }
    for (size_t r = 1; r < fileRows.size(); ++r) {
        const QString &code = fileRows[r][0];
        codes.insert(code);
        const bool untouched = std::all_of(m_span.begin(), m_span.end(), [&](const Rows &state) {
            return withCode(state, code) == withCode(m_base, code);
        });
        if (untouched && !hasRow(result, fileRows[r]))
            faults
                << run + QStringLiteral("the file's row %1 (%2), which the user left alone, is lost").arg(r).arg(code) +
                       where;
    }
    for (const QString &code : codes) {
        size_t most = withCode(fileRows, code).size();
        for (const Rows &state : m_span)
            most = std::max(most, withCode(state, code).size());
        if (withCode(result, code).size() > most)
            faults << run + QStringLiteral("%1 rows with code %2").arg(withCode(result, code).size()).arg(code) + where;
    }
    const Rows &last = m_ends.front();
    for (size_t r = 1; r < last.size(); ++r) {
        if (!hasRow(m_base, last[r]) && !hasRow(result, last[r]) && told == 0)
            faults << run + QStringLiteral("the change to %1 is missing and nothing was told").arg(last[r][0]) + where;
    }
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedAndRestored_data();
    void killedAndRestored();
};

void TestCrashSafety::killedAndRestored_data()
{
    // The runs of a sequence before its final recovery, each killed at its stop ("K": a save chosen by the seed).
    // The rows of the first file: a few, or enough for a save to write them in several runs.
    QTest::addColumn<QStringList>("stops");
    QTest::addColumn<int>("rows");
    QTest::newRow("after random commands") << QStringList{"commands"} << 5;
    QTest::newRow("inside a save, before the write") << QStringList{"save-before:K"} << 5;
    QTest::newRow("inside a save, after the write") << QStringList{"save-after:K"} << 5;
    QTest::newRow("inside a save, part-way through the write") << QStringList{"save-during:1"} << 800;
    QTest::newRow("again while the recovery opens") << QStringList{"commands", "open"} << 5;
    QTest::newRow("again at the Restore question") << QStringList{"commands", "restore"} << 5;
}

void TestCrashSafety::killedAndRestored()
{
    QFETCH(QStringList, stops);
    QFETCH(int, rows);
    const int kinds = 6;
    // Sequences on a long Table take a few times as long: there are fewer of them.
    const int all = fromEnvironment("QUILL_CRASH_SEQUENCES", kDefaultSequences);
    const int sequences = std::max(1, (all + kinds - 1) / kinds / (rows > 5 ? 4 : 1));
    const quint64 firstSeed = quint64(fromEnvironment("QUILL_CRASH_SEED", 1));
    // A kill leaves what was written to the system whether it was synced or not, so the sequences run in a
    // memory folder where there is one: syncing each line of the log to a disk would take most of the time.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir dir(QFileInfo(memory).isWritable() ? memory + QStringLiteral("/tst_crashsafety-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/tst_crashsafety-XXXXXX"));
    QVERIFY(dir.isValid());
    QStringList failures[kCauses];
    int restored = 0;
    int changedFiles = 0;
    int partWay = 0; // killed part-way through a write
    for (quint64 seed = firstSeed; seed < firstSeed + quint64(sequences); ++seed) {
        const QString folder = dir.filePath(QString::number(seed));
        QVERIFY(QDir().mkpath(folder));
        QRandomGenerator random(quint32(seed) ^ 0x5eedu);
        Rows initial(1);
        initial[0][0] = QStringLiteral("Code");
        for (int r = 1, last = rows > 5 ? rows : int(random.bounded(rows + 1)); r <= last; ++r) {
            Table::Row row;
            row[0] = QStringLiteral("A%1").arg(r);
            row[1] = QStringLiteral("a%1 \u00e9").arg(r);
            initial.push_back(row);
        }
        Sequence sequence(folder, seed, initial, random.bounded(4) < (rows > 5 ? 3 : 1));

        // Now and then a run killed after its commands comes first, so a restore is itself restored later.
        QStringList runs = stops;
        if (random.bounded(3) == 0)
            runs.prepend(QStringLiteral("commands"));
        runs.append(QStringLiteral("recover"));
        for (int run = 0; run < runs.size(); ++run) {
            const QString stop = QString(runs[run]).replace(QLatin1Char('K'), QString::number(1 + random.bounded(3)));
            // A run killed before a recovery that is killed again has done a change or two: there is a journal.
            const int killAfter = int(random.bounded(12)) + (stops.size() > 1 ? 2 : 0);
            if (!sequence.run(run, stop, killAfter) || sequence.openedBrokenTable())
                break;
        }
        sequence.check();
        partWay += TestFiles::readBytes(folder + QStringLiteral("/log")).contains("\"paused\":\"save-during\"") ? 1 : 0;
        restored += sequence.restored ? 1 : 0;
        changedFiles += sequence.fileChanged ? 1 : 0;
        bool failed = false;
        for (int cause = Unknown; cause < kCauses; ++cause) {
            const QStringList &faults = sequence.faults(Cause(cause));
            if (!faults.isEmpty())
                failures[cause] << QStringLiteral("seed %1: %2").arg(seed).arg(faults.join(QStringLiteral("; ")));
            failed = failed || !faults.isEmpty();
        }
        if (failed)
            dir.setAutoRemove(false); // the logs and files of the failed sequences stay for a look
        else
            QDir(folder).removeRecursively();
    }
    qInfo("%d sequences from seed %llu in %s: %d killed part-way through a write, %d ended in a restore, %d of "
          "them on a file another program changed",
          sequences, firstSeed, qPrintable(dir.path()), partWay, restored, changedFiles);
    const auto report = [](const QStringList &seeds) {
        return QStringLiteral("%1 sequences:\n").arg(seeds.size()) +
               QStringList(seeds.mid(0, 5)).join(QLatin1Char('\n'));
    };
    // Every fault fails the test, with the seeds that show it and what each lost.
    const char *what[kCauses] = {
        "",
        "changes a finished save already wrote were taken again: ",
        "a change was taken on a row of a file another program changed: ",
        "a save into a file with a second name, killed part-way, left no whole copy: ",
    };
    for (const Cause cause : {SavedFileReplayed, ChangedFileReplayed, InPlaceBackupLost})
        QVERIFY2(failures[cause].isEmpty(), qPrintable(QString::fromLatin1(what[cause]) + report(failures[cause])));
    QVERIFY2(failures[Unknown].isEmpty(), qPrintable(report(failures[Unknown])));
}

static int runCrashSafety(int argc, char *argv[])
{
    // A long run (QUILL_CRASH_SEQUENCES) takes longer than the five minutes QtTest gives one test function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(24 * 3600 * 1000));
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}
QUILL_TEST_FUNCTION(runCrashSafety)
#include "tst_crashsafety.moc"
