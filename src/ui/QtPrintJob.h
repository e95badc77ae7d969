#pragma once

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <array>

class QImage;
class QPrinter;
class QString;

namespace quill {

// One print job on a QPrinter: the printer's four operations as the Print command uses them. Lines are
// drawn one under the other at the font's line spacing from the top of the printable area; the job
// begins with the first line printed. A page that fills up continues on a new page by itself. A new page
// that is asked for takes effect at the next line, so a break after the last line leaves no empty sheet.
//
// A job can also draw one page onto an image instead of the printer (the print preview): the image shows
// the printer's page as the printer would print it, scaled to the image's width, and the job stops drawing
// at the first new page.
class QtPrintJob
{
public:
    explicit QtPrintJob(QPrinter &printer);
    QtPrintJob(QPrinter &printer, QImage &page);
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
    qreal textWidth(const QString &text);

    // Pages begun so far (0 before the first line).
    int pages() const { return m_pages; }

    // Three records of 17 lines: what one page of the listing holds.
    static constexpr int kLinesPerPage = 51;

private:
    // A character's glyph in the job's font and its advance; index 0: the font has none (drawn as text).
    struct Glyph {
        quint32 index = 0;
        qreal advance = -1; // -1: not looked up yet
    };

    bool begin();
    bool startNextPage();
    void useFont();
    const Glyph &glyph(QChar ch);
    void drawLine(const QString &text, qreal baseline);

    QPrinter &m_printer;
    QImage *m_page = nullptr; // drawing one page on an image rather than the printer
    bool m_pageDone = false;  // the image's page has ended
    QPainter m_painter;
    QFont m_font;
    // What the font gives, measured for the printer once each time the size changes: printing a large Table
    // draws hundreds of thousands of lines.
    QRawFont m_rawFont;
    std::array<Glyph, 256> m_latinGlyphs{};
    QHash<char16_t, Glyph> m_otherGlyphs;
    int m_step = 0;
    int m_ascent = 0;
    int m_pageHeight = 0;
    int m_y = 0; // top of the next line, in device pixels below the printable area's top
    int m_pages = 0;
    bool m_pageBreakPending = false;
    bool m_beginFailed = false;
};

} // namespace quill
