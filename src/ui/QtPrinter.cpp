// The printer choice, the printer's four operations and the print preview on the real desktop.
#include "ui/QtPrinter.h"
#include "ui/QtPrintJob.h"
#include "ui/dialogs/PrintPreviewDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QtMath>

#include <algorithm>

namespace quill {

QtPrintJob::QtPrintJob(QPrinter &printer) : m_printer(printer), m_font(QApplication::font())
{
    useFont();
}

QtPrintJob::QtPrintJob(QPrinter &printer, QImage &page) : QtPrintJob(printer)
{
    m_page = &page;
}

QtPrintJob::~QtPrintJob()
{
    // A job dropped without endDocument() still releases the printer.
    if (m_painter.isActive())
        m_painter.end();
}

bool QtPrintJob::begin()
{
    if (m_painter.isActive())
        return true;
    // A printer that would not start once (say, a file that cannot be written) is not asked again for
    // every line of the listing.
    QPaintDevice *device = m_page ? static_cast<QPaintDevice *>(m_page) : &m_printer;
    if (m_beginFailed || !m_painter.begin(device)) {
        m_beginFailed = true;
        return false;
    }
    if (m_page) {
        // The printer's page, in the printer's pixels, scaled to the image.
        const qreal scale = m_page->width() / m_page->devicePixelRatio() / std::max(1, m_printer.width());
        m_painter.scale(scale, scale);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
    m_painter.setFont(QFont(m_font, &m_printer));
    m_painter.setPen(Qt::black);
    m_y = 0;
    m_pages = 1;
    m_pageBreakPending = false;
    return true;
}

bool QtPrintJob::startNextPage()
{
    m_pageBreakPending = false;
    m_y = 0;
    if (m_page) {
        m_pageDone = true;
        return true;
    }
    if (!m_printer.newPage())
        return false;
    ++m_pages;
    return true;
}

bool QtPrintJob::setFontSize(int points)
{
    if (points <= 0)
        return false;
    // The listing sets the size before every record; the same size again changes nothing.
    if (points == m_font.pointSize())
        return true;
    m_font.setPointSize(points);
    useFont();
    if (m_painter.isActive())
        m_painter.setFont(QFont(m_font, &m_printer));
    return true;
}

// The listing puts three records of 17 lines on a page. Some faces at 12 points (Segoe UI, Nimbus Sans)
// have so much line spacing that 51 lines overrun a Letter or A4 page, which would push every third
// record onto a page of its own. Lines are therefore stepped by the font's line spacing or, where that is
// too wide for the page, by what fits 51 lines on it, but never closer than 1.1 times the font's size,
// so lines cannot overlap; only truly small paper runs on to a new page.
void QtPrintJob::useFont()
{
    const QFontMetrics metrics(m_font, &m_printer);
    m_pageHeight = m_printer.height();
    const int fitting = m_pageHeight / kLinesPerPage;
    const qreal pixelsPerPoint = m_printer.logicalDpiY() / 72.0;
    const int closest = qCeil(m_font.pointSizeF() * pixelsPerPoint * 1.1);
    m_step = std::max(std::min(metrics.lineSpacing(), fitting), closest);
    m_ascent = metrics.ascent();
    m_rawFont = QRawFont::fromFont(QFont(m_font, &m_printer));
    m_latinGlyphs.fill(Glyph());
    m_otherGlyphs.clear();
}

const QtPrintJob::Glyph &QtPrintJob::glyph(QChar ch)
{
    const char16_t unit = ch.unicode();
    Glyph *known = unit < m_latinGlyphs.size() ? &m_latinGlyphs[unit] : &m_otherGlyphs[unit];
    if (known->advance < 0) {
        const auto indexes = m_rawFont.glyphIndexesForString(QString(ch));
        known->index = ch.isSurrogate() || indexes.size() != 1 ? 0 : indexes.first();
        known->advance = known->index != 0 ? m_rawFont.advancesForGlyphIndexes(indexes).value(0).x()
                                           : QFontMetricsF(m_font, &m_printer).horizontalAdvance(QString(ch));
    }
    return *known;
}

// A line is drawn as the font's glyphs for its characters side by side, each found once: the text needs
// no shaping (the form file's code page has no joined scripts), and spaces are left out. A line holding a
// character the font lacks is drawn as text, with Qt's choice of another font.
void QtPrintJob::drawLine(const QString &text, qreal baseline)
{
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar ch : text) {
        const Glyph &g = glyph(ch);
        if (g.index == 0) {
            if (ch == QLatin1Char(' ')) {
                x += g.advance;
                continue;
            }
            m_painter.drawText(QPointF(0, baseline), text);
            return;
        }
        if (ch != QLatin1Char(' ')) {
            indexes << g.index;
            positions << QPointF(x, 0);
        }
        x += g.advance;
    }
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    m_painter.drawGlyphRun(QPointF(0, baseline), run);
}

bool QtPrintJob::printLine(const QString &text)
{
    if (!begin())
        return false;
    bool ok = true;
    if (m_pageBreakPending)
        ok = startNextPage();
    // Small paper: a line that would cross the bottom edge goes to the top of a new page.
    if (m_y > 0 && m_y + m_step > m_pageHeight)
        ok = startNextPage() && ok;
    if (!text.isEmpty() && !m_pageDone)
        drawLine(text, m_y + m_ascent);
    m_y += m_step;
    return ok;
}

qreal QtPrintJob::pageWidth() const
{
    return m_printer.width();
}

qreal QtPrintJob::textWidth(const QString &text)
{
    // Measured for the printer, as the lines are drawn, whether or not the job has begun.
    qreal width = 0;
    for (const QChar ch : text)
        width += glyph(ch).advance;
    return width;
}

bool QtPrintJob::newPage()
{
    if (m_beginFailed)
        return false;
    if (!m_painter.isActive()) {
        // Nothing printed yet: the job begins, and its first page stays empty.
        if (!begin())
            return false;
    }
    m_pageBreakPending = true;
    return true;
}

bool QtPrintJob::endDocument()
{
    const bool beganBadly = m_beginFailed;
    m_beginFailed = false;
    m_pageBreakPending = false;
    if (!m_painter.isActive())
        return !beganBadly;
    const bool ended = m_painter.end();
    return ended && (m_page || m_printer.printerState() != QPrinter::Error);
}

// --- QtPrinter -------------------------------------------------------------------------------------

// The job on the printer the user chose, for one Print command.
struct QtPrinter::PrintJob : QtPrintJob {
    using QtPrintJob::QtPrintJob;
};

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() = default;

bool QtPrinter::choosePrinter()
{
    // A job left over from a command that never ended its document is dropped first.
    m_job.reset();
    // The printer is kept for the run, so the dialog opens on the printer and settings chosen last.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), QApplication::activeWindow());
    // The listing is printed whole: there is no page range or selection to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_job = std::make_unique<PrintJob>(*m_printer);
    return true;
}

bool QtPrinter::setFontSize(int points)
{
    return m_job && m_job->setFontSize(points);
}

bool QtPrinter::printLine(const QString &text)
{
    return m_job && m_job->printLine(text);
}

bool QtPrinter::newPage()
{
    return m_job && m_job->newPage();
}

qreal QtPrinter::printPageWidth()
{
    return m_job ? m_job->pageWidth() : 0;
}

qreal QtPrinter::printTextWidth(const QString &text)
{
    return m_job ? m_job->textWidth(text) : 0;
}

bool QtPrinter::endDocument()
{
    if (!m_job)
        return false;
    const bool ended = m_job->endDocument();
    m_job.reset();
    return ended;
}

bool QtPrinter::previewPages(PagedListing &listing)
{
    m_job.reset();
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter &printer = *m_printer;
    // Between pages the printer's operations measure on the printer, which prints nothing.
    m_job = std::make_unique<PrintJob>(printer);
    PrintPreviewDialog::Pages pages;
    pages.layOut = [&listing](int milliseconds) { return listing.layOut(milliseconds); };
    pages.count = [&listing] { return listing.pageCount(); };
    pages.draw = [this, &listing, &printer](int page, QImage &image) {
        // The image stands for the printer's page: the same resolution, so text falls back alike.
        const int dotsPerMeter = qRound(printer.logicalDpiX() / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        auto measuring = std::move(m_job);
        m_job = std::make_unique<PrintJob>(printer, image);
        listing.printPage(page);
        m_job = std::move(measuring);
    };
    PrintPreviewDialog dialog(printer.paperRect(QPrinter::DevicePixel).size(), printer.pageRect(QPrinter::DevicePixel),
                              pages, QApplication::activeWindow());
    const bool print = dialog.exec() == QDialog::Accepted;
    m_job.reset();
    return print;
}

} // namespace quill
