#include "table/TableSort.h"

#include "table/CodePage.h"
#include "table/Table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string_view>

namespace {

// A run of digits is written into a key as this unit, the count of its digits without leading zeros, and
// those digits. The unit is the one a digit would have, so a number sorts among the other characters just
// where a digit does; a shorter number then comes before a longer one, and numbers of one length compare
// digit by digit.
constexpr char16_t kNumber = u'0';

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// The letters, in upper case and without their accents, that one unit stands for when ordering.
void appendFolded(char16_t unit, std::u16string &out)
{
    switch (unit) {
    case 0x00DF: // ß, and the capital ẞ
    case 0x1E9E:
        out += u"SS";
        return;
    case 0x00C6: // Æ æ
    case 0x00E6:
        out += u"AE";
        return;
    case 0x0152: // Œ œ
    case 0x0153:
        out += u"OE";
        return;
    case 0x00DE: // Þ þ
    case 0x00FE:
        out += u"TH";
        return;
    case 0x00D0: // Ð ð Đ đ
    case 0x00F0:
    case 0x0110:
    case 0x0111:
        out += u'D';
        return;
    case 0x00D8: // Ø ø
    case 0x00F8:
        out += u'O';
        return;
    case 0x0141: // Ł ł
    case 0x0142:
        out += u'L';
        return;
    case 0x0131: // dotless i
        out += u'I';
        return;
    case 0x0192: // ƒ
        out += u'F';
        return;
    default:
        break;
    }
    const QChar ch(unit);
    if (ch.isSurrogate()) {
        out += unit;
        return;
    }
    // Accents written as marks of their own add nothing.
    if (ch.category() == QChar::Mark_NonSpacing)
        return;
    // A letter with an accent (or a ligature, or a no-break space) orders as the characters it is made of.
    const QChar::Decomposition tag = ch.decompositionTag();
    if (tag == QChar::Canonical || tag == QChar::NoBreak || (tag == QChar::Compat && ch.isLetter())) {
        const QString parts = ch.decomposition();
        for (QChar part : parts)
            appendFolded(char16_t(part.unicode()), out);
        return;
    }
    out += char16_t(ch.toUpper().unicode());
}

// The folded form of the units the code page's letters live among, worked out once.
constexpr int kTableUnits = 0x250;

const std::array<std::u16string, kTableUnits> &foldTable()
{
    static const std::array<std::u16string, kTableUnits> table = [] {
        std::array<std::u16string, kTableUnits> folded;
        for (int unit = 0; unit < kTableUnits; ++unit)
            appendFolded(char16_t(unit), folded[size_t(unit)]);
        return folded;
    }();
    return table;
}

bool isBlank(const char16_t *text, int n)
{
    return std::all_of(text, text + n, [](char16_t unit) { return QChar(unit).isSpace(); });
}

void appendKey(const char16_t *text, int n, std::u16string &out)
{
    if (isBlank(text, n))
        return;
    const auto &table = foldTable();
    for (int i = 0; i < n;) {
        const char16_t unit = text[i];
        if (isDigit(unit)) {
            int end = i;
            while (end < n && isDigit(text[end]))
                ++end;
            while (i < end && text[i] == u'0')
                ++i;
            out += kNumber;
            out += char16_t(end - i);
            for (; i < end; ++i)
                out += text[i];
            continue;
        }
        if (unit < kTableUnits)
            out += table[unit];
        else
            appendFolded(unit, out);
        ++i;
    }
}

void appendKey(const QString &cell, std::u16string &out)
{
    appendKey(reinterpret_cast<const char16_t *>(cell.utf16()), int(cell.size()), out);
}

// The key of one cell of the Table: a row held as code-page bytes is decoded into a buffer on the stack,
// so no QString is made for it.
void appendCellKey(const Table &table, int row, int col, std::u16string &out)
{
    const unsigned char *bytes = table.store().rowBytes(size_t(row));
    if (!bytes) {
        appendKey(table.cell(row, col), out);
        return;
    }
    size_t at = Table::kColumns;
    for (int c = 0; c < col; ++c)
        at += bytes[c];
    const int n = bytes[col];
    char16_t text[256];
    for (int i = 0; i < n; ++i)
        text[i] = char16_t(CodePage::toUnicode(bytes[at + size_t(i)]).unicode());
    appendKey(text, n, out);
}

} // namespace

namespace TableSort {

std::u16string sortKey(const QString &cell)
{
    std::u16string key;
    appendKey(cell, key);
    return key;
}

std::vector<int> order(const Table &table, const std::vector<SortKey> &keys)
{
    const int first = 1;
    const int count = std::max(table.dataRowCount(), 0);
    std::vector<int> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), first);

    std::vector<SortKey> used;
    for (const SortKey &key : keys) {
        if (key.column >= 0 && key.column < Table::kColumns)
            used.push_back(key);
    }
    if (used.empty() || count < 2)
        return rows;

    // Every row's keys are built once, one after the other in one buffer; a comparison then only reads
    // them.
    struct Span {
        uint32_t begin;
        uint32_t length;
    };
    const size_t keyCount = used.size();
    std::u16string pool;
    std::vector<Span> spans(size_t(count) * keyCount);
    for (int i = 0; i < count; ++i) {
        for (size_t k = 0; k < keyCount; ++k) {
            const size_t begin = pool.size();
            appendCellKey(table, first + i, used[k].column, pool);
            spans[size_t(i) * keyCount + k] = {uint32_t(begin), uint32_t(pool.size() - begin)};
        }
    }

    const char16_t *base = pool.data();
    auto less = [&](int a, int b) {
        const Span *sa = &spans[size_t(a - first) * keyCount];
        const Span *sb = &spans[size_t(b - first) * keyCount];
        for (size_t k = 0; k < keyCount; ++k) {
            const Span x = sa[k];
            const Span y = sb[k];
            if (x.length == 0 || y.length == 0) {
                if (x.length != y.length)
                    return y.length == 0; // an empty cell goes last in either direction
                continue;
            }
            const int c =
                std::u16string_view(base + x.begin, x.length).compare(std::u16string_view(base + y.begin, y.length));
            if (c != 0)
                return used[k].ascending ? c < 0 : c > 0;
        }
        return false;
    };
    std::stable_sort(rows.begin(), rows.end(), less);
    return rows;
}

} // namespace TableSort
