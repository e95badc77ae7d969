#include "document/RecoveryJournal.h"

#include "document/Document.h"
#include "table/DetailRecord.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The mark of the journal's format. The first format's steps did not record what their rows held before
// them; it is still read (see replay()).
const QByteArray kMark = QByteArrayLiteral("QFJRNL2\n");
const QByteArray kFirstMark = QByteArrayLiteral("QFJRNL1\n");
constexpr int kFirstEntryHead = 8; // the first format: the length and the checksum
constexpr int kEntryHead = 12;     // the length, the entry's number and the checksum
constexpr quint32 kLongestEntry = 0x7fff0000u;
constexpr char kHeaderTag = 'H';
constexpr char kChangesTag = 'C';

// The texts of this file, translated in the context "RecoveryJournal".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RecoveryJournal)
};

// CRC-32 (the polynomial of zip and PNG), eight bytes a step: a journal of gigabytes is checked in
// about a second.
class Crc32
{
public:
    void add(const char *data, qint64 length)
    {
        static const std::array<std::array<quint32, 256>, 8> tables = makeTables();
        const auto *bytes = reinterpret_cast<const unsigned char *>(data);
        quint32 crc = m_crc;
        for (; length >= 8; length -= 8, bytes += 8) {
            const quint32 low =
                crc ^ (quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24);
            crc = tables[7][low & 0xff] ^ tables[6][(low >> 8) & 0xff] ^ tables[5][(low >> 16) & 0xff] ^
                  tables[4][low >> 24] ^ tables[3][bytes[4]] ^ tables[2][bytes[5]] ^ tables[1][bytes[6]] ^
                  tables[0][bytes[7]];
        }
        for (; length > 0; --length, ++bytes)
            crc = tables[0][(crc ^ *bytes) & 0xff] ^ (crc >> 8);
        m_crc = crc;
    }
    void add(const QByteArray &bytes) { add(bytes.constData(), bytes.size()); }
    quint32 value() const { return m_crc ^ 0xffffffffu; }

private:
    static std::array<std::array<quint32, 256>, 8> makeTables()
    {
        std::array<std::array<quint32, 256>, 8> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i) {
            for (size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xff];
        }
        return t;
    }
    quint32 m_crc = 0xffffffffu;
};

void putU32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

quint32 getU32(const char *data)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data[i]);
    return value;
}

// An entry as the journal holds it: its length, its number (the header is 0, then each command's entry
// one more), a checksum of the number and the payload, and the payload.
QByteArray entryBytes(quint32 number, const QByteArray &payload)
{
    QByteArray entry;
    entry.reserve(kEntryHead + payload.size());
    putU32(entry, quint32(payload.size()));
    putU32(entry, number);
    Crc32 crc;
    crc.add(entry.constData() + 4, 4);
    crc.add(payload);
    putU32(entry, crc.value());
    entry.append(payload);
    return entry;
}

void putBytes(QByteArray &out, const QByteArray &bytes)
{
    putU32(out, quint32(bytes.size()));
    out.append(bytes);
}

// Reads what the writer put, never past the end of the payload: every count is checked against the
// bytes that are left before anything is made for it.
class PayloadReader
{
public:
    explicit PayloadReader(const QByteArray &payload) : m_data(payload) {}

    bool u8(quint8 &value)
    {
        if (left() < 1)
            return fail();
        value = quint8(m_data[m_pos++]);
        return true;
    }
    bool u32(quint32 &value)
    {
        if (left() < 4)
            return fail();
        value = getU32(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool bytes(QByteArray &value)
    {
        quint32 length = 0;
        if (!u32(length) || length > quint32(left()))
            return fail();
        value = m_data.mid(m_pos, int(length));
        m_pos += int(length);
        return true;
    }
    // A count of items that take at least `smallest` bytes each.
    bool count(quint32 &value, int smallest)
    {
        return u32(value) && value <= quint32(left() / smallest) ? true : fail();
    }
    int left() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_ok && left() == 0; }

private:
    bool fail()
    {
        m_ok = false;
        return false;
    }
    const QByteArray &m_data;
    int m_pos = 0;
    bool m_ok = true;
};

// The name of a form file's journals: the same for every spelling of its path.
QString keyOf(const QString &formPath)
{
    const QFileInfo info(formPath);
    const QString canonical = info.canonicalFilePath();
    const QString absolute = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    return QString::fromLatin1(QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
}

QString absoluteOf(const QString &formPath)
{
    if (formPath.isEmpty())
        return QString();
    const QFileInfo info(formPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QByteArray headerPayload(const QString &formPath, const DiskState &state, const QDateTime &since)
{
    QByteArray payload(1, kHeaderTag);
    putBytes(payload, formPath.toUtf8());
    const qint64 ms = since.toMSecsSinceEpoch();
    putU32(payload, quint32(quint64(ms) & 0xffffffffu));
    putU32(payload, quint32(quint64(ms) >> 32));
    putBytes(payload, state.toBytes());
    return payload;
}

bool decodeHeader(const QByteArray &payload, RecoveryJournal::Info &info)
{
    PayloadReader in(payload);
    quint8 tag = 0;
    QByteArray path;
    quint32 low = 0;
    quint32 high = 0;
    QByteArray state;
    if (!in.u8(tag) || tag != kHeaderTag || !in.bytes(path) || !in.u32(low) || !in.u32(high) || !in.bytes(state) ||
        !in.atEnd())
        return false;
    bool ok = false;
    info.diskState = DiskState::fromBytes(state, &ok);
    info.formPath = QString::fromUtf8(path);
    info.since = QDateTime::fromMSecsSinceEpoch(qint64((quint64(high) << 32) | low));
    return ok;
}

// Puts a journal's whole bytes in place of `path` in one step: a temporary file beside it, synced, renamed
// over it, and the folder synced, so a crash at any moment leaves the old journal or the new one.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.flush()) {
        *error = save.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(save.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#endif
    save.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!save.commit()) {
        *error = save.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return true;
}

// Reads a journal from a device of any size (offsets are 64-bit; only one entry is held at a time).
class JournalReader
{
public:
    explicit JournalReader(QIODevice &device) : m_device(device), m_size(device.size())
    {
        const QByteArray mark = bytesAt(0, kMark.size());
        m_numbered = mark == kMark;
        m_hasMark = m_numbered || mark == kFirstMark;
    }

    bool hasMark() const { return m_hasMark; }
    bool numbered() const { return m_numbered; }
    qint64 size() const { return m_size; }
    qint64 firstEntry() const { return kMark.size(); }

    // The end of the whole entry at `pos` whose checksum holds (its payload in `payload`), else -1.
    qint64 entryAt(qint64 pos, QByteArray *payload = nullptr)
    {
        const int headSize = m_numbered ? kEntryHead : kFirstEntryHead;
        const QByteArray head = bytesAt(pos, headSize);
        if (head.size() != headSize)
            return -1;
        const quint32 length = getU32(head.constData());
        const quint32 sum = getU32(head.constData() + headSize - 4);
        const qint64 end = pos + headSize + qint64(length);
        if (length > kLongestEntry || end > m_size)
            return -1;
        Crc32 crc;
        if (m_numbered)
            crc.add(head.constData() + 4, 4);
        if (!m_device.seek(pos + headSize))
            return -1;
        // A long entry is checked in pieces before it is held whole.
        constexpr qint64 kPiece = 1 << 20;
        if (length > kPiece || !payload) {
            for (qint64 at = 0; at < length;) {
                const QByteArray piece = m_device.read(std::min<qint64>(kPiece, length - at));
                if (piece.isEmpty())
                    return -1;
                crc.add(piece);
                at += piece.size();
            }
            if (crc.value() != sum)
                return -1;
            if (!payload)
                return end;
            *payload = bytesAt(pos + headSize, length);
            return payload->size() == qint64(length) ? end : -1;
        }
        *payload = m_device.read(length);
        crc.add(*payload);
        return payload->size() == qint64(length) && crc.value() == sum ? end : -1;
    }
    quint32 numberAt(qint64 pos) { return getU32(bytesAt(pos + 4, 4).constData()); }

    // How many command entries were lost from `pos` on, where the entry numbered `expected` should
    // have been whole. A damaged entry may have a length that no longer says where the next starts, so
    // whole entries are looked for after it byte by byte: in this format their numbers say how many
    // were lost in between; in the first format each run of damage counts as one.
    int countLost(qint64 pos, quint32 expected)
    {
        int runs = 1; // the damage at `pos`
        int whole = 0;
        quint32 highest = 0;
        bool numberedFound = false;
        qint64 end = -1; // the end of the last whole entry after the damage
        qint64 at = pastDamage(pos);
        while (at < m_size) {
            const qint64 next = entryAt(at);
            if (next < 0) {
                ++runs;
                at = pastDamage(at);
                continue;
            }
            ++whole;
            if (m_numbered && numberAt(at) >= expected) {
                highest = std::max(highest, numberAt(at));
                numberedFound = true;
            }
            end = at = next;
        }
        // Damage up to the end may be an entry cut off there, after others that are gone: its number
        // says how many.
        bool tailNumbered = false;
        if (m_numbered && end < m_size && (end >= 0 || !runsPastEnd(pos))) {
            const qint64 cut = cutOffEntry(std::max(end, pos + 1), expected);
            if (cut >= 0 && (!numberedFound || numberAt(cut) > highest)) {
                highest = numberAt(cut);
                numberedFound = tailNumbered = true;
            }
        }
        if (numberedFound)
            return int(highest - expected) + 1 + (end < m_size && !tailNumbered ? 1 : 0);
        return runs + whole;
    }

private:
    QByteArray bytesAt(qint64 pos, qint64 length)
    {
        if (pos < 0 || pos >= m_size || !m_device.seek(pos))
            return QByteArray();
        return m_device.read(std::min(length, m_size - pos));
    }

    // Where the next whole entry after the damaged one at `pos` begins (or the end of the journal): where
    // its length says, when a whole entry starts there, else the next one found byte by byte.
    qint64 pastDamage(qint64 pos)
    {
        const int headSize = m_numbered ? kEntryHead : kFirstEntryHead;
        const QByteArray head = bytesAt(pos, 4);
        if (head.size() == 4) {
            const qint64 next = pos + headSize + getU32(head.constData());
            if (next < m_size && entryAt(next) > 0)
                return next;
        }
        return nextCandidate(pos + 1);
    }

    // Whether the entry at `pos` is cut off by the end of the journal: nothing was written after it.
    bool runsPastEnd(qint64 pos)
    {
        const QByteArray head = bytesAt(pos, 4);
        return head.size() < 4 || pos + kEntryHead + qint64(getU32(head.constData())) > m_size;
    }

    // The last position from `from` on where a command's entry numbered `expected` or more begins and
    // runs past the end of the journal, else -1.
    qint64 cutOffEntry(qint64 from, quint32 expected)
    {
        qint64 found = -1;
        constexpr qint64 kWindow = 1 << 16;
        for (; from + kEntryHead < m_size; from += kWindow) {
            const QByteArray window = bytesAt(from, kWindow + kEntryHead + 1);
            for (qint64 i = 0; i + kEntryHead < window.size() && i < kWindow; ++i) {
                const quint32 length = getU32(window.constData() + i);
                const quint32 number = getU32(window.constData() + i + 4);
                if (length >= 5 && length <= kLongestEntry && from + i + kEntryHead + length > m_size &&
                    number >= expected && number - expected < 0x1000000u && window[int(i + kEntryHead)] == kChangesTag)
                    found = from + i;
            }
        }
        return found;
    }

    // The first position from `from` on that could start a command's entry (its length fits the rest
    // of the journal and its payload starts as a command's does), or the end of the journal.
    qint64 nextCandidate(qint64 from)
    {
        const int headSize = m_numbered ? kEntryHead : kFirstEntryHead;
        constexpr qint64 kWindow = 1 << 16;
        while (from < m_size) {
            const QByteArray window = bytesAt(from, kWindow + headSize + 1);
            const qint64 last = std::min<qint64>(kWindow, window.size() - headSize - 1);
            for (qint64 i = 0; i < last; ++i) {
                const quint32 length = getU32(window.constData() + i);
                if (length >= 5 && qint64(length) <= m_size - (from + i + headSize) &&
                    window[int(i + headSize)] == kChangesTag && entryAt(from + i) > 0)
                    return from + i;
            }
            if (last <= 0)
                break;
            from += last;
        }
        return m_size;
    }

    QIODevice &m_device;
    const qint64 m_size;
    bool m_hasMark = false;
    bool m_numbered = false;
};

bool heldByRunningProgram(const QString &journalPath)
{
    QLockFile lock(journalPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

// The journals of the folder whose names match, left by programs no longer running, newest first.
std::vector<RecoveryJournal::Info> leftBehind(const QString &pattern, const QString &formPath)
{
    std::vector<RecoveryJournal::Info> found;
    const QDir dir(RecoveryJournal::folder());
    for (const QFileInfo &file : dir.entryInfoList({pattern}, QDir::Files)) {
        if (heldByRunningProgram(file.absoluteFilePath()))
            continue;
        const RecoveryJournal::Contents contents = RecoveryJournal::read(file.absoluteFilePath());
        if (contents.ok && contents.info.formPath == formPath)
            found.push_back(contents.info);
    }
    std::sort(found.begin(), found.end(),
              [](const RecoveryJournal::Info &a, const RecoveryJournal::Info &b) { return a.since > b.since; });
    return found;
}

// The row as the form file would give it back: fields trimmed of spaces and cut to their width.
Table::Row diskForm(const Table::Row &row)
{
    std::array<char, DetailRecord::kLength> record;
    DetailRecord::encodeRow(row, record.data());
    Table::Row read;
    DetailRecord::decodeRow(record.data(), read);
    return read;
}

// Whether rows of the Table hold what a step recorded for one row. A row the user typed is compared as the
// file holds it too, since the journal may be replayed onto the file the Table was saved to.
class RowMatch
{
public:
    explicit RowMatch(const Table::Row &recorded) : m_recorded(recorded), m_onDisk(diskForm(recorded)) {}

    bool codeMatches(const QString &code) const { return code == m_recorded[0] || code == m_onDisk[0]; }
    bool operator()(const Table::Row &held) const
    {
        return codeMatches(held[0]) && (held == m_recorded || diskForm(held) == m_onDisk);
    }

private:
    const Table::Row &m_recorded;
    const Table::Row m_onDisk;
};

bool sameRow(const Table::Row &held, const Table::Row &recorded)
{
    return RowMatch(recorded)(held);
}

// `step` cut down to its i-th row, to name it.
QStringList describeRow(const DocumentChange &step, size_t i)
{
    DocumentChange one = step;
    one.values = {step.values.at(i)};
    return one.describe();
}

bool isPermutation(const std::vector<int> &order)
{
    std::vector<char> seen(order.size(), 0);
    for (const int from : order) {
        if (from < 0 || size_t(from) >= order.size() || seen[size_t(from)])
            return false;
        seen[size_t(from)] = 1;
    }
    return true;
}

// Takes recorded steps on a copy of the Table, each only where its rows hold what it recorded: a row is
// looked for at its recorded place first, then anywhere (the one data row that holds it); a step, or the
// part of it for one row, that finds no such row is passed over and never taken on another row. An added
// row goes at its place when the Table still has that place, else at the end, and is passed over when its
// code is already in the Table.
//
// Steps of the first format do not record what their rows held before: an overwrite is taken on the row
// of the same code (a row is only ever overwritten with its own code), new headings are taken as they
// are, and a sort only while every step so far was taken where it was recorded and in full (the Table is
// then the one the sort was made on).
class Replayer
{
public:
    explicit Replayer(const Table &table)
    {
        std::vector<Table::Row> rows;
        rows.reserve(size_t(table.rows()));
        for (int r = 0; r < table.rows(); ++r)
            rows.push_back(table.rowAt(r));
        m_table.replace(std::move(rows));
    }

    void take(const DocumentChange &recorded)
    {
        using Kind = DocumentChange::Kind;
        switch (recorded.kind) {
        case Kind::InsertRows:
            insert(recorded);
            return;
        case Kind::RemoveRows:
            remove(recorded);
            return;
        case Kind::OverwriteRows:
            overwrite(recorded);
            return;
        case Kind::SetHeadings:
            headings(recorded);
            return;
        case Kind::ReorderRows:
            reorder(recorded);
            return;
        case Kind::Count:
            break;
        }
        passOver(recorded.describe());
    }

    std::vector<DocumentChange> done;
    QStringList passedOver;

private:
    void apply(DocumentChange step)
    {
        if (step.applyTo(m_table))
            done.push_back(std::move(step));
    }
    void passOver(const QStringList &what)
    {
        passedOver << what;
        m_inStep = false;
    }
    void passOver(const QString &what) { passOver(QStringList{what}); }

    // The one data row holding `row` (`unused` only), else -1.
    int findRow(const Table::Row &row, const std::vector<int> &used) const
    {
        int found = -1;
        const RowMatch match(row);
        for (int r = 1; r < m_table.trailingRow(); ++r) {
            if (match.codeMatches(m_table.cell(r, 0)) && std::find(used.begin(), used.end(), r) == used.end() &&
                match(m_table.rowAt(r))) {
                if (found >= 0)
                    return -1;
                found = r;
            }
        }
        return found;
    }
    // The one data row of code `code` (`unused` only), else -1.
    int findCode(const QString &code, const std::vector<int> &used) const
    {
        int found = -1;
        for (int r = 1; r < m_table.trailingRow(); ++r) {
            if (std::find(used.begin(), used.end(), r) == used.end() && m_table.cell(r, 0) == code) {
                if (found >= 0)
                    return -1;
                found = r;
            }
        }
        return found;
    }
    QSet<QString> codes() const
    {
        QSet<QString> found;
        for (int r = 1; r < m_table.trailingRow(); ++r)
            found.insert(m_table.cell(r, 0));
        return found;
    }

    void insert(const DocumentChange &step)
    {
        if (step.rows.size() != 1 || step.values.empty())
            return passOver(step.describe());
        QSet<QString> present = codes();
        std::vector<Table::Row> kept;
        for (size_t i = 0; i < step.values.size(); ++i) {
            const Table::Row &row = step.values[i];
            if (present.contains(row[0])) {
                passOver(describeRow(step, i));
                continue;
            }
            present.insert(row[0]);
            kept.push_back(row);
        }
        if (kept.empty())
            return;
        int at = step.rows[0];
        if (at < 1 || at > m_table.trailingRow()) {
            at = m_table.trailingRow();
            m_inStep = false;
        }
        apply(DocumentChange::insertRows(at, std::move(kept)));
    }

    void remove(const DocumentChange &step)
    {
        if (step.rows.size() != 1 || step.values.empty())
            return passOver(step.describe());
        std::vector<int> targets;
        for (size_t i = 0; i < step.values.size(); ++i) {
            const int at = step.rows[0] + int(i);
            if (m_table.isDataRow(at) && sameRow(m_table.rowAt(at), step.values[i])) {
                targets.push_back(at);
                continue;
            }
            m_inStep = false;
            const int found = findRow(step.values[i], targets);
            if (found > 0)
                targets.push_back(found);
            else
                passOver(describeRow(step, i));
        }
        // From the last row up, so each row's index still holds when its turn comes.
        std::sort(targets.rbegin(), targets.rend());
        for (const int row : targets)
            apply(DocumentChange::removeRows(m_table, row, 1));
    }

    void overwrite(const DocumentChange &step)
    {
        const bool checked = step.recordsBefore();
        if (step.rows.size() != step.values.size() || (!checked && !step.before.empty()))
            return passOver(step.describe());
        std::vector<int> rows;
        std::vector<Table::Row> values;
        for (size_t i = 0; i < step.rows.size(); ++i) {
            const int at = step.rows[i];
            const bool free = std::find(rows.begin(), rows.end(), at) == rows.end();
            int target = -1;
            if (free && m_table.isDataRow(at) &&
                (checked ? sameRow(m_table.rowAt(at), step.before[i]) : m_table.cell(at, 0) == step.values[i][0]))
                target = at;
            if (target < 0) {
                m_inStep = false;
                target = checked ? findRow(step.before[i], rows) : findCode(step.values[i][0], rows);
            }
            if (target < 0) {
                passOver(describeRow(step, i));
                continue;
            }
            rows.push_back(target);
            values.push_back(step.values[i]);
        }
        if (!rows.empty())
            apply(DocumentChange::overwriteRows(m_table, std::move(rows), std::move(values)));
    }

    void headings(const DocumentChange &step)
    {
        if (step.values.size() != 1 || step.before.size() > 1 ||
            (step.recordsBefore() && !sameRow(m_table.rowAt(Table::kHeadingRow), step.before[0])))
            return passOver(step.describe());
        apply(DocumentChange::setHeadings(m_table, step.values[0]));
    }

    void reorder(const DocumentChange &step)
    {
        if (!isPermutation(step.rows) || int(step.rows.size()) != m_table.dataRowCount())
            return passOver(step.describe());
        if (!step.recordsBefore()) {
            if (!m_inStep)
                return passOver(step.describe());
            return apply(DocumentChange::reorderRows(m_table, step.rows));
        }
        // The order is of the rows with these codes: taken as recorded on rows that hold them in that
        // order, else by code on rows that hold the same codes in another order, each code once.
        std::vector<int> order = step.rows;
        QHash<QString, int> at; // each code's data row, from 0
        for (int r = 1; r < m_table.trailingRow(); ++r)
            at.insert(m_table.cell(r, 0), r - 1);
        bool same = true;
        for (size_t i = 0; i < step.codes.size() && same; ++i)
            same = m_table.cell(int(i) + 1, 0) == step.codes[i];
        if (!same) {
            m_inStep = false;
            if (at.size() != int(step.codes.size()))
                return passOver(step.describe());
            for (size_t i = 0; i < order.size(); ++i) {
                const auto found = at.constFind(step.codes[size_t(step.rows[i])]);
                if (found == at.constEnd())
                    return passOver(step.describe());
                order[i] = found.value();
            }
        }
        apply(DocumentChange::reorderRows(m_table, std::move(order)));
    }

    Table m_table;
    bool m_inStep = true; // every step so far taken where it was recorded, and in full
};

} // namespace

RecoveryJournal::RecoveryJournal() = default;

RecoveryJournal::~RecoveryJournal()
{
    m_file.close();
    if (m_lock)
        m_lock->unlock();
}

QString RecoveryJournal::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

bool RecoveryJournal::start(const QString &formPath, const DiskState &diskState)
{
    m_file.close();
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_error.clear();
    m_next = 1;
    m_broken = false;

    const QString dirPath = folder();
    if (!QDir().mkpath(dirPath)) {
        m_error = Texts::tr("The folder %1 could not be made.").arg(QDir::toNativeSeparators(dirPath));
        return false;
    }
    QFile::setPermissions(dirPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // This program's journal for the file, unless a copy still running writes that one, or one left behind
    // by a copy that ended holds changes not yet restored: then one of its own. A journal left behind is
    // never written over; it goes only once its changes are in the new one, or the user discarded them.
    const QString absolute = absoluteOf(formPath);
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString base = absolute.isEmpty() ? QStringLiteral("untitled-") + unique : keyOf(absolute);
    auto lock = std::make_unique<QLockFile>(dirPath + QLatin1Char('/') + base + QStringLiteral(".journal.lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) || QFileInfo::exists(dirPath + QLatin1Char('/') + base + QStringLiteral(".journal"))) {
        base += QLatin1Char('-') + unique;
        lock = std::make_unique<QLockFile>(dirPath + QLatin1Char('/') + base + QStringLiteral(".journal.lock"));
        if (!lock->tryLock(0)) {
            m_error = Texts::tr("The recovery journal could not be locked.");
            return false;
        }
    }
    const QString journalPath = dirPath + QLatin1Char('/') + base + QStringLiteral(".journal");

    // The header goes in whole or not at all: a journal is never a mark without its header.
    m_header = headerPayload(absolute, diskState, QDateTime::currentDateTimeUtc());
    if (!writeWhole(journalPath, kMark + entryBytes(0, m_header), &m_error))
        return false;
    m_file.setFileName(journalPath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lock = std::move(lock);
    return true;
}

bool RecoveryJournal::writeEntry(const QByteArray &payload)
{
    if (!m_file.isOpen()) {
        m_error = Texts::tr("The recovery journal is not open.");
        return false;
    }
    if (m_broken) {
        m_error = Texts::tr("The recovery journal could not be written earlier and takes no more changes until it "
                            "is written again whole.");
        return false;
    }
    const QByteArray entry = entryBytes(m_next, payload);

    const qint64 before = m_file.size();
    qint64 done = 0;
    while (done < entry.size()) {
        const qint64 n = m_file.write(entry.constData() + done, entry.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    bool ok = done == entry.size();
#ifdef Q_OS_UNIX
#ifdef Q_OS_MACOS
    ok = ok && ::fsync(m_file.handle()) == 0;
#else
    ok = ok && ::fdatasync(m_file.handle()) == 0;
#endif
#endif
    if (!ok) {
        m_error = m_file.errorString().isEmpty() ? Texts::tr("The recovery journal could not be written.")
                                                 : m_file.errorString();
        // A piece of an entry would end what can be read: it goes. The journal now lacks this command,
        // so nothing more may follow it (a later entry would be replayed without it) until rewrite().
        m_file.resize(before);
        m_file.unsetError();
        m_broken = true;
    } else {
        ++m_next;
    }
    return ok;
}

bool RecoveryJournal::append(const std::vector<DocumentChange> &changes)
{
    m_error.clear();
    return writeEntry(encodeChanges(changes));
}

bool RecoveryJournal::rewrite(const std::vector<std::vector<DocumentChange>> &entries)
{
    m_error.clear();
    if (!m_file.isOpen()) {
        m_error = Texts::tr("The recovery journal is not open.");
        return false;
    }
    QByteArray bytes = kMark + entryBytes(0, m_header);
    quint32 number = 1;
    for (const std::vector<DocumentChange> &changes : entries)
        bytes += entryBytes(number++, encodeChanges(changes));
    const QString journalPath = m_file.fileName();
    if (!writeWhole(journalPath, bytes, &m_error))
        return false; // the journal stays as it was, broken or not
    m_file.close();
    m_file.setFileName(journalPath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        m_broken = true;
        return false;
    }
    m_next = number;
    m_broken = false;
    return true;
}

qint64 RecoveryJournal::size() const
{
    return m_file.isOpen() ? m_file.size() : -1;
}

void RecoveryJournal::remove()
{
    if (m_file.isOpen() || !m_file.fileName().isEmpty()) {
        m_file.close();
        m_file.remove();
        m_file.setFileName(QString());
    }
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

// Every kind of step has its encoding below and its check in replay(); a kind added later must be added
// there too, or the journal would read it as damage.
static_assert(int(DocumentChange::Kind::Count) == 5, "the journal encodes and replays every kind of step");
static_assert(int(DocumentChange::Kind::Count) <= 0xff, "a kind is one byte in the journal");

namespace {

void putRows(QByteArray &payload, const std::vector<Table::Row> &rows)
{
    putU32(payload, quint32(rows.size()));
    for (const Table::Row &row : rows) {
        for (const QString &cell : row)
            putBytes(payload, cell.toUtf8());
    }
}

bool readRows(PayloadReader &in, std::vector<Table::Row> &rows)
{
    quint32 count = 0;
    if (!in.count(count, 4 * Table::kColumns))
        return false;
    rows.resize(count);
    for (Table::Row &row : rows) {
        for (QString &cell : row) {
            QByteArray bytes;
            if (!in.bytes(bytes))
                return false;
            cell = QString::fromUtf8(bytes);
        }
    }
    return true;
}

// The steps of one command. The first format had no `before` rows and no codes.
bool decodeSteps(const QByteArray &payload, std::vector<DocumentChange> &changes, bool firstFormat)
{
    changes.clear();
    PayloadReader in(payload);
    quint8 tag = 0;
    quint32 steps = 0;
    if (!in.u8(tag) || tag != kChangesTag || !in.count(steps, 9))
        return false;
    for (quint32 s = 0; s < steps; ++s) {
        DocumentChange change;
        quint8 kind = 0;
        quint32 rows = 0;
        if (!in.u8(kind) || kind >= quint8(DocumentChange::Kind::Count) || !in.count(rows, 4))
            return false;
        change.kind = DocumentChange::Kind(kind);
        change.rows.resize(rows);
        for (int &row : change.rows) {
            quint32 value = 0;
            if (!in.u32(value))
                return false;
            row = int(value);
        }
        if (!readRows(in, change.values))
            return false;
        if (!firstFormat) {
            quint32 codes = 0;
            if (!readRows(in, change.before) || !in.count(codes, 4))
                return false;
            change.codes.resize(codes);
            for (QString &code : change.codes) {
                QByteArray bytes;
                if (!in.bytes(bytes))
                    return false;
                code = QString::fromUtf8(bytes);
            }
        }
        changes.push_back(std::move(change));
    }
    return in.atEnd();
}

} // namespace

QByteArray RecoveryJournal::encodeChanges(const std::vector<DocumentChange> &changes)
{
    QByteArray payload(1, kChangesTag);
    putU32(payload, quint32(changes.size()));
    for (const DocumentChange &change : changes) {
        payload.append(char(change.kind));
        putU32(payload, quint32(change.rows.size()));
        for (const int row : change.rows)
            putU32(payload, quint32(row));
        putRows(payload, change.values);
        putRows(payload, change.before);
        putU32(payload, quint32(change.codes.size()));
        for (const QString &code : change.codes)
            putBytes(payload, code.toUtf8());
    }
    return payload;
}

bool RecoveryJournal::decodeChanges(const QByteArray &payload, std::vector<DocumentChange> &changes)
{
    return decodeSteps(payload, changes, false);
}

RecoveryJournal::Contents RecoveryJournal::read(const QString &journalPath)
{
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return Contents();
    Contents contents = read(file);
    if (contents.ok)
        contents.info.journalPath = QFileInfo(journalPath).absoluteFilePath();
    return contents;
}

RecoveryJournal::Contents RecoveryJournal::read(QIODevice &journal)
{
    Contents contents;
    JournalReader in(journal);
    if (!in.hasMark())
        return contents;

    // The entries, as far as each is whole, its checksum holds and its number follows the one before.
    qint64 pos = in.firstEntry();
    quint32 number = 0;
    while (pos < in.size()) {
        QByteArray payload;
        const qint64 next = in.entryAt(pos, &payload);
        if (next < 0 || (in.numbered() && in.numberAt(pos) != number))
            break;
        if (number == 0) {
            if (!decodeHeader(payload, contents.info))
                return Contents();
            contents.ok = true;
        } else {
            std::vector<DocumentChange> changes;
            if (!decodeSteps(payload, changes, !in.numbered()))
                break;
            contents.entries.push_back(std::move(changes));
        }
        pos = next;
        ++number;
    }
    if (!contents.ok) // without its header a journal says neither for what nor since when
        return Contents();
    if (pos < in.size())
        contents.lost = in.countLost(pos, number);
    return contents;
}

RecoveryJournal::Info RecoveryJournal::find(const QString &formPath)
{
    const QString absolute = absoluteOf(formPath);
    if (absolute.isEmpty())
        return Info();
    const std::vector<Info> found = leftBehind(keyOf(absolute) + QStringLiteral("*.journal"), absolute);
    return found.empty() ? Info() : found.front();
}

std::vector<RecoveryJournal::Info> RecoveryJournal::findUntitled()
{
    return leftBehind(QStringLiteral("untitled-*.journal"), QString());
}

int RecoveryJournal::replay(Document &document, const std::vector<std::vector<DocumentChange>> &entries,
                            QStringList *passedOver)
{
    // The steps are fitted and taken first on a copy of the Table, to learn which fit and where.
    Replayer replayer(document.table());
    for (const std::vector<DocumentChange> &entry : entries) {
        for (const DocumentChange &recorded : entry)
            replayer.take(recorded);
    }
    if (!replayer.done.empty())
        document.apply(QCoreApplication::translate("RecoveryJournal", "Restore Unsaved Changes"),
                       std::move(replayer.done));
    if (passedOver)
        *passedOver = replayer.passedOver;
    return int(replayer.passedOver.size());
}
