#include "table/FormFile.h"

#include "table/DetailRecord.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysinfo.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace FormFile {

static_assert(kRecordLength == DetailRecord::kLength, "one record layout");
static_assert(kCodeWidth == DetailRecord::kCodeWidth && kDetailWidth == DetailRecord::kDetailWidth,
              "one record layout");
static_assert(kRecordEnd == DetailRecord::kRecordEnd, "one record layout");

namespace {

// Reads and writes go in runs of whole records of about 1 MB through one buffer, so a file of any size
// costs the same small buffer and the fewest system calls.
constexpr int kChunkRecords = 272;
constexpr qint64 kChunkBytes = qint64(kChunkRecords) * kRecordLength;

// The texts of this file, translated in the context "FormFile".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(FormFile)
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString reasonOf(const QIODevice &device, const char *fallback)
{
    const QString reason = device.errorString();
    return reason.isEmpty() ? Texts::tr(fallback) : reason;
}

// A write stopped because the user cancelled it: the result says so, with no error to show.
bool noteCancel(const Progress *progress, WriteResult &result)
{
    if (!progress || !progress->cancelled)
        return false;
    result.cancelled = true;
    result.error.clear();
    return true;
}

// A device may take less than it was given; the rest is offered again. A write that takes nothing is a
// failure, whether or not the device says why.
bool writeAll(QIODevice &device, const char *data, qint64 length)
{
    while (length > 0) {
        const qint64 written = device.write(data, length);
        if (written <= 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

// Fills the buffer from the device until it is full or the device has no more; -1 on a read error.
qint64 readFull(QIODevice &device, char *buffer, qint64 length)
{
    qint64 got = 0;
    while (got < length) {
        const qint64 n = device.read(buffer + got, length - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// The writer's rows: 0 to Rows-2. Row 0 is written even by a Table of one row.
int recordCount(const Table &table)
{
    return std::max(table.rows() - 1, 1);
}

// The new file must be on the disk before it replaces the old one, or a crash could leave neither.
bool syncToDisk(QFileDevice &file, QString *reason)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd >= 0 && ::fsync(fd) != 0) {
        *reason = systemError(errno);
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(reason);
#endif
    return true;
}

// After a rename the folder holds the new name only in memory until the folder itself is on the disk: a
// power cut could bring the old file back although the save was reported done. A file system that cannot
// sync a folder (EINVAL) keeps its names some other way.
bool syncFolder(const QString &filePath, QString *reason)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(filePath);
    const QString real = info.canonicalFilePath();
    const QString folder = QFileInfo(real.isEmpty() ? info.absoluteFilePath() : real).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // a folder this user may not read: there is no way to sync it
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
    if (!ok)
        *reason = systemError(errno);
    ::close(fd);
    return ok;
#else
    Q_UNUSED(filePath);
    Q_UNUSED(reason);
    return true;
#endif
}

// The file a save replaces, as it is before the save: its owner, group, mode and number of names.
struct OldFile {
    bool known = false;
#ifdef Q_OS_UNIX
    struct stat st = {};
#endif
};

OldFile oldFileAt(const QString &path)
{
    OldFile old;
#ifdef Q_OS_UNIX
    old.known = ::stat(QFile::encodeName(path).constData(), &old.st) == 0 && S_ISREG(old.st.st_mode);
#else
    Q_UNUSED(path);
#endif
    return old;
}

// A file with more than one name loses the others when a new file takes one of them.
bool hasOtherNames(const OldFile &old)
{
#ifdef Q_OS_UNIX
    return old.known && old.st.st_nlink > 1;
#else
    Q_UNUSED(old);
    return false;
#endif
}

// Gives the new file the old file's owner, group and mode; false when the system does not allow it (a
// user saving another user's file), so that the save goes into the old file instead.
bool keepOwner(QFileDevice &file, const OldFile &old)
{
#ifdef Q_OS_UNIX
    struct stat now;
    if (!old.known || ::fstat(file.handle(), &now) != 0)
        return true;
    if (now.st_uid != old.st.st_uid || now.st_gid != old.st.st_gid) {
        if (::fchown(file.handle(), old.st.st_uid, old.st.st_gid) != 0)
            return false;
    }
    ::fchmod(file.handle(), old.st.st_mode & 07777); // a change of owner clears the set-id bits
#else
    Q_UNUSED(file);
    Q_UNUSED(old);
#endif
    return true;
}

// The ending of a backup's name, before its six random characters.
const QString kBackupEnding = QStringLiteral(".backup-");

TestHooks &testHooks()
{
    static TestHooks hooks;
    return hooks;
}

// Whether a test said that `folder` takes no new file (as for a user who may not write it).
bool refusesNewFiles(const QString &folder)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    for (const QString &refusing : testHooks().unwritableFolders) {
        if (QFileInfo(refusing).absoluteFilePath() == absolute)
            return true;
    }
    return false;
}

// QSaveFile writes beside the file under the file's own name and a 7-character ending.
constexpr int kSaveFileEnding = 7;

// The longest name the folder takes: bytes on Unix, UTF-16 units on Windows.
int longestName(const QString &folder)
{
#ifdef Q_OS_UNIX
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 && longest < INT_MAX ? int(longest) : 255;
#else
    Q_UNUSED(folder);
    return 255;
#endif
}

bool nameFits(const QFileInfo &target, int ending)
{
#ifdef Q_OS_UNIX
    const int length = int(QFile::encodeName(target.fileName()).size());
#else
    const int length = int(target.fileName().size());
#endif
    return length + ending <= longestName(target.absolutePath());
}

bool saveFileNameFits(const QFileInfo &target)
{
    return nameFits(target, kSaveFileEnding);
}

// Puts `from` in the place of `to` in one step, replacing any file of that name.
bool replaceFile(const QString &from, const QString &to, QString *reason)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    if (!::MoveFileExW(reinterpret_cast<const wchar_t *>(nativeFrom.utf16()),
                       reinterpret_cast<const wchar_t *>(nativeTo.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = qt_error_string(int(::GetLastError()));
        return false;
    }
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *reason = systemError(errno);
        return false;
    }
#endif
    return true;
}

// The safe write for a file whose name leaves no room for QSaveFile's longer temporary name: the records go
// to a file of a short name of its own in the same folder, which then takes the file's place. It gets
// the old file's permissions, or those any new file gets.
WriteResult writeInPlace(const Table &table, const QString &path, Progress *progress, const SaveOptions &options);

WriteResult writeThroughShortName(const Table &table, const QString &path, const OldFile &old, Progress *progress,
                                  const SaveOptions &options)
{
    WriteResult result;
    QFileInfo target(path);
    if (target.isSymLink() && target.exists()) // the file the link leads to is replaced, not the link
        target = QFileInfo(target.canonicalFilePath());
    const QString finalPath = target.absoluteFilePath();
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.fdb-XXXXXX"));
    if (refusesNewFiles(target.absolutePath()) || !file.open()) {
        if (target.exists() && target.isWritable())
            return writeInPlace(table, path, progress, options);
        result.error = refusesNewFiles(target.absolutePath())
                           ? systemError(EACCES)
                           : reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be created."));
        return result;
    }
    if (target.exists()) {
        file.setPermissions(target.permissions());
    } else {
#ifdef Q_OS_UNIX
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file.handle(), 0666 & ~mask);
#endif
    }
    if (!keepOwner(file, old)) {
        file.remove();
        return writeInPlace(table, path, progress, options);
    }
    if (!writeRecords(table, file, progress) || !file.flush() || file.error() != QFileDevice::NoError) {
        if (!noteCancel(progress, result))
            result.error = reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        return result; // the temporary file is removed when `file` goes
    }
    if (!syncToDisk(file, &result.error))
        return result;
    if (options.beforeReplace)
        options.beforeReplace(file.handle());
    const QString temporary = file.fileName();
    file.close();
    if (!replaceFile(temporary, finalPath, &result.error))
        return result;
    file.setAutoRemove(false);
    if (!syncFolder(finalPath, &result.error))
        return result;
    result.ok = true;
    return result;
}

// The name a backup of `target` starts with: the file's own name, shortened where the folder's longest
// name leaves no room for the ending; in a backup folder of the caller's, also a hash of its whole path,
// since files of the same name from several folders meet there.
QString backupPrefix(const QFileInfo &target, bool elsewhere)
{
    QString name = target.fileName();
    if (elsewhere) {
        const QByteArray hash =
            QCryptographicHash::hash(target.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        name += QLatin1Char('-') + QString::fromLatin1(hash);
    }
    const QString folder = target.absolutePath();
    while (!name.isEmpty() && !nameFits(QFileInfo(folder + QLatin1Char('/') + name), int(kBackupEnding.size()) + 6))
        name.chop(1);
    return name + kBackupEnding;
}

// A new, empty backup file for `target`, named with the prefix and six random characters and readable by
// those who may read the file, its path in `made`; an error when none can be made in `folder`.
bool createBackup(QFile &backup, const QString &folder, const QString &prefix, const OldFile &old, QString *made,
                  QString *reason)
{
    if (refusesNewFiles(folder)) {
        *reason = systemError(EACCES);
        return false;
    }
#ifdef Q_OS_UNIX
    const mode_t mode = old.known ? (old.st.st_mode & 0666) | 0600 : 0600;
#else
    Q_UNUSED(old);
#endif
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = prefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QString path = folder + QLatin1Char('/') + name;
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *reason = systemError(errno);
            return false;
        }
        *made = path;
        if (!backup.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            *reason = backup.errorString();
            return false;
        }
        return true;
#else
        if (QFileInfo::exists(path))
            continue;
        backup.setFileName(path);
        *made = path;
        if (backup.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        *reason = backup.errorString();
        return false;
#endif
    }
    *reason = Texts::tr("No free name for a backup copy was found.");
    return false;
}

// Copies the whole of `old` into `backup` (at `backupPath`) and puts both the copy and its name on the disk.
bool fillBackup(QFile &old, QFile &backup, const QString &backupPath, QString *reason)
{
    std::unique_ptr<char[]> buffer(new char[size_t(kChunkBytes)]);
    for (;;) {
        const qint64 got = readFull(old, buffer.get(), kChunkBytes);
        if (got < 0) {
            *reason = reasonOf(old, QT_TRANSLATE_NOOP("FormFile", "The file could not be read."));
            return false;
        }
        if (got > 0 && !writeAll(backup, buffer.get(), got)) {
            *reason = reasonOf(backup, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
            return false;
        }
        if (got < kChunkBytes)
            break;
    }
    if (!backup.flush() || backup.error() != QFileDevice::NoError) {
        *reason = reasonOf(backup, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        return false;
    }
    return syncToDisk(backup, reason) && syncFolder(backupPath, reason);
}

// Passes writes on to `target`, telling the test hook how many bytes went so far.
class WatchedDevice : public QIODevice
{
public:
    WatchedDevice(QIODevice &target, const std::function<void(qint64)> &hook) : m_target(target), m_hook(hook)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 n = m_target.write(data, length);
        if (n > 0) {
            m_written += n;
            m_hook(m_written);
        }
        return n;
    }

private:
    QIODevice &m_target;
    const std::function<void(qint64)> &m_hook;
    qint64 m_written = 0;
};

// The save into the existing file, for a file that must stay the same file (other names, or an owner the
// saver cannot give a new file) or whose folder takes no new file. The old content first goes to a
// complete backup copy named "<name>.backup-XXXXXX", beside the file or else in the caller's backup
// folder, and the copy and its name are synced; only then do the records overwrite the file from its
// start; it is cut to their length and synced, and only then the backup goes. A failure before the
// overwrite leaves the file untouched; a failure or a crash during it leaves the backup, and the message
// says where it is. Where no backup can be made at all, the file is not touched.
WriteResult writeInPlace(const Table &table, const QString &path, Progress *progress, const SaveOptions &options)
{
    WriteResult result;
    const QFileInfo link(path);
    const QFileInfo target(link.canonicalFilePath().isEmpty() ? link.absoluteFilePath() : link.canonicalFilePath());
    const QString finalPath = target.absoluteFilePath();
    const OldFile old = oldFileAt(finalPath);

    QFile source(finalPath);
    if (!source.open(QIODevice::ReadOnly)) {
        result.error = Texts::tr("No backup copy of the old file could be made: %1").arg(source.errorString());
        return result;
    }
    QFile backup;
    QString backupPath;
    QString reason;
    bool made = createBackup(backup, target.absolutePath(), backupPrefix(target, false), old, &backupPath, &reason);
    if (!made && !options.backupFolder.isEmpty()) {
        QString elsewhere;
        QDir().mkpath(options.backupFolder);
        const QString folder = QFileInfo(options.backupFolder).absoluteFilePath();
        made = createBackup(backup, folder, backupPrefix(target, true), old, &backupPath, &elsewhere);
        if (!made)
            reason = elsewhere;
    }
    if (!made) {
        result.error =
            Texts::tr("No backup copy of the old file could be made, so it was not overwritten: %1").arg(reason);
        return result;
    }
    if (!fillBackup(source, backup, backupPath, &reason)) {
        backup.close();
        QFile::remove(backupPath);
        result.error =
            Texts::tr("No backup copy of the old file could be made, so it was not overwritten: %1").arg(reason);
        return result;
    }
    backup.close();
    source.close();
    // Once the old file is being overwritten the save must finish: a cancel is taken only up to here.
    if (noteCancel(progress, result)) {
        QFile::remove(backupPath);
        return result;
    }

    QFile file(finalPath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) { // WriteOnly would cut the file at once
        result.error = reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        QFile::remove(backupPath);
        return result;
    }
    const qint64 newSize = qint64(recordCount(table)) * kRecordLength;
    bool written = false;
    if (testHooks().overwriting) {
        WatchedDevice watched(file, testHooks().overwriting);
        written = writeRecords(table, watched, progress, false);
    } else {
        written = writeRecords(table, file, progress, false);
    }
    if (!written || !file.flush() || file.error() != QFileDevice::NoError || !file.resize(newSize) ||
        !syncToDisk(file, &reason)) {
        if (reason.isEmpty())
            reason = reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        result.error = Texts::tr("%1 The old content is kept in %2.").arg(reason, QDir::toNativeSeparators(backupPath));
        return result;
    }
    if (options.beforeReplace)
        options.beforeReplace(file.handle());
    file.close();
    QFile::remove(backupPath);
    syncFolder(backupPath, &reason); // the backup's name is gone; the file itself is already on the disk
    result.ok = true;
    return result;
}

// The most memory, in bytes, this process can hold: the smallest of its address space, its address-space
// and data-size limits, and the system's memory and swap together. A 32-bit process on Windows gets 2 GB.
quint64 memoryLimit()
{
    quint64 limit = std::numeric_limits<std::size_t>::max();
#ifdef Q_OS_UNIX
    for (const int resource : {int(RLIMIT_AS), int(RLIMIT_DATA)}) {
        rlimit rl{};
        if (::getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limit = std::min<quint64>(limit, quint64(rl.rlim_cur));
    }
#endif
#ifdef Q_OS_LINUX
    struct sysinfo info = {};
    if (::sysinfo(&info) == 0 && info.mem_unit > 0)
        limit = std::min<quint64>(limit, (quint64(info.totalram) + quint64(info.totalswap)) * info.mem_unit);
#endif
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (::GlobalMemoryStatusEx(&status))
        limit = std::min<quint64>(limit, std::min<quint64>(status.ullTotalVirtual, status.ullTotalPageFile));
#endif
    return limit;
}

// The least memory a record takes in the Table: its pointer, and for a record with any text the sixteen
// length bytes in front of that text.
constexpr quint64 kLeastRecordBytes = sizeof(void *) + Table::kColumns;

// Whether `records` rows can be held at all: the Table counts its rows (and the trailing blank row) in an
// int, and every row takes at least its pointer and length bytes, however short its texts. Anything
// larger cannot be a form file this program could open, and reading it would only run out of memory.
bool recordsFit(qint64 records)
{
    if (records >= qint64(INT_MAX) - 1)
        return false;
    return quint64(records) * kLeastRecordBytes <= memoryLimit();
}

// Whether the records of a large file would fit once read, judged from a sample of them spread over the
// file: a record takes its pointer and length bytes plus its text without the padding, so a file of
// records full of text (or of zero bytes, as a sparse file of holes reads) needs far more memory than its
// count alone says. The device is left where it was.
bool sampledRecordsFit(QIODevice &device, qint64 records)
{
    constexpr qint64 kSampleFrom = 10000; // smaller files are read without a look first
    constexpr int kSamples = 64;
    if (records < kSampleFrom)
        return true;
    const qint64 start = device.pos();
    char record[kRecordLength];
    quint64 textBytes = 0;
    int sampled = 0;
    for (int i = 0; i < kSamples; ++i) {
        const qint64 index = records / kSamples * i + records / (2 * kSamples);
        if (!device.seek(start + index * kRecordLength) || readFull(device, record, kRecordLength) != kRecordLength)
            break;
        // Each field without its padding spaces, as the Table keeps it.
        int offset = 0;
        for (int col = 0; col < Table::kColumns; ++col) {
            const int width = col == 0 ? kCodeWidth : kDetailWidth;
            int first = offset;
            int last = offset + width;
            while (first < last && record[first] == ' ')
                ++first;
            while (last > first && record[last - 1] == ' ')
                --last;
            textBytes += quint64(last - first);
            offset += width;
        }
        ++sampled;
    }
    device.seek(start);
    if (sampled == 0)
        return true;
    const long double perRecord = (long double)(textBytes) / sampled + kLeastRecordBytes;
    return perRecord * (long double)(records) <= (long double)(memoryLimit());
}

// Opens `path` for reading only when it is a regular file: a FIFO would block the open or the first
// read, and a device such as /dev/zero never ends.
bool openRegularFile(QFile &file, const QString &path, ReadResult &result)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.status = ReadResult::Status::NotRegularFile;
        result.error = info.isDir() ? Texts::tr("It is a folder, not a file.") : Texts::tr("It is not a regular file.");
        return false;
    }
#ifdef Q_OS_UNIX
    // The check above and the open below are two steps; opening without blocking and checking the
    // opened file again closes the gap in which the name could come to mean something else.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = ReadResult::Status::OpenFailed;
        result.error = systemError(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadResult::Status::NotRegularFile;
        result.error = Texts::tr("It is not a regular file.");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.status = ReadResult::Status::OpenFailed;
        result.error = file.errorString();
        return false;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Status::OpenFailed;
        result.error = file.errorString();
        return false;
    }
    if (file.isSequential()) {
        result.status = ReadResult::Status::NotRegularFile;
        result.error = Texts::tr("It is not a regular file.");
        return false;
    }
#endif
    return true;
}

} // namespace

QStringList leftoverBackups(const QString &path, const QString &backupFolder)
{
    const QFileInfo link(path);
    const QFileInfo target(link.canonicalFilePath().isEmpty() ? link.absoluteFilePath() : link.canonicalFilePath());
    QStringList found;
    const auto look = [&found](const QString &folder, const QString &prefix) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
            found << dir.absoluteFilePath(name);
    };
    look(target.absolutePath(), backupPrefix(target, false));
    if (!backupFolder.isEmpty())
        look(backupFolder, backupPrefix(target, true));
    return found;
}

void setTestHooks(TestHooks hooks)
{
    testHooks() = std::move(hooks);
}

void endWrite(Table &table)
{
    table.setCurrentCell(table.rows() - 1, Table::kLastColumn);
}

bool writeRecords(const Table &table, QIODevice &device, Progress *progress, bool cancellable)
{
    const int records = recordCount(table);
    if (progress)
        progress->total = records;
    const RowStore &store = table.store();
    const auto encode = [&table, &store](int first, int n, char *buffer) {
        for (int i = 0; i < n; ++i) {
            char *record = buffer + size_t(i) * kRecordLength;
            if (first + i < table.rows())
                store.encodeRecord(size_t(first + i), record);
            else // row 0 of a Table that has no other row
                DetailRecord::encodeRow(Table::Row(), record);
        }
    };
    const auto chunkAt = [records](int first) { return std::min(kChunkRecords, records - first); };

    // A file of many runs is written through two buffers: while one run goes to the device, a thread of
    // its own makes the next, so a large save takes little longer than writing its bytes.
    const bool pipelined = records > 2 * kChunkRecords;
    const size_t bufferBytes = size_t(std::min(records, kChunkRecords)) * kRecordLength;
    std::unique_ptr<char[]> current(new char[bufferBytes]);
    std::unique_ptr<char[]> next(pipelined ? new char[bufferBytes] : nullptr);
    encode(0, chunkAt(0), current.get());
    for (int first = 0; first < records; first += kChunkRecords) {
        if (cancellable && progress && progress->cancelled)
            return false;
        const int n = chunkAt(first);
        const int following = first + kChunkRecords;
        std::future<void> made; // destroyed, and so joined, before the buffers
        if (pipelined && following < records) {
            try {
                made = std::async(std::launch::async, encode, following, chunkAt(following), next.get());
            } catch (const std::system_error &) {
                // No thread to be had: the next run is made after this one is written.
            }
        }
        const bool madeAhead = made.valid();
        const bool written = writeAll(device, current.get(), qint64(n) * kRecordLength);
        if (madeAhead)
            made.get(); // waited for whether the write went well or not
        if (!written)
            return false;
        if (progress)
            progress->done = first + n;
        if (madeAhead)
            current.swap(next);
        else if (following < records)
            encode(following, chunkAt(following), current.get());
    }
    return true;
}

WriteResult writeTableFile(Table &table, QIODevice &device, Progress *progress)
{
    WriteResult result;
    if (!writeRecords(table, device, progress)) {
        if (!noteCancel(progress, result))
            result.error = reasonOf(device, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        return result;
    }
    result.ok = true;
    endWrite(table);
    return result;
}

WriteResult writeRecordsToFile(const Table &table, const QString &path, Progress *progress, const SaveOptions &options)
{
    WriteResult result;
    // QSaveFile would put a plain file in place of a folder's name, a FIFO or a device.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        result.error =
            target.isDir() ? Texts::tr("It is a folder, not a file.") : Texts::tr("It is not a regular file.");
        return result;
    }

    // The records go to a new file beside the old one, which replaces it only when complete: a failure
    // at any step leaves the old file as it was. Every step is checked, because a full disk can make
    // a write short without the later steps noticing.
    // A file with other names, or whose owner and group a new file cannot get, is written in place.
    const OldFile old = oldFileAt(path);
    // So is a file that may be written in a folder that takes no new file (no temporary file can go there).
    if (hasOtherNames(old))
        return writeInPlace(table, path, progress, options);
    if (!saveFileNameFits(target))
        return writeThroughShortName(table, path, old, progress, options);
    QSaveFile file(path);
    if (refusesNewFiles(target.absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (old.known && target.isWritable())
            return writeInPlace(table, path, progress, options);
        result.error = refusesNewFiles(target.absolutePath())
                           ? systemError(EACCES)
                           : reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be created."));
        return result;
    }
    if (!keepOwner(file, old)) {
        file.cancelWriting();
        return writeInPlace(table, path, progress, options);
    }
    if (!writeRecords(table, file, progress) || !file.flush() || file.error() != QFileDevice::NoError) {
        if (!noteCancel(progress, result))
            result.error = reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        file.cancelWriting(); // the new file is removed when `file` goes
        return result;
    }
    if (!syncToDisk(file, &result.error)) {
        file.cancelWriting();
        return result;
    }
    if (options.beforeReplace)
        options.beforeReplace(file.handle());
    if (!file.commit()) {
        result.error = reasonOf(file, QT_TRANSLATE_NOOP("FormFile", "The file could not be written."));
        return result;
    }
    if (!syncFolder(path, &result.error))
        return result;
    result.ok = true;
    return result;
}

WriteResult writeTableFile(Table &table, const QString &path, Progress *progress, const SaveOptions &options)
{
    WriteResult result = writeRecordsToFile(table, path, progress, options);
    if (result.ok)
        endWrite(table);
    return result;
}

namespace {

ReadResult readAllRecords(QIODevice &device, RowStore &rows, Progress *progress)
{
    ReadResult result;
    if (!device.isSequential()) {
        const qint64 left = device.size() - device.pos();
        if (left < kRecordLength) {
            // Not even one record: not a form file, and there is nothing to read.
            result.status = ReadResult::Status::NotFormFile;
            result.error = Texts::tr("It is shorter than one record.");
            result.bytesLeftOut = std::max<qint64>(left, 0);
            return result;
        }
        const qint64 records = left / kRecordLength;
        if (!recordsFit(records) || !sampledRecordsFit(device, records)) {
            result.status = ReadResult::Status::TooLarge;
            result.records = records;
            return result;
        }
        if (progress)
            progress->total = records;
        // Room for the trailing blank row and for rows the user adds later: without it the first Add
        // after opening a large file would copy every row's pointer to a new block. Memory reserved but
        // not yet used is never touched, so it costs the system nothing until rows are added; where the
        // process may not reserve that much, the rows of the file are enough.
        const size_t count = size_t(records);
        try {
            rows.reserve(count + 1 + count / 2 + 64);
        } catch (const std::bad_alloc &) {
            rows.reserve(count + 1);
        }
    }

    std::unique_ptr<char[]> buffer(new char[size_t(kChunkBytes)]);
    for (;;) {
        if (progress && progress->cancelled) {
            result.status = ReadResult::Status::Cancelled;
            return result;
        }
        const qint64 got = readFull(device, buffer.get(), kChunkBytes);
        if (got < 0) {
            result.status = ReadResult::Status::ReadFailed;
            result.error = reasonOf(device, QT_TRANSLATE_NOOP("FormFile", "The file could not be read."));
            return result;
        }
        const qint64 whole = got / kRecordLength;
        for (qint64 i = 0; i < whole; ++i)
            rows.appendRecord(buffer.get() + i * kRecordLength);
        if (progress)
            progress->done = qint64(rows.size());
        if (got < kChunkBytes) { // the device has no more
            result.bytesLeftOut = got - whole * kRecordLength;
            break;
        }
    }

    result.records = qint64(rows.size());
    if (rows.size() == 0) {
        result.status = ReadResult::Status::NotFormFile;
        result.error = Texts::tr("It is shorter than one record.");
        return result;
    }
    result.status = ReadResult::Status::Loaded;
    return result;
}

} // namespace

ReadResult readRecords(QIODevice &device, RowStore &rows, Progress *progress)
{
    RowStore read;
    ReadResult result;
    try {
        result = readAllRecords(device, read, progress);
        if (result.ok())
            read.appendBlank(); // the trailing blank row: an incomplete last record never reaches it
    } catch (const std::bad_alloc &) {
        // A file far larger than it looked from its size, or a system short of memory: whatever was read
        // is given back, and the caller's rows have not been touched.
        result = ReadResult();
        result.status = ReadResult::Status::OutOfMemory;
    }
    if (result.ok())
        rows = std::move(read);
    return result;
}

ReadResult readRecords(const QString &path, RowStore &rows, Progress *progress)
{
    ReadResult result;
    QFile file;
    if (!openRegularFile(file, path, result))
        return result;
#ifdef Q_OS_LINUX
    // Read from start to end once: the system may read ahead further and need not keep what was read.
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return readRecords(file, rows, progress);
}

ReadResult readTableFile(Table &table, QIODevice &device, Progress *progress)
{
    RowStore rows;
    ReadResult result = readRecords(device, rows, progress);
    if (result.ok())
        table.replace(std::move(rows));
    return result;
}

ReadResult readTableFile(Table &table, const QString &path, Progress *progress)
{
    RowStore rows;
    ReadResult result = readRecords(path, rows, progress);
    if (result.ok())
        table.replace(std::move(rows));
    return result;
}

} // namespace FormFile
