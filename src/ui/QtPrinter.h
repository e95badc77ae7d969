#pragma once

#include "ui/Printer.h"

#include <memory>

class QPrinter;

namespace quill {

// The real desktop's printer: QPrintDialog, the printer's operations on a QPrinter through QPainter
// (QtPrintJob), and the program's own print preview on the printer and settings chosen last.
class QtPrinter : public virtual Printer
{
public:
    QtPrinter();
    ~QtPrinter() override;

    bool choosePrinter() override;
    bool setFontSize(int points) override;
    bool printLine(const QString &text) override;
    bool newPage() override;
    bool endDocument() override;
    qreal printPageWidth() override;
    qreal printTextWidth(const QString &text) override;
    bool previewPages(PagedListing &listing) override;

private:
    struct PrintJob;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PrintJob> m_job;
};

} // namespace quill
