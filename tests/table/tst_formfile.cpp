/*
 * Tests FormFile, which stores a Table as fixed-size records (a 20-byte code, 15 details of 255
 * bytes and one end byte, one byte per character in the code page) and reads such files back.
 * DetailRecord is checked alone first; writing then goes to files and to FailingDevice, through
 * refused targets, full disks, long names, owners and hard links, and folders that take no new
 * file; reading covers trimming, every byte value, and short, partial, special, missing, failing
 * and oversized inputs. m_dir is one temporary folder emptied after each slot, so folderEntries()
 * shows any leftover temporary or backup file.
 */
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "table/CodePage.h"
#include "table/DetailRecord.h"
#include "table/FormFile.h"
#include "table/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using FormFile::ReadResult;
using Status = FormFile::ReadResult::Status;
using namespace TestFiles;

namespace {

// n empty values (Qt 5's QList has no size constructor).
template <typename T> QList<T> blanks(int n)
{
    QList<T> list;
    for (int i = 0; i < n; ++i)
        list.append(T());
    return list;
}

// A Table as the program builds it: New, then rows added one after the other.
void fill(Table &table, const QList<QStringList> &dataRows, const QStringList &headings = {})
{
    table.clear();
    for (int c = 0; c < headings.size(); ++c) {
        table.setCurrentCell(0, c);
        table.setText(headings[c]);
    }
    for (const QStringList &cells : dataRows) {
        // Growing by one and writing at rows() - 2 keeps the last row the empty trailing one: from
        // a heading and trailing row, the first data row makes 3 rows and fills row 1.
        table.setRows(table.rows() + 1);
        for (int c = 0; c < cells.size(); ++c) {
            table.setCurrentCell(table.rows() - 2, c);
            table.setText(cells[c]);
        }
    }
}

// Every row with all Table::kColumns columns, so a changed cell anywhere shows in a comparison.
QList<QStringList> contents(const Table &table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < Table::kColumns; ++c)
            cells << table.cell(r, c);
        rows << cells;
    }
    return rows;
}

// Column 3 grows by one x per row up to 299 and starts again, so long tables hold details past the
// 255-byte width; column 2 stays empty.
QList<QStringList> manyRows(int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{QStringLiteral("C%1").arg(i), QStringLiteral("detail %1").arg(i), QString(),
                            QStringLiteral("x").repeated(i % 300)};
    return rows;
}

// A device that takes or gives bytes until `failAfter`, then fails as a disk would. `perCall` limits
// how much one write takes, as a device may.
class FailingDevice : public QIODevice
{
public:
    // Empty data makes a target for writing, given data a source for reading; a perCall of -1 or 0
    // sets no cap.
    FailingDevice(QByteArray data, qint64 failAfter, qint64 perCall = -1)
        : m_data(std::move(data)), m_failAfter(failAfter), m_perCall(perCall)
    {
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    QByteArray written() const { return m_data; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the position reaches failAfter with bytes still unread, each read fails; at the end
        // of the data a read returns 0. With failAfter 100, a first read of 4096 bytes returns 100
        // and the next fails.
        if (m_pos >= m_failAfter && m_pos < m_data.size())
            return fail();
        const qint64 n = std::min({maxSize, m_failAfter - m_pos, qint64(m_data.size()) - m_pos});
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *data, qint64 length) override
    {
        // Writes take bytes until the total reaches failAfter, each capped further by perCall, so
        // a writer must loop on short counts; once failAfter is reached every write fails.
        if (m_data.size() >= m_failAfter)
            return fail();
        qint64 n = std::min(length, m_failAfter - m_data.size());
        if (m_perCall > 0)
            n = std::min(n, m_perCall);
        m_data.append(data, int(n));
        return n;
    }

private:
    qint64 fail()
    {
        // FormFile is expected to report this text word for word.
        setErrorString(QStringLiteral("Input/output error"));
        return -1;
    }
    QByteArray m_data;
    qint64 m_failAfter;
    qint64 m_perCall;
    qint64 m_pos = 0;
};

} // namespace

class TestFormFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        // Removes every entry, hidden ones included, falling back to recursive removal for
        // folders, so each slot starts with the empty folder that folderEntries() comparisons rely
        // on.
        QDir dir(m_dir.path());
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (!QFile::remove(dir.filePath(name)))
                QDir(dir.filePath(name)).removeRecursively();
        }
    }

    // The record in memory.
    void detailRecordFillRule_data();
    void detailRecordFillRule();
    void detailRecordDiskForm();

    // Writing.
    void emptyTableIsOneHeadingRecord();
    void writesEveryRowButTheTrailingOne_data();
    void writesEveryRowButTheTrailingOne();
    void replacesALongerOldFileCompletely();
    void unwritableTargetsFailWithAReason_data();
    void unwritableTargetsFailWithAReason();
    void failingDeviceReportsAndKeepsTheCurrentCell_data();
    void failingDeviceReportsAndKeepsTheCurrentCell();
    void shortWritesAreCompleted();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void longNamesSaveAgainAndAgain_data();
    void longNamesSaveAgainAndAgain();
    void savingKeepsOwnerModeAndLinks_data();
    void savingKeepsOwnerModeAndLinks();
    void failedSaveInPlaceKeepsTheBackup();
    void folderThatTakesNoNewFile_data();
    void folderThatTakesNoNewFile();

    // Reading.
    void readsRecordsIntoRows();
    void fieldsAfterSaveAndReopen_data();
    void fieldsAfterSaveAndReopen();
    void recordEndIsNotLookedAt_data();
    void recordEndIsNotLookedAt();
    void openAndSaveKeepsTheBytes();
    void everyByteValueRoundTrips();
    void shortFilesAreNotLoaded_data();
    void shortFilesAreNotLoaded();
    void incompleteTailIsLeftOut_data();
    void incompleteTailIsLeftOut();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void missingFileIsReported();
    void readErrorLeavesTheTable_data();
    void readErrorLeavesTheTable();
    void filesTooLargeForMemoryAreRefused_data();
    void filesTooLargeForMemoryAreRefused();
    void runningOutOfMemoryLeavesTheTable();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList folderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    // A Table with something in it, to see that a refused read leaves it alone.
    void fillKnown(Table &table)
    {
        fill(table, {{"K1", "one"}, {"K2", "two"}}, {"Key", "Name"});
        // Refused reads are checked to keep this current cell, (1, 1).
        table.setCurrentCell(1, 1);
    }

    QTemporaryDir m_dir;
};

void TestFormFile::detailRecordFillRule_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    const QString s20 = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QString s255 = QStringLiteral("d").repeated(255);
    // Field 0 is 20 wide, the others 255; shorter text is padded with spaces, longer text cut,
    // leading spaces kept.
    QTest::newRow("empty code") << 0 << QString() << QString(20, ' ');
    QTest::newRow("short code padded") << 0 << "AB"
                                       << "AB" + QString(18, ' ');
    QTest::newRow("code of 20") << 0 << s20 << s20;
    QTest::newRow("code of 21 cut") << 0 << s20 + "U" << s20;
    QTest::newRow("leading spaces kept") << 0 << "  x"
                                         << "  x" + QString(17, ' ');
    QTest::newRow("detail of 255") << 7 << s255 << s255;
    QTest::newRow("detail of 300 cut") << 15 << s255 + QString(45, 'z') << s255;
    // Six characters, é and € one code-page byte each, plus 249 spaces make 255.
    QTest::newRow("detail padded") << 1 << QStringLiteral("caf\u00e9 \u20ac")
                                   << QStringLiteral("caf\u00e9 \u20ac") + QString(249, ' ');
}

void TestFormFile::detailRecordFillRule()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);

    DetailRecord record;
    record.setField(field, text);
    QCOMPARE(record.field(field), stored);
    // trimmedField drops spaces at both ends only, as the regular expression does to the stored
    // text.
    QCOMPARE(record.trimmedField(field), QString(stored).remove(QRegularExpression("^ +| +$")));
    // The other fields are untouched spaces.
    const int other = field == 0 ? 1 : 0;
    QCOMPARE(record.field(other), QString(DetailRecord::fieldWidth(other), ' '));
}

void TestFormFile::detailRecordDiskForm()
{
    DetailRecord rec;
    // A fresh record equals TestFiles::record with no fields: blank fields and end byte 13.
    QCOMPARE(QByteArray(rec.data(), kRecord), record({}));
    QCOMPARE(rec.recordEnd(), QChar(13));

    rec.setCode(QStringLiteral("Code"));
    rec.setDetail(1, QStringLiteral("first"));
    rec.setDetail(15, QStringLiteral("\u00dfend"));
    rec.setRecordEnd(QChar('\n'));
    QList<QByteArray> cells = blanks<QByteArray>(16);
    cells[0] = "Code";
    cells[1] = "first";
    // Splitting the literal keeps \xdf from taking the e of end as one more hex digit.
    cells[15] = "\xdf"
                "end";
    QCOMPARE(QByteArray(rec.data(), kRecord), record(cells, '\n'));

    DetailRecord back;
    // setData reads a whole record from bytes, here ending in x, which recordEnd returns as it is.
    back.setData(record(cells, 'x').constData());
    // detail(15) keeps the padding: 4 characters and 251 spaces fill 255.
    QCOMPARE(back.detail(15), QStringLiteral("\u00dfend") + QString(251, ' '));
    QCOMPARE(back.recordEnd(), QChar('x'));
    // toRow gives trimmed cells, so an unused field is empty.
    const Table::Row row = back.toRow();
    QCOMPARE(row[0], QStringLiteral("Code"));
    QCOMPARE(row[1], QStringLiteral("first"));
    QVERIFY(row[2].isEmpty());
}

void TestFormFile::emptyTableIsOneHeadingRecord()
{
    Table table;
    table.clear();
    const FormFile::WriteResult result = FormFile::writeTableFile(table, path("new.fdb"));
    QVERIFY2(result.ok, qPrintable(result.error));

    const QByteArray bytes = readBytes(path("new.fdb"));
    QCOMPARE(bytes.size(), kRecord);
    // Only the heading record is written: Code, spaces for the 15 details and 13 as the last byte,
    // 20 + 3825 + 1 = 3846 = kRecord.
    QCOMPARE(bytes.left(20), QByteArray("Code                "));
    QCOMPARE(bytes.mid(20, 3825), QByteArray(3825, ' '));
    QCOMPARE(bytes.at(3845), '\r');
    // After a successful write the current cell is the last column of the trailing row, here (1,
    // 15).
    QCOMPARE(table.row(), 1);
    QCOMPARE(table.col(), 15);
    QCOMPARE(folderEntries(), QStringList{"new.fdb"});
}

void TestFormFile::writesEveryRowButTheTrailingOne_data()
{
    QTest::addColumn<QList<QStringList>>("dataRows");

    QTest::newRow("one row") << QList<QStringList>{{"A1", "x"}};
    // C3 fills column 15, the last field, with empty fields between.
    QTest::newRow("three rows") << QList<QStringList>{
        {"A1", "x"}, {"B2"}, {"C3", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "last"}};
    // Every field holds its own text, so a field at the wrong offset shows.
    QStringList all;
    for (int c = 0; c < 16; ++c)
        all << QStringLiteral("f%1").arg(c);
    QTest::newRow("every field") << QList<QStringList>{all, all};
    // 601 records run past the 272-record write chunk that fullDiskKeepsTheOldFile names.
    QTest::newRow("across write chunks") << manyRows(600);
}

void TestFormFile::writesEveryRowButTheTrailingOne()
{
    QFETCH(QList<QStringList>, dataRows);

    Table table;
    fill(table, dataRows, {"Code", "Name", "Town"});
    // Set to (0, 0) so that the move to the trailing row's last column shows.
    table.setCurrentCell(0, 0);
    const FormFile::WriteResult result = FormFile::writeTableFile(table, path("t.fdb"));
    QVERIFY2(result.ok, qPrintable(result.error));

    // Headings, then each data row encoded to the code page; the trailing empty row is not
    // written.
    QByteArray expected = record({"Code", "Name", "Town"});
    for (const QStringList &cells : dataRows) {
        QList<QByteArray> bytes;
        for (const QString &cell : cells)
            bytes << CodePage::encode(cell);
        expected += record(bytes);
    }
    const QByteArray bytes = readBytes(path("t.fdb"));
    QCOMPARE(bytes.size(), (dataRows.size() + 1) * kRecord);
    QVERIFY(bytes == expected);
    QCOMPARE(table.row(), table.rows() - 1);
    QCOMPARE(table.col(), 15);
}

void TestFormFile::replacesALongerOldFileCompletely()
{
    Table table;
    fill(table, manyRows(10));
    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);
    QCOMPARE(readBytes(path("t.fdb")).size(), 11 * kRecord);

    // Rewriting with fewer rows must leave no bytes of the longer old file and no extra entry.
    fill(table, manyRows(3));
    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);
    QCOMPARE(readBytes(path("t.fdb")).size(), 4 * kRecord);
    QCOMPARE(folderEntries(), QStringList{"t.fdb"});
}

void TestFormFile::unwritableTargetsFailWithAReason_data()
{
    // setUp is "kind name": what is put in place before the write.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("setUp");

    QTest::newRow("folder does not exist") << "missing/t.fdb"
                                           << "";
    QTest::newRow("folder is a file") << "plain/t.fdb"
                                      << "file plain";
    QTest::newRow("target is a folder") << "t.fdb"
                                        << "folder t.fdb";
#ifdef Q_OS_UNIX
    QTest::newRow("target is a FIFO") << "t.fdb"
                                      << "fifo t.fdb";
#endif
}

void TestFormFile::unwritableTargetsFailWithAReason()
{
    QFETCH(QString, target);
    QFETCH(QString, setUp);

    // section splits at the first space; an empty setUp makes nothing.
    const QString kind = setUp.section(' ', 0, 0);
    const QString name = setUp.section(' ', 1);
    if (kind == "file")
        writeBytes(path(name), "not a folder");
    else if (kind == "folder")
        QVERIFY(QDir(m_dir.path()).mkdir(name));
#ifdef Q_OS_UNIX
    else if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
#endif
    // The entries after the failed write must equal these, so no temporary file may remain.
    const QStringList before = folderEntries();

    Table table;
    fill(table, {{"A1", "x"}});
    // This current cell, (1, 2), must survive the failure.
    table.setCurrentCell(1, 2);
    const FormFile::WriteResult result = FormFile::writeTableFile(table, path(target));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(folderEntries(), before);
    QCOMPARE(table.row(), 1);
    QCOMPARE(table.col(), 2);
    // The folder and the FIFO must still be what they were, not replaced by a written file.
    if (kind == "folder")
        QVERIFY(QFileInfo(path(name)).isDir());
    if (kind == "fifo")
        QVERIFY(!QFileInfo(path(name)).isFile());
}

void TestFormFile::failingDeviceReportsAndKeepsTheCurrentCell_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<qint64>("failAfter");

    // failAfter counts bytes taken before the failure: at once, inside the first record, one byte
    // before the end of 4 records (heading and 3), and well into 601 records.
    QTest::newRow("at once") << 1 << qint64(0);
    QTest::newRow("inside the first record") << 1 << qint64(1000);
    QTest::newRow("at the last byte") << 3 << qint64(4 * kRecord - 1);
    QTest::newRow("in a later chunk") << 600 << qint64(400 * kRecord + 7);
}

void TestFormFile::failingDeviceReportsAndKeepsTheCurrentCell()
{
    QFETCH(int, dataRows);
    QFETCH(qint64, failAfter);

    Table table;
    fill(table, manyRows(dataRows));
    table.setCurrentCell(1, 3);
    FailingDevice device({}, failAfter);
    // Unbuffered sends each write straight to writeData without QIODevice's own buffer.
    QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const FormFile::WriteResult result = FormFile::writeTableFile(table, device);
    QVERIFY(!result.ok);
    // The device's errorString comes back word for word.
    QCOMPARE(result.error, QStringLiteral("Input/output error"));
    QCOMPARE(table.row(), 1);
    QCOMPARE(table.col(), 3);
}

void TestFormFile::shortWritesAreCompleted()
{
    Table table;
    fill(table, manyRows(5));
    // No failure, but each write takes at most 1000 bytes, less than one record; the result must
    // equal a normal file write.
    FailingDevice device({}, std::numeric_limits<qint64>::max(), 1000);
    QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY(FormFile::writeTableFile(table, device).ok);

    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);
    QVERIFY(device.written() == readBytes(path("t.fdb")));
}

void TestFormFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<qint64>("limit");

    // Limits in bytes against a new file of 601 records: none, one record and 100 bytes, one
    // 272-record write chunk, and one byte short of the whole.
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("a record and a bit") << qint64(kRecord + 100);
    QTest::newRow("exactly one write chunk") << qint64(272 * kRecord);
    QTest::newRow("all but the last byte") << qint64(601 * kRecord - 1);
}

void TestFormFile::fullDiskKeepsTheOldFile()
{
#ifndef Q_OS_UNIX
    QSKIP("The file size limit is a Unix facility");
#else
    QFETCH(qint64, limit);

    Table table;
    fill(table, {{"OLD", "kept"}});
    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);
    const QByteArray old = readBytes(path("t.fdb"));

    // 600 rows make 601 records, more than any limit below lets through.
    fill(table, manyRows(600));
    table.setCurrentCell(2, 4);
    FormFile::WriteResult result;
    {
        // The limit lasts for this block only; the write after it has room again.
        FileSizeLimit full(rlim_t(limit + 0));
        QVERIFY(full.ok());
        result = FormFile::writeTableFile(table, path("t.fdb"));
    }
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // The old bytes must be intact and no temporary file left beside them.
    QVERIFY(readBytes(path("t.fdb")) == old);
    QCOMPARE(folderEntries(), QStringList{"t.fdb"});
    QCOMPARE(table.row(), 2);
    QCOMPARE(table.col(), 4);

    // With room again the same Table is written.
    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);
    QCOMPARE(readBytes(path("t.fdb")).size(), 601 * kRecord);
#endif
}

// Every name the folder takes saves, and saves again over itself: the temporary file beside a name too
// long for QSaveFile's longer temporary name gets a short name of its own.
void TestFormFile::longNamesSaveAgainAndAgain_data()
{
    // Names of 247 to 255 bytes: n's and the 4-byte .fdb ending, up to the usual 255-byte name
    // limit.
    QTest::addColumn<int>("length");
    for (int length = 247; length <= 255; ++length)
        QTest::addRow("%d bytes", length) << length;
}

void TestFormFile::longNamesSaveAgainAndAgain()
{
    QFETCH(int, length);
    const QString name = QString(length - 4, QLatin1Char('n')) + QStringLiteral(".fdb");
    Table table;
    // short.fdb shows the permissions a newly made file gets, to compare with the long name.
    QVERIFY(FormFile::writeTableFile(table, path("short.fdb")).ok);
    // Three saves in a row over the same name check that a save over an existing long name works
    // as well.
    for (int rows = 1; rows <= 3; ++rows) {
        fill(table, manyRows(rows));
        const FormFile::WriteResult result = FormFile::writeTableFile(table, path(name));
        QVERIFY2(result.ok, qPrintable(result.error));
        QByteArray expected = record({"Code"});
        for (const QStringList &cells : manyRows(rows)) {
            QList<QByteArray> bytes;
            // The rows are ASCII, so toLatin1 gives their code-page bytes.
            for (const QString &cell : cells)
                bytes << cell.toLatin1();
            expected += record(bytes);
        }
        QVERIFY(readBytes(path(name)) == expected);
        QCOMPARE(folderEntries(), (QStringList{name, "short.fdb"}));
        QCOMPARE(QFileInfo(path(name)).permissions(), QFileInfo(path("short.fdb")).permissions());
    }
}

// A save keeps the file the user had: its owner, group and mode (a new file takes them, as root can give
// them), and every other name it has (it is written in place, through a backup copy that goes afterwards).
void TestFormFile::savingKeepsOwnerModeAndLinks_data()
{
    QTest::addColumn<bool>("longName");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("twoNames");
    QTest::newRow("another user's file") << false << true << false;
    QTest::newRow("another user's file, long name") << true << true << false;
    QTest::newRow("two names") << false << false << true;
    QTest::newRow("two names, long name") << true << false << true;
    QTest::newRow("two names, another user's file") << false << true << true;
}

void TestFormFile::savingKeepsOwnerModeAndLinks()
{
#ifndef Q_OS_UNIX
    QSKIP("Owners and hard links are set up with Unix calls");
#else
    QFETCH(bool, longName);
    QFETCH(bool, otherOwner);
    QFETCH(bool, twoNames);
    // chown to another user needs root; rows that need it are skipped otherwise.
    if (otherOwner && ::geteuid() != 0)
        QSKIP("Giving a file to another user takes root");
    // 251 n's and .fdb make a 255-byte name.
    const QString name = longName ? QString(251, QLatin1Char('n')) + QStringLiteral(".fdb") : QStringLiteral("t.fdb");
    const QByteArray target = QFile::encodeName(path(name));
    Table table;
    fill(table, {{"OLD", "kept"}});
    QVERIFY(FormFile::writeTableFile(table, path(name)).ok);
    QStringList names{name};
    if (twoNames) {
        // A hard link gives the file a second name; a save that swapped in a new file would leave
        // other.fdb with the old bytes.
        QCOMPARE(::link(target.constData(), QFile::encodeName(path("other.fdb")).constData()), 0);
        names << "other.fdb";
    }
    const uid_t owner = otherOwner ? 12345 : ::geteuid();
    const gid_t group = otherOwner ? 12345 : ::getegid();
    const mode_t mode = otherOwner ? 0660 : 0640;
    QCOMPARE(::chown(target.constData(), owner, group), 0);
    QCOMPARE(::chmod(target.constData(), mode), 0);

    fill(table, manyRows(3));
    const FormFile::WriteResult result = FormFile::writeTableFile(table, path(name));
    QVERIFY2(result.ok, qPrintable(result.error));
    const QByteArray written = readBytes(path(name));
    QCOMPARE(written.size(), 4 * kRecord);
    struct stat st;
    QCOMPARE(::stat(target.constData(), &st), 0);
    QCOMPARE(st.st_uid, owner);
    QCOMPARE(st.st_gid, group);
    QCOMPARE(st.st_mode & 07777, mode);
    // A link count equal to the names shows the same file was written, not replaced.
    QCOMPARE(int(st.st_nlink), names.size());
    if (twoNames)
        QVERIFY(readBytes(path("other.fdb")) == written);
    names.sort();
    QCOMPARE(folderEntries(), names); // no backup or temporary file left behind
#endif
}

void TestFormFile::folderThatTakesNoNewFile_data()
{
    QTest::addColumn<bool>("realPermission"); // else the folder is named as refusing in the test hooks
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("backupFolder");
    QTest::addColumn<bool>("saved");
    // saved is the expected outcome: with a backup folder an existing file is saved; without one,
    // or for a file not there yet, the save is refused.
    QTest::newRow("backup in the backup folder") << false << true << true << true;
    QTest::newRow("no backup folder: refused") << false << true << false << false;
    QTest::newRow("a new file: refused") << false << false << true << false;
#ifdef Q_OS_UNIX
    QTest::newRow("folder without write permission") << true << true << true << true;
#endif
}

// A file that may be written, in a folder where no temporary file can be made: saved into itself, its
// backup (complete while the file is overwritten) in the backup folder, and gone afterwards. Without a
// place for the backup, or for a file not there yet, nothing is written and the reason is given.
void TestFormFile::folderThatTakesNoNewFile()
{
    QFETCH(bool, realPermission);
    QFETCH(bool, exists);
    QFETCH(bool, backupFolder);
    QFETCH(bool, saved);
    // locked is the folder that takes no new file; backups is where a backup may go.
    const QString folder = path("locked");
    const QString form = folder + "/t.fdb";
    const QString backups = path("backups");
    QVERIFY(QDir().mkpath(folder));
    Table table;
    fill(table, {{"OLD", "kept"}});
    if (exists)
        QVERIFY(FormFile::writeTableFile(table, form).ok);
    const QByteArray old = exists ? readBytes(form) : QByteArray();
    FormFile::TestHooks hooks;
    QStringList duringOverwrite;
    // Runs during the overwrite in place: each leftover backup found then is recorded by path if
    // it holds the old bytes, else as incomplete.
    hooks.overwriting = [&](qint64) {
        for (const QString &backup : FormFile::leftoverBackups(form, backups))
            duringOverwrite << (readBytes(backup) == old ? backup : QStringLiteral("incomplete"));
    };
#ifdef Q_OS_UNIX
    if (realPermission) {
        if (::geteuid() == 0)
            QSKIP("Permission bits do not stop root: the test hook stands in for them in the other rows");
        // Read and execute only: t.fdb stays writable but nothing new can be made beside it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        // Elsewhere, or for the other rows, the hook names the folder as unwritable for FormFile.
        hooks.unwritableFolders = QStringList{folder};
    }
#endif
    FormFile::setTestHooks(hooks);

    fill(table, {{"NEW", "written"}, {"TWO", "rows"}});
    FormFile::SaveOptions options;
    if (backupFolder)
        options.backupFolder = backups;
    const FormFile::WriteResult result = FormFile::writeTableFile(table, form, nullptr, options);
    // Hooks are reset and write permission restored before any check, so a failing check can
    // neither leave them to later slots nor stop cleanup.
    FormFile::setTestHooks({});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(result.ok, saved);
    // Only t.fdb, or nothing, in the folder: no temporary file was made there.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), exists ? QStringList{"t.fdb"} : QStringList());
    QVERIFY(FormFile::leftoverBackups(form, backups).isEmpty());
    if (saved) {
        QCOMPARE(readBytes(form).size(), 3 * kRecord);
        // Exactly one complete backup existed during the overwrite, in the backup folder, named
        // t.fdb- and a suffix.
        QCOMPARE(duringOverwrite.size(), 1);
        QVERIFY(duringOverwrite[0].startsWith(QDir(backups).absoluteFilePath("t.fdb-")));
    } else {
        QVERIFY(!result.error.isEmpty());
        QVERIFY(readBytes(form) == old);
        if (exists)
            QVERIFY2(result.error.contains("backup"), qPrintable(result.error));
    }
}

// When the overwrite in place fails part-way, the old content waits in the backup the error names.
void TestFormFile::failedSaveInPlaceKeepsTheBackup()
{
#ifndef Q_OS_UNIX
    QSKIP("Hard links and the file size limit are set up with Unix calls");
#else
    Table table;
    fill(table, {{"OLD", "kept"}});
    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);
    // u.fdb shares the file, so equal sizes afterwards show the save stayed within that one file.
    QCOMPARE(::link(QFile::encodeName(path("t.fdb")).constData(), QFile::encodeName(path("u.fdb")).constData()), 0);
    const QByteArray old = readBytes(path("t.fdb"));

    fill(table, manyRows(600));
    FormFile::WriteResult result;
    {
        FileSizeLimit full(rlim_t(3 * kRecord)); // room for the backup of two records, not for the new file
        QVERIFY(full.ok());
        result = FormFile::writeTableFile(table, path("t.fdb"));
    }
    QVERIFY(!result.ok);
    QStringList entries = folderEntries();
    // t.fdb, u.fdb and the backup left beside them, named t.fdb.backup- and a suffix.
    QCOMPARE(entries.size(), 3);
    const QString backup = entries.filter(QStringLiteral("t.fdb.backup-")).value(0);
    QVERIFY2(!backup.isEmpty(), qPrintable(entries.join(QLatin1Char(' '))));
    // The error gives the backup's full path in native separators.
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path(backup))), qPrintable(result.error));
    QVERIFY(readBytes(path(backup)) == old);
    QCOMPARE(QFileInfo(path("t.fdb")).size(), QFileInfo(path("u.fdb")).size()); // still one file
#endif
}

void TestFormFile::readsRecordsIntoRows()
{
    // Four records: the heading, with Ident as the code heading, and three data records.
    QByteArray bytes = record({"Ident", "Name"}) + record({"A", "Ann"}) + record({"B", "Bob"}) + record({"C", "Cy"});
    writeBytes(path("t.fdb"), bytes);

    Table table;
    // fillKnown's contents must be replaced entirely.
    fillKnown(table);
    const ReadResult result = FormFile::readTableFile(table, path("t.fdb"));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.records, qint64(4));
    QCOMPARE(result.bytesLeftOut, qint64(0));
    // Four records give five rows, the last the empty trailing row, where the current cell ends at
    // column 15.
    QCOMPARE(table.rows(), 5);
    QCOMPARE(table.cell(0, 0), QStringLiteral("Ident")); // the heading of column 0 comes from the file
    QCOMPARE(table.cell(0, 1), QStringLiteral("Name"));
    QCOMPARE(table.cell(3, 0), QStringLiteral("C"));
    QCOMPARE(table.cell(3, 1), QStringLiteral("Cy"));
    for (int c = 0; c < 16; ++c)
        QVERIFY(table.cell(4, c).isEmpty());
    QCOMPARE(table.row(), 4);
    QCOMPARE(table.col(), 15);
}

void TestFormFile::fieldsAfterSaveAndReopen_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reopened");

    const QString s20 = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QString s255 = QStringLiteral("0123456789abcde").repeated(17);
    QTest::newRow("code of 20 survives") << 0 << s20 << s20;
    QTest::newRow("code of 21 cut to 20") << 0 << s20 + "U" << s20;
    QTest::newRow("detail of 255 survives") << 5 << s255 << s255;
    QTest::newRow("detail of 300 cut to 255") << 15 << s255 + QString(45, 'z') << s255;
    // Only spaces are trimmed at the ends; tabs and no-break spaces stay.
    QTest::newRow("spaces trimmed") << 3 << "  abc  "
                                    << "abc";
    QTest::newRow("spaces inside kept") << 3 << "a  b"
                                        << "a  b";
    QTest::newRow("only spaces") << 1 << "   "
                                 << "";
    QTest::newRow("tabs at the ends kept") << 2 << "\tabc\t"
                                           << "\tabc\t";
    QTest::newRow("no-break spaces at the ends kept")
        << 0 << QStringLiteral("\u00a0abc\u00a0") << QStringLiteral("\u00a0abc\u00a0");
    QTest::newRow("spaces around a tab") << 4 << " \t x \t "
                                         << "\t x \t";
    QTest::newRow("letter case kept") << 0 << "aBc"
                                      << "aBc";
    QTest::newRow("code page letters") << 9 << QStringLiteral("Stra\u00dfe caf\u00e9 \u20ac5 \u0178")
                                       << QStringLiteral("Stra\u00dfe caf\u00e9 \u20ac5 \u0178");
    // 19 x's, two spaces and y are 22 characters, cut to 20 (19 x's and a space), after which the
    // space is trimmed.
    QTest::newRow("cut after trailing spaces") << 0 << QString(19, 'x') + "  y" << QString(19, 'x');
}

void TestFormFile::fieldsAfterSaveAndReopen()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, reopened);

    Table table;
    QStringList cells = blanks<QString>(16);
    cells[0] = QStringLiteral("K");
    cells[column] = text;
    fill(table, {cells});
    QVERIFY(FormFile::writeTableFile(table, path("t.fdb")).ok);

    Table back;
    QVERIFY(FormFile::readTableFile(back, path("t.fdb")).ok());
    // The heading, the one data row and the trailing row.
    QCOMPARE(back.rows(), 3);
    QCOMPARE(back.cell(1, column), reopened);
}

void TestFormFile::recordEndIsNotLookedAt_data()
{
    QTest::addColumn<char>("end");

    // End bytes including 0, a letter and 0xFF; none may change what is read.
    QTest::newRow("13") << char(13);
    QTest::newRow("0") << char(0);
    QTest::newRow("10") << char(10);
    QTest::newRow("space") << ' ';
    QTest::newRow("letter") << 'x';
    QTest::newRow("0xFF") << char(0xFF);
}

void TestFormFile::recordEndIsNotLookedAt()
{
    QFETCH(char, end);

    writeBytes(path("t.fdb"), record({"Code", "H1"}, end) + record({"A", "a1", "a2"}, end));
    Table table;
    QVERIFY(FormFile::readTableFile(table, path("t.fdb")).ok());
    // The two records and the trailing row; the end byte is in no cell.
    const QList<QStringList> expected = {
        {"Code", "H1", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"A", "a1", "a2", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        blanks<QString>(16),
    };
    QCOMPARE(contents(table), expected);
}

void TestFormFile::openAndSaveKeepsTheBytes()
{
    // A file as another writer may have left it: leading spaces, tabs, fields filled to the last byte
    // and end bytes other than 13.
    const QList<QList<QByteArray>> cells = {
        {"  Code", "Name", " Town"},
        {"A1", "\tlead tab", "   three", QByteArray(255, 'w'), "mid  dle", QByteArray("\xa0nbsp\xa0")},
        {QByteArray(20, 'c'), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, " z"},
    };
    // Each record ends in a different byte: 13, 0 and LF.
    const QByteArray original = record(cells[0], 13) + record(cells[1], 0) + record(cells[2], '\n');
    writeBytes(path("in.fdb"), original);

    Table table;
    QVERIFY(FormFile::readTableFile(table, path("in.fdb")).ok());
    QVERIFY(FormFile::writeTableFile(table, path("out.fdb")).ok);

    // The same bytes, except that leading spaces move to the end of their field and every record ends
    // in 13.
    QByteArray expected;
    for (const QList<QByteArray> &row : cells) {
        QList<QByteArray> moved;
        for (QByteArray field : row) {
            while (field.startsWith(' '))
                field.remove(0, 1);
            moved << field;
        }
        expected += record(moved, 13);
    }
    QVERIFY(readBytes(path("out.fdb")) == expected);
}

void TestFormFile::everyByteValueRoundTrips()
{
    // Bytes 0 to 255 spread over the fields, none at a field's end so that no space is trimmed.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // Field 1 holds bytes 0 to 127 and field 2 bytes 128 to 255, each between brackets.
    const QList<QByteArray> cells = {"Code", "[" + all.left(128) + "]", "[" + all.mid(128) + "]"};
    const QByteArray original = record({"Code"}) + record(cells);
    writeBytes(path("in.fdb"), original);

    Table table;
    QVERIFY(FormFile::readTableFile(table, path("in.fdb")).ok());
    const QString text = table.cell(1, 2);
    // 128 bytes and two brackets: each byte becomes one character.
    QCOMPARE(text.size(), 130);
    // Byte b sits at index 1 + b - 128; 0x80 reads as the euro sign, 0x81 as U+0081 and 0xDF as ß.
    QCOMPARE(text.at(1 + 0x80 - 128), QChar(0x20AC));
    QCOMPARE(text.at(1 + 0x81 - 128), QChar(0x0081));
    QCOMPARE(text.at(1 + 0xDF - 128), QChar(0x00DF));

    QVERIFY(FormFile::writeTableFile(table, path("out.fdb")).ok);
    // Written back unchanged, byte 0 in field 1 included.
    QVERIFY(readBytes(path("out.fdb")) == original);
}

void TestFormFile::shortFilesAreNotLoaded_data()
{
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one byte short of a record") << kRecord - 1;
}

void TestFormFile::shortFilesAreNotLoaded()
{
    QFETCH(int, length);

    writeBytes(path("short.fdb"), record({"Code", "Label"}).left(length));
    Table table;
    fillKnown(table);
    const QList<QStringList> before = contents(table);
    // The spy shows that a refused file never announces a replacement.
    QSignalSpy replaced(&table, &Table::aboutToBeReplaced);

    const ReadResult result = FormFile::readTableFile(table, path("short.fdb"));
    QCOMPARE(result.status, Status::NotFormFile);
    QCOMPARE(contents(table), before);
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(table.row(), 1);
    QCOMPARE(table.col(), 1);
}

void TestFormFile::incompleteTailIsLeftOut_data()
{
    QTest::addColumn<int>("wholeRecords");
    QTest::addColumn<int>("tail");

    // tail is how many bytes of one more record follow the whole ones.
    QTest::newRow("2 records and 100 bytes") << 2 << 100;
    QTest::newRow("1 record and 1 byte") << 1 << 1;
    QTest::newRow("3 records and all but one byte") << 3 << kRecord - 1;
    QTest::newRow("a chunk of records and a bit") << 300 << 10;
}

void TestFormFile::incompleteTailIsLeftOut()
{
    QFETCH(int, wholeRecords);
    QFETCH(int, tail);

    // The whole records are the heading and wholeRecords - 1 data records; part of one more
    // follows.
    QByteArray bytes = record({"Code"});
    for (int i = 1; i < wholeRecords; ++i)
        bytes += record({"R" + QByteArray::number(i), "detail"});
    bytes += record({"TAIL", "tail text"}).left(tail);
    writeBytes(path("t.fdb"), bytes);

    Table table;
    const ReadResult result = FormFile::readTableFile(table, path("t.fdb"));
    QVERIFY(result.ok());
    // For 2 records and 100 bytes: records 2, bytesLeftOut 100, 3 rows, current row 2 and R1 in
    // row 1.
    QCOMPARE(result.records, qint64(wholeRecords));
    QCOMPARE(result.bytesLeftOut, qint64(tail));
    QCOMPARE(table.rows(), wholeRecords + 1);
    QCOMPARE(table.row(), wholeRecords);
    for (int c = 0; c < 16; ++c)
        QVERIFY(table.cell(wholeRecords, c).isEmpty());
    // With one whole record only the heading is read, so row 0 holds Code.
    QCOMPARE(table.cell(wholeRecords - 1, 0),
             wholeRecords == 1 ? QStringLiteral("Code") : "R" + QString::number(wholeRecords - 1));
}

void TestFormFile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << "fifo";
    // A FIFO with no writer would block an open for reading, and /dev/zero never ends.
    QTest::newRow("/dev/zero") << "/dev/zero";
#endif
}

void TestFormFile::onlyRegularFilesAreRead()
{
    QFETCH(QString, target);

    QString file = target;
    if (target == "folder") {
        QVERIFY(QDir(m_dir.path()).mkdir("folder.fdb"));
        file = path("folder.fdb");
    }
#ifdef Q_OS_UNIX
    if (target == "fifo") {
        file = path("fifo.fdb");
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
#endif
    Table table;
    fillKnown(table);
    const QList<QStringList> before = contents(table);

    const ReadResult result = FormFile::readTableFile(table, file); // must return, not wait or run on
    QCOMPARE(result.status, Status::NotRegularFile);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(contents(table), before);
}

void TestFormFile::missingFileIsReported()
{
    Table table;
    fillKnown(table);
    const QList<QStringList> before = contents(table);
    const ReadResult result = FormFile::readTableFile(table, path("nowhere.fdb"));
    // A path that does not exist gives OpenFailed, with the Table untouched.
    QCOMPARE(result.status, Status::OpenFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(contents(table), before);
}

void TestFormFile::readErrorLeavesTheTable_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("failAfter");

    // Three records failing at once, inside the first, one byte before the end; and 600 records
    // failing after 500 of them.
    QTest::newRow("at once") << 3 << qint64(0);
    QTest::newRow("inside the first record") << 3 << qint64(100);
    QTest::newRow("at the last byte") << 3 << qint64(3 * kRecord - 1);
    QTest::newRow("in a later chunk") << 600 << qint64(500 * kRecord);
}

void TestFormFile::readErrorLeavesTheTable()
{
    QFETCH(int, records);
    QFETCH(qint64, failAfter);

    QByteArray bytes;
    for (int i = 0; i < records; ++i)
        bytes += record({"R" + QByteArray::number(i), "detail"});
    // Opened for reading, the device gives the records until failAfter bytes, then fails with its
    // error string.
    FailingDevice device(bytes, failAfter);
    QVERIFY(device.open(QIODevice::ReadOnly));

    Table table;
    fillKnown(table);
    const QList<QStringList> before = contents(table);
    QSignalSpy replaced(&table, &Table::aboutToBeReplaced);

    const ReadResult result = FormFile::readTableFile(table, device);
    QCOMPARE(result.status, Status::ReadFailed);
    QCOMPARE(result.error, QStringLiteral("Input/output error"));
    QCOMPARE(contents(table), before);
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(table.row(), 1);
    QCOMPARE(table.col(), 1);
}

// A file too large for memory (another program's database under the same ending, a damaged disk) is
// refused before anything is read; the program never aborts. The files are sparse: they take no room.
void TestFormFile::filesTooLargeForMemoryAreRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("addressSpace"); // more than the process uses now; 0: no limit

    // 1 << 40 bytes against 2 << 30 bytes of address space; the 9 TB file has no limit and is
    // refused for its row count.
    QTest::newRow("1 TB with 2 GB of address space left") << (qint64(1) << 40) << (qint64(2) << 30);
    QTest::newRow("9 TB: more rows than a Table counts") << 9 * (qint64(1) << 40) << qint64(0);
}

void TestFormFile::filesTooLargeForMemoryAreRefused()
{
#ifdef Q_OS_UNIX
    QFETCH(qint64, size);
    QFETCH(qint64, addressSpace);
    // makeSparseFile sets the size without writing data; file systems that cannot hold it skip the
    // row.
    if (!makeSparseFile(path("huge.fdb"), size))
        QSKIP("the file system cannot hold a file that large");
    Table table;
    fillKnown(table);
    const QList<QStringList> before = contents(table);

    ReadResult result;
    {
        // The limit lives in this block; QSKIP returns from the slot, destroying it with the
        // block.
        std::unique_ptr<AddressSpaceLimit> limit;
        if (addressSpace > 0) {
            limit = std::make_unique<AddressSpaceLimit>(addressSpace);
            if (!limit->ok())
                QSKIP("needs an address-space limit (Linux, not under AddressSanitizer)");
        }
        result = FormFile::readTableFile(table, path("huge.fdb"));
    }
    QCOMPARE(result.status, Status::TooLarge);
    // Even when refused, records is the number of whole records the size holds: size / kRecord.
    QCOMPARE(result.records, size / kRecord);
    QCOMPARE(contents(table), before);
#else
    QSKIP("sparse files and address-space limits are tried on Unix");
#endif
}

// Memory that runs out part-way ends in OutOfMemory with the Table as it was. The file passes the check
// before reading, but its cells, every byte 0 where a form file has padding, need far more memory than
// is left.
void TestFormFile::runningOutOfMemoryLeavesTheTable()
{
#ifdef Q_OS_UNIX
    // 100000 records of zero bytes, 384,600,000 bytes at 3846 each, against an address space of
    // 256 << 20 bytes.
    QVERIFY(makeSparseFile(path("zeros.fdb"), qint64(100000) * kRecord));
    Table table;
    fillKnown(table);
    const QList<QStringList> before = contents(table);

    ReadResult result;
    {
        AddressSpaceLimit limit(qint64(256) << 20);
        if (!limit.ok())
            QSKIP("needs an address-space limit (Linux, not under AddressSanitizer)");
        result = FormFile::readTableFile(table, path("zeros.fdb"));
    }
    // OutOfMemory is reported rather than the program aborting, and the Table and current cell (1,
    // 1) stay as fillKnown left them.
    QCOMPARE(result.status, Status::OutOfMemory);
    QCOMPARE(contents(table), before);
    QCOMPARE(table.row(), 1);
    QCOMPARE(table.col(), 1);
#else
    QSKIP("address-space limits are tried on Linux");
#endif
}

QUILL_TEST_GUILESS_MAIN(TestFormFile)
#include "tst_formfile.moc"
