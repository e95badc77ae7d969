// editLabels and the Labels dialog: the fifteen headings go into the boxes and come back exactly as typed.
#include "support/ScriptedPlatform.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/dialogs/LabelsDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QLabel>
#include <QtTest>

namespace {

// The headings and one data row, A1.
void loadHeadings(MainWindow &window, const QStringList &headings)
{
    TestTables::load(window.table(), {QStringLiteral("A1")}, {}, headings);
}

// Reads row 0 from column 1 onward and skips column 0. Index i of the result is column i + 1,
// which lines it up with numbered().
QStringList headings(const Table &table)
{
    QStringList list;
    for (int c = 1; c < Table::kColumns; ++c)
        list << table.cell(0, c);
    return list;
}

// The fifteen expected headings, one for each column after column 0.
QStringList numbered()
{
    return TestTables::numbered(QStringLiteral("Heading "), 15);
}

// The static_cast relies on expectDialog passing only the dialog registered as "LabelsDialog".
LabelsDialog &labels(QDialog &dialog)
{
    return static_cast<LabelsDialog &>(dialog);
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheHeadings()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadHeadings(window, numbered());
        QStringList boxes, captions;
        bool noBoxZero = false;
        platform.expectDialog("LabelsDialog", [&](QDialog &dialog) {
            LabelsDialog &d = labels(dialog);
            // Slot 0 of both arrays is empty, so box i and caption i belong to column i.
            noBoxZero = d.detailBoxes()[0] == nullptr && d.detailLabels()[0] == nullptr;
            for (int i = 1; i < Table::kColumns; ++i) {
                boxes << d.detailBoxes()[size_t(i)]->text();
                captions << d.detailLabels()[size_t(i)]->text();
            }
            // While the dialog is open, editLabels has moved the current cell to row 0, column 15.
            QCOMPARE(window.table().row(), 0);
            QCOMPARE(window.table().col(), 15);
            // Cancelling closes the scripted dialog so editLabels can return.
            d.cancelClicked();
        });
        window.editLabels();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(noBoxZero);
        QCOMPARE(boxes, numbered());
        // Captions are numbered one above their column. captions[8] belongs to box 9 and reads
        // "&Label 10", with the & mark in a different place than in box 1's "Label &2".
        QCOMPARE(captions.first(), QStringLiteral("Label &2"));
        QCOMPARE(captions[8], QStringLiteral("&Label 10"));
        QCOMPARE(captions.last(), QStringLiteral("Label 16"));
    }

    void ok_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        // Box 0 means nothing is typed, since slot 0 holds no box.
        QTest::newRow("nothing edited") << 0 << QString();
        QTest::newRow("heading renamed") << 3 << QStringLiteral("Phone");
        QTest::newRow("heading cleared") << 15 << QString();
        QTest::newRow("spaces kept") << 1 << QStringLiteral("  Name  ");
        // Box 2 is given text equal to another heading, and the repeat must be kept.
        QTest::newRow("repeated heading kept") << 2 << QStringLiteral("Heading 1");
    }

    void ok()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadHeadings(window, numbered());
        platform.expectDialog("LabelsDialog", [&](QDialog &dialog) {
            LabelsDialog &d = labels(dialog);
            if (box > 0)
                d.detailBoxes()[size_t(box)]->setText(typed);
            d.okClicked();
        });
        window.editLabels();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QStringList expected = numbered();
        if (box > 0)
            expected[box - 1] = typed;
        QCOMPARE(headings(window.table()), expected);
        // Column 0 of row 0 is not offered by the dialog and must stay as loaded.
        QCOMPARE(window.table().cell(0, 0), QStringLiteral("Code"));
        QCOMPARE(window.table().cell(1, 0), QStringLiteral("A1"));
        // OK with nothing edited is no change: nothing to save, nothing to undo.
        QCOMPARE(window.isModified(), box > 0);
        // An edit leaves exactly one undo entry.
        QCOMPARE(window.document().undoStack().count(), box > 0 ? 1 : 0);
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 15);
    }

    void cancelChangesNothing()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        loadHeadings(window, numbered());
        // The current cell starts at row 1, column 2. The checks below show that Cancel still
        // leaves it at row 0, column 15.
        window.table().setCurrentCell(1, 2);
        platform.expectDialog("LabelsDialog", [](QDialog &dialog) {
            labels(dialog).detailBoxes()[1]->setText(QStringLiteral("changed"));
            labels(dialog).cancelClicked();
        });
        window.editLabels();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(headings(window.table()), numbered());
        QVERIFY(!window.isModified());
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 15);
    }

    void aLongerHeadingFromAFileComesBackWhole()
    {
        // A form file holds headings of up to 255 characters; the box takes only 25 from the keyboard,
        // but what the program puts in it is kept, so OK does not cut a heading the user never touched.
        ScriptedPlatform platform;
        MainWindow window(platform);
        QStringList list = numbered();
        // Column 5's heading is 40 characters long, past the 25 the box takes from the keyboard.
        list[4] = QString(40, QLatin1Char('x'));
        loadHeadings(window, list);
        platform.expectDialog("LabelsDialog", [](QDialog &dialog) { labels(dialog).okClicked(); });
        window.editLabels();
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(headings(window.table()), list);
    }
};

QUILL_TEST_MAIN(TestLabels)
#include "tst_labels.moc"
