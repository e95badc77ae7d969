// Edit, Find with F3 / Shift+F3, Table, Sort and File, Print Preview as the main window runs them.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestPdf.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/QtPlatform.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/dialogs/PrintPreviewDialog.h"
#include "ui/dialogs/SortDialog.h"
#include "ui/main/FindBar.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sixty rows R1..R60; "Leeds" in column 15 of rows 20 and 50 and in column 2 of row 35.
QString townCell(int r, int c)
{
    // Three cells hold "Leeds". Every other cell gets a distinct "d<row>x<col>" text that contains
    // neither "Leeds" nor "York".
    if ((c == 15 && (r == 20 || r == 50)) || (c == 2 && r == 35))
        return QStringLiteral("Leeds");
    return QStringLiteral("d%1x%2").arg(r).arg(c);
}

// Runs `act` on the next modal dialog of that class once it is active, without blocking the event loop
// that is about to show it.
template <typename Dialog, typename Act> void whenModal(QObject *context, Act act)
{
    // The timer is parented to `context`, so it goes away with `context` if the dialog never
    // appears. It checks every 10 ms.
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // It acts only once the modal widget is of the wanted class and is also the active window.
        if (!dialog || !dialog->isActiveWindow())
            return;
        poll->stop();
        // Stopping first and deleting later makes `act` run once. The timer cannot be deleted at
        // once because this runs inside its own timeout.
        poll->deleteLater();
        // `act` runs after the cleanup, so a `whenModal` started inside `act` begins its own fresh
        // timer.
        act(dialog);
    });
    poll->start();
}

void answerPrintDialog(ScriptedPlatform &platform, bool everyRow)
{
    platform.expectDialog("PrintDialog", [everyRow](QDialog &dialog) {
        auto &print = static_cast<PrintDialog &>(dialog);
        // Choice 1 prints every row, choice 0 only the selected row.
        print.printChoices()[everyRow ? 1 : 0]->click();
        print.okButton()->click();
    });
}

// Whether the grid shows the current cell whole.
bool currentCellInView(GridView &grid)
{
    const QRect cell = grid.visualRect(grid.currentIndex());
    // `visualRect` is in viewport coordinates. `contains` needs the whole rectangle inside, so a
    // cell cut off at an edge counts as out of view.
    return grid.currentIndex().isValid() && grid.viewport()->rect().contains(cell);
}

} // namespace

class TestFindSortWindow : public QObject
{
    Q_OBJECT

private slots:
    // No menu has two items with the same access key.
    void accessKeysDoNotClash()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        for (QMenu *menu : {window.fileMenu(), window.editMenu(), window.tableMenu(), window.helpMenu()}) {
            QStringList keys;
            for (QAction *item : menu->actions()) {
                // The access key is the character after the first '&'. Items without one are
                // skipped.
                const int amp = item->text().indexOf(QLatin1Char('&'));
                if (amp < 0)
                    continue;
                // Upper-casing makes "a" and "A" clash as the same key.
                const QString key = item->text().mid(amp + 1, 1).toUpper();
                // On failure the message names the menu and the item that repeats a key.
                QVERIFY2(!keys.contains(key), qPrintable(menu->title() + QLatin1Char(' ') + item->text()));
                keys << key;
            }
        }
    }

    // Ctrl+F, the text, then F3 / Shift+F3 from the cell given: the cell found, the note in the bar.
    void findsFromTheKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromCol");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("note");
        const QString none;
        // From row 1, column 0, the first match is row 20 at the far right column 15.
        QTest::newRow("next, far right") << "leeds" << 1 << 0 << true << 20 << 15 << none;
        // Row 35's column 2 comes before row 50's column 15, so the search runs row by row rather
        // than column by column.
        QTest::newRow("next, row order") << "Leeds" << 20 << 15 << true << 35 << 2 << none;
        QTest::newRow("previous") << "leeds" << 50 << 15 << false << 35 << 2 << none;
        // Past the last match at row 50 the search goes round to row 20.
        QTest::newRow("next wraps") << "leeds" << 50 << 15 << true << 20 << 15 << FindBar::kWrappedForward;
        QTest::newRow("previous wraps") << "leeds" << 20 << 15 << false << 50 << 15 << FindBar::kWrappedBackward;
        // With no match the current cell is expected to stay where it was, row 5, column 3.
        QTest::newRow("no match") << "York" << 5 << 3 << true << 5 << 3 << FindBar::kNoMatch;
    }

    void findsFromTheKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, fromRow);
        QFETCH(int, fromCol);
        QFETCH(bool, forward);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, note);
        ScriptedPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), TestTables::numbered(QStringLiteral("R"), 60), townCell);
        window.table().setCurrentCell(fromRow, fromCol);
        QVERIFY(TestWindows::showActive(window));
        auto &grid = *static_cast<GridView *>(window.grid());

        // Ctrl+F goes to whichever widget holds focus, as a user's key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.findBar()->isVisible());
        // Focus moves through the event loop, so the test waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), window.findBar()->textBox());
        QTest::keyClicks(window.findBar()->textBox(), text);
        // F3 goes to the focused text box. Shift turns it into a backward search.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, forward ? Qt::NoModifier : Qt::ShiftModifier);

        QCOMPARE(window.table().row(), row);
        QCOMPARE(window.table().col(), col);
        QCOMPARE(window.findBar()->noteLabel()->text(), note);
        // On no match the cell does not move, so selection and scrolling are not checked.
        if (note != FindBar::kNoMatch) {
            // Selected and in view, sideways too.
            QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 1);
            QVERIFY(currentCellInView(grid));
        }
        // The scripted platform must report no problems.
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }

    // The bar takes its height from the grid while it shows, under the grid, also after a resize; Esc gives
    // the grid its focus and its height back. F3 with the bar hidden finds again from the menu's action.
    void barSharesTheGridArea()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), TestTables::numbered(QStringLiteral("R"), 60), townCell);
        QVERIFY(TestWindows::showActive(window));
        // The grid's geometry alone is recorded before the bar takes its share.
        const QRect gridAlone = window.grid()->geometry();

        TestActions::trigger(window, "actionFind");
        FindBar *bar = window.findBar();
        QVERIFY(bar->isVisible());
        // The bar's height comes out of the grid's, so together they fill what the grid had.
        QCOMPARE(window.grid()->height() + bar->height(), gridAlone.height());
        // QRect::bottom() is top + height - 1, so bottom() + 1 is the first pixel row under the
        // grid.
        QCOMPARE(bar->geometry().top(), window.grid()->geometry().bottom() + 1);
        QCOMPARE(bar->width(), window.grid()->width());

        window.resize(window.width() + 60, window.height() + 90);
        // Layout after a resize happens in the event loop, so the test waits for it.
        QTRY_COMPARE(bar->geometry().top(), window.grid()->geometry().bottom() + 1);
        const int area = window.grid()->height() + bar->height();
        QVERIFY(area > gridAlone.height());

        QTest::keyClick(bar->textBox(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), window.grid());
        // Once the bar is hidden, the grid gets back the whole area measured after the resize.
        QCOMPARE(window.grid()->height(), area);

        bar->textBox()->setText(QStringLiteral("leeds"));
        TestActions::trigger(window, "actionFindNext");
        // Find Next from the menu uses the hidden bar's text and finds row 20.
        QCOMPARE(window.table().row(), 20);
        TestActions::trigger(window, "actionFindPrevious");
        // Backward from row 20 there is no earlier match, so it goes round to the last one at row
        // 50 and sets the backward-wrap note.
        QCOMPARE(window.table().row(), 50);
        QCOMPARE(bar->noteLabel()->text(), FindBar::kWrappedBackward);
        // Finding from the menu does not change how the area is split.
        QCOMPARE(window.grid()->height() + bar->height(), area);
    }

    // Sort by the code from the menu: one command, the current row on its record, the Table changed; Undo
    // gives back the order and the file's bytes.
    void sortsAsOneUndoableCommand()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("people.fdb"));
        // A heading record comes first, then four records whose codes differ in case and leading
        // zeros.
        QByteArray opened = TestFiles::record({"Code", "Name"});
        for (const char *code : {"P10", "p2", "P1", "P02"})
            opened += TestFiles::record({code, QByteArray("name ") + code});
        TestFiles::writeBytes(path, opened);
        ScriptedPlatform platform;
        MainWindow window(platform);
        platform.expectOpenFile(path);
        TestActions::trigger(window, "actionOpen");
        // Row 1 is the first record, P10, so the test can follow that record through each sort.
        window.table().setCurrentCell(1, 1); // P10

        for (bool ascending : {true, false}) {
            platform.expectDialog("SortDialog", [ascending](QDialog &dialog) {
                auto &sort = static_cast<SortDialog &>(dialog);
                // Item 1 of the first column box is "Name", which leaves "Code" at item 0, the
                // column the key sorts by.
                QCOMPARE(sort.firstColumnBox()->itemText(1), QStringLiteral("Name"));
                sort.setKeys({SortKey{0, ascending}});
                sort.buttons()->button(QDialogButtonBox::Ok)->click();
            });
            TestActions::trigger(window, "actionSort");
            const QStringList expected =
                ascending ? QStringList{"P1", "p2", "P02", "P10"} : QStringList{"P10", "p2", "P02", "P1"};
            QCOMPARE(TestTables::dataCodes(window.table()), expected);
            // The current row follows the P10 record: row 4 after the ascending sort, row 1 after
            // the descending one.
            QCOMPARE(window.table().cell(window.table().row(), 0), QStringLiteral("P10"));
            QVERIFY(window.isModified());
        }
        // Each sort is a single entry on the undo stack.
        QCOMPARE(window.document().undoStack().count(), 2);
        TestActions::trigger(window, "actionUndo");
        TestActions::trigger(window, "actionUndo");
        QCOMPARE(TestTables::dataCodes(window.table()), (QStringList{"P10", "p2", "P1", "P02"}));
        // Undo also returns the current row to P10's original place.
        QCOMPARE(window.table().row(), 1);
        // Undoing both sorts is expected to bring the window back to unmodified.
        QVERIFY(!window.isModified());
        TestActions::trigger(window, "actionSave");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // Saving after the undos writes back exactly the bytes that were opened.
        QCOMPARE(TestFiles::readBytes(path), opened);
    }

    // The preview lists what Print lists, for the selected row or every row, and moves the current cell
    // only when the user printed from it.
    void previewListsWhatPrintPrints_data()
    {
        QTest::addColumn<bool>("everyRow");
        QTest::addColumn<bool>("printed");
        QTest::newRow("selected row, looked at") << false << false;
        QTest::newRow("every row, printed") << true << true;
    }

    void previewListsWhatPrintPrints()
    {
        QFETCH(bool, everyRow);
        QFETCH(bool, printed);
        ScriptedPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), TestTables::numbered(QStringLiteral("R"), 7), townCell);
        window.table().setCurrentCell(3, 2);
        answerPrintDialog(platform, everyRow);
        platform.expectPrinter(true);
        TestActions::trigger(window, "actionPrint");
        // Print's operations are kept as the reference. They are cleared so the preview's
        // operations start from an empty list.
        const std::vector<ScriptedPlatform::PrintOp> printOps = platform.printOps();
        platform.clearPrinted();

        // Printing can move the current cell, so it is put back before the preview.
        window.table().setCurrentCell(3, 2);
        answerPrintDialog(platform, everyRow);
        platform.expectPreview(printed);
        if (printed)
            platform.expectPrinter(true);
        TestActions::trigger(window, "actionPrintPreview");
        // Page by page, the preview draws the lines Print printed; Print in it prints the same again.
        using Op = ScriptedPlatform::PrintOp;
        // Collects Line texts into pages, starting a new page at each `pageEnd` op and dropping
        // empty pages at the end. For example, Line a, NewPage, Line b, NewPage gives [[a], [b],
        // []], which becomes [[a], [b]].
        const auto pagesOf = [](const std::vector<Op> &ops, Op::Type pageEnd) {
            QList<QStringList> pages{{}};
            for (const Op &op : ops) {
                if (op.type == Op::Type::Line)
                    pages.last() << op.text;
                else if (op.type == pageEnd)
                    pages << QStringList();
            }
            while (!pages.isEmpty() && pages.last().isEmpty())
                pages.removeLast();
            return pages;
        };
        std::vector<Op> previewOps = platform.printOps();
        const QList<QStringList> printedPages = pagesOf(printOps, Op::Type::NewPage);
        // Each previewed page ends in its own EndDocument. The preview's ops stop at the
        // EndDocument that completes the printed page count, and any later ops come from Print in
        // the preview.
        const int previewOpCount = [&] {
            int pages = 0;
            for (size_t i = 0; i < previewOps.size(); ++i)
                if (previewOps[i].type == Op::Type::EndDocument && ++pages == printedPages.size())
                    return int(i) + 1;
            // With fewer page ends than printed pages, all ops are taken as the preview's.
            return int(previewOps.size());
        }();
        const std::vector<Op> afterPreview(previewOps.begin() + previewOpCount, previewOps.end());
        // `previewOpCount` never exceeds the size, so this only cuts off the ops that followed the
        // preview.
        previewOps.resize(size_t(previewOpCount), Op{Op::Type::EndDocument, QString(), 0});
        QCOMPARE(pagesOf(previewOps, Op::Type::EndDocument), printedPages);
        // Printing from the preview must repeat Print's ops exactly. Looking only must print
        // nothing.
        QVERIFY(afterPreview == (printed ? printOps : std::vector<Op>{}));
        // Printing is expected to leave the current cell on the last printed row at column 15: row
        // 7 for every row, row 3 for the selected one.
        QCOMPARE(window.table().row(), printed ? (everyRow ? 7 : 3) : 3);
        QCOMPARE(window.table().col(), printed ? 15 : 2);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }

    // The preview on the real desktop: its pages are those File, Print writes to a PDF, and printing from
    // it writes the same PDF.
    void realPreviewPagesArePrintPages()
    {
        // With no printer installed, the printer dialog can only print to a file.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("printers are installed here: the test would print on one of them");
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        quill::QtPlatform platform;
        MainWindow window(platform);
        TestTables::load(window.table(), TestTables::numbered(QStringLiteral("R"), 7), townCell);
        QVERIFY(TestWindows::showActive(window));

        // Every row through the Print dialog, then the printer dialog printing to `pdf`.
        const auto printTo = [&](const QString &pdf) {
            whenModal<PrintDialog>(&window, [this, pdf](PrintDialog *print) {
                // Print's OK opens the printer dialog, so the poll for it starts before OK is
                // clicked.
                whenModal<QPrintDialog>(this, [pdf](QPrintDialog *printer) {
                    printer->printer()->setOutputFormat(QPrinter::PdfFormat);
                    printer->printer()->setOutputFileName(pdf);
                    // The file name field is filled too, when the dialog has one.
                    if (auto *fileName = printer->findChild<QLineEdit *>(QStringLiteral("filename")))
                        fileName->setText(pdf);
                    printer->accept();
                });
                print->printChoices()[1]->click();
                print->okButton()->click();
            });
        };
        const QString printed = home.filePath(QStringLiteral("printed.pdf"));
        const QString previewed = home.filePath(QStringLiteral("previewed.pdf"));
        window.table().setCurrentCell(1, 1);
        printTo(printed);
        // The Print action runs its modal dialogs, which the polls answer.
        TestActions::trigger(window, "actionPrint");

        int previewPages = -1;
        window.table().setCurrentCell(1, 1);
        printTo(previewed);
        whenModal<PrintPreviewDialog>(&window, [&previewPages](PrintPreviewDialog *preview) {
            // The page count is read only once the preview has finished counting.
            QTRY_VERIFY(!preview->counting());
            previewPages = preview->pageCount();
            preview->printButton()->click();
        });
        QTimer rescue; // a dialog left open fails the test rather than hangs it
        rescue.setInterval(10000);
        connect(&rescue, &QTimer::timeout, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        rescue.start();
        TestActions::trigger(window, "actionPrintPreview");
        rescue.stop();

        // Seven rows printed are expected to fill three pages in the PDF from Print, in the
        // preview, and in the PDF printed from the preview.
        QCOMPARE(TestPdf::pageCount(printed), 3);
        QCOMPARE(previewPages, 3);
        QCOMPARE(TestPdf::pageCount(previewed), 3);
        // The text is compared only when a PDF text extractor is available.
        if (TestPdf::haveTextExtractor())
            QCOMPARE(TestPdf::text(previewed), TestPdf::text(printed));
        QCOMPARE(window.table().row(), 7); // printed from the preview, as Print leaves it
    }
};

QUILL_TEST_MAIN(TestFindSortWindow)
#include "tst_findsort_window.moc"
