// File, Print, File, Print Preview and Help, About.
#include "ui/main/MainWindow.h"

#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/PrintDialog.h"

#include <QDialog>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString kNothingToPrintText = QStringLiteral("Select information from the Table to Print.");
const QString kPrintingTitle = QStringLiteral(" Quillmarsh Infromation Technology Printing.");
const QString kPrinterFailedText =
    QStringLiteral("The printer reported an error. The printout may be incomplete or missing.");

const QString kIndent = QStringLiteral("          "); // ten spaces before the heading
const QString kGap = QStringLiteral("   ");           // three spaces between heading and value
constexpr int kPrintFontPoints = 12;
constexpr int kRecordsPerPage = 3;
// How often the listing of every row shows its progress and lets the window paint.
constexpr int kRowsPerProgressStep = 200;
const QString kPrintingProgress = QStringLiteral("Printing");

QString cancelledText(int printed, int total)
{
    const QLocale locale;
    return QStringLiteral("Printing was cancelled: %1 of %2 rows were printed.")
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
    Listing(quill::Platform &platform, const Headings &headings) : m_platform(platform), m_headings(headings) {}

    void setFontSize(int points) { note(m_platform.setFontSize(points)); }
    void line(const QString &text) { note(m_platform.printLine(text)); }
    void newPage() { note(m_platform.newPage()); }
    void endDocument() { note(m_platform.endDocument()); }

    // Lines 2 to 17 of a record: ten spaces, the heading, three spaces, the value; nothing cut or padded.
    void columns(const Table::Row &row)
    {
        for (int c = 0; c < Table::kColumns; ++c)
            line(kIndent + m_headings[size_t(c)] + kGap + row[size_t(c)]);
    }

    bool failed() const { return m_failed; }

private:
    void note(bool ok) { m_failed = m_failed || !ok; }

    quill::Platform &m_platform;
    const Headings &m_headings;
    bool m_failed = false;
};

// How a listing ended.
struct Listed {
    bool failed = false;    // a printer step failed
    int lastRow = 0;        // the last row printed
    bool cancelled = false; // the user stopped the listing of every row part-way
};

// The listing of the selected row or of every data row, through the platform's printer operations. It
// reads the Table and changes nothing, so the print preview can run it as often as it draws its pages.
// With `showProgress`, the listing of every row shows how far it got every few hundred rows (which also
// keeps the window painting) and stops when the user cancels. A stopped listing still ends its document,
// with a last line saying where it stopped: not every printer can abort a job (a PDF file cannot), and a
// printout cut short must not pass for a whole one.
Listed listTable(quill::Platform &platform, const Table &table, PrintDialog::Choice choice, int selectedRow,
                 bool showProgress)
{
    // The heading snapshot.
    Headings headings;
    for (int c = 0; c < Table::kColumns; ++c)
        headings[size_t(c)] = table.cell(Table::kHeadingRow, c);

    Listing listing(platform, headings);
    Listed listed;
    quill::BusyPointer busy(platform);
    if (choice == PrintDialog::Choice::EveryRow) {
        // Every data row in grid order, three records to a page. The heading row and the
        // trailing blank row are never printed.
        const int lastDataRow = table.rows() - 2;
        std::optional<quill::ProgressScope> shown;
        if (showProgress)
            shown.emplace(platform, MainWindow::progressText(kPrintingProgress, 0, lastDataRow), lastDataRow);
        int recordsOnPage = 0;
        for (int r = 1; r <= lastDataRow; ++r) {
            if (showProgress && r % kRowsPerProgressStep == 0) {
                platform.setProgress(r - 1, lastDataRow,
                                     MainWindow::progressText(kPrintingProgress, r - 1, lastDataRow));
                if (platform.progressCancelled()) {
                    listed.cancelled = true;
                    break;
                }
            }
            listing.setFontSize(kPrintFontPoints);
            listing.line(QString());
            listing.columns(table.rowAt(r));
            listed.lastRow = r;
            if (++recordsOnPage == kRecordsPerPage) {
                listing.newPage();
                recordsOnPage = 0;
            }
        }
        if (listed.cancelled) {
            listing.line(QString());
            listing.line(cancelledText(listed.lastRow, lastDataRow));
        }
    } else {
        // The selected row, after a line holding one space.
        listing.setFontSize(kPrintFontPoints);
        listing.line(QStringLiteral(" "));
        listing.columns(table.rowAt(selectedRow));
        listed.lastRow = selectedRow;
    }
    // The job goes to the printer.
    listing.endDocument();
    listed.failed = listing.failed();
    return listed;
}

// The rows to print, once there is something to print and the user chose in the Print dialog; no value when
// there is nothing to print (the user is told) or the dialog was cancelled.
std::optional<PrintDialog::Choice> choosePrintRows(quill::Platform &platform, const Table &table)
{
    // The current cell must be a non-blank cell of a data row (or of the trailing row, which
    // is always blank).
    if (table.row() <= 0 || isBlank(table.text())) {
        platform.message(kNothingToPrintText, kPrintingTitle, quill::MessageIcon::None);
        return std::nullopt;
    }
    // The choice between the selection and every row. Only OK goes on; Cancel and the
    // title bar's close button both reject the dialog.
    PrintDialog dialog;
    if (platform.execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

// After a printout the current cell is on the last column of the last row printed.
void printed(quill::Platform &platform, Table &table, const Listed &listed)
{
    table.setCurrentCell(std::max(listed.lastRow, 1), Table::kLastColumn);
    // A failed printer step never stops the listing, but the user must not take a spoilt printout for a
    // good one.
    if (listed.failed)
        platform.message(kPrinterFailedText, kPrintingTitle, quill::MessageIcon::Warning);
}

} // namespace

void MainWindow::printTable()
{
    const std::optional<PrintDialog::Choice> choice = choosePrintRows(m_platform, m_document.table());
    if (!choice)
        return;
    // The printer.
    if (!m_platform.choosePrinter())
        return;
    const int selectedRow = m_document.table().row();
    Listed listed;
    {
        // The listing lets the event loop run between rows: nothing may change the Table meanwhile.
        const QScopedValueRollback<bool> working(m_working, true);
        listed = listTable(m_platform, m_document.table(), *choice, selectedRow, true);
    }
    printed(m_platform, m_document.table(), listed);
}

void MainWindow::previewTable()
{
    const std::optional<PrintDialog::Choice> choice = choosePrintRows(m_platform, m_document.table());
    if (!choice)
        return;
    // The same pages as Print, for the rows chosen now, however often the preview draws them.
    const int selectedRow = m_document.table().row();
    Listed listed;
    const bool wasPrinted = m_platform.previewPrint(
        [&] { listed = listTable(m_platform, m_document.table(), *choice, selectedRow, false); });
    if (wasPrinted)
        printed(m_platform, m_document.table(), listed);
}

void MainWindow::showAbout()
{
    AboutDialog dialog;
    m_platform.execDialog(dialog);
}
