#pragma once

#include <QFont>
#include <QPainter>

class QFontMetrics;
class QPrinter;
class QString;

namespace quill {

// One print job on a QPrinter: the printer's four operations as the Print command uses them. Lines are
// drawn one under the other at the font's line spacing from the top of the printable area; the job
// begins with the first line printed. A page that fills up continues on a new page by itself. A new page
// that is asked for takes effect at the next line, so a break after the last line leaves no empty sheet.
class QtPrintJob
{
public:
    explicit QtPrintJob(QPrinter &printer);
    ~QtPrintJob();
    QtPrintJob(const QtPrintJob &) = delete;
    QtPrintJob &operator=(const QtPrintJob &) = delete;

    // Each returns false when the printer reports a failure; the job can go on regardless.
    bool setFontSize(int points);
    bool printLine(const QString &text);
    bool newPage();
    // Finishes the job and hands it to the printer. A job with nothing printed ends without output.
    bool endDocument();
    // The printable width of the page and the width of `text` in the job's font, in device pixels.
    qreal pageWidth() const;
    qreal textWidth(const QString &text) const;

    // Pages begun so far (0 before the first line).
    int pages() const { return m_pages; }

    // Three records of 17 lines: what one page of the listing holds.
    static constexpr int kLinesPerPage = 51;

private:
    bool begin();
    bool startNextPage();
    int lineStep(const QFontMetrics &metrics, int pageHeight) const;

    QPrinter &m_printer;
    QPainter m_painter;
    QFont m_font;
    int m_y = 0; // top of the next line, in device pixels below the printable area's top
    int m_pages = 0;
    bool m_pageBreakPending = false;
    bool m_beginFailed = false;
};

} // namespace quill
