// File, Print on the real desktop: the Print dialog, then Qt's printer dialog with "Print to File (PDF)",
// driven by keys as a user would, and the PDF it writes read back.
#include "support/TestActions.h"
#include "support/TestPdf.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/QtPlatform.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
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
        MainWindow form(platform);
        TestTables::fillByTyping(form.table(), 4, pdfCell);
        form.table().setCurrentCell(2, 3);
        QVERIFY(TestWindows::showActive(form));

        bool sawPrint = false;
        bool sawPrinter = false;
        whenModal<PrintDialog>(&form, [&](PrintDialog *print) {
            sawPrint = true;
            whenModal<QPrintDialog>(&form, [&](QPrintDialog *printer) {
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
        TestActions::trigger(form, "actionPrint");
        rescue.stop();

        QVERIFY(sawPrint);
        QVERIFY(sawPrinter);
        QVERIFY(!platform.isBusy());
        QCOMPARE(QFileInfo::exists(pdf), printerChosen);
        if (printerChosen) {
            QCOMPARE(TestPdf::pageCount(pdf), 2);
            QCOMPARE(form.table().row(), 4);
            QCOMPARE(form.table().col(), 15);
        } else {
            QCOMPARE(form.table().row(), 2);
            QCOMPARE(form.table().col(), 3);
        }
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestPrintReal)
#include "tst_print_real.moc"
