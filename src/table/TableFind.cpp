#include "table/TableFind.h"

#include "table/Table.h"

#include <algorithm>
#include <array>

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

} // namespace

TableFind::TableFind(const FindOptions &options)
    : m_options(options), m_needle(options.text), m_fold(options.matchCase ? nullptr : upperCaseTable())
{
    if (m_fold) {
        for (QChar &ch : m_needle)
            ch = QChar(m_fold[ch.unicode()]);
    }
}

namespace {

// Whether `needle` (already folded) stands at `text`, or anywhere in it when `anywhere`; `fold` gives the
// form each unit of the cell is compared in. The needle's first unit picks the places worth comparing.
template <typename Fold> bool contains(const QChar *text, int n, const QChar *needle, int m, bool anywhere, Fold fold)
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

FindResult TableFind::findNext(const Table &table, int fromRow, int fromCol, bool forward) const
{
    const int lastRow = table.rows() - 2; // the last data row
    if (m_needle.isEmpty() || lastRow < 1)
        return {};
    auto hit = [&](int row, int col) { return inColumns(col) && matches(table.cell(row, col)); };

    if (forward) {
        // The cells after the one given, then from the first data cell up to and including it.
        for (int row = std::max(fromRow, 1); row <= lastRow; ++row) {
            for (int col = row == fromRow ? std::max(fromCol + 1, 0) : 0; col < Table::kColumns; ++col) {
                if (hit(row, col))
                    return {row, col, false};
            }
        }
        for (int row = 1; row <= std::min(fromRow, lastRow); ++row) {
            const int end = row == fromRow ? std::min(fromCol, Table::kLastColumn) : Table::kLastColumn;
            for (int col = 0; col <= end; ++col) {
                if (hit(row, col))
                    return {row, col, true};
            }
        }
    } else {
        for (int row = std::min(fromRow, lastRow); row >= 1; --row) {
            for (int col = row == fromRow ? std::min(fromCol - 1, Table::kLastColumn) : Table::kLastColumn; col >= 0;
                 --col) {
                if (hit(row, col))
                    return {row, col, false};
            }
        }
        for (int row = lastRow; row >= std::max(fromRow, 1); --row) {
            const int end = row == fromRow ? std::max(fromCol, 0) : 0;
            for (int col = Table::kLastColumn; col >= end; --col) {
                if (hit(row, col))
                    return {row, col, true};
            }
        }
    }
    return {};
}
