#include "table/RowStore.h"

#include "table/CodePage.h"
#include "table/DetailRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define QUILL_TRIM_SSE2
#endif

// A row is one word: 0 for a row whose every cell is empty, otherwise a pointer whose two low bits say
// what it points at.
//   kInBlock: the text in one of the arena's blocks, freed with the whole arena;
//   kOwnText: the same form in a block of its own (a row written after opening), freed with the row;
//   kOwnRow:  a Row of QStrings (text the code page cannot hold), freed with the row.
// The text form is sixteen length bytes, one per field, then the fields' bytes one after the other.

namespace {

using Ref = std::uintptr_t;
constexpr Ref kInBlock = 0;
constexpr Ref kOwnText = 1;
constexpr Ref kOwnRow = 2;
constexpr Ref kTagMask = 3;
constexpr int kFields = RowStore::kColumns;
constexpr int kLongestField = 255; // a length byte holds it
constexpr size_t kTextAlign = 4;   // keeps the tag bits free

static_assert(kFields == DetailRecord::kFields, "one field per column");
static_assert(RecordLayout::kCodeWidth <= kLongestField && RecordLayout::kDetailWidth <= kLongestField,
              "every field of a record fits the in-block form");
static_assert(alignof(std::max_align_t) >= kTextAlign, "malloc leaves the tag bits free");
static_assert(alignof(RowStore::Row) >= kTextAlign, "a Row's address leaves the tag bits free");

Ref tagOf(Ref ref)
{
    return ref & kTagMask;
}
const unsigned char *textOf(Ref ref)
{
    return reinterpret_cast<const unsigned char *>(ref & ~kTagMask);
}
const RowStore::Row *rowOf(Ref ref)
{
    return reinterpret_cast<const RowStore::Row *>(ref & ~kTagMask);
}

// Where field `col` of a row's text starts, behind the length bytes.
size_t fieldStart(const unsigned char *text, int col)
{
    size_t at = kFields;
    for (int c = 0; c < col; ++c)
        at += text[c];
    return at;
}

constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;

std::uint64_t load8(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The part of a field left when the space byte is trimmed at both ends (only the space: a tab or a
// non-breaking space is text the user typed). Padding is skipped sixteen (or eight) bytes at a time, since
// most of a typical record is padding.
void trimField(const char *p, int width, int *first, int *length)
{
    int last = width;
#ifdef QUILL_TRIM_SSE2
    const __m128i spaces = _mm_set1_epi8(' ');
    while (last >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + last - 16));
        const unsigned text = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, spaces))) & 0xFFFFu;
        if (text != 0) { // the highest byte that is not a space ends the field
            last = last - 16 + (31 - __builtin_clz(text)) + 1;
            break;
        }
        last -= 16;
    }
#endif
    while (last >= 8 && load8(p + last - 8) == kEightSpaces)
        last -= 8;
    while (last > 0 && p[last - 1] == ' ')
        --last;
    int start = 0;
    while (start + 8 <= last && load8(p + start) == kEightSpaces)
        start += 8;
    while (start < last && p[start] == ' ')
        ++start;
    *first = start;
    *length = last - start;
}

} // namespace

// The blocks that hold the rows of an opened file: each new block twice the last, up to 64 MB, so a small
// Table takes little and a large one a few large blocks. The blocks are plain memory: asking for huge pages
// (madvise) made a second open of a gigabyte faster, but the first after a pause four to five times slower
// on a virtual machine, where fresh huge pages come from the host one by one; a user opens a file once.
class RowStore::Arena
{
public:
    Arena() = default;
    ~Arena()
    {
        for (const Block &block : m_blocks)
            freeBlock(block);
    }
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;

    unsigned char *allocate(size_t bytes)
    {
        m_used = (m_used + kTextAlign - 1) & ~(kTextAlign - 1);
        if (m_blocks.empty() || m_used + bytes > m_blocks.back().size) {
            const size_t next = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back(newBlock(std::max(next, bytes)));
            m_used = 0;
        }
        unsigned char *at = m_blocks.back().data + m_used;
        m_used += bytes;
        return at;
    }

    size_t bytes() const
    {
        size_t total = 0;
        for (const Block &block : m_blocks)
            total += block.size;
        return total;
    }

private:
    struct Block {
        unsigned char *data = nullptr;
        size_t size = 0;
    };
    static constexpr size_t kFirstBlock = 256 * 1024;
    static constexpr size_t kLargestBlock = 64 * 1024 * 1024;

    static Block newBlock(size_t size)
    {
        Block block;
        block.data = static_cast<unsigned char *>(std::malloc(size));
        if (!block.data)
            throw std::bad_alloc();
        block.size = size;
        return block;
    }

    static void freeBlock(const Block &block) { std::free(block.data); }

    std::vector<Block> m_blocks;
    size_t m_used = 0;
};

RowStore::RowStore() = default;

RowStore::~RowStore()
{
    releaseAll();
}

RowStore::RowStore(RowStore &&other) noexcept : m_refs(std::move(other.m_refs)), m_arena(std::move(other.m_arena))
{
    other.m_refs.clear();
}

RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    if (this != &other) {
        releaseAll();
        m_refs = std::move(other.m_refs);
        m_arena = std::move(other.m_arena);
        other.m_refs.clear();
    }
    return *this;
}

void RowStore::releaseAll()
{
    for (const Ref ref : m_refs)
        release(ref);
    m_refs.clear();
}

void RowStore::release(Ref ref)
{
    switch (tagOf(ref)) {
    case kOwnText:
        std::free(const_cast<unsigned char *>(textOf(ref)));
        break;
    case kOwnRow:
        delete rowOf(ref);
        break;
    default:
        break; // blank, or in a block the arena frees
    }
}

RowStore::Ref RowStore::makeRef(const Row &values)
{
    // The text form when every field fits a length byte and every character has a byte in the code page.
    size_t total = kFields;
    bool narrow = true;
    for (const QString &text : values) {
        if (text.size() > kLongestField || !CodePage::canStore(text)) {
            narrow = false;
            break;
        }
        total += size_t(text.size());
    }
    if (!narrow)
        return reinterpret_cast<Ref>(new Row(values)) | kOwnRow;
    if (total == kFields)
        return 0;
    auto *text = static_cast<unsigned char *>(std::malloc(total));
    if (!text)
        throw std::bad_alloc();
    size_t at = kFields;
    for (int c = 0; c < kFields; ++c) {
        const QString &field = values[size_t(c)];
        text[c] = static_cast<unsigned char>(field.size());
        CodePage::encodeInto(field.constData(), int(field.size()), reinterpret_cast<char *>(text + at));
        at += size_t(field.size());
    }
    return reinterpret_cast<Ref>(text) | kOwnText;
}

bool RowStore::fieldBytes(size_t row, int col, const char **bytes, int *length) const
{
    const Ref ref = m_refs[row];
    if (ref == 0) {
        *bytes = "";
        *length = 0;
        return true;
    }
    if (tagOf(ref) == kOwnRow)
        return false;
    const unsigned char *text = textOf(ref);
    *bytes = reinterpret_cast<const char *>(text + fieldStart(text, col));
    *length = text[col];
    return true;
}

const unsigned char *RowStore::rowBytes(size_t row) const
{
    static const unsigned char kBlank[kFields] = {};
    const Ref ref = m_refs[row];
    if (ref == 0)
        return kBlank;
    return tagOf(ref) == kOwnRow ? nullptr : textOf(ref);
}

QString RowStore::cell(size_t row, int col) const
{
    const Ref ref = m_refs[row];
    if (ref == 0)
        return QString();
    if (tagOf(ref) == kOwnRow)
        return (*rowOf(ref))[size_t(col)];
    const unsigned char *text = textOf(ref);
    if (text[col] == 0)
        return QString();
    return CodePage::decode(reinterpret_cast<const char *>(text + fieldStart(text, col)), text[col]);
}

RowStore::Row RowStore::row(size_t row) const
{
    const Ref ref = m_refs[row];
    if (ref == 0)
        return Row();
    if (tagOf(ref) == kOwnRow)
        return *rowOf(ref);
    Row values;
    const unsigned char *text = textOf(ref);
    size_t at = kFields;
    for (int c = 0; c < kFields; ++c) {
        if (text[c] != 0)
            values[size_t(c)] = CodePage::decode(reinterpret_cast<const char *>(text + at), text[c]);
        at += text[c];
    }
    return values;
}

void RowStore::setRow(size_t row, const Row &values)
{
    const Ref ref = makeRef(values);
    release(m_refs[row]);
    m_refs[row] = ref;
}

void RowStore::setCell(size_t row, int col, const QString &text)
{
    Row values = this->row(row);
    values[size_t(col)] = text;
    setRow(row, values);
}

void RowStore::insert(size_t at, const std::vector<Row> &rows)
{
    std::vector<Ref> refs;
    refs.reserve(rows.size());
    try {
        for (const Row &values : rows)
            refs.push_back(makeRef(values));
        m_refs.insert(m_refs.begin() + std::ptrdiff_t(at), refs.begin(), refs.end());
    } catch (...) {
        for (const Ref ref : refs)
            release(ref);
        throw;
    }
}

std::vector<RowStore::Row> RowStore::take(size_t at, size_t count)
{
    std::vector<Row> taken;
    taken.reserve(count);
    for (size_t i = at; i < at + count; ++i)
        taken.push_back(row(i));
    for (size_t i = at; i < at + count; ++i)
        release(m_refs[i]);
    m_refs.erase(m_refs.begin() + std::ptrdiff_t(at), m_refs.begin() + std::ptrdiff_t(at + count));
    return taken;
}

void RowStore::resize(size_t rows)
{
    for (size_t i = rows; i < m_refs.size(); ++i)
        release(m_refs[i]);
    m_refs.resize(rows, 0);
}

void RowStore::reorder(size_t first, const std::vector<int> &order)
{
    std::vector<Ref> reordered;
    reordered.reserve(order.size());
    for (const int from : order)
        reordered.push_back(m_refs[first + size_t(from)]);
    std::copy(reordered.begin(), reordered.end(), m_refs.begin() + std::ptrdiff_t(first));
}

void RowStore::appendRecord(const char *disk)
{
    int first[kFields];
    int length[kFields];
    size_t total = kFields;
    for (int c = 0; c < kFields; ++c) {
        trimField(disk + DetailRecord::fieldOffset(c), DetailRecord::fieldWidth(c), &first[c], &length[c]);
        total += size_t(length[c]);
    }
    if (total == kFields) {
        m_refs.push_back(0);
        return;
    }
    if (!m_arena)
        m_arena = std::make_unique<Arena>();
    unsigned char *text = m_arena->allocate(total);
    size_t at = kFields;
    for (int c = 0; c < kFields; ++c) {
        text[c] = static_cast<unsigned char>(length[c]);
        std::memcpy(text + at, disk + DetailRecord::fieldOffset(c) + first[c], size_t(length[c]));
        at += size_t(length[c]);
    }
    m_refs.push_back(reinterpret_cast<Ref>(text) | kInBlock);
}

void RowStore::appendRowOf(const RowStore &other, size_t row)
{
    const unsigned char *bytes = other.rowBytes(row);
    if (!bytes || other.isBlank(row)) {
        m_refs.push_back(bytes ? 0 : makeRef(other.row(row)));
        return;
    }
    size_t total = kFields;
    for (int c = 0; c < kFields; ++c)
        total += bytes[c];
    if (!m_arena)
        m_arena = std::make_unique<Arena>();
    unsigned char *text = m_arena->allocate(total);
    std::memcpy(text, bytes, total);
    m_refs.push_back(reinterpret_cast<Ref>(text) | kInBlock);
}

void RowStore::encodeRecord(size_t row, char *disk) const
{
    const Ref ref = m_refs[row];
    if (tagOf(ref) == kOwnRow && ref != 0) {
        DetailRecord::encodeRow(*rowOf(ref), disk);
        return;
    }
    disk[DetailRecord::kRecordEndOffset] = DetailRecord::kRecordEnd;
    if (ref == 0) {
        std::memset(disk, DetailRecord::kPad, DetailRecord::kRecordEndOffset);
        return;
    }
    const unsigned char *text = textOf(ref);
    bool full = true;
    for (int c = 0; c < kFields && full; ++c)
        full = text[c] == DetailRecord::fieldWidth(c);
    if (full) { // every field fills its width: the fields lie one after the other just as in the record
        std::memcpy(disk, text + kFields, DetailRecord::kRecordEndOffset);
        return;
    }
    std::memset(disk, DetailRecord::kPad, DetailRecord::kRecordEndOffset);
    size_t at = kFields;
    for (int c = 0; c < kFields; ++c) {
        // The fill rule: a field longer than its width is cut.
        const int n = std::min<int>(text[c], DetailRecord::fieldWidth(c));
        std::memcpy(disk + DetailRecord::fieldOffset(c), text + at, size_t(n));
        at += text[c];
    }
}

size_t RowStore::blockBytes() const
{
    return m_arena ? m_arena->bytes() : 0;
}
