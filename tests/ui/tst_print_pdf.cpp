// The real printing layer: File, Print into a PDF file through QPrinter and QPainter, read back.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestMain.h"
#include "support/TestPdf.h"
#include "support/TestTables.h"
#include "ui/QtPrintJob.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The scripted user, with the printer's operations going to a real print job on a PDF printer (as if
// "Print to File (PDF)" had been chosen in the printer dialog) that writes `path`. The operations are
// recorded as well.
class PdfPlatform : public ScriptedPlatform
{
public:
    explicit PdfPlatform(const QString &path) : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(path);
    }
    QPrinter &printer() { return m_printer; }

    bool choosePrinter() override
    {
        const bool chosen = ScriptedPlatform::choosePrinter();
        if (chosen)
            m_job = std::make_unique<quill::QtPrintJob>(m_printer);
        return chosen;
    }
    bool setFontSize(int points) override
    {
        ScriptedPlatform::setFontSize(points);
        return m_job && m_job->setFontSize(points);
    }
    bool printLine(const QString &text) override
    {
        ScriptedPlatform::printLine(text);
        return m_job && m_job->printLine(text);
    }
    bool newPage() override
    {
        ScriptedPlatform::newPage();
        return m_job && m_job->newPage();
    }
    qreal printPageWidth() override { return m_job ? m_job->pageWidth() : 0; }
    qreal printTextWidth(const QString &text) override { return m_job ? m_job->textWidth(text) : 0; }
    bool endDocument() override
    {
        ScriptedPlatform::endDocument();
        const bool ended = m_job && m_job->endDocument();
        m_job.reset();
        return ended;
    }

private:
    QPrinter m_printer;
    std::unique_ptr<quill::QtPrintJob> m_job;
};

// Headings "Code", "Heading1".., codes "CODE1".., details "Value<row>x<column>".
QString pdfCell(int r, int c)
{
    if (r == 0)
        return c == 0 ? QStringLiteral("Code") : QStringLiteral("Heading%1").arg(c);
    return c == 0 ? QStringLiteral("CODE%1").arg(r) : QStringLiteral("Value%1x%2").arg(r).arg(c);
}

void fill(Table &table, int dataRows)
{
    TestTables::fillByTyping(table, dataRows, pdfCell);
    table.setCurrentCell(1, 0);
}

void answerPrint(ScriptedPlatform &platform, bool all)
{
    platform.expectDialog("PrintDialog", [all](QDialog &dialog) {
        auto &print = static_cast<PrintDialog &>(dialog);
        if (all)
            print.printChoices()[1]->click();
        print.okButton()->click();
    });
    platform.expectPrinter(true);
}

// "Code" followed by the record's code, with any spacing between them.
bool hasRecord(const QString &text, int r)
{
    return text.contains(QRegularExpression(QStringLiteral("Code\\s+CODE%1\\b").arg(r)));
}

} // namespace

class TestPrintPdf : public QObject
{
    Q_OBJECT

private slots:
    // Three records to a page; a page break right after the last record leaves no empty sheet.
    void printsEveryRowIntoAPdf_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");

        QTest::newRow("3 records: one page") << 3 << 1;
        QTest::newRow("4 records: two pages") << 4 << 2;
        QTest::newRow("7 records: three pages") << 7 << 3;
    }

    void printsEveryRowIntoAPdf()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        PdfPlatform platform(path);
        MainWindow window(platform);
        fill(window.table(), records);
        answerPrint(platform, true);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(TestPdf::pageCount(path), pages);

        if (!TestPdf::haveTextExtractor())
            QSKIP("pdftotext (poppler-utils) is not installed: the page texts cannot be read back");
        for (int page = 1; page <= pages; ++page) {
            const QString text = TestPdf::text(path, page);
            for (int r = 1; r <= records; ++r)
                QCOMPARE(hasRecord(text, r), (r - 1) / 3 + 1 == page);
        }
        const QString all = TestPdf::text(path);
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("Heading15\\s+Value%1x15").arg(records))));
        QVERIFY(!all.contains(QRegularExpression(QStringLiteral("Code\\s+Code"))));
    }

    // Faces whose line spacing is wide at 12 points (Segoe UI on Windows, Nimbus Sans here) would put
    // only two records on a Letter page; the listing still puts three on each page, on Letter and A4.
    void threeRecordsToAPageWhateverTheFace_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("Letter") << QStringLiteral("Letter");
        QTest::newRow("A4") << QStringLiteral("A4");
    }

    void threeRecordsToAPageWhateverTheFace()
    {
        QFETCH(QString, paper);
        // The widest-spaced face installed, measured at the printer's 12 points.
        QString widest;
        qreal widestRatio = 0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QStringList families = QFontDatabase::families();
#else
        const QStringList families = QFontDatabase().families();
#endif
        for (const QString &family : families) {
            QFont font(family);
            font.setPointSize(12);
            const QFontMetricsF metrics(font);
            const qreal ratio = metrics.lineSpacing() / QFontInfo(font).pixelSize();
            if (QFontInfo(font).family() == family && ratio > widestRatio) {
                widestRatio = ratio;
                widest = family;
            }
        }
        if (widestRatio < 1.25)
            QSKIP("no widely spaced face is installed");
        const QFont saved = QApplication::font();
        QApplication::setFont(QFont(widest));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("wide.pdf"));
        PdfPlatform platform(path);
        platform.printer().setPageSize(paper == QLatin1String("A4") ? QPageSize(QPageSize::A4)
                                                                    : QPageSize(QPageSize::Letter));
        MainWindow window(platform);
        fill(window.table(), 6);
        answerPrint(platform, true);

        TestActions::trigger(window, "actionPrint");
        QApplication::setFont(saved);

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(TestPdf::pageCount(path), 2);
    }

    // On paper too small for one record of 17 lines, the record runs on over as many pages as it needs.
    void continuesOnANewPageWhenThePaperIsSmall()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("small.pdf"));
        PdfPlatform platform(path);
        platform.printer().setPageSize(QPageSize(QSizeF(80, 60), QPageSize::Millimeter, QStringLiteral("small")));
        MainWindow window(platform);
        fill(window.table(), 2);
        window.table().setCurrentCell(2, 0);
        answerPrint(platform, false);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(TestPdf::pageCount(path) >= 2);
        if (!TestPdf::haveTextExtractor())
            QSKIP("pdftotext (poppler-utils) is not installed: the page texts cannot be read back");
        const QString text = TestPdf::text(path);
        QVERIFY(hasRecord(text, 2));
        for (int c = 1; c < Table::kColumns; ++c)
            QVERIFY2(text.contains(QStringLiteral("Value2x%1").arg(c)), qPrintable(QString::number(c)));
        QVERIFY(!hasRecord(text, 1));
    }

    // A long note, and a long heading that pushes its value along, are printed whole on the page.
    void longValuesStayOnThePage()
    {
        if (!TestPdf::haveTextExtractor())
            QSKIP("pdftotext (poppler-utils) is not installed: the page texts cannot be read back");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        PdfPlatform platform(path);
        MainWindow window(platform);
        fill(window.table(), 1);
        const QString note = QStringLiteral("The first sentence of a note that goes on. A second one follows it "
                                            "here, with more words. Then a third, rather longer than the others "
                                            "and longer still. And a fourth, the last of them all.");
        const QString longHeading = QStringLiteral("Heading word ").repeated(20).left(255);
        window.table().setCurrentCell(1, 4);
        window.table().setText(note);
        window.table().setCurrentCell(0, 5);
        window.table().setText(longHeading);
        window.table().setCurrentCell(1, 0);
        answerPrint(platform, false);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        const QString text = TestPdf::text(path).simplified();
        QVERIFY2(text.contains(note), qPrintable(text));
        QVERIFY2(text.contains(longHeading.simplified() + QStringLiteral(" Value1x5")), qPrintable(text));
    }

    // A printer that cannot start (here, a PDF in a folder that does not exist): every step is still
    // tried, nothing is left behind, and the user hears that the printout failed.
    void reportsAPrinterThatCannotStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("missing/folder/listing.pdf"));
        PdfPlatform platform(path);
        MainWindow window(platform);
        fill(window.table(), 4);
        answerPrint(platform, true);
        platform.expectMessage(
            QStringLiteral("The printer reported an error. The printout may be incomplete or missing."),
            QStringLiteral(" Quillmarsh Infromation Technology Printing."), quill::MessageIcon::Warning);
        // The printer is asked to start once, not again for every line.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(platform.printedLines().size(), 4 * 17);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!platform.isBusy());
        QCOMPARE(window.table().row(), 4);
    }

    // The job on its own: a job with nothing printed ends without a file; the page count follows the
    // lines actually printed.
    void jobBeginsWithTheFirstLine()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("job.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        {
            quill::QtPrintJob job(printer);
            QVERIFY(job.setFontSize(12));
            QVERIFY(job.endDocument());
            QVERIFY(!QFileInfo::exists(path));
        }
        quill::QtPrintJob job(printer);
        QVERIFY(job.setFontSize(12));
        QVERIFY(job.printLine(QStringLiteral("first page")));
        QVERIFY(job.newPage());
        QCOMPARE(job.pages(), 1);
        QVERIFY(job.printLine(QString()));
        QVERIFY(job.printLine(QStringLiteral("second page")));
        QCOMPARE(job.pages(), 2);
        QVERIFY(job.endDocument());
        QCOMPARE(TestPdf::pageCount(path), 2);
    }
};

QUILL_TEST_MAIN(TestPrintPdf)
#include "tst_print_pdf.moc"
