#include "document/DiskState.h"
#include "document/Document.h"
#include "document/FileLock.h"
#include "document/RecoveryJournal.h"
#include "support/DocumentScript.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestTables.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using Change = DiskState::Change;
Q_DECLARE_METATYPE(Change)

namespace {

QStringList cells(const Table &table)
{
    QStringList rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < Table::kColumns; ++c)
            row << table.cell(r, c);
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// A form file of three data rows, A1 to A3.
void writeForm(const QString &path)
{
    Table table;
    TestTables::load(table, TestTables::numbered(QStringLiteral("A"), 3),
                     [](int row, int col) { return QStringLiteral("a%1.%2").arg(row).arg(col); });
    QVERIFY(FormFile::writeTableFile(table, path).ok);
}

// The child program, started with `arguments`, once it has printed its first line (returned in `line`).
bool startChild(QProcess &child, const QStringList &arguments, QByteArray *line)
{
    child.setProgram(QStringLiteral(DOCUMENT_CHILD));
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(30000))
        return false;
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000))
            return false;
    }
    *line = child.readLine().trimmed();
    return true;
}

void putU32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

void putCell(QByteArray &out, const QString &text)
{
    putU32(out, quint32(text.toUtf8().size()));
    out.append(text.toUtf8());
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

// One command of one step as the previous format wrote it: rows, then whole rows of values (each code's
// row holding `details` and the column in columns 1 to 15), nothing of what the rows held before.
QByteArray firstFormatStep(DocumentChange::Kind kind, const std::vector<int> &rows, const QStringList &codes,
                           const QString &details)
{
    QByteArray payload("C");
    putU32(payload, 1);
    payload.append(char(kind));
    putU32(payload, quint32(rows.size()));
    for (const int row : rows)
        putU32(payload, quint32(row));
    putU32(payload, quint32(codes.size()));
    for (const QString &code : codes) {
        for (int c = 0; c < Table::kColumns; ++c)
            putCell(payload, c == 0 ? code : details + QString::number(c));
    }
    return payload;
}

// The journal entries of `commands` run on the form file, as a journal records them.
std::vector<std::vector<DocumentChange>> journalled(const QString &form, const QStringList &commands)
{
    std::vector<std::vector<DocumentChange>> entries;
    Document document;
    if (!document.open(form).ok())
        return entries;
    QObject::connect(&document, &Document::changesApplied,
                     [&entries](const std::vector<DocumentChange> &changes) { entries.push_back(changes); });
    if (!DocumentScript::run(document, commands))
        entries.clear();
    return entries;
}

// Another program's commands on the form file, saved.
bool changeOnDisk(const QString &form, const QStringList &commands)
{
    Document other;
    return other.open(form).ok() && DocumentScript::run(other, commands) && other.save(form).ok;
}

// A device of `size` bytes holding `parts` at their offsets and zeros elsewhere, without the memory.
class SparseDevice : public QIODevice
{
public:
    SparseDevice(qint64 size, std::vector<std::pair<qint64, QByteArray>> parts)
        : m_size(size), m_parts(std::move(parts))
    {
    }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 n = std::min(maxSize, m_size - at);
        if (n <= 0)
            return -1;
        std::memset(data, 0, size_t(n));
        for (const auto &[offset, bytes] : m_parts) {
            const qint64 from = std::max(at, offset);
            const qint64 to = std::min(at + n, offset + bytes.size());
            if (from < to)
                std::memcpy(data + (from - at), bytes.constData() + (from - offset), size_t(to - from));
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    std::vector<std::pair<qint64, QByteArray>> m_parts;
};

void killChild(QProcess &child)
{
#ifdef Q_OS_UNIX
    ::kill(pid_t(child.processId()), SIGKILL); // no chance to clean up, as a crash or `kill -9`
#else
    child.kill();
#endif
    QVERIFY(child.waitForFinished(30000));
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The journals go under a home of this run's own (the child programs inherit it): test runs of
        // other builds at the same time would otherwise share, and clear, one folder.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QCoreApplication::setApplicationName(QStringLiteral("quillform-tests"));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(RecoveryJournal::folder().startsWith(m_home.path()));
    }
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(RecoveryJournal::folder()).removeRecursively();
    }

    void diskStateSeesEveryChange_data();
    void diskStateSeesEveryChange();
    void lockHeldByAnotherProgram();
    void lockUnavailableInAReadOnlyFolder();
    void journalIsFoundOnlyWhenLeftBehind();
    void killedProgramIsRestored_data();
    void killedProgramIsRestored();
    void damagedJournalGivesItsWholeEntries();
    void journalOverTwoGigabytesIsRead();
    void failedAppendBreaksTheJournalUntilRewritten();
    void saveKilledWhileOverwritingLeavesAWholeBackup();
    void replayTakesStepsOnlyWhereTheyFit_data();
    void replayTakesStepsOnlyWhereTheyFit();
    void firstFormatJournalIsReplayed_data();
    void firstFormatJournalIsReplayed();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

void TestRecovery::diskStateSeesEveryChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("records");
    QTest::addColumn<Change>("expected");
    QTest::newRow("untouched") << "none" << 4 << Change::Unchanged;
    QTest::newRow("one byte rewritten, size and time restored") << "rewrite" << 4 << Change::Changed;
    // Too large to hash whole, and its first and last 64 KiB unchanged: only the change time shows it.
    QTest::newRow("middle of a large file rewritten, size and time restored") << "rewrite" << 2000 << Change::Changed;
    QTest::newRow("large file untouched") << "none" << 2000 << Change::Unchanged;
    QTest::newRow("replaced by rename") << "rename" << 4 << Change::Changed;
    QTest::newRow("deleted") << "delete" << 4 << Change::Deleted;
}

void TestRecovery::diskStateSeesEveryChange()
{
#ifndef Q_OS_UNIX
    QSKIP("The times and renames are set up with Unix calls");
#else
    QFETCH(QString, how);
    QFETCH(int, records);
    QFETCH(Change, expected);
    const QString form = path(QStringLiteral("d.fdb"));
    TestFiles::writeBytes(form, QByteArray(records * FormFile::kRecordLength, 'x'));
    const DiskState opened = DiskState::of(form);
    QVERIFY(opened.exists);
    QCOMPARE(DiskState::of(form).changedSince(opened), Change::Unchanged);

    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(form).constData(), &before), 0);
    if (how == QLatin1String("rewrite")) {
        QThread::msleep(20); // the change time moves in the system clock's ticks, a few ms each
        QByteArray bytes = TestFiles::readBytes(form);
        bytes[bytes.size() / 2] = 'Z';
        QFile file(form);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(form).constData(), times, 0), 0);
    } else if (how == QLatin1String("rename")) {
        const QString other = path(QStringLiteral("other.fdb"));
        QVERIFY(QFile::copy(form, other));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(form).constData()), 0);
    } else if (how == QLatin1String("delete")) {
        QVERIFY(QFile::remove(form));
    }
    QCOMPARE(DiskState::of(form).changedSince(opened), expected);

    // The state survives the journal's header unchanged; one kept by the previous version (without the
    // change time) still reads, and compares on the rest.
    bool ok = false;
    QVERIFY(DiskState::fromBytes(opened.toBytes(), &ok) == opened && ok);
    QByteArray earlier;
    QDataStream out(&earlier, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint8(1) << opened.size << opened.modifiedNs << opened.inode << opened.device << opened.contentCheck;
    const DiskState old = DiskState::fromBytes(earlier, &ok);
    QVERIFY(ok);
    QCOMPARE(old.changedNs, qint64(-1));
    if (how == QLatin1String("none"))
        QCOMPARE(DiskState::of(form).changedSince(old), Change::Unchanged);
#endif
}

// A second program holds the lock: this one learns who; once that program is killed, its lock is stale
// and taken over.
void TestRecovery::lockHeldByAnotherProgram()
{
    const QString form = path(QStringLiteral("l.fdb"));
    writeForm(form);
    QProcess child;
    QByteArray line;
    QVERIFY(startChild(child, {QStringLiteral("lock"), form}, &line));
    QCOMPARE(line, QByteArray("locked"));
    QVERIFY(QFileInfo::exists(path(QStringLiteral(".l.fdb.lock"))));

    FileLock lock(form);
    QCOMPARE(lock.tryLock(), FileLock::Status::HeldByOther);
    QCOMPARE(lock.holder().pid, child.processId());
    QCOMPARE(lock.holder().host, QSysInfo::machineHostName());
    QVERIFY(lock.holder().since.isValid());
    QVERIFY(qAbs(lock.holder().since.secsTo(QDateTime::currentDateTime())) < 600);
#ifdef Q_OS_UNIX
    QCOMPARE(lock.holder().user, QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
#endif

    killChild(child);
    QCOMPARE(lock.tryLock(), FileLock::Status::Locked);
    lock.unlock();
    QVERIFY(!QFileInfo::exists(path(QStringLiteral(".l.fdb.lock"))));

    // A lock file its program never finished names no one: taken over once it is old.
    TestFiles::writeBytes(path(QStringLiteral(".l.fdb.lock")), QByteArray());
    QFile empty(path(QStringLiteral(".l.fdb.lock")));
    QVERIFY(empty.open(QIODevice::ReadWrite));
    QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    empty.close();
    QCOMPARE(lock.tryLock(), FileLock::Status::Locked);
}

void TestRecovery::lockUnavailableInAReadOnlyFolder()
{
#ifndef Q_OS_UNIX
    QSKIP("Folder permissions are a Unix facility here");
#else
    const QString folder = path(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString form = folder + QStringLiteral("/r.fdb");
    writeForm(form);
    if (::geteuid() == 0) {
        // Root may write anywhere: a user who may not write the folder tries in a child program.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7755)));
        QProcess child;
        QByteArray line;
        QVERIFY(startChild(child, {QStringLiteral("trylock"), form, QStringLiteral("12345")}, &line));
        QCOMPARE(line, QByteArray("unavailable"));
        QVERIFY(child.waitForFinished(30000));
    } else {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        FileLock lock(form);
        QCOMPARE(lock.tryLock(), FileLock::Status::Unavailable);
        QVERIFY(!lock.error().isEmpty());
        QVERIFY(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
#endif
}

// While a program writes a journal it is not offered to another; once left behind, it is, with what it
// began from; a second program on the same file writes a journal of its own; remove() takes it away.
void TestRecovery::journalIsFoundOnlyWhenLeftBehind()
{
    const QString form = path(QStringLiteral("j.fdb"));
    writeForm(form);
    const DiskState opened = DiskState::of(form);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
        RecoveryJournal first;
        QVERIFY2(first.start(form, opened), qPrintable(first.error()));
        QVERIFY(first.append({}));
        RecoveryJournal second;
        QVERIFY(second.start(QDir(m_dir.path()).filePath(QStringLiteral("./j.fdb")), opened));
        QVERIFY(second.path() != first.path());
        QVERIFY(!RecoveryJournal::find(form).isValid());
        second.remove();
        QVERIFY(!QFileInfo::exists(second.path()) && second.path().isEmpty());
    }
    const RecoveryJournal::Info info = RecoveryJournal::find(form);
    QVERIFY(info.isValid());
    QCOMPARE(info.formPath, QFileInfo(form).canonicalFilePath());
    QVERIFY(info.diskState == opened);
    QVERIFY(info.since >= before && info.since <= QDateTime::currentDateTime());
    QCOMPARE(RecoveryJournal::read(info.journalPath).entries.size(), size_t(1));

    RecoveryJournal untitled;
    QVERIFY(untitled.start(QString(), DiskState()));
    QVERIFY(RecoveryJournal::findUntitled().empty());
    untitled.remove();
    QVERIFY(QFile::remove(info.journalPath));
}

void TestRecovery::killedProgramIsRestored_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("add") << QStringList{"add:N1", "add:N2"};
    QTest::newRow("overwrite") << QStringList{"overwrite:2:W"};
    QTest::newRow("delete") << QStringList{"delete:1", "delete:2"};
    QTest::newRow("headings") << QStringList{"headings:H"};
    QTest::newRow("import") << QStringList{"import:3:I:J"};
    QTest::newRow("reorder") << QStringList{"reorder:2,0,1"};
    QTest::newRow("undo and redo") << QStringList{"add:N1", "delete:1", "undo", "undo", "redo"};
}

// A program killed right after its last change: the journal it leaves, replayed onto the file, gives
// the Table it had.
void TestRecovery::killedProgramIsRestored()
{
    QFETCH(QStringList, commands);
    const QString form = path(QStringLiteral("k.fdb"));
    writeForm(form);
    Document expected;
    QVERIFY(expected.open(form).ok());
    QVERIFY(DocumentScript::run(expected, commands));

    QProcess child;
    QByteArray line;
    QVERIFY(startChild(child, QStringList{QStringLiteral("journal"), form} + commands, &line));
    QCOMPARE(line, QByteArray("ready"));
    killChild(child);

    const RecoveryJournal::Info info = RecoveryJournal::find(form);
    QVERIFY(info.isValid());
    QVERIFY(info.diskState == DiskState::of(form));
    const RecoveryJournal::Contents contents = RecoveryJournal::read(info.journalPath);
    QVERIFY(contents.ok);
    QCOMPARE(contents.lost, 0);
    QCOMPARE(int(contents.entries.size()), commands.size());

    Document restored;
    QVERIFY(restored.open(form).ok());
    QCOMPARE(RecoveryJournal::replay(restored, contents.entries), 0);
    QCOMPARE(cells(restored.table()), cells(expected.table()));
    QVERIFY(restored.isModified());
    // One command, whose undo gives back the file as it was.
    restored.undoStack().undo();
    Document onDisk;
    QVERIFY(onDisk.open(form).ok());
    QCOMPARE(cells(restored.table()), cells(onDisk.table()));
}

// A journal cut off or damaged anywhere gives back the whole entries before the damage and counts the
// rest; it never crashes the reader.
void TestRecovery::damagedJournalGivesItsWholeEntries()
{
    const QString form = path(QStringLiteral("f.fdb"));
    writeForm(form);
    Document document;
    QVERIFY(document.open(form).ok());
    RecoveryJournal journal;
    QVERIFY(journal.start(form, DiskState::of(form)));
    std::vector<QByteArray> written; // each command's entry, as the reader should give it back
    connect(&document, &Document::changesApplied, this, [&](const std::vector<DocumentChange> &changes) {
        QVERIFY(journal.append(changes));
        written.push_back(RecoveryJournal::encodeChanges(changes));
    });
    QVERIFY(DocumentScript::run(document, {"add:X", "overwrite:1:Y", "import:2:I:J", "headings:H", "delete:3"}));
    const QString journalPath = journal.path();
    const QByteArray whole = TestFiles::readBytes(journalPath);
    const RecoveryJournal::Contents intact = RecoveryJournal::read(journalPath);
    QCOMPARE(intact.entries.size(), written.size());
    QCOMPARE(intact.lost, 0);

    // Cut inside the last entry: the others are whole, one is lost.
    const int head = 12; // an entry's length, number and checksum
    const int lastSize = written.back().size() + head;
    for (const int cut : {1, 4, 8, 12, lastSize / 2, lastSize - 1}) {
        TestFiles::writeBytes(journalPath, whole.left(whole.size() - cut));
        const RecoveryJournal::Contents contents = RecoveryJournal::read(journalPath);
        QCOMPARE(contents.entries.size(), written.size() - 1);
        QCOMPARE(contents.lost, 1);
    }
    // A flipped byte in the second entry's values: the first stays, the other four are lost.
    QByteArray flipped = whole;
    const int fourthEntry = whole.size() - lastSize - (written[3].size() + head);
    const int thirdEntry = fourthEntry - (written[2].size() + head);
    const int secondEntryEnd = thirdEntry;
    flipped[secondEntryEnd - 5] = char(flipped[secondEntryEnd - 5] ^ 0x20);
    TestFiles::writeBytes(journalPath, flipped);
    const RecoveryJournal::Contents damaged = RecoveryJournal::read(journalPath);
    QCOMPARE(damaged.entries.size(), size_t(1));
    QCOMPARE(damaged.lost, 4);

    // A damaged length no longer says where the next entry starts: the entries after it are still
    // counted. Likewise two entries wiped with zeros, and that with the end cut off as well.
    const auto lostWith = [&](const QByteArray &bytes, int entries) {
        TestFiles::writeBytes(journalPath, bytes);
        const RecoveryJournal::Contents contents = RecoveryJournal::read(journalPath);
        return int(contents.entries.size()) == entries ? contents.lost : -1;
    };
    QByteArray badLength = whole;
    badLength[fourthEntry + 3] = char(0x40);
    QCOMPARE(lostWith(badLength, 3), 2);
    badLength[fourthEntry + 3] = char(0);
    badLength[fourthEntry] = char(badLength[fourthEntry] - 3);
    QCOMPARE(lostWith(badLength, 3), 2);
    QByteArray wiped = whole;
    wiped.replace(thirdEntry, fourthEntry + written[3].size() + head - thirdEntry,
                  QByteArray(fourthEntry + written[3].size() + head - thirdEntry, '\0'));
    QCOMPARE(lostWith(wiped, 2), 3);
    QCOMPARE(lostWith(wiped.left(wiped.size() - 3), 2), 3);

    QRandomGenerator random(11);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = whole.left(random.bounded(whole.size() + 1));
        for (int flips = random.bounded(4); flips > 0 && !bytes.isEmpty(); --flips)
            bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        TestFiles::writeBytes(journalPath, bytes);
        const RecoveryJournal::Contents contents = RecoveryJournal::read(journalPath);
        QVERIFY(contents.entries.size() <= written.size());
        for (size_t i = 0; i < contents.entries.size(); ++i)
            QVERIFY(RecoveryJournal::encodeChanges(contents.entries[i]) == written[i]);
        // Whatever was read replays without harm.
        Document replayed;
        QVERIFY(replayed.open(form).ok());
        RecoveryJournal::replay(replayed, contents.entries);
    }
    journal.remove();
}

// A journal past 2 GiB (a device of that size whose middle is zeros) is read with its offsets intact:
// the entry before the long damaged one is whole, and the two beyond 2 GiB are counted as lost.
void TestRecovery::journalOverTwoGigabytesIsRead()
{
    std::vector<QByteArray> entries; // mark and header, then each entry as the journal wrote it
    {
        RecoveryJournal journal;
        QVERIFY(journal.start(QString(), DiskState()));
        std::vector<Table::Row> rows(300);
        for (size_t i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < Table::kColumns; ++c)
                rows[i][size_t(c)] = QStringLiteral("row %1 column %2 of a long import").arg(i).arg(c);
        }
        qint64 end = 0;
        for (int e = 0; e < 4; ++e) {
            entries.push_back(TestFiles::readBytes(journal.path()).mid(int(end)));
            end += entries.back().size();
            QVERIFY(journal.append({DocumentChange::insertRows(1, e == 2 ? rows : std::vector<Table::Row>{rows[0]})}));
        }
        entries.push_back(TestFiles::readBytes(journal.path()).mid(int(end)));
        journal.remove();
    }
    QVERIFY(entries[3].size() > 65536);
    // Entry 2 becomes one of the longest length with a wrong checksum; entries 3 and 4 follow it.
    QByteArray longEntry = entries[2].left(12);
    for (int i = 0; i < 4; ++i)
        longEntry[i] = char((0x7fff0000u >> (8 * i)) & 0xff);
    const qint64 third = entries[0].size() + entries[1].size() + 12 + 0x7fff0000;
    const qint64 fourth = third + entries[3].size();
    QVERIFY(fourth > (qint64(1) << 31));
    SparseDevice device(fourth + entries[4].size(),
                        {{0, entries[0] + entries[1] + longEntry}, {third, entries[3]}, {fourth, entries[4]}});
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const RecoveryJournal::Contents contents = RecoveryJournal::read(device);
    QVERIFY(contents.ok);
    QCOMPARE(contents.entries.size(), size_t(1));
    QCOMPARE(contents.lost, 3);
}

// An append that fails (here: the file size limit) leaves the entries before it readable and takes no
// more, since a later entry would be replayed without the lost one; rewrite() makes the journal whole.
void TestRecovery::failedAppendBreaksTheJournalUntilRewritten()
{
#ifndef Q_OS_UNIX
    QSKIP("The file size limit is a Unix facility");
#else
    const QString form = path(QStringLiteral("b.fdb"));
    writeForm(form);
    Document document;
    QVERIFY(document.open(form).ok());
    RecoveryJournal journal;
    QVERIFY(journal.start(form, DiskState::of(form)));
    std::vector<bool> appended;
    connect(&document, &Document::changesApplied, this,
            [&](const std::vector<DocumentChange> &changes) { appended.push_back(journal.append(changes)); });
    QVERIFY(DocumentScript::run(document, {"add:N1"}));
    const qint64 sizeBefore = journal.size();
    QVERIFY(sizeBefore > 0);
    {
        TestFiles::FileSizeLimit limit(rlim_t(sizeBefore + 100)); // part of the next entry, not all of it
        QVERIFY(limit.ok());
        QVERIFY(DocumentScript::run(document, {"overwrite:1:W"}));
    }
    QVERIFY(DocumentScript::run(document, {"add:N2"}));
    QCOMPARE(appended, (std::vector<bool>{true, false, false}));
    QVERIFY(journal.isBroken());
    QVERIFY(!journal.error().isEmpty());
    QCOMPARE(journal.size(), sizeBefore);
    RecoveryJournal::Contents contents = RecoveryJournal::read(journal.path());
    QCOMPARE(contents.entries.size(), size_t(1));
    QCOMPARE(contents.lost, 0);

    const auto changes = document.changesSinceClean();
    QVERIFY(changes.has_value());
    QVERIFY(journal.rewrite(*changes));
    QVERIFY(!journal.isBroken());
    QVERIFY(DocumentScript::run(document, {"delete:1"}));
    QCOMPARE(appended.back(), true);
    contents = RecoveryJournal::read(journal.path());
    QCOMPARE(contents.entries.size(), size_t(4));
    QCOMPARE(contents.lost, 0);
    QVERIFY(RecoveryJournal::find(form).isValid() == false); // still held by this program
    Document restored;
    QVERIFY(restored.open(form).ok());
    QCOMPARE(RecoveryJournal::replay(restored, contents.entries), 0);
    QCOMPARE(cells(restored.table()), cells(document.table()));
    journal.remove();
#endif
}

// A save into the file itself (it has a second name) killed part-way through the overwrite: the old content
// waits, whole, in a backup named after the file, which leftoverBackups() finds.
void TestRecovery::saveKilledWhileOverwritingLeavesAWholeBackup()
{
#ifndef Q_OS_UNIX
    QSKIP("Hard links and SIGKILL are Unix facilities here");
#else
    const QString form = path(QStringLiteral("k.fdb"));
    Table table;
    TestTables::load(table, TestTables::numbered(QStringLiteral("R"), 600),
                     [](int row, int col) { return QStringLiteral("r%1.%2").arg(row).arg(col); });
    QVERIFY(FormFile::writeTableFile(table, form).ok);
    QCOMPARE(::link(QFile::encodeName(form).constData(), QFile::encodeName(path(QStringLiteral("other"))).constData()),
             0);
    const QByteArray old = TestFiles::readBytes(form);
    QVERIFY(FormFile::leftoverBackups(form).isEmpty());

    QProcess child;
    child.setProgram(QStringLiteral(DOCUMENT_CHILD));
    child.setArguments(
        {QStringLiteral("killsave"), form, QString::number(FormFile::kRecordLength), QStringLiteral("headings:K")});
    child.start();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QByteArray now = TestFiles::readBytes(form);
    QVERIFY(now != old && now.size() == old.size()); // the first records were overwritten, the rest not yet
    const QStringList backups = FormFile::leftoverBackups(form);
    QCOMPARE(backups.size(), 1);
    QVERIFY2(QFileInfo(backups[0]).fileName().startsWith(QLatin1String("k.fdb.backup-")), qPrintable(backups[0]));
    QCOMPARE(QFileInfo(backups[0]).absolutePath(), QFileInfo(form).absolutePath());
    QVERIFY(TestFiles::readBytes(backups[0]) == old);
#endif
}

void TestRecovery::replayTakesStepsOnlyWhereTheyFit_data()
{
    QTest::addColumn<QStringList>("mine");   // journalled on the file A1, A2, A3
    QTest::addColumn<QStringList>("theirs"); // what another program did to the file meanwhile
    QTest::addColumn<QStringList>("codes");  // the data rows after the replay
    QTest::addColumn<QStringList>("passedOver");
    const QStringList none;
    QTest::newRow("deleted there too") << QStringList{"delete:1"} << QStringList{"delete:1"} << QStringList{"A2", "A3"}
                                       << QStringList{"Delete Row A1"};
    QTest::newRow("overwritten there too") << QStringList{"overwrite:2:A2"} << QStringList{"overwrite:2:B2"}
                                           << QStringList{"A1", "B2", "A3"} << QStringList{"Overwrite Row A2"};
    QTest::newRow("row moved by their sort")
        << QStringList{"overwrite:2:A2", "delete:3"} << QStringList{"reorder:2,0,1"} << QStringList{"A1", "A2"} << none;
    QTest::newRow("added there too") << QStringList{"add:N1"} << QStringList{"add:N1"}
                                     << QStringList{"A1", "A2", "A3", "N1"} << QStringList{"Add Row N1"};
    QTest::newRow("added where no row is left")
        << QStringList{"add:N1", "add:N2"} << QStringList{"delete:3"} << QStringList{"A1", "A2", "N1", "N2"} << none;
    QTest::newRow("import with one row taken") << QStringList{"import:1:A1:N1"} << QStringList{"add:N1"}
                                               << QStringList{"A1", "A2", "A3", "N1"} << QStringList{"Add Row N1"};
    QTest::newRow("sorted after their add") << QStringList{"reorder:2,0,1"} << QStringList{"add:Z"}
                                            << QStringList{"A1", "A2", "A3", "Z"} << QStringList{"Sort Rows"};
    QTest::newRow("sorted after their sort")
        << QStringList{"reorder:2,0,1"} << QStringList{"reorder:1,2,0"} << QStringList{"A3", "A1", "A2"} << none;
    QTest::newRow("headings changed there too")
        << QStringList{"headings:H", "add:N1"} << QStringList{"headings:K"} << QStringList{"A1", "A2", "A3", "N1"}
        << QStringList{"Change Headings"};
}

// A journal replayed onto a file another program changed: each step is taken only on rows that still
// hold what it recorded, wherever they now are; the rest is passed over and named.
void TestRecovery::replayTakesStepsOnlyWhereTheyFit()
{
    QFETCH(QStringList, mine);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, passedOver);
    const QString form = path(QStringLiteral("c.fdb"));
    writeForm(form);
    const std::vector<std::vector<DocumentChange>> entries = journalled(form, mine);
    QCOMPARE(int(entries.size()), mine.size());
    QVERIFY(changeOnDisk(form, theirs));

    Document restored;
    QVERIFY(restored.open(form).ok());
    const QStringList onDisk = cells(restored.table());
    QStringList passed;
    QCOMPARE(RecoveryJournal::replay(restored, entries, &passed), passedOver.size());
    QCOMPARE(passed, passedOver);
    QCOMPARE(TestTables::dataCodes(restored.table()), codes);
    if (restored.isModified()) {
        restored.undoStack().undo();
        QCOMPARE(cells(restored.table()), onDisk);
    }
}

// A journal of the previous format (steps without the rows before them) is still read and replayed: an
// overwrite goes to the row of its code, a sort only onto the Table it was made on.
void TestRecovery::firstFormatJournalIsReplayed_data()
{
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("passedOver");
    QTest::newRow("file unchanged") << QStringList() << QStringList{"A3", "A2"} << QStringList();
    QTest::newRow("first row deleted there")
        << QStringList{"delete:1"} << QStringList{"A2", "A3"} << QStringList{"Delete Row A1", "Sort Rows"};
}

void TestRecovery::firstFormatJournalIsReplayed()
{
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, passedOver);
    const QString form = path(QStringLiteral("v1.fdb"));
    writeForm(form);
    const DiskState opened = DiskState::of(form);
    QVERIFY(changeOnDisk(form, theirs));

    // Delete Row A1; Overwrite Row A2 (row 1 once A1 is gone) with details "n.1" to "n.15"; Sort Rows.
    QByteArray journal("QFJRNL1\n");
    const auto entry = [&journal](const QByteArray &payload) {
        putU32(journal, quint32(payload.size()));
        putU32(journal, crc32(payload));
        journal.append(payload);
    };
    QByteArray header("H");
    putCell(header, QFileInfo(form).canonicalFilePath());
    putU32(header, quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffff));
    putU32(header, quint32(QDateTime::currentMSecsSinceEpoch() >> 32));
    const QByteArray state = opened.toBytes();
    putU32(header, quint32(state.size()));
    header.append(state);
    entry(header);
    entry(firstFormatStep(DocumentChange::Kind::RemoveRows, {1}, {"A1"}, "a1."));
    entry(firstFormatStep(DocumentChange::Kind::OverwriteRows, {1}, {"A2"}, "n."));
    entry(firstFormatStep(DocumentChange::Kind::ReorderRows, {1, 0}, {}, ""));
    const QString journalPath = path(QStringLiteral("first.journal"));
    TestFiles::writeBytes(journalPath, journal);

    const RecoveryJournal::Contents contents = RecoveryJournal::read(journalPath);
    QVERIFY(contents.ok);
    QCOMPARE(contents.lost, 0);
    QVERIFY(contents.info.diskState == opened);
    QCOMPARE(contents.entries.size(), size_t(3));
    Document restored;
    QVERIFY(restored.open(form).ok());
    const QStringList onDisk = cells(restored.table());
    QStringList passed;
    RecoveryJournal::replay(restored, contents.entries, &passed);
    QCOMPARE(passed, passedOver);
    QCOMPARE(TestTables::dataCodes(restored.table()), codes);
    QCOMPARE(restored.table().cell(codes.indexOf("A2") + 1, 15), QStringLiteral("n.15"));
    restored.undoStack().undo();
    QCOMPARE(cells(restored.table()), onDisk);
}

QUILL_TEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
