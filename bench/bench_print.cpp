// File, Print of every row into a PDF file, as "Print to File (PDF)" does: rows printed a second, with the
// progress window as the user sees it. It prints figures and never fails on a time.
//
//   bench_print [rows (5000)] [runs (3)] [PDF file to keep ("")] [rows to preview (as printed)]
//
// Two kinds of Table: realistic rows (a few words in each detail) and rows with every field full (255
// characters, so every line is wrapped). Without a display it runs on Qt's offscreen platform.

#include "BenchRecords.h"
#include "table/Table.h"
#include "ui/QtPlatform.h"
#include "ui/QtPrintJob.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/dialogs/PrintPreviewDialog.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The real platform, but the printer chosen is a PDF file and the Print dialog answers "Print &All".
class PdfPlatform : public quill::QtPlatform
{
public:
    explicit PdfPlatform(const QString &path) : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path);
    }

    int execDialog(QDialog &dialog) override
    {
        if (auto *print = qobject_cast<PrintDialog *>(&dialog)) {
            print->printChoices()[1]->click();
            print->okButton()->click();
            return dialog.result();
        }
        return QtPlatform::execDialog(dialog);
    }
    bool choosePrinter() override
    {
        m_job = std::make_unique<quill::QtPrintJob>(m_printer);
        return true;
    }
    // The operations go to the PDF job while one runs, else (the preview) to the real platform.
    bool setFontSize(int points) override
    {
        return m_job ? m_job->setFontSize(points) : QtPlatform::setFontSize(points);
    }
    bool printLine(const QString &text) override
    {
        return m_job ? m_job->printLine(text) : QtPlatform::printLine(text);
    }
    bool newPage() override { return m_job ? m_job->newPage() : QtPlatform::newPage(); }
    qreal printPageWidth() override { return m_job ? m_job->pageWidth() : QtPlatform::printPageWidth(); }
    qreal printTextWidth(const QString &text) override
    {
        return m_job ? m_job->textWidth(text) : QtPlatform::printTextWidth(text);
    }
    bool endDocument() override
    {
        if (!m_job)
            return QtPlatform::endDocument();
        const bool ended = m_job->endDocument();
        m_job.reset();
        return ended;
    }

private:
    QPrinter m_printer;
    std::unique_ptr<quill::QtPrintJob> m_job;
};

Table::Row makeRow(int r, bool full)
{
    Table::Row row;
    row[0] = QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0'));
    for (int c = 1; c < Table::kColumns; ++c) {
        const QString words = QStringLiteral("Detail %1 of row %2, some words").arg(c).arg(r);
        row[size_t(c)] = full ? (words + QLatin1Char(' ')).repeated(10).left(255) : words;
    }
    return row;
}

// A Table of `dataRows` rows, added a block at a time so that a large one never stands in memory twice.
void fillTable(Table &table, int dataRows, bool full)
{
    std::vector<Table::Row> rows(2);
    rows[0][0] = Table::kCodeHeading;
    for (int c = 1; c < Table::kColumns; ++c)
        rows[0][size_t(c)] = QStringLiteral("Heading %1").arg(c);
    table.replace(std::move(rows));
    constexpr int kBlock = 10000;
    for (int first = 1; first <= dataRows; first += kBlock) {
        std::vector<Table::Row> block;
        for (int r = first; r < first + kBlock && r <= dataRows; ++r)
            block.push_back(makeRow(r, full));
        table.insertRows(table.rows() - 1, std::move(block));
    }
}

std::vector<Table::Row> makeRows(int dataRows, bool full)
{
    std::vector<Table::Row> rows(size_t(dataRows) + 2);
    rows[0][0] = Table::kCodeHeading;
    for (int c = 1; c < Table::kColumns; ++c)
        rows[0][size_t(c)] = QStringLiteral("Heading %1").arg(c);
    for (int r = 1; r <= dataRows; ++r) {
        Table::Row &row = rows[size_t(r)];
        row[0] = QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0'));
        for (int c = 1; c < Table::kColumns; ++c) {
            const QString words = QStringLiteral("Detail %1 of row %2, some words").arg(c).arg(r);
            row[size_t(c)] = full ? (words + QLatin1Char(' ')).repeated(10).left(255) : words;
        }
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int dataRows = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString path =
        argc > 3 && argv[3][0] ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("listing.pdf"));

    std::printf("Print every row to PDF, %d data rows, best of %d runs, platform %s\n", dataRows, runs,
                qPrintable(QGuiApplication::platformName()));
    for (const bool full : {false, true}) {
        PdfPlatform platform(path);
        MainWindow form(platform);
        form.show();
        form.table().replace(makeRows(dataRows, full));
        double best = 0;
        for (int run = 0; run < runs; ++run) {
            form.table().setCurrentCell(1, 0);
            QElapsedTimer clock;
            clock.start();
            form.findChild<QAction *>(QStringLiteral("actionPrint"))->trigger();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            best = run == 0 ? seconds : std::min(best, seconds);
        }
        std::printf("  %-24s %8.2f s  %8.0f rows/s  PDF %.1f MB\n",
                    full ? "every field full:" : "realistic rows:", best, dataRows / best,
                    double(QFileInfo(path).size()) / 1e6);
    }

    // The preview of every row: how soon its first page shows, how long it takes to count the pages, the
    // longest the window waits meanwhile, and the memory it takes.
    const int previewRows = argc > 4 ? std::max(1, atoi(argv[4])) : dataRows;
    for (const bool full : {false, true}) {
        PdfPlatform platform(path);
        MainWindow form(platform);
        form.show();
        fillTable(form.table(), previewRows, full);
        form.table().setCurrentCell(1, 0);
        QCoreApplication::processEvents();
        const double before = currentMB();
        resetPeak();
        QElapsedTimer clock;
        double firstPageMs = -1;
        double countedMs = -1;
        qint64 longestPauseMs = 0;
        int pages = 0;
        QElapsedTimer sinceTick;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            longestPauseMs = std::max(longestPauseMs, sinceTick.restart());
            auto *preview = qobject_cast<PrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            if (firstPageMs < 0 && !preview->pageImage().isNull())
                firstPageMs = double(clock.nsecsElapsed()) / 1e6;
            if (!preview->counting()) {
                countedMs = double(clock.nsecsElapsed()) / 1e6;
                pages = preview->pageCount();
                preview->showPage(pages);
                preview->reject();
            }
        });
        clock.start();
        sinceTick.start();
        poll.start();
        form.findChild<QAction *>(QStringLiteral("actionPrintPreview"))->trigger();
        poll.stop();
        std::printf("  preview, %d %-18s first page %.0f ms, %d pages counted in %.2f s, longest wait %lld ms, "
                    "memory +%.0f MB (peak +%.0f MB)\n",
                    previewRows, full ? "rows every field full:" : "realistic rows:", firstPageMs, pages,
                    countedMs / 1000, qint64(longestPauseMs), currentMB() - before, peakMB() - before);
    }
    return 0;
}
