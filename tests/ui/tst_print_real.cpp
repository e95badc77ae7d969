// File, Print on the real desktop: the Print dialog, then Qt's printer dialog with "Print to File (PDF)",
// driven by keys as a user would, and the PDF it writes read back.
#include "support/TestActions.h"
#include "support/TestMain.h"
#include "support/TestPdf.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/QtPlatform.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/dialogs/PrintPreviewDialog.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Headings "Code", "Heading1".., codes "CODE1".., details "Value<row>x<column>".
QString pdfCell(int r, int c)
{
    if (r == 0)
        return c == 0 ? QStringLiteral("Code") : QStringLiteral("Heading%1").arg(c);
    return c == 0 ? QStringLiteral("CODE%1").arg(r) : QStringLiteral("Value%1x%2").arg(r).arg(c);
}

// Runs `act` on the next modal dialog of the given class once it is active and has the focus, without
// blocking the event loop that is about to show it.
template <typename Dialog, typename Act> void whenModal(QObject *context, Act act)
{
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow() || !QApplication::focusWidget())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

} // namespace

class TestPrintReal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt's printer dialog offers the print file in the home folder (or the current folder below it):
        // both point into a folder of our own, and no real printer may take part.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QVERIFY(QDir::setCurrent(m_home.path()));
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("printers are installed here: the test would print on one of them");
    }

    // "Print &All" (Alt+A, Alt+O), then Enter in the printer dialog: four records, two pages, and the
    // current cell on the last data row. Esc in the printer dialog prints nothing.
    void printsThroughTheRealDialogs_data()
    {
        QTest::addColumn<bool>("printerChosen");
        QTest::newRow("printer dialog accepted") << true;
        QTest::newRow("printer dialog cancelled") << false;
    }

    void printsThroughTheRealDialogs()
    {
        QFETCH(bool, printerChosen);
        const QString pdf = QDir(m_home.path()).filePath(QStringLiteral("print.pdf"));
        QFile::remove(pdf);
        quill::QtPlatform platform;
        MainWindow window(platform);
        TestTables::fillByTyping(window.table(), 4, pdfCell);
        window.table().setCurrentCell(2, 3);
        QVERIFY(TestWindows::showActive(window));

        bool sawPrint = false;
        bool sawPrinter = false;
        whenModal<PrintDialog>(&window, [&](PrintDialog *print) {
            sawPrint = true;
            whenModal<QPrintDialog>(&window, [&](QPrintDialog *printer) {
                sawPrinter = true;
                // Outside X11 the dialog offers only the folder for the print file: the user types a name.
                if (auto *fileName = printer->findChild<QLineEdit *>(QStringLiteral("filename")))
                    if (QFileInfo(fileName->text()).isDir())
                        fileName->setText(pdf);
                QTest::keyClick(QApplication::focusWidget(), printerChosen ? Qt::Key_Return : Qt::Key_Escape);
                if (printer->isVisible())
                    printer->reject();
            });
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::ALT | Qt::Key_A));
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::ALT | Qt::Key_O));
            // An access key clicks its button after a short animation.
            if (!QTest::qWaitFor([print] { return !print->isVisible(); }))
                print->reject();
        });
        // Whatever else might open (a message from the printer dialog, say) is closed after a while, so
        // that the test fails rather than waits for ever.
        QTimer rescue;
        rescue.setInterval(10000);
        connect(&rescue, &QTimer::timeout, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        rescue.start();
        TestActions::trigger(window, "actionPrint");
        rescue.stop();

        QVERIFY(sawPrint);
        QVERIFY(sawPrinter);
        QVERIFY(!platform.isBusy());
        QCOMPARE(QFileInfo::exists(pdf), printerChosen);
        if (printerChosen) {
            QCOMPARE(TestPdf::pageCount(pdf), 2);
            QCOMPARE(window.table().row(), 4);
            QCOMPARE(window.table().col(), 15);
        } else {
            QCOMPARE(window.table().row(), 2);
            QCOMPARE(window.table().col(), 3);
        }
    }

    // The preview of every row of a large Table shows its first page at once and counts the rest while the
    // window keeps running; Close stops it, printing nothing and leaving the current cell.
    void previewOfALargeTableKeepsTheWindowRunning()
    {
        constexpr int kRows = 60000;
        quill::QtPlatform platform;
        MainWindow window(platform);
        std::vector<Table::Row> rows(kRows + 2);
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c < Table::kColumns; ++c)
                rows[size_t(r)][size_t(c)] = pdfCell(r, c);
        window.table().replace(std::move(rows));
        window.table().setCurrentCell(5, 2);
        QVERIFY(TestWindows::showActive(window));

        whenModal<PrintDialog>(&window, [](PrintDialog *print) {
            print->printChoices()[1]->click();
            print->okButton()->click();
        });
        QElapsedTimer clock;
        qint64 firstPageMs = -1;
        qint64 longestPauseMs = 0;
        int countedPages = 0;
        QString lastPageText;
        whenModal<PrintPreviewDialog>(&window, [&](PrintPreviewDialog *preview) {
            firstPageMs = clock.elapsed();
            QVERIFY(!preview->pageImage().isNull());
            // The event loop turns at least every slice of counting.
            QElapsedTimer sinceLast;
            sinceLast.start();
            QTimer tick;
            tick.setInterval(5);
            connect(&tick, &QTimer::timeout, preview,
                    [&] { longestPauseMs = std::max(longestPauseMs, sinceLast.restart()); });
            tick.start();
            const bool counted = QTest::qWaitFor([preview] { return !preview->counting(); }, 60000);
            QVERIFY(counted);
            tick.stop();
            countedPages = preview->pageCount();
            preview->showPage(countedPages);
            lastPageText = preview->findChild<QLabel *>(QStringLiteral("pageCount"))->text();
            preview->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        });
        clock.start();
        TestActions::trigger(window, "actionPrintPreview");

        QVERIFY(firstPageMs >= 0);
        QVERIFY2(firstPageMs < 2000, qPrintable(QString::number(firstPageMs)));
        QVERIFY2(longestPauseMs < 100, qPrintable(QString::number(longestPauseMs)));
        QCOMPARE(countedPages, kRows / 3);
        QCOMPARE(lastPageText, QStringLiteral("of 20,000"));
        QCOMPARE(window.table().row(), 5);
        QCOMPARE(window.table().col(), 2);
    }

private:
    QTemporaryDir m_home;
};

QUILL_TEST_MAIN(TestPrintReal)
#include "tst_print_real.moc"
