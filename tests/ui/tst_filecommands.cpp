// The File menu through the user's eyes: the answers are scripted, the files are real, in a temporary
// folder. Every case checks the file name, the title, the changed state, the Table and the current cell, and
// the bytes of every file the command could have touched.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/QtPlatform.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using quill::Answer;
using quill::MessageIcon;
using namespace TestFiles;

namespace {

enum FileItem { ItemNew = 0, ItemOpen = 1, ItemSave = 4, ItemSaveAs = 5, ItemExit = 23 };

// Clicks the File menu's item at that place: a command through its action's name, a separator as it is.
void clickFileItem(MainWindow &window, int item)
{
    switch (item) {
    case ItemNew:
        return TestActions::trigger(window, "actionNew");
    case ItemOpen:
        return TestActions::trigger(window, "actionOpen");
    case ItemSave:
        return TestActions::trigger(window, "actionSave");
    case ItemSaveAs:
        return TestActions::trigger(window, "actionSaveAs");
    case ItemExit:
        return TestActions::trigger(window, "actionExit");
    default:
        window.fileMenu()->actions().at(item)->trigger();
    }
}

const QString kSaveFirstText = QStringLiteral("Save file before exiting?");
const QString kSaveFirstTitle = QStringLiteral("Save File?");
const QString kOverwriteText = QStringLiteral("This file already exists. Replace existing file by over writing it?");
const QString kOverwriteTitle = QStringLiteral("Over Write?");
const QString kSaveFailed = QStringLiteral("Save Failed");
const QString kOpenFailed = QStringLiteral("Open Failed");
const QString kIncomplete = QStringLiteral("Incomplete Form File");
// One record as the form file holds it, written out by hand so the test does not lean on the writer.
QByteArray record(const QString &code, const QStringList &details = {})
{
    QList<QByteArray> cells{code.toLatin1()};
    for (const QString &detail : details)
        cells << detail.toLatin1();
    return TestFiles::record(cells);
}

// The bytes a Table should be saved as: every row but the trailing blank row.
QByteArray tableBytes(const Table &table)
{
    QByteArray bytes;
    for (int r = 0; r < table.rows() - 1; ++r) {
        QStringList details;
        for (int c = 1; c < Table::kColumns; ++c)
            details << table.cell(r, c);
        bytes += record(table.cell(r, 0), details);
    }
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    return readBytes(path, QByteArrayLiteral("<missing>"));
}

QString titleFor(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("Quillmarsh Information Technology Form - Untitled")
                          : QStringLiteral("Quillmarsh Information Technology Form - ") + path;
}

// A row added the way the Details dialog adds one: a command on the document's history.
void addRow(MainWindow &window, const QString &code, const QString &detail)
{
    Table::Row values;
    values[0] = code;
    values[1] = detail;
    QVERIFY(window.document().addRow(values));
}

// The names the File commands are shown in these tests, made real in one temporary folder.
struct Files {
    QTemporaryDir dir;
    QString path(const QString &name) const { return name.isEmpty() ? QString() : dir.filePath(name); }

    // A.fdb holds one row, B.fdb and C.FDB another; notes.txt is a form file under another ending.
    void create()
    {
        QVERIFY(dir.isValid());
        writeBytes(path("A.fdb"), record("Code", {"Name"}) + record("A1", {"Anne"}));
        writeBytes(path("B.fdb"), record("Code", {"Town"}) + record("B1", {"Bath"}) + record("B2", {"Bude"}));
        writeBytes(path("C.FDB"), record("Code") + record("C1"));
        writeBytes(path("notes.txt"), record("Code") + record("T1"));
    }
    QStringList names() const { return {"A.fdb", "B.fdb", "C.FDB", "notes.txt", "new.fdb"}; }
};

// Replays a script written as words: "yes"/"no" answer the save-first question, "over:yes"/"over:no"
// the overwrite question, "save:NAME" / "open:NAME" choose a file in the dialog ("cancel" cancels it).
void script(ScriptedPlatform &platform, const Files &files, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QString arg = step.section(QLatin1Char(':'), 1);
        const std::optional<QString> chosen =
            arg == QLatin1String("cancel") ? std::nullopt : std::optional<QString>(files.path(arg));
        if (step == QLatin1String("yes") || step == QLatin1String("no"))
            platform.expectQuestion(kSaveFirstText, kSaveFirstTitle,
                                    step == QLatin1String("yes") ? Answer::Yes : Answer::No);
        else if (step.startsWith(QLatin1String("over:")))
            platform.expectQuestion(kOverwriteText, kOverwriteTitle,
                                    arg == QLatin1String("yes") ? Answer::Yes : Answer::No);
        else if (step.startsWith(QLatin1String("save:")))
            platform.expectSaveFile(chosen);
        else if (step.startsWith(QLatin1String("open:")))
            platform.expectOpenFile(chosen);
        else
            QFAIL(qPrintable(QStringLiteral("unknown script step ") + step));
    }
}

// Starts a form in one of four states: untitled or named A.fdb, and unchanged or changed ("*").
void startIn(MainWindow &window, ScriptedPlatform &platform, const Files &files, const QString &start)
{
    if (start.startsWith(QLatin1Char('A'))) {
        platform.expectOpenFile(files.path("A.fdb"));
        clickFileItem(window, ItemOpen);
        QCOMPARE(window.fileName(), files.path("A.fdb"));
    }
    if (start.endsWith(QLatin1Char('*')))
        addRow(window, QStringLiteral("X9"), QStringLiteral("Xavier"));
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
}

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();

    void closeBox_data();
    void closeBox();

    void failedWriteKeepsEverything_data();
    void failedWriteKeepsEverything();
    void writeThatStopsPartWayKeepsTheOldFile_data();
    void writeThatStopsPartWayKeepsTheOldFile();
    void failedSaveFirstStopsTheCommand_data();
    void failedSaveFirstStopsTheCommand();
    void openFailureLeavesTableAsItWas_data();
    void openFailureLeavesTableAsItWas();
    void longOpenKeepsTheEventLoopRunning();
    void openWithIncompleteLastRecord_data();
    void openWithIncompleteLastRecord();
    void openWithoutReadPermission();
    void nameTheProgramCannotRepresent_data();
    void nameTheProgramCannotRepresent();
    void saveFirstQuestionWaitsForYesOrNo_data();
    void saveFirstQuestionWaitsForYesOrNo();

    void laterSaveGoesToTheFileNamedBefore_data();
    void laterSaveGoesToTheFileNamedBefore();
    void dialogsStartFromTheCurrentFileName();
    void roundTripOfAnEmptyTable();
    void titleShowsThePathAsItIs();
    void newAndOpenKeepTheColumnWidths();

    void commandLine_data();
    void commandLine();
};

void TestFileCommands::stateTable_data()
{
    QTest::addColumn<QString>("start"); // untitled / A, "*" = changed
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("steps"); // the user's answers, in the order they must be asked
    QTest::addColumn<QString>("name");      // the file name afterwards ("" untitled)
    QTest::addColumn<bool>("changed");      // whether the Table is changed afterwards
    QTest::addColumn<QString>("content");   // the Table afterwards: "before", "empty" or a file's rows
    QTest::addColumn<QString>("written");   // the file now holding the Table as it was before ("" none)
    QTest::addColumn<QString>("cell");      // "same", "trailing" (last row, col 15) or "r1c15"
    QTest::addColumn<bool>("closed");

    const QStringList none;
    // clang-format off
    QTest::newRow("New")                       << "untitled"  << int(ItemNew) << none << "" << false << "empty" << "" << "r1c15" << false;
    QTest::newRow("New, named")                << "A"         << int(ItemNew) << none << "" << false << "empty" << "" << "r1c15" << false;
    QTest::newRow("New, changed, No")          << "untitled*" << int(ItemNew) << QStringList{"no"} << "" << false << "empty" << "" << "r1c15" << false;
    // A cancelled Save dialog after Yes cancels the command: the user asked for the Table to be saved.
    QTest::newRow("New, changed, Yes, Save dialog cancelled")
                                               << "untitled*" << int(ItemNew) << QStringList{"yes", "save:cancel"} << "" << true << "before" << "" << "same" << false;
    QTest::newRow("New, changed, Yes, saved")  << "untitled*" << int(ItemNew) << QStringList{"yes", "save:new.fdb"} << "" << false << "empty" << "new.fdb" << "r1c15" << false;
    QTest::newRow("New, changed named, Yes")   << "A*"        << int(ItemNew) << QStringList{"yes"} << "" << false << "empty" << "A.fdb" << "r1c15" << false;

    QTest::newRow("Open, cancelled")           << "A"         << int(ItemOpen) << QStringList{"open:cancel"} << "A.fdb" << false << "before" << "" << "same" << false;
    QTest::newRow("Open, loaded")              << "untitled"  << int(ItemOpen) << QStringList{"open:B.fdb"} << "B.fdb" << false << "B.fdb" << "" << "trailing" << false;
    QTest::newRow("Open, upper-case FDB")      << "A"         << int(ItemOpen) << QStringList{"open:C.FDB"} << "C.FDB" << false << "C.FDB" << "" << "trailing" << false;
    QTest::newRow("Open, other ending")        << "A*"        << int(ItemOpen) << QStringList{"no", "open:notes.txt"} << "A.fdb" << true << "before" << "" << "same" << false;
    QTest::newRow("Open, no such file")        << "A"         << int(ItemOpen) << QStringList{"open:missing.fdb"} << "A.fdb" << false << "before" << "" << "same" << false;
    QTest::newRow("Open, changed, No")         << "A*"        << int(ItemOpen) << QStringList{"no", "open:B.fdb"} << "B.fdb" << false << "B.fdb" << "" << "trailing" << false;
    QTest::newRow("Open, changed, Yes, Open cancelled")
                                               << "A*"        << int(ItemOpen) << QStringList{"yes", "open:cancel"} << "A.fdb" << false << "before" << "A.fdb" << "trailing" << false;
    QTest::newRow("Open, changed untitled, saved in Save dialog, Open cancelled")
                                               << "untitled*" << int(ItemOpen) << QStringList{"yes", "save:new.fdb", "open:cancel"} << "new.fdb" << false << "before" << "new.fdb" << "trailing" << false;
    QTest::newRow("Open, changed untitled, Yes, Save dialog cancelled")
                                               << "untitled*" << int(ItemOpen) << QStringList{"yes", "save:cancel"} << "" << true << "before" << "" << "same" << false;
    QTest::newRow("Open, changed, Yes, loaded")
                                               << "A*"        << int(ItemOpen) << QStringList{"yes", "open:B.fdb"} << "B.fdb" << false << "B.fdb" << "A.fdb" << "trailing" << false;

    QTest::newRow("Save, untitled, cancelled") << "untitled*" << int(ItemSave) << QStringList{"save:cancel"} << "" << true << "before" << "" << "same" << false;
    QTest::newRow("Save, untitled")            << "untitled*" << int(ItemSave) << QStringList{"save:new.fdb"} << "new.fdb" << false << "before" << "new.fdb" << "trailing" << false;
    QTest::newRow("Save, untitled, onto an existing file")
                                               << "untitled*" << int(ItemSave) << QStringList{"save:B.fdb"} << "B.fdb" << false << "before" << "B.fdb" << "trailing" << false;
    QTest::newRow("Save, named")               << "A*"        << int(ItemSave) << none << "A.fdb" << false << "before" << "A.fdb" << "trailing" << false;
    QTest::newRow("Save, named, unchanged")    << "A"         << int(ItemSave) << none << "A.fdb" << false << "before" << "A.fdb" << "trailing" << false;

    QTest::newRow("Save As, cancelled")        << "A*"        << int(ItemSaveAs) << QStringList{"save:cancel"} << "A.fdb" << true << "before" << "" << "same" << false;
    QTest::newRow("Save As, new file")         << "A*"        << int(ItemSaveAs) << QStringList{"save:new.fdb"} << "new.fdb" << false << "before" << "new.fdb" << "trailing" << false;
    QTest::newRow("Save As, existing, Yes")    << "A*"        << int(ItemSaveAs) << QStringList{"save:B.fdb", "over:yes"} << "B.fdb" << false << "before" << "B.fdb" << "trailing" << false;
    QTest::newRow("Save As, existing, No")     << "A*"        << int(ItemSaveAs) << QStringList{"save:B.fdb", "over:no"} << "A.fdb" << true << "before" << "" << "same" << false;
    QTest::newRow("Save As, untitled, existing, No")
                                               << "untitled*" << int(ItemSaveAs) << QStringList{"save:B.fdb", "over:no"} << "" << true << "before" << "" << "same" << false;
    QTest::newRow("Save As, any ending")       << "untitled*" << int(ItemSaveAs) << QStringList{"save:notes.txt", "over:yes"} << "notes.txt" << false << "before" << "notes.txt" << "trailing" << false;
    QTest::newRow("Save As, its own file")     << "A"         << int(ItemSaveAs) << QStringList{"save:A.fdb", "over:yes"} << "A.fdb" << false << "before" << "A.fdb" << "trailing" << false;

    QTest::newRow("Exit")                      << "A"         << int(ItemExit) << none << "A.fdb" << false << "before" << "" << "same" << true;
    QTest::newRow("Exit, changed, No")         << "A*"        << int(ItemExit) << QStringList{"no"} << "A.fdb" << true << "before" << "" << "same" << true;
    QTest::newRow("Exit, changed, Yes")        << "A*"        << int(ItemExit) << QStringList{"yes"} << "A.fdb" << false << "before" << "A.fdb" << "trailing" << true;
    QTest::newRow("Exit, changed untitled, Save dialog cancelled")
                                               << "untitled*" << int(ItemExit) << QStringList{"yes", "save:cancel"} << "" << true << "before" << "" << "same" << false;

    for (int separator : {3, 7, 10, 13})
        QTest::addRow("separator %d", separator) << "A*" << separator << none << "A.fdb" << true << "before" << "" << "same" << false;
    // clang-format on
}

void TestFileCommands::stateTable()
{
    QFETCH(QString, start);
    QFETCH(int, item);
    QFETCH(QStringList, steps);
    QFETCH(QString, name);
    QFETCH(bool, changed);
    QFETCH(QString, content);
    QFETCH(QString, written);
    QFETCH(QString, cell);
    QFETCH(bool, closed);

    Files files;
    files.create();
    ScriptedPlatform platform;
    MainWindow window(platform);
    window.show();
    startIn(window, platform, files, start);

    const QByteArray before = tableBytes(window.table());
    const int rowBefore = window.table().row();
    const int colBefore = window.table().col();
    QHash<QString, QByteArray> onDisk;
    for (const QString &file : files.names())
        onDisk[file] = fileBytes(files.path(file));

    script(platform, files, steps);
    clickFileItem(window, item);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(window.fileName(), files.path(name));
    QCOMPARE(window.windowTitle(), titleFor(files.path(name)));
    QCOMPARE(window.isModified(), changed);
    QVERIFY(!platform.isBusy());
    QCOMPARE(window.isVisible(), !closed);

    if (content == QLatin1String("before"))
        QCOMPARE(tableBytes(window.table()), before);
    else if (content == QLatin1String("empty"))
        QCOMPARE(tableBytes(window.table()), record("Code"));
    else
        QCOMPARE(tableBytes(window.table()), onDisk.value(content));
    // Every Table ends with its blank row.
    for (int c = 0; c < Table::kColumns; ++c)
        QVERIFY(window.table().cell(window.table().trailingRow(), c).isEmpty());

    if (cell == QLatin1String("same")) {
        QCOMPARE(window.table().row(), rowBefore);
        QCOMPARE(window.table().col(), colBefore);
    } else if (cell == QLatin1String("trailing")) {
        QCOMPARE(window.table().row(), window.table().trailingRow());
        QCOMPARE(window.table().col(), 15);
    } else {
        QCOMPARE(window.table().row(), 1);
        QCOMPARE(window.table().col(), 15);
    }

    for (const QString &file : files.names())
        QCOMPARE(fileBytes(files.path(file)), file == written ? before : onDisk.value(file));
}

// Closing by the close box: the same question as Exit, and the close goes ahead unless a save the user
// asked for failed or its Save dialog was cancelled.
void TestFileCommands::closeBox_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("written");

    QTest::newRow("unchanged: nothing asked") << "A" << QStringList() << "";
    QTest::newRow("changed, No") << "A*" << QStringList{"no"} << "";
    QTest::newRow("changed, Yes") << "A*" << QStringList{"yes"} << "A.fdb";
    QTest::newRow("changed untitled, Yes, Save dialog cancelled: stays open")
        << "untitled*" << QStringList{"yes", "save:cancel"} << "open";
    QTest::newRow("changed untitled, Yes, saved") << "untitled*" << QStringList{"yes", "save:new.fdb"} << "new.fdb";
}

void TestFileCommands::closeBox()
{
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QString, written);

    Files files;
    files.create();
    ScriptedPlatform platform;
    MainWindow window(platform);
    window.show();
    startIn(window, platform, files, start);
    const QByteArray before = tableBytes(window.table());
    const QByteArray oldA = fileBytes(files.path("A.fdb"));

    script(platform, files, steps);
    const bool staysOpen = written == QLatin1String("open");
    QCOMPARE(window.close(), !staysOpen);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(window.isVisible(), staysOpen);
    if (staysOpen)
        QVERIFY(window.isModified());
    QCOMPARE(fileBytes(files.path("A.fdb")), written == QLatin1String("A.fdb") ? before : oldA);
    if (written == QLatin1String("new.fdb"))
        QCOMPARE(fileBytes(files.path("new.fdb")), before);
}

// A write the system refuses, made so that it fails even for root: the file's folder is a regular file,
// or the name is a folder. The message names the file, the Table stays marked changed, and nothing on
// disk changes.
void TestFileCommands::failedWriteKeepsEverything_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("asksOverwrite");

    QTest::newRow("Save, folder is a file") << int(ItemSave) << "plain.txt/x.fdb" << false;
    QTest::newRow("Save, name is a folder") << int(ItemSave) << "folder.fdb" << false;
    QTest::newRow("Save As, folder is a file") << int(ItemSaveAs) << "plain.txt/x.fdb" << false;
    QTest::newRow("Save As, name is a folder") << int(ItemSaveAs) << "folder.fdb" << true;
    QTest::newRow("Save As, path holding %1 %2 %3") << int(ItemSaveAs) << "plain.txt/%1 %2 %3.fdb" << false;
}

void TestFileCommands::failedWriteKeepsEverything()
{
    QFETCH(int, item);
    QFETCH(QString, target);
    QFETCH(bool, asksOverwrite);

    Files files;
    files.create();
    writeBytes(files.path("plain.txt"), "not a folder");
    QVERIFY(QDir(files.dir.path()).mkdir("folder.fdb"));
    ScriptedPlatform platform;
    MainWindow window(platform);
    addRow(window, "K1", "Kate");
    const QByteArray before = tableBytes(window.table());
    const QString path = files.path(target);

    platform.expectSaveFile(path);
    if (asksOverwrite)
        platform.expectQuestion(kOverwriteText, kOverwriteTitle, Answer::Yes);
    platform.expectMessageContaining({QDir::toNativeSeparators(path)}, kSaveFailed, MessageIcon::Warning);
    clickFileItem(window, item);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QVERIFY(!platform.busyAtLastPrompt());
    QVERIFY(!platform.isBusy());
    QVERIFY(window.isModified());
    QCOMPARE(tableBytes(window.table()), before);
    // The name that failed is not taken: the Table is still untitled.
    QCOMPARE(window.fileName(), QString());
    QCOMPARE(window.windowTitle(), titleFor(QString()));
    QCOMPARE(fileBytes(files.path("plain.txt")), QByteArray("not a folder"));
    QVERIFY(QFileInfo(files.path("folder.fdb")).isDir());
    QVERIFY(QDir(files.path("folder.fdb")).isEmpty());
    // Nothing was left behind in the folder: no temporary file, no half-written file.
    QCOMPARE(QDir(files.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 6);
}

// The disk fills part-way through writing over an existing file, or the user cancels the write: the old
// file is still there, whole, and the command that asked for the save goes no further.
void TestFileCommands::writeThatStopsPartWayKeepsTheOldFile_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("cancel"); // the user cancels the write instead: no message

    for (const bool cancel : {false, true}) {
        const char *how = cancel ? ", cancelled" : "";
        QTest::addRow("Save%s", how) << int(ItemSave) << QStringList() << "A.fdb" << cancel;
        QTest::addRow("Save As, replacing%s", how)
            << int(ItemSaveAs) << QStringList{"save:B.fdb", "over:yes"} << "B.fdb" << cancel;
        QTest::addRow("save-first of New%s", how) << int(ItemNew) << QStringList{"yes"} << "A.fdb" << cancel;
        QTest::addRow("save-first of Exit%s", how) << int(ItemExit) << QStringList{"yes"} << "A.fdb" << cancel;
    }
}

void TestFileCommands::writeThatStopsPartWayKeepsTheOldFile()
{
#ifdef Q_OS_UNIX
    QFETCH(int, item);
    QFETCH(QStringList, steps);
    QFETCH(QString, target);
    QFETCH(bool, cancel);

    Files files;
    files.create();
    ScriptedPlatform platform;
    MainWindow window(platform);
    window.show();
    startIn(window, platform, files, "A*");
    for (int i = 0; i < 3; ++i)
        addRow(window, QStringLiteral("R%1").arg(i), QStringLiteral("Row %1").arg(i));
    const QByteArray before = tableBytes(window.table());
    const QByteArray oldTarget = fileBytes(files.path(target));
    QVERIFY(before.size() > 2 * kRecord);

    script(platform, files, steps);
    if (cancel) {
        platform.cancelProgressAt(1);
        clickFileItem(window, item);
        platform.cancelProgressAt(0);
    } else {
        platform.expectMessageContaining({QDir::toNativeSeparators(files.path(target))}, kSaveFailed,
                                         MessageIcon::Warning);
        FileSizeLimit limit(kRecord * 2);
        QVERIFY(limit.ok());
        clickFileItem(window, item);
    }

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(fileBytes(files.path(target)), oldTarget);
    QCOMPARE(tableBytes(window.table()), before);
    QVERIFY(window.isModified());
    QVERIFY(window.isVisible());
    QVERIFY(!platform.isBusy());
    // No partly written file is left beside it: only the lock of the open file A.fdb is there besides them.
    QVERIFY(QFileInfo::exists(FileLock::lockPathFor(files.path("A.fdb"))));
    QCOMPARE(QDir(files.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);

    // The Table keeps the name it had: after a failed Save As that is not the file that failed. With room
    // again, Save writes the file so named.
    const QString named = files.path(item == ItemSaveAs ? QStringLiteral("A.fdb") : target);
    QCOMPARE(window.fileName(), named);
    QCOMPARE(window.windowTitle(), titleFor(named));
    clickFileItem(window, ItemSave);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(fileBytes(named), before);
    if (named != files.path(target))
        QCOMPARE(fileBytes(files.path(target)), oldTarget);
#else
    QSKIP("needs a per-process file size limit");
#endif
}

// The save inside the save-first question fails: the command that asked must not discard the Table.
void TestFileCommands::failedSaveFirstStopsTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("New") << "New";
    QTest::newRow("Open") << "Open";
    QTest::newRow("Exit") << "Exit";
    QTest::newRow("close box") << "close";
}

void TestFileCommands::failedSaveFirstStopsTheCommand()
{
    QFETCH(QString, command);

    Files files;
    files.create();
    QVERIFY(QDir(files.dir.path()).mkpath("work"));
    QVERIFY(QFile::copy(files.path("A.fdb"), files.path("work/A.fdb")));
    ScriptedPlatform platform;
    MainWindow window(platform);
    window.show();
    const QString path = files.path("work/A.fdb");
    platform.expectOpenFile(path);
    clickFileItem(window, ItemOpen);
    addRow(window, "K1", "Kate");
    const QByteArray before = tableBytes(window.table());
    const QByteArray oldA = fileBytes(path);

    // The folder is taken away and a regular file put in its place: no write can reach A.fdb now.
    QVERIFY(QDir(files.dir.path()).rename("work", "work-moved"));
    writeBytes(files.path("work"), "in the way");

    platform.expectQuestion(kSaveFirstText, kSaveFirstTitle, Answer::Yes);
    platform.expectMessageContaining({QDir::toNativeSeparators(path)}, kSaveFailed, MessageIcon::Warning);
    if (command == QLatin1String("close"))
        QVERIFY(!window.close());
    else
        clickFileItem(window, command == QLatin1String("New")    ? ItemNew
                              : command == QLatin1String("Open") ? ItemOpen
                                                                 : ItemExit);

    QVERIFY2(platform.clean(), qPrintable(platform.problems())); // no Open dialog followed
    QVERIFY(window.isVisible());
    QVERIFY(window.isModified());
    QCOMPARE(window.fileName(), path);
    QCOMPARE(window.windowTitle(), titleFor(path));
    QCOMPARE(tableBytes(window.table()), before);
    QVERIFY(!platform.isBusy());
    QCOMPARE(fileBytes(files.path("work-moved/A.fdb")), oldA);
    QCOMPARE(fileBytes(files.path("work")), QByteArray("in the way"));

    // The user can still save elsewhere, and then the command goes through.
    platform.expectSaveFile(files.path("rescued.fdb"));
    clickFileItem(window, ItemSaveAs);
    QCOMPARE(fileBytes(files.path("rescued.fdb")), before);
    QVERIFY(window.close());
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
}

// A name that passes Open's checks but is not a form file that can be read: a clear message, and the
// Table, its name, title and changed state as they were.
void TestFileCommands::openFailureLeavesTableAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("parts"); // words the message must hold beside the file's name

    QTest::newRow("folder named x.fdb") << "folder" << QStringList{"folder"};
    QTest::newRow("0-byte file") << "0" << QStringList{"0 bytes", "3846"};
    QTest::newRow("3845-byte file") << "3845" << QStringList{"3845 bytes", "3846"};
    QTest::newRow("9 TB file, far too large for memory") << "huge" << QStringList{"2572960127 records", "too large"};
    QTest::newRow("form file, the user cancels the read: no message") << "cancel" << QStringList();
}

void TestFileCommands::openFailureLeavesTableAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, parts);

    Files files;
    files.create();
    const QString path = files.path("x.fdb");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(files.dir.path()).mkdir("x.fdb"));
    else if (kind == QLatin1String("huge") && !makeSparseFile(path, 9 * (qint64(1) << 40)))
        QSKIP("the file system cannot hold a file that large");
    else if (kind == QLatin1String("cancel"))
        writeBytes(path, fileBytes(files.path("B.fdb")));
    else if (kind != QLatin1String("huge"))
        writeBytes(path, QByteArray(kind.toInt(), ' '));
    const QByteArray fileBefore = kind == QLatin1String("huge") ? QByteArray() : fileBytes(path);

    ScriptedPlatform platform;
    MainWindow window(platform);
    startIn(window, platform, files, "A*");
    const QByteArray before = tableBytes(window.table());
    const int history = window.document().undoStack().count();

    platform.expectQuestion(kSaveFirstText, kSaveFirstTitle, Answer::No);
    platform.expectOpenFile(path);
    if (kind == QLatin1String("cancel"))
        platform.cancelProgressAt(1);
    else
        platform.expectMessageContaining(QStringList{QDir::toNativeSeparators(path)} + parts, kOpenFailed,
                                         MessageIcon::Warning);
    clickFileItem(window, ItemOpen);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QVERIFY(!platform.busyAtLastPrompt());
    QVERIFY(!platform.isBusy());
    QCOMPARE(tableBytes(window.table()), before);
    QCOMPARE(window.fileName(), files.path("A.fdb"));
    QCOMPARE(window.windowTitle(), titleFor(files.path("A.fdb")));
    QVERIFY(window.isModified());
    QCOMPARE(window.document().undoStack().count(), history);
    if (kind != QLatin1String("huge"))
        QCOMPARE(fileBytes(path), fileBefore);
}

// A large file is read on a worker while the event loop goes on: the progress follows the read, the
// Table stays as it was until the whole file is in, and closing the window waits until the read is over.
void TestFileCommands::longOpenKeepsTheEventLoopRunning()
{
    constexpr int kRecords = 100000;
    Files files;
    files.create();
    const QString path = files.path("large.fdb");
    if (!makeSparseFile(path, qint64(kRecords) * kRecord))
        QSKIP("the file system cannot hold the file");
    ScriptedPlatform platform;
    MainWindow window(platform);
    window.show();
    startIn(window, platform, files, "A");
    const QByteArray before = tableBytes(window.table());
    int updatesWhileReading = 0;
    bool tableKept = true;
    bool closed = false;
    platform.onProgress = [&] {
        const ScriptedPlatform::ProgressStep &step = platform.progressSteps().back();
        updatesWhileReading += step.done > 0 && step.done < step.total ? 1 : 0;
        tableKept = tableKept && tableBytes(window.table()) == before;
        closed = closed || window.close();
    };

    const size_t firstStep = platform.progressSteps().size();
    platform.expectOpenFile(path);
    clickFileItem(window, ItemOpen);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(platform.progressSteps().at(firstStep).text, QStringLiteral("Opening large.fdb..."));
    QVERIFY(updatesWhileReading > 0);
    QVERIFY(tableKept);
    QVERIFY(!closed);
    QCOMPARE(window.table().rows(), kRecords + 1);
    QCOMPARE(window.fileName(), path);
}

// The message counts the data rows opened (not the heading record), and shows the path as it is even
// when the path holds the message's own place markers.
void TestFileCommands::openWithIncompleteLastRecord_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain path") << "forms";
    QTest::newRow("path holding %1 %2 %3") << "forms %1 %2 %3";
}

void TestFileCommands::openWithIncompleteLastRecord()
{
    QFETCH(QString, folder);

    Files files;
    files.create();
    QVERIFY(QDir(files.dir.path()).mkdir(folder));
    const QString path = files.path(folder + "/part.fdb");
    const QByteArray whole = record("Code", {"Name"}) + record("P1", {"Paul"}) + record("P2", {"Pia"});
    QCOMPARE(whole.size(), 3 * kRecord);
    writeBytes(path, whole + record("P3", {"Pat"}).left(100));

    ScriptedPlatform platform;
    MainWindow window(platform);
    platform.expectOpenFile(path);
    platform.expectMessage(QStringLiteral("The file\n") + QDir::toNativeSeparators(path) +
                               QStringLiteral("\nends with an incomplete record. Its 2 whole records were opened; "
                                              "the last 100 bytes of the file were left out."),
                           kIncomplete, MessageIcon::Warning);
    clickFileItem(window, ItemOpen);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QVERIFY(!platform.busyAtLastPrompt());
    QCOMPARE(window.table().rows(), 4);
    QCOMPARE(tableBytes(window.table()), whole);
    QCOMPARE(window.table().row(), 3);
    QCOMPARE(window.table().col(), 15);
    QCOMPARE(window.fileName(), path);
    QCOMPARE(window.windowTitle(), titleFor(path));
    QVERIFY(!window.isModified());
    QCOMPARE(fileBytes(path).size(), 3 * kRecord + 100);
}

void TestFileCommands::openWithoutReadPermission()
{
    Files files;
    files.create();
    const QString path = files.path("A.fdb");
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("permissions do not stop this user (root)");

    ScriptedPlatform platform;
    MainWindow window(platform);
    platform.expectOpenFile(path);
    platform.expectMessageContaining({QDir::toNativeSeparators(path), "cannot be opened"}, kOpenFailed,
                                     MessageIcon::Warning);
    clickFileItem(window, ItemOpen);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(window.fileName(), QString());
    QCOMPARE(window.table().rows(), 2);
}

// A file whose name holds bytes that are not valid in the system's encoding of names reaches the program,
// from the command line or the Open dialog's listing, with U+FFFD in their place: the user is told the
// name cannot be represented, not that no such file exists.
void TestFileCommands::nameTheProgramCannotRepresent_data()
{
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("command line") << true;
    QTest::newRow("Open dialog") << false;
}

void TestFileCommands::nameTheProgramCannotRepresent()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, commandLine);

    QTemporaryDir dir;
    const QByteArray native = QFile::encodeName(dir.path()) + "/caf\xe9.fdb";
    QVERIFY(createByNativeName(native));
    const QString path = QFile::decodeName(native);
    if (QFile::encodeName(path) == native)
        QSKIP("this system's encoding of names represents every byte");

    ScriptedPlatform platform;
    MainWindow window(platform);
    if (!commandLine)
        platform.expectOpenFile(path);
    platform.expectMessageContaining({QDir::toNativeSeparators(path), "cannot name the file"}, kOpenFailed,
                                     MessageIcon::Warning);
    if (commandLine)
        window.openAtStartup(path);
    else
        clickFileItem(window, ItemOpen);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QVERIFY(!platform.shown().join(' ').contains("No file"));
    QCOMPARE(window.fileName(), QString());
    QCOMPARE(window.table().rows(), 2);
#else
    QSKIP("file names are UTF-16 here: every name can be represented");
#endif
}

// The real question box at "Save file before exiting?": Esc and the close button leave it open and the
// changed Table as it was; only Yes or No goes on.
void TestFileCommands::saveFirstQuestionWaitsForYesOrNo_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("then Yes") << true;
    QTest::newRow("then No") << false;
}

void TestFileCommands::saveFirstQuestionWaitsForYesOrNo()
{
    QFETCH(bool, yes);

    Files files;
    files.create();
    quill::QtPlatform platform;
    MainWindow window(platform);
    window.show();
    window.openAtStartup(files.path("A.fdb"));
    addRow(window, "K1", "Kate");
    const QByteArray changed = tableBytes(window.table());
    const QByteArray oldA = fileBytes(files.path("A.fdb"));

    bool asked = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        asked = box->windowTitle() == kSaveFirstTitle;
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QCoreApplication::processEvents();
        QVERIFY(box->isVisible());
        QCOMPARE(tableBytes(window.table()), changed);
        QCOMPARE(window.fileName(), files.path("A.fdb"));
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    clickFileItem(window, ItemNew);

    QVERIFY(asked);
    QCOMPARE(tableBytes(window.table()), record("Code"));
    QCOMPARE(fileBytes(files.path("A.fdb")), yes ? changed : oldA);
}

// After an Open that was rejected, or a Save As whose overwrite question was answered No, a plain Save
// writes the file the Table was named for before, without a dialog.
void TestFileCommands::laterSaveGoesToTheFileNamedBefore_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("after an Open of another ending") << int(ItemOpen) << QStringList{"no", "open:notes.txt"};
    QTest::newRow("after an Open of no file") << int(ItemOpen) << QStringList{"no", "open:gone.fdb"};
    QTest::newRow("after Save As answered No") << int(ItemSaveAs) << QStringList{"save:B.fdb", "over:no"};
}

void TestFileCommands::laterSaveGoesToTheFileNamedBefore()
{
    QFETCH(int, item);
    QFETCH(QStringList, steps);

    Files files;
    files.create();
    ScriptedPlatform platform;
    MainWindow window(platform);
    startIn(window, platform, files, "A*");
    const QByteArray oldB = fileBytes(files.path("B.fdb"));
    script(platform, files, steps);
    clickFileItem(window, item);
    clickFileItem(window, ItemSave);

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(fileBytes(files.path("A.fdb")), tableBytes(window.table()));
    QCOMPARE(fileBytes(files.path("B.fdb")), oldB);
    QVERIFY(!window.isModified());
}

void TestFileCommands::dialogsStartFromTheCurrentFileName()
{
    Files files;
    files.create();
    ScriptedPlatform platform;
    MainWindow window(platform);
    platform.expectSaveFile(std::nullopt);
    clickFileItem(window, ItemSave);
    startIn(window, platform, files, "A");
    platform.expectSaveFile(std::nullopt);
    clickFileItem(window, ItemSaveAs);
    platform.expectOpenFile(std::nullopt);
    clickFileItem(window, ItemOpen);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    const QString a = files.path("A.fdb");
    QCOMPARE(platform.chooserStartNames(), (QStringList{QString(), QString(), a, a}));
}

// New, nothing typed, Save As, and the file is the 3846-byte empty Table; it opens back as one.
void TestFileCommands::roundTripOfAnEmptyTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.fdb");
    ScriptedPlatform platform;
    MainWindow window(platform);
    clickFileItem(window, ItemNew);
    platform.expectSaveFile(path);
    clickFileItem(window, ItemSaveAs);

    QByteArray expected = QByteArray("Code") + QByteArray(16, ' ') + QByteArray(3825, ' ') + char(13);
    QCOMPARE(expected.size(), kRecord);
    QCOMPARE(fileBytes(path), expected);
    QCOMPARE(window.table().row(), 1);
    QCOMPARE(window.table().col(), 15);

    addRow(window, "Z1", "Zoe");
    platform.expectQuestion(kSaveFirstText, kSaveFirstTitle, Answer::No);
    platform.expectOpenFile(path);
    clickFileItem(window, ItemOpen);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(window.table().rows(), 2);
    QCOMPARE(window.table().cell(0, 0), QStringLiteral("Code"));
    QCOMPARE(tableBytes(window.table()), expected);
    QCOMPARE(window.table().row(), 1);
    QCOMPARE(window.table().col(), 15);
    QCOMPARE(window.windowTitle(), titleFor(path));
    QVERIFY(!window.isModified());
    QCOMPARE(fileBytes(path), expected);
}

// A path may hold "[*]", which Qt's titles otherwise take for their unsaved-changes mark and hide.
void TestFileCommands::titleShowsThePathAsItIs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a[*]b.fdb");
    ScriptedPlatform platform;
    MainWindow window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    platform.expectSaveFile(path);
    clickFileItem(window, ItemSaveAs);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QVERIFY(QFileInfo::exists(path));
    QTRY_COMPARE(window.windowHandle()->title(), titleFor(path));
}

// The form file does not carry the column widths: New and Open leave them as the user set them.
void TestFileCommands::newAndOpenKeepTheColumnWidths()
{
    Files files;
    files.create();
    ScriptedPlatform platform;
    MainWindow window(platform);
    QHeaderView *headings = window.grid()->horizontalHeader();
    headings->resizeSection(2, 77);
    const int codeWidth = window.grid()->verticalHeader()->width();

    clickFileItem(window, ItemNew);
    QCOMPARE(headings->sectionSize(2), 77);
    platform.expectOpenFile(files.path("B.fdb"));
    clickFileItem(window, ItemOpen);
    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QCOMPARE(window.table().rows(), 4);
    QCOMPARE(headings->sectionSize(2), 77);
    QCOMPARE(headings->sectionSize(3), headings->sectionSize(1));
    QCOMPARE(window.grid()->verticalHeader()->width(), codeWidth);
}

// quillform path/to/file.fdb: opened as Open would; a path that fails the checks is explained, and the
// program carries on with its empty Table.
void TestFileCommands::commandLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("title");     // message title, "" when it opens without one
    QTest::addColumn<QStringList>("parts"); // words the message must hold beside the file's name

    QTest::newRow("a form file") << "B.fdb"
                                 << "" << QStringList();
    QTest::newRow("upper-case ending") << "C.FDB"
                                       << "" << QStringList();
    QTest::newRow("another ending") << "notes.txt" << kOpenFailed << QStringList{".fdb"};
    QTest::newRow("no such file") << "gone.fdb" << kOpenFailed << QStringList{"No file"};
    QTest::newRow("a folder") << "folder.fdb" << kOpenFailed << QStringList{"folder"};
}

void TestFileCommands::commandLine()
{
    QFETCH(QString, argument);
    QFETCH(QString, title);
    QFETCH(QStringList, parts);

    Files files;
    files.create();
    QVERIFY(QDir(files.dir.path()).mkdir("folder.fdb"));
    const QString path = files.path(argument);
    ScriptedPlatform platform;
    MainWindow window(platform);
    if (!title.isEmpty())
        platform.expectMessageContaining(QStringList{QDir::toNativeSeparators(path)} + parts, title,
                                         MessageIcon::Warning);
    // A relative path, as a shell would pass it, names the file in the current folder.
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(files.dir.path()));
    window.openAtStartup(argument);
    QVERIFY(QDir::setCurrent(oldCurrent));

    QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    QVERIFY(!platform.isBusy());
    QVERIFY(!window.isModified());
    if (title.isEmpty()) {
        QCOMPARE(window.fileName(), path);
        QCOMPARE(window.windowTitle(), titleFor(path));
        QCOMPARE(tableBytes(window.table()), fileBytes(path));
    } else {
        QCOMPARE(window.fileName(), QString());
        QCOMPARE(window.windowTitle(), titleFor(QString()));
        QCOMPARE(window.table().rows(), 2);
    }
}

QUILL_TEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
