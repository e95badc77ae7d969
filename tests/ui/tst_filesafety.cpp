// The window's guards for its file: the question before a save over a file another program changed or
// deleted, the reload offer when the window comes back, the restore offer for a journal a crashed program
// left, and the question for a file another program holds locked.
#include "document/Document.h"
#include "document/FileLock.h"
#include "document/RecoveryJournal.h"
#include "support/DocumentScript.h"
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestWindows.h"
#include "ui/dialogs/ConflictDialog.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using quill::Answer;

namespace {

const QStringList kRestoreButtons{QStringLiteral("Restore"), QStringLiteral("Discard")};
const QStringList kYesNo{QStringLiteral("&Yes"), QStringLiteral("&No")};
const QStringList kMergeButtons{QStringLiteral("&Merge"), QStringLiteral("&Replace theirs"), QStringLiteral("Cancel")};
const QStringList kInUseButtons{QStringLiteral("Open anyway"), QStringLiteral("Cancel")};

// Writes a form file holding a row for each code, as another program would.
void writeForm(const QString &path, const QStringList &codes)
{
    Document document;
    QStringList commands;
    for (const QString &code : codes)
        commands << QStringLiteral("add:") + code;
    QVERIFY(DocumentScript::run(document, commands));
    QVERIFY(document.save(path).ok);
}

QStringList codes(const Table &table)
{
    QStringList result;
    for (int r = 1; r + 1 < table.rows(); ++r)
        result << table.rowAt(r)[0];
    return result;
}

} // namespace

class TestFileSafety : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("T%1.fdb").arg(++m_count));
        writeForm(m_path, {QStringLiteral("A1")});
    }

    // Another program (a real second process) rewrote the file, or deleted it, before Save: Merge (the
    // default) takes their changes into the Table and saves both; Replace theirs writes the Table alone;
    // Cancel, like No for a deleted file, leaves their file and keeps the Table changed.
    void saveOverAChangedFileAsks_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("saved"); // the codes in the file afterwards; none: theirs kept
        QTest::newRow("rewritten, Merge") << false << 0 << QStringList{"Z9", "B2"};
        QTest::newRow("rewritten, Replace theirs") << false << 1 << QStringList{"A1", "B2"};
        QTest::newRow("rewritten, Cancel") << false << 2 << QStringList();
        QTest::newRow("deleted, Yes") << true << 0 << QStringList{"A1", "B2"};
        QTest::newRow("deleted, No") << true << 1 << QStringList();
    }
    void saveOverAChangedFileAsks()
    {
        QFETCH(bool, deleted);
        QFETCH(int, answer);
        QFETCH(QStringList, saved);
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.openAtStartup(m_path);
        QVERIFY(DocumentScript::run(window.document(), {QStringLiteral("add:B2")}));
        if (deleted) {
            QVERIFY(QFile::remove(m_path));
        } else {
            const QString theirs = m_dir.filePath(QStringLiteral("theirs.fdb"));
            writeForm(theirs, {QStringLiteral("Z9")});
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {theirs, m_path}), 0);
        }
        const QByteArray theirs = TestFiles::readBytes(m_path);

        const QString native = QDir::toNativeSeparators(m_path);
        if (deleted)
            platform.expectChoice({QStringLiteral("The file %1 was deleted by another program since you opened it. "
                                                  "Save your Table to it again?")
                                       .arg(native)},
                                  QStringLiteral("File Deleted"), kYesNo, 1, answer);
        else
            platform.expectChoice(
                {QStringLiteral("The file %1 was changed by another program since you opened it.").arg(native),
                 QStringLiteral("Merge their changes")},
                QStringLiteral("File Changed"), kMergeButtons, 0, answer);
        TestActions::trigger(window, "actionSave");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.isModified(), saved.isEmpty());
        if (saved.isEmpty()) {
            QCOMPARE(TestFiles::readBytes(m_path), theirs);
            return;
        }
        Document written;
        QVERIFY(written.open(m_path).status == FormFile::ReadResult::Status::Loaded);
        QCOMPARE(codes(written.table()), saved);
        if (answer == 0 && !deleted)
            QCOMPARE(window.document().undoStack().undoText(), QStringLiteral("Merge Changes From Disk"));
        // Saved, the file is the window's again: the next save asks nothing.
        QVERIFY(DocumentScript::run(window.document(), {QStringLiteral("add:C3")}));
        TestActions::trigger(window, "actionSave");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }

    // The window comes to the front with unsaved changes and another program changed the file: their
    // changes are merged in on Yes, detail by detail, a conflict settled in the conflict dialog.
    void activationMergesUnsavedTable()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.openAtStartup(m_path);
        QVERIFY(TestWindows::showActive(window));
        QTest::qWait(0);
        // A1's first detail changed on both sides: a conflict. B2 is new here, Z9 new there.
        const auto withDetail = [](const QString &detail) {
            Table::Row row;
            row[0] = QStringLiteral("A1");
            row[1] = detail;
            return row;
        };
        QVERIFY(DocumentScript::run(window.document(), {QStringLiteral("add:B2")}));
        QVERIFY(window.document().overwriteRow(1, withDetail(QStringLiteral("mine"))));
        Document other;
        QVERIFY(other.open(m_path).ok());
        QVERIFY(DocumentScript::run(other, {QStringLiteral("add:Z9")}));
        QVERIFY(other.overwriteRow(1, withDetail(QStringLiteral("theirs"))));
        QVERIFY(other.save(m_path).ok);

        platform.expectQuestion(QStringLiteral("The file %1 was changed by another program. Your Table has unsaved "
                                               "changes. Merge their changes into your Table?")
                                    .arg(QDir::toNativeSeparators(m_path)),
                                QStringLiteral("File Changed"), Answer::Yes);
        platform.expectDialog("ConflictDialog", [](QDialog &dialog) {
            static_cast<ConflictDialog &>(dialog).takeTheirsButton()->click();
        });
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&window, &activation);
        QTRY_COMPARE(platform.pendingAnswers(), 0);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(codes(window.table()), QStringList({"A1", "Z9", "B2"})); // Z9 where it stands on the disk
        QCOMPARE(window.table().cell(1, 1), QStringLiteral("theirs"));
        QVERIFY(window.isModified());
        // The file as merged is the one Save now writes over, without asking.
        TestActions::trigger(window, "actionSave");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(!window.isModified());
    }

    void activationOffersReload_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::addColumn<bool>("cancelRead");
        QTest::newRow("Yes") << true << false;
        QTest::newRow("No") << false << false;
        QTest::newRow("Yes, the read cancelled") << true << true;
    }
    void activationOffersReload()
    {
        QFETCH(bool, reload);
        QFETCH(bool, cancelRead);
        const Answer answer = reload ? Answer::Yes : Answer::No;
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.openAtStartup(m_path);
        QVERIFY(TestWindows::showActive(window));
        QTest::qWait(0);
        writeForm(m_path, {QStringLiteral("Z9"), QStringLiteral("Y8")});

        platform.expectQuestion(QStringLiteral("The file %1 was changed by another program. Your Table has no unsaved "
                                               "changes. Reload the file?")
                                    .arg(QDir::toNativeSeparators(m_path)),
                                QStringLiteral("File Changed"), answer);
        platform.cancelProgressAt(cancelRead ? 1 : 0);
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&window, &activation);
        QTRY_COMPARE(platform.pendingAnswers(), 0);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(codes(window.table()), reload && !cancelRead ? QStringList({"Z9", "Y8"}) : QStringList({"A1"}));
        QVERIFY(!window.isModified());

        // Declined, the same change is not offered again.
        QApplication::sendEvent(&window, &activation);
        QTest::qWait(0);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }

    // While another file is read, an activation offers no reload of the changed file: it would replace the
    // Table under the read.
    void activationWaitsForTheRead()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.openAtStartup(m_path);
        QVERIFY(TestWindows::showActive(window));
        QTest::qWait(0);
        writeForm(m_path, {QStringLiteral("Z9")});
        const QString other = m_dir.filePath(QStringLiteral("other.fdb"));
        writeForm(other, {QStringLiteral("B1")});
        platform.onProgress = [&window] {
            QEvent activation(QEvent::ActivationChange);
            QApplication::sendEvent(&window, &activation);
            QTest::qWait(0);
        };
        window.openAtStartup(other);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(codes(window.table()), QStringList({"B1"}));
    }

    void journalLeftByACrashIsOffered_data()
    {
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("fileChanged");
        QTest::newRow("file, Restore") << false << true << false;
        QTest::newRow("file, Discard") << false << false << false;
        QTest::newRow("file changed since, Restore") << false << true << true;
        QTest::newRow("untitled, Restore") << true << true << false;
    }
    void journalLeftByACrashIsOffered()
    {
        QFETCH(bool, untitled);
        QFETCH(bool, restore);
        QFETCH(bool, fileChanged);
        const QStringList commands{QStringLiteral("add:B2"), QStringLiteral("delete:1"), QStringLiteral("add:C3")};
        {
            // The crashed program: its document journalled each command, and nothing removed the journal.
            Document crashed;
            if (!untitled)
                QVERIFY(crashed.open(m_path).status == FormFile::ReadResult::Status::Loaded);
            RecoveryJournal journal;
            QVERIFY(journal.start(untitled ? QString() : m_path, untitled ? DiskState() : DiskState::of(m_path)));
            connect(&crashed, &Document::changesApplied, &crashed,
                    [&journal](const std::vector<DocumentChange> &changes) { journal.append(changes); });
            QVERIFY(DocumentScript::run(crashed, commands));
        }
        if (fileChanged)
            writeForm(m_path, {QStringLiteral("A1"), QStringLiteral("Z9")});

        ScriptedPlatform platform;
        MainWindow window(platform);
        const QString what = untitled ? QStringLiteral("an untitled Table") : QDir::toNativeSeparators(m_path);
        // The file's change since is told in the question, before the user answers.
        QStringList parts{QStringLiteral("Your changes to %1 since ").arg(what), QStringLiteral("Restore them?")};
        if (fileChanged)
            parts.append(QStringLiteral("was changed on the disk"));
        platform.expectChoice(parts, QStringLiteral("Restore Unsaved Changes"), kRestoreButtons, 0, restore ? 0 : 1);
        if (untitled)
            window.offerUntitledRecovery();
        else
            window.openAtStartup(m_path);

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QStringList expected = untitled ? QStringList() : QStringList({"A1"});
        if (restore)
            expected = untitled ? QStringList({"C3"}) : QStringList({"B2", "C3"});
        // Onto a file that changed, the steps land where they fit; the last one added is there.
        if (fileChanged)
            QVERIFY(codes(window.table()).contains(QStringLiteral("C3")));
        else
            QCOMPARE(codes(window.table()), expected);
        QCOMPARE(window.isModified(), restore);
        // Answered, the journal is not offered again.
        QVERIFY(!RecoveryJournal::find(m_path).isValid());
        QVERIFY(RecoveryJournal::findUntitled().empty());
    }

    void lockedFileAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Open anyway") << 0;
        QTest::newRow("Cancel") << 1;
    }
    void lockedFileAsks()
    {
        QFETCH(int, answer);
        FileLock other(m_path);
        QCOMPARE(other.tryLock(), FileLock::Status::Locked);

        ScriptedPlatform platform;
        MainWindow window(platform);
        platform.expectChoice({QDir::toNativeSeparators(m_path), QStringLiteral(" is open in another copy"),
                               other.holder().user, QStringLiteral(" has had it open since ")},
                              QStringLiteral("File In Use"), kInUseButtons, 1, answer);
        window.openAtStartup(m_path);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.fileName(), answer == 0 ? m_path : QString());
        QCOMPARE(codes(window.table()), answer == 0 ? QStringList({"A1"}) : QStringList());
    }

    void lockIsHeldWhileOpenAndGivenUp()
    {
        ScriptedPlatform platform;
        auto window = std::make_unique<MainWindow>(platform);
        window->openAtStartup(m_path);
        QVERIFY(QFileInfo::exists(FileLock::lockPathFor(m_path)));
        TestActions::trigger(*window, "actionNew");
        QVERIFY(!QFileInfo::exists(FileLock::lockPathFor(m_path)));
        window->openAtStartup(m_path);
        window.reset();
        QVERIFY(!QFileInfo::exists(FileLock::lockPathFor(m_path)));
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }

    // A journal that cannot be written (a file stands where its folder would be) is told once, over the
    // window rather than before it shows, and the Table goes on taking changes.
    void unwritableJournalIsToldOverTheWindow()
    {
        ScriptedPlatform platform; // its test mode puts the journals in a folder of this test's own
        const QString folder = RecoveryJournal::folder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        TestFiles::writeBytes(folder, "not a folder");
        MainWindow window(platform);
        QVERIFY2(platform.clean(), qPrintable(platform.problems())); // nothing asked before the window shows
        platform.expectMessageContaining({QStringLiteral("cannot be written to the recovery journal")},
                                         QStringLiteral("Recovery Journal"), quill::MessageIcon::Warning);
        window.show();
        QTRY_COMPARE(platform.pendingAnswers(), 0);
        QVERIFY(DocumentScript::run(window.document(), {QStringLiteral("add:B2"), QStringLiteral("add:C3")}));
        QTest::qWait(0);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(QFile::remove(folder));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_count = 0;
};

QUILL_TEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
