// New, Edit and the Details dialog's Add and Cancel, driven through the platform seam: the user's
// answers are scripted and every message is checked.
#include "support/ScriptedPlatform.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QLabel>
#include <QtTest>

using quill::Answer;
using quill::MessageIcon;

namespace {

// The overwrite question, expected only when the trimmed code typed in the Details dialog equals a
// stored code; tests script it with the title "Over Write?".
const QString kOverwrite =
    QStringLiteral("This code already exists for this file. Modify this existing code by over writing?");

// A Table as loaded from a file: headings "Code", "H1".."H15", one data row per code whose details read
// "<code>-<column>", then the trailing blank row.
void load(MainWindow &window, const QStringList &codes)
{
    // Row 0 is the heading row, so data row r holds codes[r - 1]; each cell reads code and column,
    // e.g. code "B" in row 2, column 3 gives "B-3".
    TestTables::load(
        window.table(), codes, [&codes](int r, int c) { return QStringLiteral("%1-%2").arg(codes[r - 1]).arg(c); },
        TestTables::numbered(QStringLiteral("H"), 15));
}

using TestTables::dataCodes;

// The scripted platform hands each expected dialog over as a QDialog; only dialogs expected as
// "DetailsDialog" are passed here, and the static_cast relies on that.
DetailsDialog &details(QDialog &dialog)
{
    return static_cast<DetailsDialog &>(dialog);
}

} // namespace

class TestDetails : public QObject
{
    Q_OBJECT

private slots:
    // The box with the focus has a frame that stands out from the box, on a light palette and a dark one.
    void focusFrameStandsOut_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("highlight");
        // One white base and one dark grey base, so the frame colour has to stand apart from
        // either kind of base.
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << QColor(48, 140, 198);
        QTest::newRow("dark") << QColor(42, 42, 42) << QColor(220, 220, 220) << QColor(42, 130, 218);
    }

    void focusFrameStandsOut()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(QColor, highlight);
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Highlight, highlight);
        window.setPalette(palette);
        // Laid out 200 by 30 pixels, so x 0 to 199 and y 0 to 29 span the box and its edges.
        auto *box = new TextBox(20, &window);
        box->setGeometry(10, 10, 200, 30);
        window.show();
        // Focus and a focused paint need an active window; QTRY_VERIFY then waits for the focus to
        // arrive through the event loop.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());

        const QImage image = box->grab().toImage();
        const QColor frame = TextBox::focusFrameColour(palette);
        // Lightness runs from 0 to 255, so a gap of at least 96 keeps the frame clearly apart from
        // the base on both palettes.
        QVERIFY(std::abs(frame.lightness() - base.lightness()) >= 96);
        // Points on the left edge two pixels deep, the top, the right and the bottom edge must all
        // be painted in the frame colour.
        for (const QPoint point : {QPoint(0, 15), QPoint(1, 15), QPoint(100, 0), QPoint(199, 15), QPoint(100, 29)})
            QCOMPARE(image.pixelColor(point), frame);
    }

    void add_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("writtenRow");
        QTest::addColumn<QStringList>("after");

        // With no data rows the new code goes into row 1, the former trailing row, and a new
        // trailing row follows it.
        QTest::newRow("empty Table") << QStringList() << "ABC" << false << 1 << QStringList{"ABC"};
        QTest::newRow("new code appended")
            << QStringList{"A1", "B2"} << "C3" << false << 3 << QStringList{"A1", "B2", "C3"};
        // Codes compare with letter case, so "abc" is appended after "ABC" and no question is
        // asked.
        QTest::newRow("other letter case is another code")
            << QStringList{"ABC"} << "abc" << false << 2 << QStringList{"ABC", "abc"};
        QTest::newRow("equal code overwritten")
            << QStringList{"A", "B", "C"} << "B" << true << 2 << QStringList{"A", "B", "C"};
        // The stored code is trimmed, so the check compares the trimmed code: no second "ABC" row.
        QTest::newRow("spaces round an equal code")
            << QStringList{"ABC"} << "  ABC " << true << 1 << QStringList{"ABC"};
        QTest::newRow("spaces round a new code stored trimmed")
            << QStringList{"ABC"} << " XY  " << false << 2 << QStringList{"ABC", "XY"};
        // When two rows share the code, the first match from the top, row 2, is overwritten and
        // the lower one stays.
        QTest::newRow("two rows with one code: the upper one")
            << QStringList{"Q", "DUP", "DUP"} << "DUP" << true << 2 << QStringList{"Q", "DUP", "DUP"};
        // Twenty characters, the longest a code box takes, is stored whole.
        QTest::newRow("code of 20 characters")
            << QStringList{"A"} << "ABCDEFGHIJKLMNOPQRST" << false << 2 << QStringList{"A", "ABCDEFGHIJKLMNOPQRST"};
    }

    void add()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        QFETCH(int, writtenRow);
        QFETCH(QStringList, after);

        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, before);
        // A copy of every row before the dialog opens, trailing row included, to prove later that
        // no other row changed.
        const std::vector<Table::Row> old = [&] {
            std::vector<Table::Row> rows;
            for (int r = 0; r < window.table().rows(); ++r)
                rows.push_back(window.table().rowAt(r));
            return rows;
        }();

        // Box 0 is the code; box 1 gets padded text to prove trimming, box 15 fills the last
        // column, and boxes 2 to 14 stay empty.
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            DetailsDialog &d = details(dialog);
            d.detailBoxes()[0]->setText(typed);
            d.detailBoxes()[1]->setText(QStringLiteral("  first  "));
            d.detailBoxes()[15]->setText(QStringLiteral("last"));
            d.addClicked();
        });
        // The overwrite question is scripted only where the trimmed code already exists; in the
        // other cases none may be asked.
        if (asks)
            platform.expectQuestion(kOverwrite, QStringLiteral("Over Write?"), Answer::Yes);
        window.newDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        const Table &table = window.table();
        QCOMPARE(dataCodes(table), after);
        // Rows are the data rows plus the heading row and the trailing blank row.
        QCOMPARE(table.rows(), after.size() + 2);
        // The whole row is written, trimmed; empty boxes empty their cells.
        QCOMPARE(table.cell(writtenRow, 1), QStringLiteral("first"));
        for (int c = 2; c < 15; ++c)
            QCOMPARE(table.cell(writtenRow, c), QString());
        QCOMPARE(table.cell(writtenRow, 15), QStringLiteral("last"));
        // Every other row is as it was, and the Table ends with a blank row.
        for (int r = 0; r < int(old.size()) - 1; ++r)
            if (r != writtenRow)
                QVERIFY(table.rowAt(r) == old[size_t(r)]);
        for (int c = 0; c < Table::kColumns; ++c)
            QVERIFY(table.cell(table.trailingRow(), c).isEmpty());
        // After Add the written row is current, at column 15, the last box's column.
        QCOMPARE(table.row(), writtenRow);
        QCOMPARE(table.col(), 15);
        QVERIFY(window.isModified());
    }

    // Headings show as written: markup stays as its characters, "&" as itself, and each box is named
    // after its heading, or after its column under an empty one.
    void headingsArePlainText()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        // headings[i] is the heading of column i + 1, since column 0 holds the code, so label and
        // box i show headings[i - 1].
        QStringList headings = TestTables::numbered(QStringLiteral("H"), 15);
        headings[0] = QStringLiteral("<b>Tel</b>");
        headings[1] = QStringLiteral("Terms & Conditions");
        // An empty heading makes its box fall back to a name built from its column number.
        headings[2].clear();
        // No data rows are loaded; only the headings matter here.
        TestTables::load(window.table(), {}, {}, headings);
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            DetailsDialog &d = details(dialog);
            d.show();
            for (int i = 1; i <= 3; ++i) {
                const QLabel *label = d.detailLabels()[size_t(i)];
                QCOMPARE(label->text(), headings[i - 1]);
                // What the label draws is as wide as the heading's own characters.
                QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(headings[i - 1]));
            }
            QCOMPARE(d.detailBoxes()[1]->accessibleName(), QStringLiteral("<b>Tel</b>"));
            QCOMPARE(d.detailBoxes()[2]->accessibleName(), QStringLiteral("Terms & Conditions"));
            // Column 3 has no heading, so its box is named and tipped "Detail 3".
            QCOMPARE(d.detailBoxes()[3]->accessibleName(), QStringLiteral("Detail 3"));
            QCOMPARE(d.detailBoxes()[3]->toolTip(), QStringLiteral("Detail 3"));
            d.cancelClicked();
        });
        window.newDetails();
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }

    void blankCodeRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty code and one of spaces only are both blank once trimmed.
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces only") << QStringLiteral("     ");
    }

    void blankCodeRefused()
    {
        QFETCH(QString, typed);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, {"A"});
        bool stayedOpen = false;
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            DetailsDialog &d = details(dialog);
            d.detailBoxes()[0]->setText(typed);
            // A filled detail box shows that the refusal keeps every typed text in the dialog.
            d.detailBoxes()[3]->setText(QStringLiteral("kept"));
            d.addClicked();
            // Checked inside the callback while the dialog is still open: a result of 0 means it
            // was not accepted, and the code box keeps its text untrimmed.
            stayedOpen = d.result() == 0 && d.detailBoxes()[3]->text() == QLatin1String("kept") &&
                         d.detailBoxes()[0]->text() == typed;
            // Cancel closes the dialog so newDetails can return.
            d.cancelClicked();
        });
        platform.expectMessage(QStringLiteral("A Code must be entered."), QStringLiteral("Details"),
                               MessageIcon::Information);
        window.newDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(stayedOpen);
        QCOMPARE(dataCodes(window.table()), QStringList{"A"});
        // Row 1 still holds its loaded detail, "A-3".
        QCOMPARE(window.table().cell(1, 3), QStringLiteral("A-3"));
        QVERIFY(!window.isModified());
    }

    void overwriteDeclinedKeepsTheDialogAndAsksAgain()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, {"A", "B", "C"});
        // Values seen inside the dialog between the declined and the accepted overwrite; each
        // starts opposite to what the test expects.
        int rowAfterNo = -1;
        bool changedAfterNo = true;
        QString boxAfterNo;
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            DetailsDialog &d = details(dialog);
            d.detailBoxes()[0]->setText(QStringLiteral("B"));
            d.detailBoxes()[2]->setText(QStringLiteral("new two"));
            d.addClicked();
            // After No the matching row, row 2, is current, yet nothing is written and the window
            // is not marked modified.
            rowAfterNo = window.table().row();
            changedAfterNo = window.isModified();
            boxAfterNo = d.detailBoxes()[2]->text();
            QCOMPARE(d.result(), 0);
            d.addClicked(); // asks again
        });
        // The two questions are answered in the order they are queued: the first overwrite
        // question gets No, the second Yes.
        platform.expectQuestion(kOverwrite, QStringLiteral("Over Write?"), Answer::No);
        platform.expectQuestion(kOverwrite, QStringLiteral("Over Write?"), Answer::Yes);
        window.newDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(rowAfterNo, 2); // the matching row
        QVERIFY(!changedAfterNo);
        QCOMPARE(boxAfterNo, QStringLiteral("new two"));
        QCOMPARE(dataCodes(window.table()), (QStringList{"A", "B", "C"}));
        QCOMPARE(window.table().cell(2, 2), QStringLiteral("new two"));
        // The whole row is written, so column 1, left empty in the dialog, is emptied although it
        // held "B-1".
        QCOMPARE(window.table().cell(2, 1), QString());
        QVERIFY(window.isModified());
    }

    void overwriteWithTheSameValuesStillMarksTheTableChanged()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, {"A", "B"});
        // Row 1 is current, so Edit opens code "A" with its own details.
        window.table().setCurrentCell(1, 0);
        const Table::Row before = window.table().rowAt(1);
        // Add is clicked with the opened texts untouched, so the code matches row 1 and the
        // overwrite question follows.
        platform.expectDialog("DetailsDialog", [](QDialog &dialog) { details(dialog).addClicked(); });
        platform.expectQuestion(kOverwrite, QStringLiteral("Over Write?"), Answer::Yes);
        window.editDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // The row's content is identical, yet accepting the overwrite still marks the window
        // modified.
        QVERIFY(window.table().rowAt(1) == before);
        // Two data rows, the heading row and the trailing row: no row was added.
        QCOMPARE(window.table().rows(), 4);
        QVERIFY(window.isModified());
        QCOMPARE(window.table().row(), 1);
        // As with New, the written row becomes current at column 15.
        QCOMPARE(window.table().col(), 15);
    }

    void editOpensTheCurrentRow_data()
    {
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<bool>("filled");
        QTest::newRow("data row") << 2 << true;
        // Rows 0 and 3 hold no detail, so Edit opens with every box empty.
        QTest::newRow("heading row opens empty") << 0 << false;
        QTest::newRow("trailing blank row opens empty") << 3 << false;
    }

    void editOpensTheCurrentRow()
    {
        QFETCH(int, currentRow);
        QFETCH(bool, filled);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, {"A", "B"});
        // Clears the heading of column 4 through the current cell before moving to the row under
        // test.
        window.table().setRow(0);
        window.table().setCol(4);
        window.table().setText(QString()); // a column without a heading
        // Column 7 is set to show that opening the dialog moves the current cell regardless.
        window.table().setCurrentCell(currentRow, 7);

        QStringList boxes, labels;
        int rowWhileOpen = -1, colWhileOpen = -1;
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            DetailsDialog &d = details(dialog);
            for (int i = 0; i < Table::kColumns; ++i) {
                boxes << d.detailBoxes()[size_t(i)]->text();
                labels << d.detailLabels()[size_t(i)]->text();
            }
            rowWhileOpen = window.table().row();
            colWhileOpen = window.table().col();
            d.cancelClicked();
        });
        window.editDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        for (int i = 0; i < Table::kColumns; ++i) {
            // Labels follow the headings: "Code" for column 0, empty for the cleared column 4 and
            // "H" with the column number for the rest.
            const QString expected = i == 0   ? QStringLiteral("Code")
                                     : i == 4 ? QString()
                                              : QStringLiteral("H%1").arg(i);
            QCOMPARE(labels[i], expected);
            QCOMPARE(boxes[i], filled ? window.table().cell(currentRow, i) : QString());
        }
        if (filled)
            QCOMPARE(boxes[0], QStringLiteral("B"));
        // Cancel leaves the current cell where the opening left it: the heading row, column 15.
        QCOMPARE(rowWhileOpen, 0);
        QCOMPARE(colWhileOpen, 15);
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 15);
        // Still two data rows plus heading and trailing row, and Cancel marks nothing modified.
        QCOMPARE(window.table().rows(), 4);
        QVERIFY(!window.isModified());
    }

    void editWithAChangedCodeAppendsAndKeepsTheOpenedRow()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, {"A", "B"});
        // Edit opens row 1, code "A", with "A-1" to "A-15" in its boxes.
        window.table().setCurrentCell(1, 0);
        const Table::Row opened = window.table().rowAt(1);
        platform.expectDialog("DetailsDialog", [](QDialog &dialog) {
            DetailsDialog &d = details(dialog);
            // Only the code changes; the other boxes still hold row 1's texts.
            d.detailBoxes()[0]->setText(QStringLiteral("A2"));
            d.addClicked();
        });
        window.editDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // A code not stored yet is appended as a new row rather than overwriting the opened row,
        // which keeps its texts.
        QCOMPARE(dataCodes(window.table()), (QStringList{"A", "B", "A2"}));
        QVERIFY(window.table().rowAt(1) == opened);
        QCOMPARE(window.table().cell(3, 5), QStringLiteral("A-5"));
        // The appended row, row 3, is current after Add.
        QCOMPARE(window.table().row(), 3);
    }

    void eachOpeningStartsEmpty()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        // Two dialogs are scripted in turn, one for each newDetails call; the first types a code
        // and then cancels.
        platform.expectDialog("DetailsDialog", [](QDialog &dialog) {
            details(dialog).detailBoxes()[0]->setText(QStringLiteral("typed"));
            details(dialog).cancelClicked();
        });
        QString second = QStringLiteral("unset");
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            // Reads what the second opening shows before anything is typed.
            second = details(dialog).detailBoxes()[0]->text();
            details(dialog).cancelClicked();
        });
        window.newDetails();
        window.newDetails();
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(second, QString());
        // A fresh window holds only the heading row and the trailing blank row, and neither Cancel
        // added a row.
        QCOMPARE(window.table().rows(), 2);
    }
};

QUILL_TEST_MAIN(TestDetails)
#include "tst_details.moc"
