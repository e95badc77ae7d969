// The File menu's CSV exchange (Export CSV, Import CSV) and its recent files, driven through the window's
// actions with the user scripted.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/dialogs/CsvExportDialog.h"
#include "ui/dialogs/CsvImportDialog.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using quill::Answer;
using quill::MessageIcon;

namespace {

Table::Row row(const QString &code, const QString &name = QString())
{
    Table::Row r;
    r[0] = code;
    r[1] = name;
    return r;
}

// A Table named `fileName` with the heading "Name" and one data row per (code, name) pair.
void loadTable(MainWindow &window, const QList<QPair<QString, QString>> &rows, const QString &fileName = QString())
{
    std::vector<Table::Row> all{row(QStringLiteral("Code"), QStringLiteral("Name"))};
    for (const auto &r : rows)
        all.push_back(row(r.first, r.second));
    all.emplace_back();
    window.document().load(all, fileName);
}

std::vector<Table::Row> allRows(const Table &table)
{
    std::vector<Table::Row> rows;
    for (int r = 0; r < table.rows(); ++r)
        rows.push_back(table.rowAt(r));
    return rows;
}

// A line's first two fields followed by the fourteen empty ones.
QString sixteenFields(const QString &first)
{
    return first + QString(14, QLatin1Char(','));
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    // Export writes the Table as the file's bytes and leaves the Table, its name and its changed state.
    void exportFromMenu()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadTable(window, {{"P1", "Ann, Lee"}}, dir.filePath(QStringLiteral("club.fdb")));
        QVERIFY(window.document().addRow(row(QStringLiteral("P2"), QStringLiteral("Say \"hi\""))));
        const std::vector<Table::Row> before = allRows(window.table());
        const QString target = dir.filePath(QStringLiteral("out.csv"));
        platform.expectDialog("CsvExportDialog", [](QDialog &dialog) { dialog.accept(); });
        platform.expectCsvSaveFile(target);

        TestActions::trigger(window, "actionExportCsv");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(platform.chooserStartNames(), QStringList{dir.filePath(QStringLiteral("club.csv"))});
        const QString lines = sixteenFields(QStringLiteral("Code,Name")) + QStringLiteral("\r\n") +
                              sixteenFields(QStringLiteral("P1,\"Ann, Lee\"")) + QStringLiteral("\r\n") +
                              sixteenFields(QStringLiteral("P2,\"Say \"\"hi\"\"\"")) + QStringLiteral("\r\n");
        QCOMPARE(TestFiles::readBytes(target), QByteArray("\xef\xbb\xbf") + lines.toLatin1());
        QVERIFY(allRows(window.table()) == before);
        QVERIFY(window.isModified());
        QCOMPARE(window.fileName(), dir.filePath(QStringLiteral("club.fdb")));
        QCOMPARE(window.document().undoStack().count(), 1);
    }

    // A long export shows its progress and takes a Cancel: an old file of that name stays as it was, and
    // nothing is said.
    void exportCancelledKeepsTheOldFile()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadTable(window, {{"P1", "Ann"}});
        const QString target = dir.filePath(QStringLiteral("out.csv"));
        TestFiles::writeBytes(target, "old");
        platform.expectDialog("CsvExportDialog", [](QDialog &dialog) { dialog.accept(); });
        platform.expectCsvSaveFile(target);
        platform.cancelProgressAt(1);

        TestActions::trigger(window, "actionExportCsv");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(platform.progressSteps().front().text, QStringLiteral("Exporting out.csv..."));
        QCOMPARE(TestFiles::readBytes(target), QByteArray("old"));
    }

    // Reading a CSV file runs on a worker with the progress window; its Cancel imports nothing and says
    // nothing.
    void importCancelledChangesNothing()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadTable(window, {{"P1", "Ann"}});
        const std::vector<Table::Row> before = allRows(window.table());
        const QString source = dir.filePath(QStringLiteral("in.csv"));
        TestFiles::writeBytes(source, "Code,Name\r\nP2,Bea\r\n");
        platform.expectCsvOpenFile(source);
        platform.cancelProgressAt(1);

        TestActions::trigger(window, "actionImportCsv");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(platform.progressSteps().front().text, QStringLiteral("Reading in.csv..."));
        QVERIFY(allRows(window.table()) == before);
    }

    void importFromMenu_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("takeHeadings");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("names"); // the heading first
        QTest::newRow("add, overwrite") << true << false << QStringList{"P1", "P2", "P3"}
                                        << QStringList{"Name", "Ann", "Bobby", "Cy"};
        QTest::newRow("add, skip") << false << false << QStringList{"P1", "P2", "P3"}
                                   << QStringList{"Name", "Ann", "Bob", "Cy"};
        QTest::newRow("add, overwrite, headings")
            << true << true << QStringList{"P1", "P2", "P3"} << QStringList{"Person", "Ann", "Bobby", "Cy"};
    }

    // The rows and headings the user chose go in as one command; one Undo gives back the Table as it was.
    void importFromMenu()
    {
        QFETCH(bool, overwrite);
        QFETCH(bool, takeHeadings);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("in.csv"));
        TestFiles::writeBytes(source, "Code,Person\r\nP2,Bobby\r\nP3,Cy\r\n");
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadTable(window, {{"P1", "Ann"}, {"P2", "Bob"}});
        const std::vector<Table::Row> before = allRows(window.table());
        platform.expectCsvOpenFile(source);
        platform.expectDialog("CsvImportDialog", [&](QDialog &d) {
            auto &dialog = static_cast<CsvImportDialog &>(d);
            (overwrite ? dialog.overwriteButton() : dialog.skipButton())->setChecked(true);
            dialog.takeHeadingsBox()->setChecked(takeHeadings);
            dialog.okButton()->click();
        });

        TestActions::trigger(window, "actionImportCsv");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.table().rows(), codes.size() + 2);
        for (int r = 0; r <= codes.size(); ++r) {
            QCOMPARE(window.table().rowAt(r)[1], names.at(r));
            if (r > 0)
                QCOMPARE(window.table().rowAt(r)[0], codes.at(r - 1));
        }
        QCOMPARE(window.document().undoStack().count(), 1);
        QVERIFY(window.isModified());
        TestActions::trigger(window, "actionUndo");
        QVERIFY(allRows(window.table()) == before);
        QVERIFY(!window.isModified());
    }

    // A file that is not CSV is told with its line, and nothing changes.
    void importProblemFile()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("bad.csv"));
        TestFiles::writeBytes(source, "Code,Name\r\nP3,\"unclosed\r\nP4,x\r\n");
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadTable(window, {{"P1", "Ann"}});
        const std::vector<Table::Row> before = allRows(window.table());
        platform.expectCsvOpenFile(source);
        platform.expectMessageContaining({QStringLiteral("bad.csv"), QStringLiteral("Line 2")},
                                         QStringLiteral("Import Failed"), MessageIcon::Warning);

        TestActions::trigger(window, "actionImportCsv");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(allRows(window.table()) == before);
        QCOMPARE(window.document().undoStack().count(), 0);
    }

    // The list: most recent first, reopened through the save-first question, a missing file taken off
    // with a note, and the same list after a restart.
    void recentFiles()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("settings.ini"));
        QStringList paths;
        for (const char *name : {"a.fdb", "b.fdb", "c.fdb"}) {
            paths << dir.filePath(QString::fromLatin1(name));
            Document file;
            QVERIFY(file.save(paths.last()).ok);
        }
        const QString &a = paths[0], &b = paths[1], &c = paths[2];
        ScriptedPlatform platform;
        {
            QSettings settings(ini, QSettings::IniFormat);
            MainWindow window(platform, settings);
            QVERIFY(window.recentFiles().isEmpty());
            QVERIFY(!TestActions::find(window, "actionRecentFile1")->isVisible());
            window.openAtStartup(a);
            window.openAtStartup(b);
            window.openAtStartup(c);
            window.openAtStartup(a);
            QCOMPARE(window.recentFiles(), (QStringList{a, c, b}));
            QCOMPARE(TestActions::find(window, "actionRecentFile1")->text(), QStringLiteral("&1 ") + a);
            QCOMPARE(TestActions::find(window, "actionRecentFile3")->text(), QStringLiteral("&3 ") + b);
            QVERIFY(!TestActions::find(window, "actionRecentFile4")->isVisible());

            // Reopening goes through the save-first question; the file reopened goes to the top.
            QVERIFY(window.document().addRow(row(QStringLiteral("P1"))));
            platform.expectQuestion(QStringLiteral("Save file before exiting?"), QStringLiteral("Save File?"),
                                    Answer::No);
            TestActions::trigger(window, "actionRecentFile3");
            QVERIFY2(platform.clean(), qPrintable(platform.problems()));
            QCOMPARE(window.fileName(), b);
            QVERIFY(!window.isModified());

            // Saving under a new name lists it too.
            const QString d = dir.filePath(QStringLiteral("d.fdb"));
            platform.expectSaveFile(d);
            TestActions::trigger(window, "actionSaveAs");
            QCOMPARE(window.recentFiles(), (QStringList{d, b, a, c}));

            // A file gone from the disk is taken off with a note, and nothing else happens.
            QVERIFY(QFile::remove(c));
            platform.expectMessageContaining({c}, QStringLiteral("File Not Found"), MessageIcon::Information);
            TestActions::trigger(window, "actionRecentFile4");
            QVERIFY2(platform.clean(), qPrintable(platform.problems()));
            QCOMPARE(window.fileName(), d);
            QCOMPARE(window.recentFiles(), (QStringList{d, b, a}));
        }
        QSettings settings(ini, QSettings::IniFormat);
        MainWindow restarted(platform, settings);
        QCOMPARE(restarted.recentFiles(), (QStringList{dir.filePath(QStringLiteral("d.fdb")), b, a}));
        QCOMPARE(TestActions::find(restarted, "actionRecentFile2")->text(), QStringLiteral("&2 ") + b);
    }
};

QUILL_TEST_MAIN(TestExchange)
#include "tst_exchange.moc"
