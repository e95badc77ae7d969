#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// Files and form-file bytes for tests.
namespace TestFiles {

constexpr int kRecord = 3846; // one record: a 20-byte code, fifteen 255-byte details, the end byte

// One record built from the layout alone (cells cut or padded with spaces), so tests do not lean on the writer.
QByteArray record(const QList<QByteArray> &cells, char end = 13);

// The whole file, or `ifMissing` when it cannot be read.
QByteArray readBytes(const QString &path, const QByteArray &ifMissing = QByteArray());

// Writes the file whole (a failed check when it cannot).
void writeBytes(const QString &path, const QByteArray &bytes);

// A file of `bytes` bytes that takes no room on the disk (every byte 0); false when the file system
// cannot hold a file that large.
bool makeSparseFile(const QString &path, qint64 bytes);

#ifdef Q_OS_UNIX
// Creates an empty file under a name given as the system's own bytes, which need not be valid in its
// encoding of names (Qt would turn such bytes into U+FFFD before they reach the system).
bool createByNativeName(const QByteArray &nativePath);

// While alive, this process may use `extraBytes` of address space more than it uses now, as a process
// with little memory or a 32-bit address space would. Not available (ok() false) outside Linux and under
// AddressSanitizer, whose shadow memory needs the address space this would take away.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 extraBytes);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

// While alive, files this process writes may grow to `bytes` only (writes beyond fail as on a full disk).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};
#endif

} // namespace TestFiles
