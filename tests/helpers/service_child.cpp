// A program the crash-safety test runs and kills. It opens a form file through the document service,
// answers the service's questions as its seed says, runs random commands on the Table while it keeps a
// model of what the Table must hold, and logs each step; it can stop and wait at a chosen point (the
// Restore question, an open's read, a save's write) so the test kills it exactly there.
//
//   service_child DIR SEED RUN STOP
//     DIR       the sequence's folder: DIR/data is the data folder (the recovery journals live there),
//               DIR/form.fdb the form file, DIR/log the log
//     SEED RUN  the sequence and the run in it (each run makes choices of its own)
//     STOP      commands       runs its commands, then waits
//               open           waits inside the open's read
//               restore        waits inside the Restore question (after the open when none is asked)
//               save-before:K  waits inside the K-th save, before the records are written
//               save-after:K   waits inside the K-th save, after they were written
//               save-during:K  deletes the first row, runs its commands, and stops the K-th save (writing
//                              on a thread) once it has written its first run of records
//               recover        opens, answers Restore, logs the Table and ends
//
// The log holds one JSON object a line, each written and synced before the next step begins:
//   {"run":R}                                        the run began
//   {"open":R, "answer":"restore|discard|none", "file":ROWS, "rows":ROWS, "passedOver":N, "lost":N}
//   {"begin":I, "do":TEXT, "rows":ROWS}              command I is about to run; ROWS: the Table after it
//                                                    ("save": the rows written; "other": the rows another
//                                                    program writes into the file)
//   {"done":I, "do":TEXT, "rows":ROWS, "saved":B}    command I finished; ROWS: the Table now
//   {"paused":POINT}                                 waiting at the stop point to be killed
//   {"note":TEXT}                                    backups an unfinished save left, as the user is told
//   {"prompt":TEXT} or {"fault":TEXT}                a question that should not come; a Table that is not
//                                                    what the model says (the run ends)
// Each line is also announced on the standard output by its first key, so the test knows when to kill.
#include "document/DocumentService.h"
#include "support/TableRows.h"
#include "table/CsvImport.h"
#include "table/CsvReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <signal.h>

#include <fcntl.h>
#include <unistd.h>

using Rows = TableRows::Rows;

namespace {

class Log
{
public:
    explicit Log(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600))
    {
    }
    void write(const QJsonObject &line)
    {
        const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        if (m_fd < 0 || ::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(m_fd) != 0)
            std::_Exit(9);
        // The kind of line, for the test waiting on this program's output.
        static const QStringList kinds = {"done", "begin", "open", "paused", "fault", "prompt", "run"};
        for (const QString &kind : kinds) {
            if (line.contains(kind)) {
                std::printf("%s %s\n", qPrintable(kind), qPrintable(line.value(kind).toString()));
                break;
            }
        }
        std::fflush(stdout);
    }

private:
    int m_fd;
};

// Waits to be killed.
[[noreturn]] void waitHere(Log &log, const QString &point)
{
    log.write({{QStringLiteral("paused"), point}});
    for (;;)
        ::pause();
}

// The service's questions, answered as the seed says; the stop points are inside them.
class ScriptedPrompts : public DocumentPrompts
{
public:
    ScriptedPrompts(Log &log, QRandomGenerator &random, const QString &stop)
        : m_log(log), m_random(random), m_stop(stop)
    {
        const QStringList parts = stop.split(QLatin1Char(':'));
        m_saveStop = parts.value(1).toInt();
    }

    QString answer = QStringLiteral("none");
    int passedOver = 0;
    int lost = 0;
    QString replaceAnswer;

    bool useFileInUse(const QString &, const FileLock::Holder &, Purpose) override
    {
        m_log.write({{QStringLiteral("prompt"), QStringLiteral("file in use")}});
        return true;
    }
    bool restoreChanges(const RestoreOffer &) override
    {
        if (m_stop == QLatin1String("restore"))
            waitHere(m_log, QStringLiteral("restore"));
        const bool restore = m_stop == QLatin1String("recover") || m_random.bounded(5) != 0;
        answer = restore ? QStringLiteral("restore") : QStringLiteral("discard");
        return restore;
    }
    void restoreIncomplete(const RestoreReport &report) override
    {
        passedOver = int(report.passedOver.size());
        lost = report.lost;
    }
    // Another program's change is replaced or kept (a merge is the window's business, tested apart).
    ChangedFileAction saveOverChangedFile(const QString &) override
    {
        return replaceOrKeep() ? ChangedFileAction::Replace : ChangedFileAction::Cancel;
    }
    bool saveOverDeletedFile(const QString &) override { return replaceOrKeep(); }
    bool reloadChangedFile(const QString &) override { return false; }
    bool mergeChangedFile(const QString &) override { return false; }
    bool settleConflicts(const std::vector<TableMerge::Conflict> &, std::vector<TableMerge::Choice> &) override
    {
        return false;
    }
    bool replaceOrKeep()
    {
        const bool replace = m_random.bounded(2) == 0;
        replaceAnswer = replace ? QStringLiteral("replace") : QStringLiteral("keep");
        return replace;
    }
    void journalUnavailable(const QString &, const QString &reason) override
    {
        m_log.write({{QStringLiteral("prompt"), QStringLiteral("journal unavailable: ") + reason}});
    }
    void backupsLeftOver(const QString &, const QStringList &backups) override
    {
        m_log.write({{QStringLiteral("note"), QStringLiteral("backups left over: ") + backups.join(' ')}});
    }
    void fileChangedWhileReading(const QString &) override
    {
        m_log.write({{QStringLiteral("prompt"), QStringLiteral("file changed while reading")}});
    }
    void runLongWork(const QString &doing, FormFile::Progress &progress, const std::function<void()> &work) override
    {
        if (doing.startsWith(QLatin1String("Opening")) && m_stop == QLatin1String("open"))
            waitHere(m_log, QStringLiteral("open"));
        const bool saving = doing.startsWith(QLatin1String("Saving")) && ++m_saves == m_saveStop;
        if (saving && m_stop.startsWith(QLatin1String("save-before")))
            waitHere(m_log, QStringLiteral("save-before"));
        if (saving && m_stop.startsWith(QLatin1String("save-during")))
            stopPartWay(progress, work);
        work();
        if (saving && m_stop.startsWith(QLatin1String("save-after")))
            waitHere(m_log, QStringLiteral("save-after"));
    }
    bool saveStopReached() const { return m_saves >= m_saveStop; }

    // Runs the write on a thread of its own, as the window does, and stops the whole program as soon as
    // the first run of records is written: the kill that follows lands in the middle of the write.
    [[noreturn]] void stopPartWay(const FormFile::Progress &progress, const std::function<void()> &work)
    {
        std::atomic<bool> finished{false};
        std::thread writer([&] {
            work();
            finished = true;
        });
        while (progress.done == 0 && !finished)
            std::this_thread::yield();
        m_log.write(
            {{QStringLiteral("paused"), finished ? QStringLiteral("save-after") : QStringLiteral("save-during")}});
        ::kill(::getpid(), SIGSTOP);
        writer.join();
        waitHere(m_log, QStringLiteral("idle"));
    }

private:
    Log &m_log;
    QRandomGenerator &m_random;
    QString m_stop;
    int m_saveStop = 0;
    int m_saves = 0;
};

// The Table as the commands should leave it, with its own history for Undo and Redo.
struct Model {
    std::vector<Rows> states;
    size_t at = 0;
    const Rows &now() const { return states[at]; }
    void push(Rows rows)
    {
        states.resize(at + 1);
        states.push_back(std::move(rows));
        ++at;
    }
};

class Runner
{
public:
    Runner(const QString &dir, quint64 seed, int run, const QString &stop)
        : m_form(dir + QStringLiteral("/form.fdb")), m_run(run), m_stop(stop),
          m_random(quint32(seed * 1000 + quint64(run))), m_log(dir + QStringLiteral("/log")),
          m_prompts(m_log, m_random, stop), m_service(m_prompts)
    {
    }

    int exec();

private:
    Table::Row newRow(const QString &code);
    QString newCode() { return QStringLiteral("K%1-%2").arg(m_run).arg(++m_counter); }
    int randomDataRow() { return 1 + int(m_random.bounded(quint32(m_model.now().size() - 1))); }
    // One random command: what it is called, the rows it should leave (empty: it changes no row), and
    // false when it could not run on this Table.
    bool command(int index);
    bool changeRows(int index, const QString &text, const Rows &expected, const std::function<bool()> &run);
    bool deleteRow(int index, int row);
    bool importCsv(int index);
    bool save(int index);
    bool anotherProgramWrites(int index);
    void done(int index, const QString &text, bool saved = false);
    bool matchesModel(const QString &text);

    QString m_form;
    int m_run;
    QString m_stop;
    QRandomGenerator m_random;
    Log m_log;
    ScriptedPrompts m_prompts;
    DocumentService m_service;
    Model m_model;
    int m_counter = 0;
};

Table::Row Runner::newRow(const QString &code)
{
    // Some cells empty, some with letters beyond ASCII that Windows-1252 holds, each unique to this row.
    static const QStringList marks = {QString(), QStringLiteral("\u00e9"), QStringLiteral("\u20ac"),
                                      QStringLiteral("\u00df")};
    Table::Row row;
    row[0] = code;
    const int serial = ++m_counter;
    for (int c = 1; c < Table::kColumns; ++c) {
        if (m_random.bounded(3) != 0)
            row[size_t(c)] = QStringLiteral("%1.%2%3%4").arg(code).arg(serial).arg(marks[m_random.bounded(4)]).arg(c);
    }
    return row;
}

bool Runner::matchesModel(const QString &text)
{
    if (TableRows::of(m_service.document().table()) == m_model.now())
        return true;
    m_log.write({{QStringLiteral("fault"), QStringLiteral("after %1 the Table is %2, the model %3")
                                               .arg(text, TableRows::codes(TableRows::of(m_service.document().table())),
                                                    TableRows::codes(m_model.now()))}});
    return false;
}

void Runner::done(int index, const QString &text, bool saved)
{
    m_log.write({{QStringLiteral("done"), index},
                 {QStringLiteral("do"), text},
                 {QStringLiteral("rows"), TableRows::toJson(m_model.now())},
                 {QStringLiteral("saved"), saved}});
}

bool Runner::changeRows(int index, const QString &text, const Rows &expected, const std::function<bool()> &run)
{
    m_log.write({{QStringLiteral("begin"), index},
                 {QStringLiteral("do"), text},
                 {QStringLiteral("rows"), TableRows::toJson(expected)}});
    if (!run()) {
        m_log.write({{QStringLiteral("fault"), text + QStringLiteral(" was refused")}});
        return false;
    }
    if (text != QLatin1String("undo") && text != QLatin1String("redo"))
        m_model.push(expected);
    if (!matchesModel(text))
        return false;
    done(index, text);
    return true;
}

bool Runner::deleteRow(int index, int row)
{
    Rows expected = m_model.now();
    expected.erase(expected.begin() + row);
    return changeRows(index, QStringLiteral("delete %1").arg(row), expected,
                      [&] { return m_service.document().deleteRow(row); });
}

bool Runner::importCsv(int index)
{
    Rows expected = m_model.now();
    const Table &table = m_service.document().table();
    QByteArray csv;
    const bool header = m_random.bounded(3) == 0;
    if (header) {
        csv += "Code";
        for (int c = 1; c < Table::kColumns; ++c)
            csv += QStringLiteral(",I%1-%2").arg(m_counter).arg(c).toUtf8();
        csv += "\r\n";
    }
    const bool overwrite = m_random.bounded(2) == 0;
    const bool takeHeadings = m_random.bounded(2) == 0;
    std::vector<Table::Row> records;
    for (int n = int(m_random.bounded(3)); n > 0 && expected.size() > 1; --n) {
        const QString code = expected[size_t(randomDataRow())][0];
        if (std::none_of(records.begin(), records.end(), [&](const Table::Row &r) { return r[0] == code; }))
            records.push_back(newRow(code));
    }
    for (int n = int(m_random.bounded(3)); n > 0; --n)
        records.push_back(newRow(newCode()));
    std::shuffle(records.begin(), records.end(), std::mt19937(m_random.generate()));
    for (const Table::Row &row : records) {
        QStringList fields(row.begin(), row.end());
        csv += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
        const auto existing =
            std::find_if(expected.begin() + 1, expected.end(), [&](const Table::Row &r) { return r[0] == row[0]; });
        if (existing == expected.end())
            expected.push_back(row);
        else if (overwrite)
            *existing = row;
    }
    const CsvReader::Result read = CsvReader::parse(csv);
    const CsvImport::Plan plan = CsvImport::plan(table, read.data);
    if (header && takeHeadings) {
        for (int c = 1; c < Table::kColumns; ++c)
            expected[0][size_t(c)] = plan.headings[size_t(c)];
    }
    const QString text = QStringLiteral("import %1 rows%2%3")
                             .arg(records.size())
                             .arg(overwrite ? QStringLiteral(" overwriting") : QString(),
                                  takeHeadings && header ? QStringLiteral(" with headings") : QString());
    const bool changes = std::any_of(plan.rows.begin(), plan.rows.end(),
                                     [&](const CsvImport::Row &r) { return r.existingRow < 0 || overwrite; }) ||
                         (header && takeHeadings);
    if (!read.ok() || !plan.storable()) {
        const QString why = read.ok() ? plan.problems.front().message() : read.error;
        m_log.write({{QStringLiteral("fault"), QStringLiteral("the CSV of %1 was not read: %2").arg(text, why)}});
        return false;
    }
    const auto run = [&] {
        return m_service.importRows(plan, overwrite ? CsvImport::Existing::Overwrite : CsvImport::Existing::Skip,
                                    takeHeadings, QStringLiteral("Import CSV"));
    };
    if (!changes) // nothing to take: no command, and nothing to log but that it ran
        return !run() && matchesModel(text);
    return changeRows(index, text, expected, run);
}

bool Runner::save(int index)
{
    m_log.write({{QStringLiteral("begin"), index},
                 {QStringLiteral("do"), QStringLiteral("save")},
                 {QStringLiteral("rows"), TableRows::toJson(m_model.now())}});
    m_prompts.replaceAnswer.clear();
    const DocumentService::SaveResult result = m_service.save(m_form);
    if (!result.ok() && result.status != DocumentService::SaveResult::Status::Declined) {
        m_log.write({{QStringLiteral("fault"), QStringLiteral("save failed: ") + result.write.error}});
        return false;
    }
    if (!matchesModel(QStringLiteral("save")))
        return false;
    done(index, QStringLiteral("save ") + m_prompts.replaceAnswer, result.ok());
    return true;
}

// Another program writes a form file of its own in place of the file, as a whole new file.
bool Runner::anotherProgramWrites(int index)
{
    QFile file(m_form);
    Rows rows = file.open(QIODevice::ReadOnly) ? TableRows::fromFileBytes(file.readAll()) : Rows();
    file.close();
    if (rows.empty())
        rows.push_back(m_model.now()[0]);
    QString what;
    const int dataRows = int(rows.size()) - 1;
    switch (dataRows > 0 ? m_random.bounded(4) : 0) {
    case 0: {
        const int at = 1 + int(m_random.bounded(quint32(dataRows + 1)));
        rows.insert(rows.begin() + at, newRow(QStringLiteral("X%1-%2").arg(m_run).arg(m_counter)));
        what = QStringLiteral("inserts a row");
        break;
    }
    case 1:
        rows.erase(rows.begin() + 1 + int(m_random.bounded(quint32(dataRows))));
        what = QStringLiteral("deletes a row");
        break;
    case 2: {
        const int row = 1 + int(m_random.bounded(quint32(dataRows)));
        rows[size_t(row)] = newRow(rows[size_t(row)][0]);
        what = QStringLiteral("rewrites a row");
        break;
    }
    default:
        std::reverse(rows.begin() + 1, rows.end());
        rows.insert(rows.begin() + 1, newRow(QStringLiteral("X%1-%2").arg(m_run).arg(m_counter)));
        what = QStringLiteral("reverses the rows and inserts one");
        break;
    }
    m_log.write({{QStringLiteral("begin"), index},
                 {QStringLiteral("do"), QStringLiteral("other")},
                 {QStringLiteral("rows"), TableRows::toJson(rows)}});
    QSaveFile out(m_form);
    const QByteArray bytes = TableRows::fileBytes(rows);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_log.write({{QStringLiteral("fault"), QStringLiteral("the other program could not write")}});
        return false;
    }
    done(index, QStringLiteral("another program ") + what);
    return true;
}

bool Runner::command(int index)
{
    Document &document = m_service.document();
    const Rows &now = m_model.now();
    const int dataRows = int(now.size()) - 1;
    Rows expected = now;
    const quint32 pick = m_random.bounded(100);
    if (pick < 18 || dataRows == 0) {
        const Table::Row row = newRow(newCode());
        expected.push_back(row);
        return changeRows(index, QStringLiteral("add ") + row[0], expected, [&] {
            const DocumentService::RowTarget target = m_service.targetFor(row[0]);
            return !target.exists && m_service.writeRow(target.row, row);
        });
    }
    if (pick < 32) {
        // Add with the code of a row overwrites the first row holding that code.
        const QString code = now[size_t(randomDataRow())][0];
        const int r =
            int(std::find_if(now.begin() + 1, now.end(), [&](const Table::Row &row) { return row[0] == code; }) -
                now.begin());
        const Table::Row row = newRow(code);
        expected[size_t(r)] = row;
        return changeRows(index, QStringLiteral("overwrite %1").arg(r), expected, [&] {
            const DocumentService::RowTarget target = m_service.targetFor(row[0]);
            return target.exists && target.row == r && m_service.writeRow(target.row, row);
        });
    }
    if (pick < 41)
        return deleteRow(index, randomDataRow());
    if (pick < 45) {
        Document::Headings headings;
        for (int c = 1; c < Table::kColumns; ++c) {
            headings[size_t(c - 1)] = QStringLiteral("H%1-%2.%3").arg(m_run).arg(m_counter).arg(c);
            expected[0][size_t(c)] = headings[size_t(c - 1)];
        }
        ++m_counter;
        return changeRows(index, QStringLiteral("headings"), expected, [&] {
            document.setHeadings(headings);
            return true;
        });
    }
    if (pick < 51) {
        std::vector<int> order(static_cast<size_t>(dataRows));
        for (int i = 0; i < dataRows; ++i)
            order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(m_random.generate()));
        for (int i = 0; i < dataRows; ++i)
            expected[size_t(i + 1)] = now[size_t(order[size_t(i)] + 1)];
        return changeRows(index, QStringLiteral("sort"), expected, [&] { return document.reorderRows(order); });
    }
    if (pick < 60)
        return importCsv(index);
    if (pick < 74) {
        if (m_model.at == 0)
            return true;
        --m_model.at;
        return changeRows(index, QStringLiteral("undo"), m_model.now(), [&] {
            document.undoStack().undo();
            return true;
        });
    }
    if (pick < 82) {
        if (m_model.at + 1 >= m_model.states.size())
            return true;
        ++m_model.at;
        return changeRows(index, QStringLiteral("redo"), m_model.now(), [&] {
            document.undoStack().redo();
            return true;
        });
    }
    if (pick < 96)
        return save(index);
    return anotherProgramWrites(index);
}

int Runner::exec()
{
    m_log.write({{QStringLiteral("run"), m_run}});
    m_service.startJournal();
    const DocumentService::OpenResult opened = m_service.open(m_form);
    if (!opened.ok()) {
        m_log.write({{QStringLiteral("fault"), QStringLiteral("open failed: ") + opened.read.error}});
        return 4;
    }
    QFile file(m_form);
    const Rows fileRows = file.open(QIODevice::ReadOnly) ? TableRows::fromFileBytes(file.readAll()) : Rows();
    const Table &table = m_service.document().table();
    const Rows tableRows = TableRows::of(table);
    // A Table always keeps its heading row and a blank row after the data rows.
    const bool shaped = table.rows() >= 2 && table.rowAt(table.trailingRow()) == Table::Row();
    m_model.states = {fileRows};
    if (m_service.document().undoStack().count() > 0)
        m_model.push(tableRows);
    m_log.write({{QStringLiteral("open"), m_run},
                 {QStringLiteral("answer"), m_prompts.answer},
                 {QStringLiteral("file"), TableRows::toJson(fileRows)},
                 {QStringLiteral("rows"), TableRows::toJson(tableRows)},
                 {QStringLiteral("shape"),
                  shaped ? QString() : QStringLiteral("%1 rows, the last not blank").arg(table.rows())},
                 {QStringLiteral("passedOver"), m_prompts.passedOver},
                 {QStringLiteral("lost"), m_prompts.lost}});
    if (!shaped) // the next command could crash on it: the log says enough
        waitHere(m_log, QStringLiteral("broken"));
    if (!matchesModel(QStringLiteral("open")))
        return 7;
    if (m_stop == QLatin1String("recover"))
        return 0;
    if (m_stop == QLatin1String("open") || m_stop == QLatin1String("restore"))
        waitHere(m_log, QStringLiteral("no question"));

    const int commands = 4 + int(m_random.bounded(20));
    int index = 0;
    // A save stopped part-way writes rows that all differ from the file's: the first row goes first.
    if (m_stop.startsWith(QLatin1String("save-during")) && !deleteRow(index++, 1))
        return 7;
    for (; index < commands; ++index) {
        if (!command(index))
            return 7;
    }
    // A stop inside a save not reached by the commands: saves until it is.
    while (m_stop.startsWith(QLatin1String("save")) && !m_prompts.saveStopReached()) {
        if (!save(index++))
            return 7;
    }
    waitHere(m_log, QStringLiteral("idle"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // The journals go to the data folder inside the sequence's folder, and nothing else of the user's is read.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir + QStringLiteral("/data")));
    qputenv("HOME", QFile::encodeName(dir));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillform-crash"));
    Runner runner(dir, QByteArray(argv[2]).toULongLong(), QByteArray(argv[3]).toInt(), QString::fromLatin1(argv[4]));
    return runner.exec();
}
