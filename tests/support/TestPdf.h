#pragma once

#include <QString>

// Reading back the PDF files a print job writes.
namespace TestPdf {

// The pages of a PDF file, counted from its page objects; -1 when it cannot be read.
int pageCount(const QString &path);

// Whether a PDF text extractor (pdftotext) is installed.
bool haveTextExtractor();

// The text of one page (0: every page) as the extractor reads it, ligatures as their letters; empty when
// none is installed.
QString text(const QString &path, int page = 0);

} // namespace TestPdf
