// deleteDetails: when a row may be removed, the refusal and the question, and which row is current after.
#include "support/ScriptedPlatform.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/main/MainWindow.h"

#include <QtTest>

using quill::Answer;
using quill::MessageIcon;

Q_DECLARE_METATYPE(quill::Answer)

namespace {

// Exact texts the scripted platform is told to expect, so each message and question is matched
// against them word for word, title included.
const QString kRefused = QStringLiteral("A datial must be selected from the grid to delete.");
const QString kQuestion = QStringLiteral("Delete the existing detail?");
const QString kTitle = QStringLiteral("Delete");

// Codes with their lower-case form as the detail under "Name".
void load(MainWindow &window, const QStringList &codes)
{
    // Row 0 is the heading row, so data row r holds codes[r - 1]; column 1 gets its lower-case
    // form, e.g. code "B" in row 2 gives detail "b", and every other column stays empty.
    TestTables::load(window.table(), codes,
                     [&codes](int r, int c) { return c == 1 ? codes[r - 1].toLower() : QString(); },
                     {QStringLiteral("Name")});
}

using TestTables::dataCodes;

} // namespace

class TestDelete : public QObject
{
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<bool>("busy");
        // With no data rows the Table holds only heading row 0 and trailing blank row 1, so
        // neither current row names a row with a detail.
        QTest::newRow("no data rows") << QStringList() << 1 << false;
        QTest::newRow("no data rows, heading row current") << QStringList() << 0 << false;
        QTest::newRow("heading row current") << QStringList{"A", "B"} << 0 << false;
        // With two codes, rows 1 and 2 hold data and row 3 is the trailing blank row.
        QTest::newRow("trailing blank row current") << QStringList{"A", "B"} << 3 << false;
        // A valid data row is still refused while the busy indicator shows.
        QTest::newRow("hourglass showing") << QStringList{"A", "B"} << 1 << true;
    }

    void refused()
    {
        QFETCH(QStringList, before);
        QFETCH(int, currentRow);
        QFETCH(bool, busy);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, before);
        // Column 3 plays no part in these cases; the row and the busy state decide the refusal.
        window.table().setCurrentCell(currentRow, 3);
        platform.setBusy(busy);
        // Only the refusal is scripted and no question, so the refusal must come before any
        // question would be asked.
        platform.expectMessage(kRefused, kTitle, MessageIcon::Information);

        window.deleteDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // A refusal leaves the rows, the current row and the modified flag as they were.
        QCOMPARE(dataCodes(window.table()), before);
        QCOMPARE(window.table().row(), currentRow);
        QVERIFY(!window.isModified());
    }

    void removed_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("changed");

        // Rows below the removed one move up: removing row 2 of A, B, C leaves A in row 1, C in
        // row 2 and the trailing row at 3.
        QTest::newRow("middle row") << QStringList{"A", "B", "C"} << 2 << Answer::Yes << QStringList{"A", "C"} << true;
        QTest::newRow("first row") << QStringList{"A", "B", "C"} << 1 << Answer::Yes << QStringList{"B", "C"} << true;
        QTest::newRow("last data row") << QStringList{"A", "B", "C"} << 3 << Answer::Yes << QStringList{"A", "B"}
                                       << true;
        QTest::newRow("only data row") << QStringList{"A"} << 1 << Answer::Yes << QStringList() << true;
        // Answering No keeps every row and leaves the window unmodified.
        QTest::newRow("answer No") << QStringList{"A", "B", "C"} << 2 << Answer::No << QStringList{"A", "B", "C"}
                                   << false;
    }

    void removed()
    {
        QFETCH(QStringList, before);
        QFETCH(int, currentRow);
        QFETCH(Answer, answer);
        QFETCH(QStringList, after);
        QFETCH(bool, changed);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, before);
        // Column 5 is set so the test can show the delete keeps the current column as well as the
        // row.
        window.table().setCurrentCell(currentRow, 5);
        platform.expectQuestion(kQuestion, kTitle, answer);

        window.deleteDetails();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        const Table &table = window.table();
        QCOMPARE(dataCodes(table), after);
        // Rows are the data rows plus the heading row and the trailing blank row.
        QCOMPARE(table.rows(), after.size() + 2);
        QCOMPARE(window.isModified(), changed);
        // Every row keeps its own texts; the heading row and the trailing blank row stay.
        QCOMPARE(table.cell(0, 0), QStringLiteral("Code"));
        QCOMPARE(table.cell(0, 1), QStringLiteral("Name"));
        // Each remaining data row still pairs its code with its own lower-case detail, so whole
        // rows moved, not single columns.
        for (int r = 1; r < table.trailingRow(); ++r)
            QCOMPARE(table.cell(r, 1), table.cell(r, 0).toLower());
        for (int c = 0; c < Table::kColumns; ++c)
            QVERIFY(table.cell(table.trailingRow(), c).isEmpty());
        // The row that followed the removed one is current (the trailing row after the last data row).
        QCOMPARE(table.row(), currentRow);
        QCOMPARE(table.col(), 5);
        // The busy indicator must be off again once the delete has finished.
        QVERIFY(!platform.isBusy());
    }
};

QUILL_TEST_MAIN(TestDelete)
#include "tst_delete.moc"
