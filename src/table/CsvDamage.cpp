/*
 * Tells apart the changes a spreadsheet typically makes to a cell from ordinary edits, and turns a
 * list of changed cells into counted, translated summary lines. The shape tests rest on anchored,
 * case-insensitive regular expressions built once, and classify tries the kinds in a fixed order,
 * so an earlier test wins when several fit. summary groups the damaged cells by kind, puts the
 * most frequent kind first and quotes the first cell of each as its example.
 */
#include "table/CsvDamage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace CsvDamage {

namespace {

// The texts of this file, translated in the context "CsvDamage".
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CsvDamage)
};

// True only for a non-empty string of ASCII digits; an empty cell is never a digit string.
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

QRegularExpression whole(const char *pattern)
{
    // Anchoring makes a pattern match the whole text, not a part of it. Ignoring case lets
    // "e"/"E", month names and error values match in any case.
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)),
                              QRegularExpression::CaseInsensitiveOption);
}

// The patterns are made once (an import may compare a hundred thousand cells); `which` picks one.
bool matches(const QString &text, int which)
{
    // Ordered as the Pattern enum below, since `which` indexes this array; a value outside that
    // enum reads past its end.
    static const QRegularExpression patterns[] = {
        whole("[-+]?\\d+([.,]\\d+)?E[-+]?\\d+"),                                                    // E notation
        whole("[-+]?[$\\x{20AC}\\x{A3}]?(\\d+|\\d{1,3}([,. ]\\d{3})+)?([.,]\\d+)?(E[-+]?\\d+)?%?"), // a number
        whole("\\d{1,4}[-/.]\\d{1,2}[-/.]\\d{1,4}( \\d{1,2}:\\d{2}(:\\d{2})?)?"),                   // 2/1/2026
        whole("\\d{1,2}[- ][a-z\\x{E4}]{3,9}([- ]\\d{2,4})?"),                                      // 2-Jan
        whole("[a-z\\x{E4}]{3,9}[- ]\\d{1,4}"),                                                     // Jan-02
        whole("#(NAME\\?|VALUE!|REF!|DIV/0!|N/A|NUM!|NULL!|SPILL!|CALC!)"),                         // errors
        whole("[\\d/.\\- ]+|[a-z]{3,9}"), // text a spreadsheet may take for a date
    };
    return patterns[which].match(text).hasMatch();
}

// Each name is the index of its pattern in `matches`; reordering either one alone makes every test
// use the wrong pattern.
enum Pattern { kScientific, kNumber, kDate, kDayMonth, kMonthDay, kError, kDateLike };

bool isScientific(const QString &text)
{
    return matches(text, kScientific);
}

bool isNumber(const QString &text)
{
    // Every part of the number pattern is optional, so it also matches "", "$" or "%"; requiring a
    // digit rejects those.
    return matches(text, kNumber) && std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); });
}

// The value of a number as a spreadsheet may write it ("1,000.5", "1.000,5", "1e5", "$5"), or NaN.
double numberValue(QString text)
{
    // Whichever of comma and point comes last is taken as the decimal separator and the other as
    // grouping. "1,000.5": the point is last, so the comma is removed, giving 1000.5. "1.000,5":
    // the point is removed and the comma becomes a point, giving 1000.5.
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('$')).remove(QChar(0x20AC)).remove(QChar(0xA3));
    const int comma = int(text.lastIndexOf(QLatin1Char(',')));
    const int point = int(text.lastIndexOf(QLatin1Char('.')));
    const QChar grouping = comma > point ? QLatin1Char('.') : QLatin1Char(',');
    // One separator appearing several times with no other separator present is grouping only. In
    // "1.000.000" there is no comma and two points, so both points are removed, giving 1000000,
    // not a parse failure.
    const bool groupsOnly = !text.contains(comma > point ? QLatin1Char('.') : QLatin1Char(',')) &&
                            text.count(comma > point ? QLatin1Char(',') : QLatin1Char('.')) > 1;
    text.remove(grouping);
    if (groupsOnly)
        text.remove(comma > point ? QLatin1Char(',') : QLatin1Char('.'));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

bool sameNumber(const QString &a, const QString &b)
{
    const double x = numberValue(a);
    const double y = numberValue(b);
    // Relative tolerance of 1e-9 absorbs rounding in reformatted values, e.g. "1.50" and "1.5". A
    // NaN on either side fails both comparisons, so text that does not parse is never the same
    // number.
    return x == y || std::abs(x - y) <= 1e-9 * std::max(std::abs(x), std::abs(y));
}

bool isDate(const QString &text)
{
    return matches(text, kDate) || matches(text, kDayMonth) || matches(text, kMonthDay);
}

bool isErrorValue(const QString &text)
{
    return matches(text, kError);
}

} // namespace

Kind classify(const QString &before, const QString &after)
{
    // Tests run in this order, and the first that fits decides. An error value wins whatever
    // `before` was, and a cell starting with '=' counts as a formula whatever it became.
    if (before == after)
        return Kind::None;
    if (isErrorValue(after))
        return Kind::ErrorValue;
    // "=1+1" became 2; "+1-1" or "@x" became a number. Any other change of "- note" is an edit.
    const bool formulaLike = !before.isEmpty() && QStringLiteral("+-@").contains(before.at(0)) && !isNumber(before);
    if (before.startsWith(QLatin1Char('=')) || (formulaLike && isNumber(after)))
        return Kind::Formula;
    // `before` must be `after` with only zeros in front: "007" → "7" cuts "00", two zeros out of
    // two cut characters. "107" → "7" fails the zero count.
    if (isDigits(before) && isDigits(after) && before.size() > after.size() && before.endsWith(after) &&
        before.left(before.size() - after.size()).count(QLatin1Char('0')) == before.size() - after.size())
        return Kind::LeadingZeros;
    if (isDigits(before) && isScientific(after))
        return Kind::Scientific;
    // Only a change of case to TRUE or FALSE counts: "true" → "TRUE" does, "yes" → "TRUE" does
    // not.
    if ((after.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
         after.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) &&
        before.compare(after, Qt::CaseInsensitive) == 0)
        return Kind::TrueFalse;
    // A non-date turned into a date. "1/2" is not one of the three date shapes, but it matches the
    // date-like pattern, so "1/2" → "02/01/2026" is Date.
    if (isDate(after) && !isDate(before) && (isNumber(before) || matches(before, kDateLike)))
        return Kind::Date;
    // Checked after the date test, so text that became a date is never reported as a renumbered
    // value.
    if (isNumber(after) && isNumber(before) && sameNumber(before, after))
        return Kind::NumberFormat;
    // A date rewritten in another date form is still counted as Date.
    if (isDate(after) && isDate(before))
        return Kind::Date;
    return Kind::None;
}

QString describe(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return Texts::tr("changed");
    case Kind::LeadingZeros:
        return Texts::tr("lost its leading zeros");
    case Kind::Scientific:
        return Texts::tr("digits turned into E+ notation");
    case Kind::ErrorValue:
        return Texts::tr("became a spreadsheet error");
    case Kind::Formula:
        return Texts::tr("worked out as a formula");
    case Kind::Date:
        return Texts::tr("turned into a date");
    case Kind::NumberFormat:
        return Texts::tr("number written another way");
    case Kind::TrueFalse:
        return Texts::tr("turned into TRUE/FALSE");
    }
    // Reached only for a value outside the enum.
    return QString();
}

bool anyDamage(const std::vector<Cell> &cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const Cell &cell) { return cell.kind != Kind::None; });
}

QStringList summary(const std::vector<Cell> &cells)
{
    struct Found {
        int count = 0;
        const Cell *first = nullptr;
    };
    std::map<Kind, Found> found;
    for (const Cell &cell : cells) {
        if (cell.kind == Kind::None)
            continue;
        // The map keeps kinds in enum order, and `first` points into `cells`, which outlives this
        // function's use of it.
        Found &f = found[cell.kind];
        if (f.count++ == 0)
            f.first = &cell;
    }
    std::vector<std::pair<Kind, Found>> ordered(found.begin(), found.end());
    // A stable sort by count only, so kinds with equal counts stay in enum order and the output is
    // the same from run to run.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.second.count > b.second.count; });
    // Counts are formatted with US English grouping ("1,234") whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList lines;
    for (const auto &entry : ordered) {
        const int n = entry.second.count;
        const Cell &e = *entry.second.first;
        const QString count = english.toString(n);
        QString what;
        switch (entry.first) {
        case Kind::LeadingZeros:
            what = n == 1 ? Texts::tr("1 number lost its leading zeros")
                          : Texts::tr("%1 numbers lost their leading zeros").arg(count);
            break;
        case Kind::Scientific:
            what = n == 1 ? Texts::tr("1 digit string was turned into E+ notation")
                          : Texts::tr("%1 digit strings were turned into E+ notation").arg(count);
            break;
        case Kind::ErrorValue:
            what = n == 1 ? Texts::tr("1 cell became a spreadsheet error")
                          : Texts::tr("%1 cells became spreadsheet errors").arg(count);
            break;
        case Kind::Formula:
            what = n == 1 ? Texts::tr("1 cell was worked out as a formula")
                          : Texts::tr("%1 cells were worked out as formulas").arg(count);
            break;
        case Kind::Date:
            what = n == 1 ? Texts::tr("1 cell was turned into a date")
                          : Texts::tr("%1 cells were turned into dates").arg(count);
            break;
        case Kind::NumberFormat:
            what = n == 1 ? Texts::tr("1 number was written in another format")
                          : Texts::tr("%1 numbers were written in another format").arg(count);
            break;
        case Kind::TrueFalse:
            what = n == 1 ? Texts::tr("1 cell was turned into TRUE/FALSE")
                          : Texts::tr("%1 cells were turned into TRUE/FALSE").arg(count);
            break;
        // None is skipped while counting, so it never reaches this switch.
        case Kind::None:
            break;
        }
        lines << Texts::tr("%1 (e.g. line %2, column %3: \"%4\" became \"%5\").")
                     .arg(what, QString::number(e.line), QString::number(e.column), e.before, e.after);
    }
    return lines;
}

} // namespace CsvDamage
