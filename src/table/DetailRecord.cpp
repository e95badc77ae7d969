#include "table/DetailRecord.h"

#include "table/CodePage.h"

#include <algorithm>
#include <cstring>

static_assert(DetailRecord::fieldOffset(DetailRecord::kFields) == DetailRecord::kRecordEndOffset,
              "the fields and RecordEnd fill the record exactly");

namespace {

// The fill rule: the first `width` characters, then spaces up to the width.
void fillField(const QString &text, char *out, int width)
{
    const int n = std::min(int(text.size()), width);
    CodePage::encodeInto(text.constData(), n, out);
    std::memset(out + n, DetailRecord::kPad, size_t(width - n));
}

} // namespace

DetailRecord::DetailRecord()
{
    m_bytes.fill(kPad);
    m_bytes[kRecordEndOffset] = kRecordEnd;
}

void DetailRecord::setField(int field, const QString &text)
{
    Q_ASSERT(field >= 0 && field < kFields);
    fillField(text, m_bytes.data() + fieldOffset(field), fieldWidth(field));
}

QString DetailRecord::field(int field) const
{
    Q_ASSERT(field >= 0 && field < kFields);
    return CodePage::decode(m_bytes.data() + fieldOffset(field), fieldWidth(field));
}

QString DetailRecord::trimmedField(int field) const
{
    Q_ASSERT(field >= 0 && field < kFields);
    return decodeTrimmed(m_bytes.data() + fieldOffset(field), fieldWidth(field));
}

QChar DetailRecord::recordEnd() const
{
    return CodePage::toUnicode(static_cast<unsigned char>(m_bytes[kRecordEndOffset]));
}

void DetailRecord::setRecordEnd(QChar ch)
{
    CodePage::encodeInto(&ch, 1, &m_bytes[kRecordEndOffset]);
}

void DetailRecord::setData(const char *disk)
{
    std::memcpy(m_bytes.data(), disk, kLength);
}

void DetailRecord::setRow(const Table::Row &row)
{
    encodeRow(row, m_bytes.data());
}

Table::Row DetailRecord::toRow() const
{
    Table::Row row;
    decodeRow(m_bytes.data(), row);
    return row;
}

void DetailRecord::encodeRow(const Table::Row &row, char *disk)
{
    for (int c = 0; c < kFields; ++c)
        fillField(row[size_t(c)], disk + fieldOffset(c), fieldWidth(c));
    disk[kRecordEndOffset] = kRecordEnd;
}

void DetailRecord::decodeRow(const char *disk, Table::Row &row)
{
    for (int c = 0; c < kFields; ++c)
        row[size_t(c)] = decodeTrimmed(disk + fieldOffset(c), fieldWidth(c));
}

QString DetailRecord::decodeTrimmed(const char *bytes, int width)
{
    // Only the space byte is trimmed: it is the one byte that stands for U+0020, while a tab (9) or a
    // non-breaking space (0xA0) is text the user typed. A field of spaces only gives a null string, so
    // the many empty cells of a large Table cost no memory.
    int first = 0;
    int last = width;
    while (first < last && bytes[first] == kPad)
        ++first;
    while (last > first && bytes[last - 1] == kPad)
        --last;
    return CodePage::decode(bytes + first, last - first);
}
