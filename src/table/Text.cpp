/*
 * Cuts leading and trailing space characters from a cell's text by moving two indexes inward, and
 * copies only when something was cut.
 */
#include "table/Text.h"

namespace Text {

QString trimSpaces(const QString &text)
{
    int first = 0;
    int last = int(text.size());
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    // Text with no outer spaces comes back unchanged; for "  ab ", first is 2 and last is 4, so
    // mid(2, 2) gives "ab".
    if (first == 0 && last == int(text.size()))
        return text;
    return text.mid(first, last - first);
}

} // namespace Text
