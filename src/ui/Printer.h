#pragma once

#include <QString>
#include <QtGlobal>

namespace quill {

// A listing the print preview draws one page at a time. Its pages are laid out a slice at a time, so that
// the first page of a large Table shows at once and the window keeps running while the rest are counted.
class PagedListing
{
public:
    virtual ~PagedListing() = default;
    // Lays out further pages for about `milliseconds`; true once every page is known.
    virtual bool layOut(int milliseconds) = 0;
    // The pages laid out so far: at least one.
    virtual int pageCount() const = 0;
    // Prints page `page` (from 0, below pageCount()) through the printer's operations, exactly as Print
    // prints it, and ends the document.
    virtual void printPage(int page) = 0;
};

// The printer: the printer choice, the printer's four operations and the print preview. The program uses
// QtPrinter; tests record every operation (RecordingPrinter).
class Printer
{
public:
    virtual ~Printer() = default;

    // The printer-selection dialog; false when the user cancelled it. The printer chosen receives the
    // lines printed until endDocument().
    virtual bool choosePrinter() = 0;
    // The printer's four operations; each returns false when the printer reports a failure.
    virtual bool setFontSize(int points) = 0;
    virtual bool printLine(const QString &text) = 0;
    virtual bool newPage() = 0;
    virtual bool endDocument() = 0;
    // The width of the printer's page and of `text` in the font size set last, both in the printer's own
    // units, so a listing can wrap a line that would run off the page. A page width of 0 (a printer without
    // a page) means no line is ever too wide.
    virtual qreal printPageWidth() { return 0; }
    virtual qreal printTextWidth(const QString &text)
    {
        Q_UNUSED(text);
        return 0;
    }

    // The print preview: shows the pages of `listing` as Print prints them, drawing each page as it is looked
    // at through the printer's operations, while the listing lays out the rest a slice at a time. True when
    // the user pressed Print in it; the caller then prints as File, Print does. Without a preview of its own
    // a printer only lays the listing out.
    virtual bool previewPages(PagedListing &listing)
    {
        while (!listing.layOut(1000)) {
        }
        return false;
    }
};

} // namespace quill
