/*
 * Stands in for the printer by appending each operation to m_printOps, where each operation
 * reports failure when m_printerFails is set. The printer dialog and the print preview take their
 * answers from the shared ScriptedAnswers script, so they are checked in order with the other
 * prompts.
 */
#include "support/RecordingPrinter.h"

#include "support/ScriptedAnswers.h"

bool RecordingPrinter::choosePrinter()
{
    // No step (nothing scripted, or another kind next) counts as the user cancelling the dialog.
    auto step = m_answers.take(ScriptedAnswers::Kind::Printer, QStringLiteral("printer dialog"));
    return step && step->accept;
}

bool RecordingPrinter::previewPages(quill::PagedListing &listing)
{
    auto step = m_answers.take(ScriptedAnswers::Kind::Preview, QStringLiteral("print preview"));
    if (!step)
        return false;
    // Laying the pages out prints nothing (it only sets the listing's font size to measure in).
    const size_t before = m_printOps.size();
    // Repeats until layOut reports it is done.
    while (!listing.layOut(1000)) {
    }
    // Drops whatever the layout loop appended, so only the drawn pages' operations stay recorded.
    m_printOps.resize(before, PrintOp{PrintOp::Type::EndDocument, QString(), 0});
    for (int page = 0; page < listing.pageCount(); ++page)
        listing.printPage(page);
    return step->accept;
}

bool RecordingPrinter::setFontSize(int points)
{
    m_printOps.push_back(PrintOp{PrintOp::Type::FontSize, QString(), points});
    return !m_printerFails;
}

bool RecordingPrinter::printLine(const QString &text)
{
    m_printOps.push_back(PrintOp{PrintOp::Type::Line, text, 0});
    return !m_printerFails;
}

bool RecordingPrinter::newPage()
{
    m_printOps.push_back(PrintOp{PrintOp::Type::NewPage, QString(), 0});
    return !m_printerFails;
}

bool RecordingPrinter::endDocument()
{
    m_printOps.push_back(PrintOp{PrintOp::Type::EndDocument, QString(), 0});
    return !m_printerFails;
}

QStringList RecordingPrinter::printedLines() const
{
    QStringList lines;
    for (const PrintOp &op : m_printOps)
        if (op.type == PrintOp::Type::Line)
            lines << op.text;
    return lines;
}
