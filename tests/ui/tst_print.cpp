// File, Print: the selection check, the Print dialog's choice, the printer choice and the listing as the
// printer receives it, recorded line by line.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/dialogs/PrintDialog.h"
#include "ui/main/FindBar.h"
#include "ui/main/GridView.h"
#include "ui/main/MainWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Op = ScriptedPlatform::PrintOp;

namespace {

const QString kRefusalText = QStringLiteral("Select information from the Table to Print.");
const QString kTitle = QStringLiteral(" Quillmarsh Infromation Technology Printing.");
const QString kPrinterFailedText =
    QStringLiteral("The printer reported an error. The printout may be incomplete or missing.");
const QString kTen = QStringLiteral("          ");
const QString kThree = QStringLiteral("   ");

QString heading(int c)
{
    return c == 0 ? QStringLiteral("Code") : QStringLiteral("Label %1").arg(c + 1);
}

QString value(int r, int c)
{
    return c == 0 ? QStringLiteral("C%1").arg(r) : QStringLiteral("r%1c%2").arg(r).arg(c);
}

// A Table of `dataRows` data rows with every heading and cell filled, the given cell current.
void fill(Table &table, int dataRows, int row = 1, int col = 0)
{
    TestTables::fillByTyping(table, dataRows, [](int r, int c) { return r == 0 ? heading(c) : value(r, c); });
    table.setCurrentCell(row, col);
}

// The 16 column lines of data row r as filled above.
QStringList columnLines(int r)
{
    QStringList lines;
    for (int c = 0; c < Table::kColumns; ++c)
        lines << kTen + heading(c) + kThree + value(r, c);
    return lines;
}

enum class Choice { Selection, All };

// The user presses OK in the Print dialog, after choosing "Print &All" when asked to.
void answerPrintDialog(ScriptedPlatform &platform, Choice choice, bool *openedOnSelection = nullptr)
{
    platform.expectDialog("PrintDialog", [choice, openedOnSelection](QDialog &dialog) {
        auto &print = static_cast<PrintDialog &>(dialog);
        if (openedOnSelection)
            *openedOnSelection = print.printChoices()[0]->isChecked() && !print.printChoices()[1]->isChecked();
        if (choice == Choice::All)
            print.printChoices()[1]->click();
        print.okButton()->click();
    });
}

void choose(ScriptedPlatform &platform, Choice choice)
{
    answerPrintDialog(platform, choice);
    platform.expectPrinter(true);
}

// The lines printed, page by page: a page ends at each `pageEnd` (a new page when printing, the end of the
// document when the preview draws its pages one at a time).
QList<QStringList> pagesOf(const ScriptedPlatform &platform, Op::Type pageEnd)
{
    QList<QStringList> list{{}};
    for (const Op &op : platform.printOps()) {
        if (op.type == Op::Type::Line)
            list.last() << op.text;
        else if (op.type == pageEnd)
            list << QStringList();
    }
    while (list.size() > 1 && list.last().isEmpty())
        list.removeLast();
    return list;
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void printsTheSelectedRow()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 3, 2, 4);
        choose(platform, Choice::Selection);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        std::vector<Op> expected{{Op::Type::FontSize, {}, 12}, {Op::Type::Line, QStringLiteral(" "), 0}};
        for (const QString &line : columnLines(2))
            expected.push_back({Op::Type::Line, line, 0});
        expected.push_back({Op::Type::EndDocument, {}, 0});
        QCOMPARE(platform.printOps(), expected);
    }

    // The selection is the rows picked in the grid (Shift+Down from row 2), in Table order, or else the
    // current row; every row is every row the find bar's filter shows. Rows 2, 4 and 5 hold "keep" in
    // column 1; print and preview list the same records on the same pages.
    void printsThePickedRows_data()
    {
        QTest::addColumn<int>("shiftDowns");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("everyRow");
        QTest::addColumn<QList<int>>("rows");

        QTest::newRow("no pick: the current row") << 0 << false << false << QList<int>{2};
        QTest::newRow("three picked rows") << 2 << false << false << QList<int>{2, 3, 4};
        QTest::newRow("four picked rows: the fourth on page two") << 3 << false << false << QList<int>{2, 3, 4, 5};
        QTest::newRow("picked rows, filtered") << 1 << true << false << QList<int>{2, 4};
        QTest::newRow("every row, picked rows ignored") << 2 << false << true << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("every row, filtered") << 0 << true << true << QList<int>{2, 4, 5};
    }

    void printsThePickedRows()
    {
        QFETCH(int, shiftDowns);
        QFETCH(bool, filtered);
        QFETCH(bool, everyRow);
        QFETCH(QList<int>, rows);
        ScriptedPlatform platform;
        MainWindow window(platform);
        Table &table = window.table();
        fill(table, 5);
        for (int r : {2, 4, 5}) {
            table.setCurrentCell(r, 1);
            table.setText(QStringLiteral("keep"));
        }
        if (filtered) {
            TestActions::trigger(window, "actionFind");
            window.findBar()->filterBox()->click();
            QTest::keyClicks(window.findBar()->textBox(), QStringLiteral("keep"));
        }
        table.setCurrentCell(2, 3);
        static_cast<GridView *>(window.grid())->showCurrentCell();
        for (int i = 0; i < shiftDowns; ++i)
            QTest::keyClick(window.grid(), Qt::Key_Down, Qt::ShiftModifier);
        const auto pages = [&platform](Op::Type pageEnd) { return pagesOf(platform, pageEnd); };
        const Choice choice = everyRow ? Choice::All : Choice::Selection;
        answerPrintDialog(platform, choice);
        platform.expectPreview(false);
        TestActions::trigger(window, "actionPrintPreview");
        const QList<QStringList> previewed = pages(Op::Type::EndDocument);
        platform.clearPrinted();
        choose(platform, choice);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QList<QStringList> expected{{}};
        for (int r : rows) {
            if (expected.last().size() == 3 * 17)
                expected << QStringList();
            expected.last() << (everyRow ? QString() : QStringLiteral(" "));
            for (int c = 0; c < Table::kColumns; ++c)
                expected.last() << kTen + table.cell(0, c) + kThree + table.cell(r, c);
        }
        QCOMPARE(pages(Op::Type::NewPage), expected);
        QCOMPARE(previewed, expected);
        QCOMPARE(table.row(), rows.last());
    }

    // Every data row, three records to a page: the page breaks come after every third record.
    void printsEveryRow_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<QList<int>>("breaksAfterLines");

        QTest::newRow("one row") << 1 << QList<int>{};
        QTest::newRow("three rows: one page") << 3 << QList<int>{51};
        QTest::newRow("four rows: the fourth on page two") << 4 << QList<int>{51};
        QTest::newRow("seven rows: the seventh alone on page three") << 7 << QList<int>{51, 102};
    }

    void printsEveryRow()
    {
        QFETCH(int, dataRows);
        QFETCH(QList<int>, breaksAfterLines);
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), dataRows, 1, 0);
        choose(platform, Choice::All);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QStringList expectedLines;
        for (int r = 1; r <= dataRows; ++r)
            expectedLines << QString() << columnLines(r);
        QCOMPARE(platform.printedLines(), expectedLines);

        QList<int> breaks;
        int lines = 0;
        int fontSizes = 0;
        for (const Op &op : platform.printOps()) {
            if (op.type == Op::Type::Line)
                ++lines;
            else if (op.type == Op::Type::NewPage)
                breaks << lines;
            else if (op.type == Op::Type::FontSize) {
                QCOMPARE(op.points, 12);
                // The size is set at the start of each record.
                QCOMPARE(lines % 17, 0);
                ++fontSizes;
            }
        }
        QCOMPARE(breaks, breaksAfterLines);
        QCOMPARE(fontSizes, dataRows);
        QCOMPARE(platform.printOps().back().type, Op::Type::EndDocument);
        QVERIFY(!platform.isBusy());
        QVERIFY(platform.busySetCount() > 0);
    }

    // A line wider than the page goes on over the next lines instead of running off the paper: indented
    // under its value, or under its heading when the heading alone fills half the page; nothing is lost.
    void wrapsALineWiderThanThePage_data()
    {
        QTest::addColumn<QString>("headingText");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<int>("lead");

        const QString note = QStringLiteral("The first sentence of a note. A second one follows it here. "
                                            "Then a third, rather longer than the others. And a fourth.");
        QTest::newRow("a note of four sentences") << heading(3) << note << 20;
        QTest::newRow("a word longer than the page") << heading(3) << QString(130, QLatin1Char('x')) << 20;
        QTest::newRow("a heading of 255 characters")
            << QStringLiteral("Heading word ").repeated(20).left(255) << QStringLiteral("the value") << 10;
    }

    void wrapsALineWiderThanThePage()
    {
        QFETCH(QString, headingText);
        QFETCH(QString, valueText);
        QFETCH(int, lead);
        ScriptedPlatform platform;
        platform.setPrintPageWidth(60);
        MainWindow window(platform);
        fill(window.table(), 1);
        window.table().setCurrentCell(0, 3);
        window.table().setText(headingText);
        window.table().setCurrentCell(1, 3);
        window.table().setText(valueText);
        choose(platform, Choice::Selection);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        const QStringList lines = platform.printedLines();
        QCOMPARE(lines.mid(0, 4), QStringList({QStringLiteral(" ")}) + columnLines(1).mid(0, 3));
        QCOMPARE(lines.mid(lines.size() - 12), columnLines(1).mid(4));
        const QStringList wrapped = lines.mid(4, lines.size() - 16);
        QVERIFY(wrapped.size() > 1);
        QString joined = wrapped.first();
        for (const QString &line : wrapped) {
            QVERIFY2(line.size() <= 60, qPrintable(line));
            if (&line != &wrapped.first()) {
                QCOMPARE(line.left(lead), QString(lead, QLatin1Char(' ')));
                joined += line.mid(lead);
            }
        }
        QCOMPARE(joined, kTen + headingText + kThree + valueText);
    }

    // When a wrapped record no longer fits in what is left of the page, it starts the next page.
    void aRecordThatNoLongerFitsStartsTheNextPage()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 4);
        window.table().setCurrentCell(2, 9);
        window.table().setText(QString(250, QLatin1Char('y')));
        window.table().setCurrentCell(1, 0);
        choose(platform, Choice::All);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        const int secondRecord = int(platform.printedLines().size()) - 3 * 17;
        QVERIFY(secondRecord > 17);
        QList<int> breaks;
        int lines = 0;
        for (const Op &op : platform.printOps()) {
            if (op.type == Op::Type::Line)
                ++lines;
            else if (op.type == Op::Type::NewPage)
                breaks << lines;
        }
        QCOMPARE(breaks, QList<int>{17 + secondRecord});
    }

    // The preview draws each page on its own, and its pages are those Print prints, wrapped records and
    // records longer than a page included.
    void previewPagesArePrintPages_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("longValues"); // in row 2, columns 1 to this
        QTest::addColumn<bool>("everyRow");

        QTest::newRow("seven rows") << 7 << 0 << true;
        QTest::newRow("a wrapped record") << 5 << 1 << true;
        QTest::newRow("a record over several pages") << 4 << 15 << true;
        QTest::newRow("the selected record over several pages") << 4 << 15 << false;
    }

    void previewPagesArePrintPages()
    {
        QFETCH(int, dataRows);
        QFETCH(int, longValues);
        QFETCH(bool, everyRow);
        ScriptedPlatform platform;
        platform.setPrintPageWidth(40);
        MainWindow window(platform);
        fill(window.table(), dataRows);
        for (int c = 1; c <= longValues; ++c) {
            window.table().setCurrentCell(2, c);
            window.table().setText(QStringLiteral("word%1 ").arg(c).repeated(40));
        }
        const auto pages = [&platform](Op::Type pageEnd) { return pagesOf(platform, pageEnd); };
        window.table().setCurrentCell(2, 0);
        choose(platform, everyRow ? Choice::All : Choice::Selection);
        TestActions::trigger(window, "actionPrint");
        const QList<QStringList> printed = pages(Op::Type::NewPage);
        platform.clearPrinted();

        window.table().setCurrentCell(2, 0);
        answerPrintDialog(platform, everyRow ? Choice::All : Choice::Selection);
        platform.expectPreview(false);
        TestActions::trigger(window, "actionPrintPreview");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(pages(Op::Type::EndDocument), printed);
        QVERIFY(printed.size() >= (longValues == 15 ? 4 : 1));
    }

    void printsEmptyHeadingsAndCellsWithTheirSpaces()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        Table &table = window.table();
        fill(table, 1);
        table.setCurrentCell(0, 3);
        table.setText(QString());
        table.setCurrentCell(1, 5);
        table.setText(QString());
        table.setCurrentCell(1, 0);
        choose(platform, Choice::Selection);

        TestActions::trigger(window, "actionPrint");

        const QStringList lines = platform.printedLines();
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines.at(1 + 3), kTen + kThree + value(1, 3));
        QCOMPARE(lines.at(1 + 5), kTen + heading(5) + kThree);
    }

    // After printing, the current cell is in column 15: on the row selected (selection) or on the last
    // data row (every row), whichever row was selected.
    void leavesTheCurrentCell_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("endRow");

        QTest::newRow("selection, first row") << false << 1 << 0 << 1;
        QTest::newRow("selection, middle row, column 7") << false << 2 << 7 << 2;
        QTest::newRow("all, from the first row") << true << 1 << 0 << 4;
        QTest::newRow("all, from the last row") << true << 4 << 3 << 4;
    }

    void leavesTheCurrentCell()
    {
        QFETCH(bool, all);
        QFETCH(int, startRow);
        QFETCH(int, startCol);
        QFETCH(int, endRow);
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 4, startRow, startCol);
        choose(platform, all ? Choice::All : Choice::Selection);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.table().row(), endRow);
        QCOMPARE(window.table().col(), 15);
        // Printing changes no data.
        QCOMPARE(window.table().rows(), 6);
        QCOMPARE(window.table().cell(endRow, 15), value(endRow, 15));
        QVERIFY(!window.isModified());
    }

    // Nothing to print where the current cell is: the message, no dialog, nothing printed.
    void refusesWithoutASelectedValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cellText");

        QTest::newRow("heading row") << 0 << 0 << QString();
        QTest::newRow("heading row, a named column") << 0 << 4 << QString();
        QTest::newRow("trailing blank row") << 3 << 0 << QString();
        QTest::newRow("empty cell of a data row") << 1 << 6 << QStringLiteral("");
        QTest::newRow("cell of spaces") << 2 << 6 << QStringLiteral("   ");
    }

    void refusesWithoutASelectedValue()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, cellText);
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 2);
        if (row > 0) {
            window.table().setCurrentCell(row, col);
            if (row < window.table().trailingRow())
                window.table().setText(cellText);
        }
        window.table().setCurrentCell(row, col);
        platform.expectMessage(kRefusalText, kTitle, quill::MessageIcon::None);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(platform.printOps().empty());
        QCOMPARE(window.table().row(), row);
        QCOMPARE(window.table().col(), col);
        QVERIFY(!platform.isBusy());
    }

    // A tab is content, not blank: the selection check removes spaces only.
    void aTabIsSomethingToPrint()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 1);
        window.table().setCurrentCell(1, 2);
        window.table().setText(QStringLiteral(" \t "));
        choose(platform, Choice::Selection);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(platform.printedLines().at(3), kTen + heading(2) + kThree + QStringLiteral(" \t "));
    }

    // Whichever way the user backs out, nothing is printed and the current cell stays where it was.
    void cancelPrintsNothing_data()
    {
        QTest::addColumn<QString>("how");

        QTest::newRow("Cancel in the Print dialog") << QStringLiteral("cancel");
        QTest::newRow("Print dialog closed from its title bar") << QStringLiteral("close");
        QTest::newRow("printer dialog cancelled") << QStringLiteral("printer");
    }

    void cancelPrintsNothing()
    {
        QFETCH(QString, how);
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 3, 2, 5);

        if (how == QLatin1String("printer")) {
            answerPrintDialog(platform, Choice::All);
            platform.expectPrinter(false);
        } else {
            platform.expectDialog("PrintDialog", [how](QDialog &dialog) {
                auto &print = static_cast<PrintDialog &>(dialog);
                print.printChoices()[0]->click();
                if (how == QLatin1String("cancel")) {
                    print.cancelButton()->click();
                } else {
                    print.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&print));
                    print.close();
                }
            });
        }

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(platform.printOps().empty());
        QCOMPARE(window.table().row(), 2);
        QCOMPARE(window.table().col(), 5);
        QVERIFY(!platform.isBusy());
    }

    // The Print dialog opens on "Print &Selection" every time, so OK alone prints the selection even
    // after an earlier "Print &All".
    void eachOpeningStartsOnTheSelection()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 4, 3, 0);
        bool firstOnSelection = false;
        bool secondOnSelection = false;
        answerPrintDialog(platform, Choice::All, &firstOnSelection);
        platform.expectPrinter(true);
        answerPrintDialog(platform, Choice::Selection, &secondOnSelection);
        platform.expectPrinter(true);

        TestActions::trigger(window, "actionPrint");
        QCOMPARE(platform.printedLines().size(), 4 * 17);
        platform.clearPrinted();
        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(firstOnSelection);
        QVERIFY(secondOnSelection);
        // The second run prints the last data row, where the first left the current cell.
        QCOMPARE(platform.printedLines().mid(1), columnLines(4));
    }

    // A failing printer never stops the listing: every step is still tried, the busy pointer goes back
    // to normal, and the user is told the printout went wrong rather than left to think it succeeded.
    void carriesOnWhenThePrinterFails_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("selection") << false;
        QTest::newRow("all rows") << true;
    }

    void carriesOnWhenThePrinterFails()
    {
        QFETCH(bool, all);
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 4, 1, 0);
        platform.setPrinterFails(true);
        choose(platform, all ? Choice::All : Choice::Selection);
        platform.expectMessage(kPrinterFailedText, kTitle, quill::MessageIcon::Warning);

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(platform.printedLines().size(), (all ? 4 : 1) * 17);
        QCOMPARE(platform.printOps().back().type, Op::Type::EndDocument);
        QVERIFY(!platform.isBusy());
        QVERIFY(!platform.busyAtLastPrompt());
        QCOMPARE(window.table().row(), all ? 4 : 1);
        QCOMPARE(window.table().col(), 15);
    }

    // A long listing shows its progress every 200 rows; Cancel stops it there, and the printout ends
    // with a line that says so rather than passing for a whole one. No message follows.
    void cancelStopsTheListing()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        fill(window.table(), 450, 1, 0);
        choose(platform, Choice::All);
        platform.cancelProgressAt(2);
        bool closed = false; // closing waits until the printout is over
        platform.onProgress = [&] { closed = closed || window.close(); };

        TestActions::trigger(window, "actionPrint");

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(!closed);
        QCOMPARE(platform.progressSteps().back().text, QStringLiteral("Printing: 399 of 450 rows"));
        const QStringList lines = platform.printedLines();
        QCOMPARE(lines.size(), 399 * 17 + 2);
        QCOMPARE(lines.mid(398 * 17 + 1, 16), columnLines(399));
        QCOMPARE(lines.last(), QStringLiteral("Printing was cancelled: 399 of 450 rows were printed."));
        QCOMPARE(platform.printOps().back().type, Op::Type::EndDocument);
        QCOMPARE(window.table().row(), 399);
        QVERIFY(!platform.isBusy());
    }
};

QUILL_TEST_MAIN(TestPrint)
#include "tst_print.moc"
