// File, Print and Help, About.
#include "ui/main/MainWindow.h"

#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/PrintDialog.h"

#include <QDialog>

#include <algorithm>
#include <array>

namespace {

const QString kNothingToPrintText = QStringLiteral("Select information from the Table to Print.");
const QString kPrintingTitle = QStringLiteral(" Quillmarsh Infromation Technology Printing.");
const QString kPrinterFailedText =
    QStringLiteral("The printer reported an error. The printout may be incomplete or missing.");

const QString kIndent = QStringLiteral("          "); // ten spaces before the heading
const QString kGap = QStringLiteral("   ");           // three spaces between heading and value
constexpr int kPrintFontPoints = 12;
constexpr int kRecordsPerPage = 3;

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

} // namespace

void MainWindow::printTable()
{
    Table &table = m_document.table();
    // The current cell must be a non-blank cell of a data row (or of the trailing row, which
    // is always blank).
    if (table.row() <= 0 || isBlank(table.text())) {
        m_platform.message(kNothingToPrintText, kPrintingTitle, quill::MessageIcon::None);
        return;
    }

    // The choice between the selection and every row. Only OK goes on; Cancel and the
    // title bar's close button both reject the dialog.
    PrintDialog::Choice choice = PrintDialog::Choice::SelectedRow;
    {
        PrintDialog dialog;
        if (m_platform.execDialog(dialog) != QDialog::Accepted)
            return;
        choice = dialog.choice();
    }

    // The printer.
    if (!m_platform.choosePrinter())
        return;

    // The heading snapshot and the row the user selected.
    const int selectedRow = table.row();
    Headings headings;
    for (int c = 0; c < Table::kColumns; ++c)
        headings[size_t(c)] = table.cell(Table::kHeadingRow, c);

    Listing listing(m_platform, headings);
    {
        quill::BusyPointer busy(m_platform);
        if (choice == PrintDialog::Choice::EveryRow) {
            // Every data row in grid order, three records to a page. The heading row and the
            // trailing blank row are never printed.
            const int lastDataRow = table.rows() - 2;
            int recordsOnPage = 0;
            for (int r = 1; r <= lastDataRow; ++r) {
                listing.setFontSize(kPrintFontPoints);
                listing.line(QString());
                listing.columns(table.rowAt(r));
                if (++recordsOnPage == kRecordsPerPage) {
                    listing.newPage();
                    recordsOnPage = 0;
                }
            }
            table.setCurrentCell(std::max(lastDataRow, 1), Table::kLastColumn);
        } else {
            // The selected row, after a line holding one space.
            listing.setFontSize(kPrintFontPoints);
            listing.line(QStringLiteral(" "));
            listing.columns(table.rowAt(selectedRow));
            table.setCurrentCell(selectedRow, Table::kLastColumn);
        }
        // The job goes to the printer.
        listing.endDocument();
    }

    // A failed printer step never stops the listing, but the user must not take a spoilt printout for a
    // good one.
    if (listing.failed())
        m_platform.message(kPrinterFailedText, kPrintingTitle, quill::MessageIcon::Warning);
}

void MainWindow::showAbout()
{
    AboutDialog dialog;
    m_platform.execDialog(dialog);
}
