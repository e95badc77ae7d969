// File, Print, File, Print Preview and Help, About.
#include "ui/main/MainWindow.h"

#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/main/TableModel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr const char *kNothingToPrintText =
    QT_TRANSLATE_NOOP("MainWindow", "Select information from the Table to Print.");
constexpr const char *kPrintingTitle = QT_TRANSLATE_NOOP("MainWindow", " Quillmarsh Infromation Technology Printing.");
constexpr const char *kPrinterFailedText =
    QT_TRANSLATE_NOOP("MainWindow", "The printer reported an error. The printout may be incomplete or missing.");

const QString kIndent = QStringLiteral("          "); // ten spaces before the heading
const QString kGap = QStringLiteral("   ");           // three spaces between heading and value
constexpr int kPrintFontPoints = 12;
constexpr int kRecordsPerPage = 3;
// How often the listing of every row shows its progress and lets the window paint.
constexpr int kRowsPerProgressStep = 200;
constexpr const char *kPrintingProgress = QT_TRANSLATE_NOOP("MainWindow", "Printing");

QString cancelledText(int printed, int total)
{
    const QLocale locale;
    return MainWindow::tr("Printing was cancelled: %1 of %2 rows were printed.")
        .arg(locale.toString(printed), locale.toString(total));
}

// Spaces only: a tab or any other character counts as content.
bool isBlank(const QString &text)
{
    for (const QChar ch : text)
        if (ch != QLatin1Char(' '))
            return false;
    return true;
}

// The headings of row 0, taken once when the listing starts.
using Headings = std::array<QString, Table::kColumns>;

// Runs the printer's operations for one listing and remembers whether any of them failed: a failing
// step is skipped and the listing carries on, and the user is told at the end.
class Listing
{
public:
    explicit Listing(quill::Platform &platform) : m_platform(platform) {}

    void setFontSize(int points) { note(m_platform.setFontSize(points)); }
    void line(const QString &text) { note(m_platform.printLine(text)); }
    void newPage() { note(m_platform.newPage()); }
    void endDocument() { note(m_platform.endDocument()); }

    bool failed() const { return m_failed; }

private:
    void note(bool ok) { m_failed = m_failed || !ok; }

    quill::Platform &m_platform;
    bool m_failed = false;
};

// The column lines of a record as printed: ten spaces, the heading, three spaces, the value, nothing cut or
// padded. A line wider than the page goes on over the next lines, indented under its value (or under its
// heading, when a long heading puts the value past the middle of the page), so nothing runs off the paper.
// Lines break after a space where the word that follows fits on a line of its own, else where the page ends.
// A text's width is the sum of its characters' widths, each asked of the printer once (the form file's code
// page has few characters): the lines of a large Table are laid out without measuring each one whole.
class RecordLines
{
public:
    RecordLines(quill::Platform &platform, const Headings &headings) : m_platform(platform), m_headings(headings) {}

    // Lines 2 onwards of the record `row`, appended to `lines` when given; returns how many there are.
    int columns(const Table::Row &row, QStringList *lines)
    {
        if (m_pageWidth < 0) {
            m_pageWidth = m_platform.printPageWidth();
            m_spaceWidth = advance(QLatin1Char(' '));
        }
        int count = 0;
        for (int c = 0; c < Table::kColumns; ++c) {
            const QString &heading = m_headings[size_t(c)];
            const QString &value = row[size_t(c)];
            if (m_pageWidth <= 0 || width(heading) + width(value) + framingWidth() <= m_pageWidth) {
                ++count;
                if (lines)
                    *lines << kIndent + heading + kGap + value;
                continue;
            }
            const QString prefix = kIndent + heading + kGap;
            count += wrap(prefix + value, prefix.size(), lines);
        }
        return count;
    }

private:
    qreal framingWidth() const { return (kIndent.size() + kGap.size()) * m_spaceWidth; }

    qreal advance(QChar ch)
    {
        const char16_t unit = ch.unicode();
        if (unit < m_latin.size()) {
            qreal &known = m_latin[unit];
            if (known < 0)
                known = m_platform.printTextWidth(QString(ch));
            return known;
        }
        auto known = m_others.find(unit);
        if (known == m_others.end())
            known = m_others.insert(unit, ch.isSurrogate() ? 0 : m_platform.printTextWidth(QString(ch)));
        return *known;
    }

    // A character outside the basic plane (a surrogate pair) is measured as one.
    qreal advanceAt(const QString &text, int i)
    {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size())
            return m_platform.printTextWidth(text.mid(i, 2));
        return advance(ch);
    }

    qreal width(const QString &text, int from = 0, int to = -1)
    {
        if (to < 0)
            to = text.size();
        qreal sum = 0;
        for (int i = from; i < to; ++i)
            sum += advanceAt(text, i);
        return sum;
    }

    int wrap(const QString &line, int valueStart, QStringList *lines)
    {
        const qreal valueX = width(line, 0, valueStart);
        const int leadSize =
            valueX <= m_pageWidth / 2 ? qRound(valueX / std::max(m_spaceWidth, qreal(1e-6))) : kIndent.size();
        const qreal leadWidth = leadSize * m_spaceWidth;
        const int size = line.size();
        int count = 0;
        int from = 0;
        qreal x0 = 0; // the indent of the line being filled: none on the first
        while (from < size) {
            qreal x = x0;
            int end = from;
            while (end < size && x + advanceAt(line, end) <= m_pageWidth)
                x += advanceAt(line, end++);
            // At least one character on every line, and never half of a surrogate pair.
            if (end == from)
                ++end;
            if (end < size && line.at(end).isLowSurrogate())
                end += end - 1 > from ? -1 : 1;
            int cut = end;
            if (end < size) {
                // The first line never breaks in its own indent.
                const int space = line.lastIndexOf(QLatin1Char(' '), end - 1);
                if (space >= (from == 0 ? kIndent.size() : from) && space + 1 < end) {
                    int wordEnd = line.indexOf(QLatin1Char(' '), space + 1);
                    if (wordEnd < 0)
                        wordEnd = size;
                    if (leadWidth + width(line, space + 1, wordEnd) <= m_pageWidth)
                        cut = space + 1;
                }
            }
            if (lines)
                *lines << (from == 0 ? QString() : QString(leadSize, QLatin1Char(' '))) + line.mid(from, cut - from);
            ++count;
            from = cut;
            x0 = leadWidth;
        }
        return count;
    }

    quill::Platform &m_platform;
    const Headings &m_headings;
    qreal m_pageWidth = -1; // asked when the first record is laid out, after the font size is set
    qreal m_spaceWidth = 0;
    std::array<qreal, 256> m_latin = filled(-1);
    QHash<char16_t, qreal> m_others;

    static std::array<qreal, 256> filled(qreal value)
    {
        std::array<qreal, 256> a{};
        a.fill(value);
        return a;
    }
};

// Where the listing of every row breaks its pages. A page holds 51 lines: three records of 17 when no line
// is wrapped. A record that no longer fits in what is left of its page starts the next page, and one longer
// than a whole page runs on over as many pages as it needs.
class Pages
{
public:
    static constexpr int kLines = kRecordsPerPage * (1 + Table::kColumns);

    // Before a record of `lines` lines: whether it starts a new page.
    bool breakBefore(int lines)
    {
        if (m_used == 0 || m_used + lines <= kLines)
            return false;
        m_used = 0;
        return true;
    }
    // After one line: whether the page is full.
    bool breakAfterLine()
    {
        if (++m_used < kLines)
            return false;
        m_used = 0;
        return true;
    }

private:
    int m_used = 0;
};

// How a listing ended.
struct Listed {
    bool failed = false;    // a printer step failed
    int lastRow = 0;        // the last row printed, 0 when none was
    bool cancelled = false; // the user stopped the listing of every row part-way
};

Headings headingsOf(const Table &table)
{
    Headings headings;
    for (int c = 0; c < Table::kColumns; ++c)
        headings[size_t(c)] = table.cell(Table::kHeadingRow, c);
    return headings;
}

// The rows a listing prints, in Table order: the selection (the rows picked in the grid, or else the current
// row), or every data row the grid shows (all of them unless the find bar's filter hides some). Never the
// heading row nor the trailing blank row.
struct RowRange {
    RowRange(const Table &table, const TableModel &shown, PrintDialog::Choice choice, const std::vector<int> &picked)
        : selection(choice == PrintDialog::Choice::SelectedRow)
    {
        if (selection) {
            rows = picked.size() > 1 ? picked : std::vector<int>{table.row()};
        } else if (shown.isFiltered()) {
            for (int m = 0, count = shown.rowCount(); m < count; ++m)
                if (const int row = shown.tableRowAt(m); table.isDataRow(row))
                    rows.push_back(row);
        } else {
            rows.resize(size_t(std::max(table.rows() - 2, 0)));
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i] = int(i) + 1;
        }
    }
    int count() const { return int(rows.size()); }
    int at(int i) const { return rows[size_t(i)]; }

    bool selection;
    std::vector<int> rows;
};

// The lines of one record: a blank line before each record of every row, a line holding one space before
// each selected row; then its column lines. The font size is set first, as the widths depend on it.
void recordText(Listing &listing, RecordLines &recordLines, const Table &table, const RowRange &rows, int row,
                QStringList &lines)
{
    listing.setFontSize(kPrintFontPoints);
    lines.clear();
    lines << (rows.selection ? QStringLiteral(" ") : QString());
    recordLines.columns(table.rowAt(row), &lines);
}

// The listing of the selected rows or of every data row, through the platform's printer operations. It
// reads the Table and changes nothing. With `showProgress`, a listing of several rows shows how far it got
// every few hundred rows (which also keeps the window painting) and stops when the user cancels. A stopped
// listing still ends its document, with a last line saying where it stopped: not every printer can abort a
// job (a PDF file cannot), and a printout cut short must not pass for a whole one.
Listed listTable(quill::Platform &platform, const Table &table, const RowRange &rows, bool showProgress)
{
    const Headings headings = headingsOf(table);
    Listing listing(platform);
    RecordLines recordLines(platform, headings);
    QStringList lines;
    Listed listed;
    quill::BusyPointer busy(platform);
    const int total = rows.count();
    std::optional<quill::ProgressScope> shown;
    if (showProgress && (!rows.selection || total > 1))
        shown.emplace(platform, MainWindow::progressText(MainWindow::tr(kPrintingProgress), 0, total), total);
    Pages pages;
    int printed = 0;
    for (int i = 0; i < total; ++i) {
        if (shown && (i + 1) % kRowsPerProgressStep == 0) {
            platform.setProgress(i, total, MainWindow::progressText(MainWindow::tr(kPrintingProgress), i, total));
            if (platform.progressCancelled()) {
                listed.cancelled = true;
                break;
            }
        }
        const int r = rows.at(i);
        recordText(listing, recordLines, table, rows, r, lines);
        if (pages.breakBefore(int(lines.size())))
            listing.newPage();
        for (const QString &line : std::as_const(lines)) {
            listing.line(line);
            if (pages.breakAfterLine())
                listing.newPage();
        }
        listed.lastRow = r;
        printed = i + 1;
    }
    if (listed.cancelled) {
        listing.line(QString());
        listing.line(cancelledText(printed, total));
    }
    // The job goes to the printer.
    listing.endDocument();
    listed.failed = listing.failed();
    return listed;
}

// The listing as the print preview draws it: where each page starts is found by laying the records out
// as listTable() does, a slice of rows at a time, and a page is printed by running the listing from its
// start until its page is full. Only the page starts are kept, so memory stays small whatever the Table.
class PreviewListing : public quill::PagedListing
{
public:
    PreviewListing(quill::Platform &platform, const Table &table, RowRange rows)
        : m_platform(platform), m_table(table), m_headings(headingsOf(table)), m_rows(std::move(rows)),
          m_recordLines(platform, m_headings)
    {
        m_starts.push_back({0, 0});
    }

    bool layOut(int milliseconds) override
    {
        QElapsedTimer clock;
        clock.start();
        m_platform.setFontSize(kPrintFontPoints);
        while (m_next < m_rows.count()) {
            const int count = 1 + m_recordLines.columns(m_table.rowAt(m_rows.at(m_next)), nullptr);
            place(m_next, count);
            ++m_next;
            if (clock.elapsed() >= milliseconds)
                return m_next >= m_rows.count() && finish();
        }
        return finish();
    }

    int pageCount() const override { return int(m_starts.size()); }

    void printPage(int page) override
    {
        const Start start = m_starts.at(size_t(page));
        Listing listing(m_platform);
        Pages pages;
        QStringList lines;
        for (int n = start.record; n < m_rows.count(); ++n) {
            recordText(listing, m_recordLines, m_table, m_rows, m_rows.at(n), lines);
            if (pages.breakBefore(int(lines.size())))
                break;
            for (int i = n == start.record ? start.line : 0; i < lines.size(); ++i) {
                listing.line(lines.at(i));
                if (pages.breakAfterLine()) {
                    listing.endDocument();
                    return;
                }
            }
        }
        listing.endDocument();
    }

private:
    // Where a page starts: a record (its place among the rows listed), and the line of the record (past 0
    // where a record runs on over pages).
    struct Start {
        int record;
        int line;
    };

    // The record of `count` lines at `record`, laid out as listTable() prints it.
    void place(int record, int count)
    {
        if (m_used > 0 && m_used + count > Pages::kLines) {
            m_starts.push_back({record, 0});
            m_used = 0;
        }
        int line = 0;
        while (m_used + (count - line) >= Pages::kLines) {
            line += Pages::kLines - m_used;
            m_used = 0;
            m_starts.push_back(line == count ? Start{record + 1, 0} : Start{record, line});
        }
        m_used += count - line;
    }

    // A page break after the last record leaves no empty page.
    bool finish()
    {
        if (m_starts.size() > 1 && m_starts.back().record >= m_rows.count())
            m_starts.pop_back();
        return true;
    }

    quill::Platform &m_platform;
    const Table &m_table;
    const Headings m_headings;
    const RowRange m_rows;
    RecordLines m_recordLines;
    std::vector<Start> m_starts;
    int m_next = 0; // the next record to lay out
    int m_used = 0; // lines on the last page so far
};

// The rows to print, once there is something to print and the user chose in the Print dialog; no value when
// there is nothing to print (the user is told) or the dialog was cancelled. Several rows picked in the grid
// are always something to print; else the current cell must be a non-blank cell of a data row (or of the
// trailing row, which is always blank).
std::optional<PrintDialog::Choice> choosePrintRows(quill::Platform &platform, const Table &table,
                                                   const std::vector<int> &picked)
{
    if (picked.size() <= 1 && (table.row() <= 0 || isBlank(table.text()))) {
        platform.message(MainWindow::tr(kNothingToPrintText), MainWindow::tr(kPrintingTitle), quill::MessageIcon::None);
        return std::nullopt;
    }
    // The choice between the selection and every row. Only OK goes on; Cancel and the
    // title bar's close button both reject the dialog.
    PrintDialog dialog;
    if (platform.execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace

void MainWindow::printTable()
{
    const std::optional<PrintDialog::Choice> choice = choosePrintRows(m_platform, m_document.table(), pickedRows());
    if (choice)
        printRows(int(*choice));
}

void MainWindow::printRows(int choice)
{
    // The printer.
    if (!m_platform.choosePrinter())
        return;
    Table &table = m_document.table();
    Listed listed;
    {
        // The listing lets the event loop run between rows: nothing may change the Table meanwhile.
        const QScopedValueRollback<bool> working(m_working, true);
        const RowRange rows(table, *m_model, PrintDialog::Choice(choice), pickedRows());
        listed = listTable(m_platform, table, rows, true);
    }
    // After a printout the current cell is on the last column of the last row printed.
    if (listed.lastRow > 0)
        table.setCurrentCell(listed.lastRow, Table::kLastColumn);
    // A failed printer step never stops the listing, but the user must not take a spoilt printout for a
    // good one.
    if (listed.failed)
        m_platform.message(MainWindow::tr(kPrinterFailedText), MainWindow::tr(kPrintingTitle),
                           quill::MessageIcon::Warning);
}

void MainWindow::previewTable()
{
    const std::optional<PrintDialog::Choice> choice = choosePrintRows(m_platform, m_document.table(), pickedRows());
    if (!choice)
        return;
    bool print = false;
    {
        // The same pages as Print, for the rows chosen now. The preview runs the event loop while it lays
        // the pages out: nothing may change the Table meanwhile.
        const QScopedValueRollback<bool> working(m_working, true);
        const Table &table = m_document.table();
        PreviewListing listing(m_platform, table, RowRange(table, *m_model, *choice, pickedRows()));
        print = m_platform.previewPages(listing);
    }
    if (print)
        printRows(int(*choice));
}

void MainWindow::showAbout()
{
    AboutDialog dialog;
    m_platform.execDialog(dialog);
}
