#include "document/DocumentService.h"
#include "support/DocumentScript.h"
#include "support/ScriptedPrompts.h"
#include "support/TestMain.h"
#include "support/TestTables.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A form file whose data rows have the codes given.
void writeForm(const QString &path, const QStringList &codes)
{
    Table table;
    TestTables::load(table, codes);
    QVERIFY(FormFile::writeTableFile(table, path).ok);
}

QStringList journals()
{
    return QDir(RecoveryJournal::folder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

} // namespace

// The rules the document service keeps on every path: the journal left behind survives until its changes
// are safe, a journal that cannot be written is told and written anew, and a file changed while it is read
// is seen.
class TestDocumentService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("quillform-tests-service"));
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(RecoveryJournal::folder()).removeRecursively();
        writeForm(path(), {QStringLiteral("A1"), QStringLiteral("A2")});
    }

    // A run that crashes leaves its journal; the next run asks Restore while the old journal is still as it
    // was, and a crash after restoring (before any save) still leaves every change to restore.
    void crashesAroundRestoreLoseNothing()
    {
        const QStringList commands{QStringLiteral("add:B2"), QStringLiteral("delete:1"), QStringLiteral("add:C3")};
        {
            ScriptedPrompts prompts;
            DocumentService crashed(prompts);
            crashed.startJournal();
            QVERIFY(crashed.open(path()).ok());
            QVERIFY(DocumentScript::run(crashed.document(), commands));
        } // gone without close(): as a kill
        const QStringList expected{QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("C3")};
        for (int crash = 0; crash < 2; ++crash) {
            QCOMPARE(journals().size(), 1);
            const QString oldJournal = RecoveryJournal::folder() + QLatin1Char('/') + journals().first();
            const QByteArray oldBytes = readAll(oldJournal);
            ScriptedPrompts prompts;
            prompts.onRestoreQuestion = [&] {
                // While the question is up, nothing has touched the old journal.
                QCOMPARE(readAll(oldJournal), oldBytes);
            };
            DocumentService restarted(prompts);
            restarted.startJournal();
            QVERIFY(restarted.open(path()).ok());
            QCOMPARE(prompts.asked, QStringList{QStringLiteral("restore")});
            QCOMPARE(TestTables::dataCodes(restarted.document().table()), expected);
        } // killed again after restoring

        ScriptedPrompts prompts;
        prompts.restore = false;
        DocumentService last(prompts);
        last.startJournal();
        QVERIFY(last.open(path()).ok());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("restore")}); // still offered; Discard now
        last.close();
        QVERIFY(journals().isEmpty());
    }

    // The journal's folder cannot be made (a file stands in its place): the user is told once, works on, and
    // the journal is written whole from the document once the folder can be made again.
    void unwritableJournalIsToldOnceAndWrittenAnew()
    {
        const QString folder = RecoveryJournal::folder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            ScriptedPrompts prompts;
            DocumentService service(prompts);
            service.startJournal();
            QVERIFY(service.open(path()).ok());
            QVERIFY(DocumentScript::run(service.document(), {QStringLiteral("add:B1"), QStringLiteral("add:B2")}));
            QCOMPARE(prompts.asked, QStringList{QStringLiteral("journal")});

            QVERIFY(QFile::remove(folder));
            QVERIFY(DocumentScript::run(service.document(), {QStringLiteral("add:B3")}));
            QCOMPARE(prompts.asked, QStringList{QStringLiteral("journal")});
        } // a crash now
        ScriptedPrompts prompts;
        DocumentService restarted(prompts);
        restarted.startJournal();
        QVERIFY(restarted.open(path()).ok());
        QCOMPARE(TestTables::dataCodes(restarted.document().table()), QStringList({"A1", "A2", "B1", "B2", "B3"}));
    }

    // Undo and redo of large commands make the journal grow; past its size it is written anew from the
    // document, and what it restores is still the Table as it was.
    void journalIsCompacted()
    {
        QStringList undoRedo;
        for (int i = 0; i < 60; ++i)
            undoRedo << QStringLiteral("undo") << QStringLiteral("redo");
        qint64 largest = 0;
        {
            ScriptedPrompts prompts;
            DocumentService service(prompts);
            service.setJournalCompactSize(16 * 1024);
            service.startJournal();
            QVERIFY(service.open(path()).ok());
            QVERIFY(DocumentScript::run(service.document(), {QStringLiteral("add:B1"), QStringLiteral("add:B2")}));
            for (const QString &command : undoRedo) {
                QVERIFY(DocumentScript::run(service.document(), {command}));
                largest = std::max(
                    largest, QFileInfo(RecoveryJournal::folder() + QLatin1Char('/') + journals().value(0)).size());
            }
            QCOMPARE(journals().size(), 1);
        }
        QVERIFY2(largest < 32 * 1024, qPrintable(QString::number(largest)));
        ScriptedPrompts prompts;
        DocumentService restarted(prompts);
        restarted.startJournal();
        QVERIFY(restarted.open(path()).ok());
        QCOMPARE(TestTables::dataCodes(restarted.document().table()), QStringList({"A1", "A2", "B1", "B2"}));
    }

    // Another program writes the file while it is read: read again; when it keeps changing, the user is told
    // and Save asks before writing over it.
    void changeWhileReadingIsSeen_data()
    {
        QTest::addColumn<int>("changedReads");
        QTest::newRow("during the first read: read again") << 1;
        QTest::newRow("during both reads: told") << 2;
    }
    void changeWhileReadingIsSeen()
    {
        QFETCH(int, changedReads);
        ScriptedPrompts prompts;
        prompts.duringWork = [&](int call) {
            if (call < changedReads)
                writeForm(path(), {QStringLiteral("Z%1").arg(call), QStringLiteral("Y")});
        };
        DocumentService service(prompts);
        QVERIFY(service.open(path()).ok());
        prompts.duringWork = nullptr;
        if (changedReads == 1) {
            QVERIFY(prompts.asked.isEmpty());
            QCOMPARE(TestTables::dataCodes(service.document().table()), QStringList({"Z0", "Y"}));
            QVERIFY(DocumentScript::run(service.document(), {QStringLiteral("add:B1")}));
            QVERIFY(service.save(path()).ok());
            QVERIFY(prompts.asked.isEmpty());
            return;
        }
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("changed while read")});
        QVERIFY(DocumentScript::run(service.document(), {QStringLiteral("add:B1")}));
        QCOMPARE(service.save(path()).status, DocumentService::SaveResult::Status::Declined);
        QCOMPARE(prompts.asked.last(), QStringLiteral("changed on disk"));
    }

    // A form file reached through a symbolic link is the same file: the same lock, and a second service
    // opening it through the link is told it is in use.
    void lockFollowsLinks()
    {
        const QString link = m_dir.filePath(QStringLiteral("link.fdb"));
        QVERIFY(QFile::link(path(), link));
        QCOMPARE(FileLock::lockPathFor(link), FileLock::lockPathFor(path()));
        ScriptedPrompts first;
        DocumentService holder(first);
        QVERIFY(holder.open(path()).ok());
        ScriptedPrompts second;
        DocumentService other(second);
        QCOMPARE(other.open(link).status, DocumentService::OpenResult::Status::Declined);
        QCOMPARE(second.asked, QStringList{QStringLiteral("in use")});
        QVERIFY(DocumentService::isSameFile(link, path()));
    }

    // An import that takes the file's headings takes the code column's too, in one Undo step.
    void importTakesTheCodeHeading()
    {
        ScriptedPrompts prompts;
        DocumentService service(prompts);
        service.newTable();
        CsvReader::Result read;
        const CsvImport::Plan plan =
            CsvImport::plan(service.document().table(), QByteArray("Code: Part No,Name\r\nA,x\r\n"), {}, &read);
        QVERIFY(read.ok());
        QVERIFY(service.importRows(plan, CsvImport::Existing::Overwrite, true, QStringLiteral("Import CSV")));
        QCOMPARE(service.document().table().cell(Table::kHeadingRow, 0), QStringLiteral("Part No"));
        QCOMPARE(service.document().table().cell(Table::kHeadingRow, 1), QStringLiteral("Name"));
        service.document().undoStack().undo();
        QCOMPARE(service.document().table().cell(Table::kHeadingRow, 0), Table::kCodeHeading);
    }

    // A merge of another program's changes, then a crash: the restore, onto the file as merged from, gives
    // the merged Table back.
    void mergeThenCrashRestoresTheMerge()
    {
        const QStringList merged{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("Z9"),
                                 QStringLiteral("B1")};
        {
            ScriptedPrompts prompts;
            DocumentService service(prompts);
            service.startJournal();
            QVERIFY(service.open(path()).ok());
            QVERIFY(DocumentScript::run(service.document(), {QStringLiteral("add:B1")}));
            writeForm(path(), {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("Z9")});
            QVERIFY(service.mergeFromDisk());
            QCOMPARE(TestTables::dataCodes(service.document().table()), merged);
        } // a crash
        ScriptedPrompts prompts;
        DocumentService restarted(prompts);
        restarted.startJournal();
        QVERIFY(restarted.open(path()).ok());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("restore")});
        QCOMPARE(TestTables::dataCodes(restarted.document().table()), merged);
        QVERIFY(prompts.lastReport.passedOver.isEmpty());
    }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("people.fdb")); }
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

QUILL_TEST_GUILESS_MAIN(TestDocumentService)
#include "tst_documentservice.moc"
