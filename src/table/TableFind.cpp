#include "table/TableFind.h"

#include "table/CodePage.h"
#include "table/Table.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define QUILL_FIND_SSE2
#endif

namespace {

// The upper case of every UTF-16 unit, as QChar::toUpper gives it one unit at a time (a letter with no
// single upper-case twin stays as it is). Built once; a look-up is far cheaper than toUpper in a loop over
// every character of a large Table.
const char16_t *upperCaseTable()
{
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> upper{};
        for (int unit = 0; unit < 0x10000; ++unit)
            upper[size_t(unit)] = char16_t(QChar(char16_t(unit)).toUpper().unicode());
        return upper;
    }();
    return table.data();
}

// What each code-page byte is compared as: its character, in upper case when `upper` is given.
std::array<char16_t, 256> byteFoldTable(const char16_t *upper)
{
    std::array<char16_t, 256> fold{};
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t unit = char16_t(CodePage::toUnicode(static_cast<unsigned char>(byte)).unicode());
        fold[size_t(byte)] = upper ? upper[unit] : unit;
    }
    return fold;
}

} // namespace

TableFind::TableFind(const FindOptions &options)
    : m_options(options), m_needle(options.text), m_fold(options.matchCase ? nullptr : upperCaseTable()),
      m_byteFold(byteFoldTable(m_fold))
{
    if (m_fold) {
        for (QChar &ch : m_needle)
            ch = QChar(m_fold[ch.unicode()]);
    }
    // The bytes that stand for the needle's first unit, when there are one or two.
    int leads = 0;
    for (int byte = 0; byte < 256 && !m_needle.isEmpty(); ++byte) {
        if (m_byteFold[size_t(byte)] == m_needle.at(0).unicode() && leads++ < 2)
            m_lead[size_t(leads - 1)] = static_cast<unsigned char>(byte);
    }
    if (leads == 1)
        m_lead[1] = m_lead[0];
    m_leadBytes = leads <= 2 ? leads : 0;
    // A needle with a unit that no byte stands for can match only rows held as QStrings.
    for (const QChar ch : std::as_const(m_needle)) {
        if (std::find(m_byteFold.begin(), m_byteFold.end(), char16_t(ch.unicode())) == m_byteFold.end())
            m_bytesCanMatch = false;
    }
}

namespace {

// Whether `needle` (already folded) stands at `text`, or anywhere in it when `anywhere`; `fold` gives the
// form each unit (or byte) of the cell is compared in. The needle's first unit picks the places worth
// comparing.
template <typename Unit, typename Fold>
bool contains(const Unit *text, int n, const QChar *needle, int m, bool anywhere, Fold fold)
{
    const char16_t first = char16_t(needle[0].unicode());
    const int last = anywhere ? n - m : 0;
    for (int i = 0; i <= last; ++i) {
        if (fold(text[i]) != first)
            continue;
        int j = 1;
        while (j < m && fold(text[i + j]) == needle[j].unicode())
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

} // namespace

bool TableFind::matches(const QString &cell) const
{
    const int n = int(cell.size());
    const int m = int(m_needle.size());
    if (m == 0 || n < m || (m_options.wholeCell && n != m))
        return false;
    // Each unit is folded where it stands, without a folded copy of the cell.
    const bool anywhere = !m_options.wholeCell;
    if (!m_fold)
        return contains(cell.constData(), n, m_needle.constData(), m, anywhere,
                        [](QChar ch) { return char16_t(ch.unicode()); });
    const char16_t *fold = m_fold;
    return contains(cell.constData(), n, m_needle.constData(), m, anywhere,
                    [fold](QChar ch) { return fold[ch.unicode()]; });
}

bool TableFind::matchesBytes(const char *bytes, int length) const
{
    const int m = int(m_needle.size());
    if (m == 0 || length < m || (m_options.wholeCell && length != m) || !m_bytesCanMatch)
        return false;
    const char16_t *fold = m_byteFold.data();
    return contains(reinterpret_cast<const unsigned char *>(bytes), length, m_needle.constData(), m,
                    !m_options.wholeCell, [fold](unsigned char byte) { return fold[byte]; });
}

// The first place from `i` before `end` where a byte stands for the needle's first unit (`end` when there
// is none). Where at most two bytes do, sixteen bytes are compared at a time.
size_t TableFind::nextLead(const unsigned char *text, size_t i, size_t end) const
{
#ifdef QUILL_FIND_SSE2
    if (m_leadBytes > 0) {
        const __m128i a = _mm_set1_epi8(char(m_lead[0]));
        const __m128i b = _mm_set1_epi8(char(m_lead[1]));
        for (; i + 16 <= end; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b)));
            if (hits != 0)
                return i + size_t(__builtin_ctz(unsigned(hits)));
        }
    }
#endif
    const char16_t lead = char16_t(m_needle.at(0).unicode());
    while (i < end && m_byteFold[text[i]] != lead)
        ++i;
    return i;
}

int TableFind::matchInRow(const Table &table, int row, int first, int last, bool forward) const
{
    if (m_options.column >= 0) {
        first = std::max(first, m_options.column);
        last = std::min(last, m_options.column);
    }
    first = std::max(first, 0);
    last = std::min(last, Table::kLastColumn);
    if (first > last)
        return -1;
    const int step = forward ? 1 : -1;
    const int begin = forward ? first : last;
    const int end = forward ? last + 1 : first - 1;
    const unsigned char *text = table.store().rowBytes(size_t(row));
    if (!text) {
        for (int col = begin; col != end; col += step) {
            if (matches(table.cell(row, col)))
                return col;
        }
        return -1;
    }
    if (!m_bytesCanMatch)
        return -1;
    // Where each field starts, behind the sixteen length bytes.
    size_t start[Table::kColumns];
    size_t at = Table::kColumns;
    for (int col = 0; col <= last; ++col) {
        start[col] = at;
        at += text[col];
    }
    const size_t m = size_t(m_needle.size());
    if (forward && !m_options.wholeCell) {
        // One pass over the fields from `first` to `last` as they lie one after the other: a place where
        // the needle's first unit stands is checked against the end of the field it is in. Short fields
        // cost no more than long ones this way.
        const char16_t *fold = m_byteFold.data();
        const QChar *needle = m_needle.constData();
        const size_t stop = start[last] + text[last];
        int col = first;
        for (size_t i = start[first]; i + m <= stop; ++i) {
            i = nextLead(text, i, stop - m + 1);
            if (i + m > stop)
                break;
            while (i >= start[col] + text[col])
                ++col;
            if (i + m > start[col] + text[col])
                continue;
            size_t j = 1;
            while (j < m && fold[text[i + j]] == needle[j].unicode())
                ++j;
            if (j == m)
                return col;
        }
        return -1;
    }
    for (int col = begin; col != end; col += step) {
        if (text[col] >= m && matchesBytes(reinterpret_cast<const char *>(text + start[col]), text[col]))
            return col;
    }
    return -1;
}

FindResult TableFind::findNext(const Table &table, int fromRow, int fromCol, bool forward) const
{
    const int lastRow = table.rows() - 2; // the last data row
    if (m_needle.isEmpty() || lastRow < 1)
        return {};
    const int last = Table::kLastColumn;
    if (forward) {
        // The cells after the one given, then from the first data cell up to and including it.
        for (int row = std::max(fromRow, 1); row <= lastRow; ++row) {
            const int col = matchInRow(table, row, row == fromRow ? fromCol + 1 : 0, last, true);
            if (col >= 0)
                return {row, col, false};
        }
        for (int row = 1; row <= std::min(fromRow, lastRow); ++row) {
            const int col = matchInRow(table, row, 0, row == fromRow ? fromCol : last, true);
            if (col >= 0)
                return {row, col, true};
        }
    } else {
        for (int row = std::min(fromRow, lastRow); row >= 1; --row) {
            const int col = matchInRow(table, row, 0, row == fromRow ? fromCol - 1 : last, false);
            if (col >= 0)
                return {row, col, false};
        }
        for (int row = lastRow; row >= std::max(fromRow, 1); --row) {
            const int col = matchInRow(table, row, row == fromRow ? fromCol : 0, last, false);
            if (col >= 0)
                return {row, col, true};
        }
    }
    return {};
}

QString TableFind::foldCode(const QString &code)
{
    const char16_t *upper = upperCaseTable();
    QString folded = code;
    for (QChar &ch : folded)
        ch = QChar(upper[ch.unicode()]);
    return folded;
}

int TableFind::findCode(const Table &table, const QString &code, int fromRow, bool matchCase)
{
    const char16_t *upper = matchCase ? nullptr : upperCaseTable();
    const QString foldedKey = matchCase ? code : foldCode(code);
    const std::array<char16_t, 256> fold = byteFoldTable(upper);
    const auto unitOf = [upper](QChar ch) { return upper ? upper[ch.unicode()] : char16_t(ch.unicode()); };
    const QChar *key = foldedKey.constData();
    const int m = int(foldedKey.size());
    const RowStore &store = table.store();
    for (int row = std::max(fromRow, 0); row < table.rows(); ++row) {
        const unsigned char *text = store.rowBytes(size_t(row));
        if (text) {
            // The code is the first field, right behind the length bytes.
            if (text[0] != m)
                continue;
            int i = 0;
            while (i < m && fold[text[Table::kColumns + i]] == key[i].unicode())
                ++i;
            if (i == m)
                return row;
            continue;
        }
        const QString code = table.cell(row, 0);
        if (code.size() != m)
            continue;
        int i = 0;
        while (i < m && unitOf(code.at(i)) == key[i].unicode())
            ++i;
        if (i == m)
            return row;
    }
    return -1;
}
