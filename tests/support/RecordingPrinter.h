#pragma once

#include "ui/Printer.h"

#include <QStringList>

#include <vector>

class ScriptedAnswers;

// The printer, recorded operation by operation. The printer dialog and the print preview are prompts:
// `answers` answers them from the user's script.
class RecordingPrinter : public virtual quill::Printer
{
public:
    explicit RecordingPrinter(ScriptedAnswers &answers) : m_answers(answers) {}

    struct PrintOp {
        enum class Type { FontSize, Line, NewPage, EndDocument };
        Type type;
        QString text; // the line printed
        int points = 0;
        bool operator==(const PrintOp &other) const
        {
            return type == other.type && text == other.text && points == other.points;
        }
    };

    const std::vector<PrintOp> &printOps() const { return m_printOps; }
    QStringList printedLines() const;
    void clearPrinted() { m_printOps.clear(); }
    // Make the printer's operations report failure (the command must carry on regardless).
    void setPrinterFails(bool fails) { m_printerFails = fails; }
    // The printer's page width in characters (100 unless set; 0: no line is too wide).
    void setPrintPageWidth(int characters) { m_pageWidth = characters; }

    // --- quill::Printer ------------------------------------------------------------------------------
    bool choosePrinter() override;
    bool setFontSize(int points) override;
    bool printLine(const QString &text) override;
    bool newPage() override;
    bool endDocument() override;
    // A page `m_pageWidth` characters wide, each character one unit.
    qreal printPageWidth() override { return m_pageWidth; }
    qreal printTextWidth(const QString &text) override { return text.size(); }
    bool previewPages(quill::PagedListing &listing) override;

private:
    ScriptedAnswers &m_answers;
    std::vector<PrintOp> m_printOps;
    bool m_printerFails = false;
    int m_pageWidth = 100;
};
