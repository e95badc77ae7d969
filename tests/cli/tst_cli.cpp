/*
 * Runs the quillform binary as a child process and judges it only by its exit status, its standard
 * error and the files left in its working folder. init writes a fresh folder of fixture files
 * before every test row, and holds a lock on one of them for the whole row. exitStatus is
 * table-driven: each row gives the arguments, the expected status and a text standard error must
 * contain, and any failing row must leave every fixture byte for byte as init wrote it. roundTrip
 * and pythonReadsExport check the CSV itself: one re-imports it, the other parses it with Python's
 * csv module.
 */
#include "document/FileLock.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// The quillform program, run as a script would run it: no display, only its exit status, its files and
// its standard error.
namespace {

// The defaults stand for a run that timed out or did not exit normally; a status of -1 matches no
// expected status, so such a row fails.
struct Run {
    int status = -1;
    QString err;
};

// Runs quillform in `dir` with no display at all (a window would abort the run, not wait).
Run quillform(const QString &dir, const QStringList &args)
{
    // Only standard error is read; anything on standard output is ignored.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With both display variables removed and the platform pinned to xcb, any attempt to open a
    // window has no display to connect to.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(QUILLFORM_BINARY), args);
    // A process still running after 60 seconds, or one that crashed, gives the default Run rather
    // than its exit code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Three data rows whose cells need every kind of quoting, Windows-1252 letters and blanks.
QByteArray sampleFormFile()
{
    // The last record has a single cell; pythonReadsExport expects it back padded to the full
    // width of 16 cells.
    return TestFiles::record({"Code", "Name", "Note, with comma", "Say \"x\""}) +
           TestFiles::record({"A1", "M\xFCller; Jos\xE9", "l1\r\nl2", "\"quoted\""}) +
           TestFiles::record({"B2", "tab\there", "", "\x80 5"}) + TestFiles::record({"C3"});
}

// A phone number a spreadsheet would strip of its leading zero.
QByteArray phonesFormFile()
{
    return TestFiles::record({"Code", "Phone"}) + TestFiles::record({"P1", "07230530419"});
}

} // namespace

class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void exitStatus_data();
    void exitStatus();
    void roundTrip();
    void pythonReadsExport_data();
    void pythonReadsExport();

private:
    QScopedPointer<QTemporaryDir> m_dir; // a fresh folder for every test row
    QScopedPointer<FileLock> m_held;     // held.fdb, open in "another copy of the program"
};

void TstCli::init()
{
    // Resetting deletes the previous row's folder, so every row starts from the same files
    // whatever earlier rows wrote.
    m_dir.reset(new QTemporaryDir);
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("table.fdb")), sampleFormFile());
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("good.csv")), "Code,Name\r\nA,x\r\nB,y\r\n");
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("open.csv")), "Code,Name\r\nA,\"x\r\n");
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("bad.csv")),
                          "Code,Name\r\nA,\xCE\xA9\r\n" + QByteArray(21, 'c') + "\r\n");
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("existing.fdb")), "keep");
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("held.fdb")), "keep");
    // The lock is held by this test process until the next init, so quillform must see held.fdb as
    // open elsewhere and refuse with status 1.
    m_held.reset(new FileLock(m_dir->filePath(QStringLiteral("held.fdb"))));
    QCOMPARE(m_held->tryLock(), FileLock::Status::Locked);
    // The CSV file under a second name (a hard link), and a terabyte of holes named like a form file.
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("good.csv"))));
#ifdef Q_OS_UNIX
    // linked.fdb and good.csv become one file under two names; importing good.csv into linked.fdb
    // would overwrite its own source, which the Unix-only row expects to be refused.
    QCOMPARE(::link(QFile::encodeName(m_dir->filePath(QStringLiteral("good.csv"))).constData(),
                    QFile::encodeName(m_dir->filePath(QStringLiteral("linked.fdb"))).constData()),
             0);
#endif
    QFile sparse(m_dir->filePath(QStringLiteral("sparse.fdb")));
    // Resizing to 2^40 bytes makes a file of about a terabyte that takes almost no disk space;
    // export must refuse it as too large.
    QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 40));
    // The single line splits into two fields on the comma and into two on the semicolon, so
    // neither delimiter can be chosen without --delimiter.
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("tie.csv")), "a,b;c\r\n");
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("mixed.csv")), "Code,Name\r\nA,Zo\xEB Br\xC3\xBCnig\r\n");
    // Lines holding only commas count as blank; the two such lines are skipped and reported.
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("blank.csv")), "Code,Name\r\n,\r\nA,x\r\n,,\r\n");
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("phones.fdb")), phonesFormFile());
    // The CSV holds phones.fdb's number without its leading zero; importing it over phones.fdb
    // warns with status 0, and with --strict refuses with status 2 and leaves phones.fdb
    // unchanged.
    TestFiles::writeBytes(m_dir->filePath(QStringLiteral("phones.csv")), "Code,Phone\r\nP1,7230530419\r\n");
}

void TstCli::exitStatus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // a text standard error holds

    // clang-format off
    QTest::newRow("help") << QStringList{"--help"} << 0 << "";
    // In these rows, status 0 is success, 1 a refusal over the files themselves (missing, locked,
    // too large, or an existing target without --force) and 2 bad options or input the program
    // will not store.
    QTest::newRow("export") << QStringList{"--export-csv", "table.fdb", "out.csv", "--encoding", "windows-1252"}
                            << 0 << "";
    QTest::newRow("export, no form file") << QStringList{"--export-csv", "none.fdb", "out.csv"} << 1 << "none.fdb: ";
    // t.fdb does not exist, so status 2 with "latin9" shows options are checked before any file is
    // opened.
    QTest::newRow("unknown encoding") << QStringList{"--export-csv", "t.fdb", "o.csv", "--encoding", "latin9"} << 2
                                      << "latin9";
    QTest::newRow("unknown delimiter") << QStringList{"--export-csv", "t.fdb", "o.csv", "--delimiter", "|"} << 2
                                       << "delimiter";
    QTest::newRow("both modes") << QStringList{"--export-csv", "--import-csv", "a", "b"} << 2 << "either";
    QTest::newRow("unknown option") << QStringList{"--import-csv", "good.csv", "x.fdb", "--bogus"} << 2 << "bogus";
    QTest::newRow("unknown option alone: no window") << QStringList{"--bogus", "table.fdb"} << 2 << "bogus";
    QTest::newRow("import over a file open elsewhere") << QStringList{"--import-csv", "good.csv", "held.fdb", "--force"}
                                                       << 1 << "open in another copy";
#ifdef Q_OS_UNIX
    QTest::newRow("import over the CSV's hard link") << QStringList{"--import-csv", "good.csv", "linked.fdb", "--force"}
                                                     << 2 << "would replace";
#endif
    QTest::newRow("export of a terabyte of holes") << QStringList{"--export-csv", "sparse.fdb", "out.csv"} << 1
                                                   << "too large";
    // "./existing.fdb" is the source under another spelling, so the refusal cannot rest on
    // comparing the argument strings alone.
    QTest::newRow("export onto its source") << QStringList{"--export-csv", "existing.fdb", "./existing.fdb"} << 2
                                            << "would replace";
    QTest::newRow("import") << QStringList{"--import-csv", "good.csv", "new.fdb"} << 0 << "";
    QTest::newRow("import over a file") << QStringList{"--import-csv", "good.csv", "existing.fdb"} << 1 << "--force";
    QTest::newRow("unclosed quote") << QStringList{"--import-csv", "open.csv", "new.fdb"} << 2 << "Line 2: ";
    QTest::newRow("export, --strict") << QStringList{"--export-csv", "table.fdb", "o.csv", "--strict"} << 2
                                      << "--strict goes with --import-csv only";
    QTest::newRow("import, --quote-all") << QStringList{"--import-csv", "good.csv", "new.fdb", "--quote-all"} << 2
                                         << "--quote-all goes with --export-csv only";
    QTest::newRow("delimiters tie") << QStringList{"--import-csv", "tie.csv", "new.fdb"} << 2
                                    << "tie.csv: \",\" and \";\" split the lines equally well; use --delimiter";
    QTest::newRow("delimiter given") << QStringList{"--import-csv", "tie.csv", "new.fdb", "--delimiter", ";"} << 0
                                     << "";
    QTest::newRow("encoding in doubt") << QStringList{"--import-csv", "mixed.csv", "new.fdb"} << 2
                                       << "mixed.csv: line 2: the file is not valid UTF-8, yet it holds UTF-8";
    QTest::newRow("encoding given") << QStringList{"--import-csv", "mixed.csv", "new.fdb", "--encoding", "utf-8"}
                                    << 0 << "";
    QTest::newRow("blank lines") << QStringList{"--import-csv", "blank.csv", "new.fdb"} << 0
                                 << "blank.csv: 2 blank line(s) passed over.";
    QTest::newRow("spreadsheet damage")
        << QStringList{"--import-csv", "phones.csv", "phones.fdb", "--force"} << 0
        << "phones.csv: 1 number lost its leading zeros (e.g. line 2, column 2: \"07230530419\" became \"7230530419\").";
    QTest::newRow("spreadsheet damage, --strict")
        << QStringList{"--import-csv", "phones.csv", "phones.fdb", "--force", "--strict"} << 2
        << "1 number lost its leading zeros";
    QTest::newRow("cells not storable")
        << QStringList{"--import-csv", "bad.csv", "new.fdb"} << 2
        << "bad.csv: line 2, column 2: \"\u03A9\" (U+03A9) cannot be stored in a form file (not in Windows-1252).\n"
           "bad.csv: line 3, column 1: 21 characters; a code holds at most 20";
    // clang-format on
}

void TstCli::exitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, err);
    const Run run = quillform(m_dir->path(), args);
    QCOMPARE(run.status, status);
    // An empty expected text is contained in every string, so those rows check only the status;
    // the whole standard error is printed on failure.
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // For both modes the third argument is the file written; "--help" has one argument and is
    // skipped.
    if (status == 0 && args.size() > 2)
        QVERIFY(QFile::exists(m_dir->filePath(args.at(2))));
    if (status != 0) { // nothing written
        // new.fdb appears only when an import succeeds, and no row writes it to begin with, so its
        // absence shows a refused import left nothing behind.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("new.fdb"))));
        QCOMPARE(TestFiles::readBytes(m_dir->filePath(QStringLiteral("existing.fdb"))), QByteArray("keep"));
        QCOMPARE(TestFiles::readBytes(m_dir->filePath(QStringLiteral("held.fdb"))), QByteArray("keep"));
        QCOMPARE(TestFiles::readBytes(m_dir->filePath(QStringLiteral("good.csv"))),
                 QByteArray("Code,Name\r\nA,x\r\nB,y\r\n"));
        QCOMPARE(TestFiles::readBytes(m_dir->filePath(QStringLiteral("phones.fdb"))), phonesFormFile());
    }
}

// Out and back in through the command line, over an existing file with --force: the same bytes.
void TstCli::roundTrip()
{
    // The semicolon delimiter also appears inside a sample cell, so that cell must come back
    // quoted for the round trip to hold.
    const Run out = quillform(m_dir->path(), {"--export-csv", "table.fdb", "t.csv", "--delimiter", ";"});
    QCOMPARE(out.status, 0);
    const Run in = quillform(m_dir->path(), {"--import-csv", "t.csv", "existing.fdb", "--force"});
    QVERIFY2(in.status == 0, qPrintable(in.err));
    // The import must write exactly the bytes init wrote into table.fdb, not merely the same
    // cells.
    QCOMPARE(TestFiles::readBytes(m_dir->filePath(QStringLiteral("existing.fdb"))), sampleFormFile());
}

void TstCli::pythonReadsExport_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("delimiter");
    QTest::newRow("utf-8, comma") << "utf-8"
                                  << ",";
    QTest::newRow("utf-8, semicolon") << "utf-8"
                                      << ";";
    QTest::newRow("windows-1252, tab") << "windows-1252"
                                       << "tab";
}

// Python's csv module, a reader spreadsheets' CSV is commonly checked against, reads the same cells.
void TstCli::pythonReadsExport()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed (scripts/deps.sh installs it)");
    QFETCH(QString, encoding);
    QFETCH(QString, delimiter);
    QCOMPARE(quillform(m_dir->path(),
                       {"--export-csv", "table.fdb", "t.csv", "--encoding", encoding, "--delimiter", delimiter})
                 .status,
             0);

    const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
                       "    json.dump(list(csv.reader(f, delimiter=sys.argv[3], strict=True)), sys.stdout)\n");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, m_dir->filePath(QStringLiteral("t.csv")),
                           encoding == QLatin1String("utf-8") ? QStringLiteral("utf-8-sig") : QStringLiteral("cp1252"),
                           delimiter == QLatin1String("tab") ? QStringLiteral("\t") : delimiter});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();

    // One heading row and three data rows, the same count sampleFormFile wrote.
    QCOMPARE(rows.size(), 4);
    const QStringList expected[] = {
        {"Code", "Name", "Note, with comma", "Say \"x\""},
        {"A1", QStringLiteral("M\u00FCller; Jos\u00E9"), "l1\r\nl2", "\"quoted\""},
        {"B2", "tab\there", "", QStringLiteral("\u20AC 5")},
        {"C3"},
    };
    for (int r = 0; r < 4; ++r) {
        const QJsonArray cells = rows.at(r).toArray();
        // Every row comes back with 16 cells; past the end of a short expected list, value(c)
        // gives an empty string, which the padded cells must equal.
        QCOMPARE(cells.size(), 16);
        for (int c = 0; c < 16; ++c)
            QCOMPARE(cells.at(c).toString(), expected[r].value(c));
    }
}

QUILL_TEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
