// The Search dialog: which row a key finds, what a miss shows, and where the current cell ends.
#include "support/ScriptedPlatform.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QPointer>
#include <QtTest>

using quill::Answer;
using quill::MessageIcon;

namespace {

// The tests expect the code at index i on data row i + 1: "XYZ", at index 1, is found on row 2,
// and the two "DUP" codes sit on rows 4 and 5.
const QStringList kCodes = {"ABC123", "XYZ", "abc", "DUP", "DUP", "ABCDEFGHIJKLMNOPQRST", "Straße", "ÉLAN"};

void load(MainWindow &window, const QStringList &codes)
{
    // Column 1 of row r holds "row r" and every other detail column is empty, so a test can read
    // which row the Details dialog opened on from its second box.
    TestTables::load(window.table(), codes,
                     [](int r, int c) { return c == 1 ? QStringLiteral("row %1").arg(r) : QString(); });
}

SearchDialog &search(QDialog &dialog)
{
    // The cast is not checked: it holds only for the dialog handed to the "SearchDialog"
    // expectation.
    return static_cast<SearchDialog &>(dialog);
}

DetailsDialog &details(QDialog &dialog)
{
    // As with search(), only for the dialog handed to the "DetailsDialog" expectation.
    return static_cast<DetailsDialog &>(dialog);
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a key typed into the code box and the data row whose details should open for it.
    void found_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("as stored") << "XYZ" << 2;
        QTest::newRow("lower case") << "xyz" << 2;
        QTest::newRow("mixed case") << "aBc123" << 1;
        QTest::newRow("spaces round the key") << "   xyz  " << 2;
        QTest::newRow("code stored in lower case") << "ABC" << 3;
        QTest::newRow("two rows with one code: the upper one") << "dup" << 4;
        // The box takes the longest code the file holds, so a code of 20 characters can be found.
        QTest::newRow("code of 20 characters") << "abcdefghijklmnopqrst" << 6;
        QTest::newRow("letters beyond A to Z, in lower case") << QStringLiteral("élan") << 8;
        QTest::newRow("a letter with no upper case of its own") << QStringLiteral("STRAßE") << 7;
    }

    void found()
    {
        QFETCH(QString, key);
        QFETCH(int, row);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, kCodes);
        // These start at values the checks reject, so a Details dialog that never opens fails the
        // test rather than passing by default.
        QString opened = QStringLiteral("not opened");
        bool searchClosed = false;
        bool busyWhileOpen = true;
        // A QPointer turns null once the Search dialog object is destroyed, which is how the
        // Details handler tells that it has gone.
        QPointer<QDialog> searchDialog;
        platform.expectDialog("SearchDialog", [&](QDialog &dialog) {
            searchDialog = &dialog;
            search(dialog).codeBox()->setText(key);
            search(dialog).okClicked();
        });
        platform.expectDialog("DetailsDialog", [&](QDialog &dialog) {
            opened = details(dialog).detailBoxes()[1]->text();
            searchClosed = searchDialog.isNull();
            // Sampled while Details is open: the busy state must already have been cleared by
            // then.
            busyWhileOpen = platform.isBusy();
            details(dialog).cancelClicked();
        });
        window.showSearch();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(opened, QStringLiteral("row %1").arg(row));
        // The Search dialog has closed before the Details dialog opens on the row found.
        QVERIFY(searchClosed);
        QVERIFY(!busyWhileOpen);
        QVERIFY(!platform.isBusy());
        // The busy state was set at least once, so the search did run under it.
        QVERIFY(platform.busySetCount() > 0);
        // Where the cancelled Details dialog left it.
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 15);
        QVERIFY(!window.isModified());
    }

    // Keys that match no code whole: prefixes, longer strings and inner spaces are all misses.
    void notFound_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("first characters of a code") << "ABC1";
        QTest::newRow("a code with one character more") << "XYZW";
        QTest::newRow("no such code") << "QQQ";
        QTest::newRow("inner spaces count") << "X YZ";
        // Letter by letter, "ß" has no upper case of its own: it never stands for "SS".
        QTest::newRow("ss for ß") << "STRASSE";
    }

    void notFound()
    {
        QFETCH(QString, key);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, kCodes);
        platform.expectDialog("SearchDialog", [&](QDialog &dialog) {
            search(dialog).codeBox()->setText(key);
            search(dialog).okClicked();
        });
        platform.expectMessage(QStringLiteral("No Person Found"), QStringLiteral("Person Search."),
                               MessageIcon::Question);
        window.showSearch();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // The busy state is still set when the "No Person Found" message is asked for.
        QVERIFY(platform.busyAtLastPrompt()); // the hourglass goes only after the message
        QVERIFY(!platform.isBusy());
        // After a miss the current cell moves to column 0 of the trailing row.
        QCOMPARE(window.table().row(), window.table().trailingRow());
        QCOMPARE(window.table().col(), 0);
        // rows() is the data rows plus two, so a miss adds no row.
        QCOMPARE(window.table().rows(), kCodes.size() + 2);
    }

    void nothingToSearch_data()
    {
        // Cases where no search is made: a key that trims to nothing, or a table with no data
        // rows.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty key") << kCodes << QString();
        QTest::newRow("key of spaces") << kCodes << QStringLiteral("    ");
        QTest::newRow("no data rows") << QStringList() << QStringLiteral("XYZ");
    }

    void nothingToSearch()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, key);
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, codes);
        platform.expectDialog("SearchDialog", [&](QDialog &dialog) {
            search(dialog).codeBox()->setText(key);
            search(dialog).okClicked();
        });
        window.showSearch();

        // No message is expected here, so platform.clean() also proves that no "No Person Found"
        // prompt appeared.
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // The busy state is never set when there is nothing to search.
        QCOMPARE(platform.busySetCount(), 0);
        // The current cell stays at row 0, column 0, where the load left it.
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 0);
    }

    void cancelSearchesNothing()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, kCodes);
        // A current cell away from the top, so any move made by a search would show.
        window.table().setCurrentCell(3, 7);
        platform.expectDialog("SearchDialog", [](QDialog &dialog) {
            search(dialog).codeBox()->setText(QStringLiteral("XYZ"));
            search(dialog).cancelClicked();
        });
        window.showSearch();
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.table().row(), 3);
        QCOMPARE(window.table().col(), 7);
    }

    // Changing a found row and pressing Add asks whether to overwrite it; answering Yes writes
    // over the row in place.
    void foundRowCanBeOverwritten()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        load(window, kCodes);
        platform.expectDialog("SearchDialog", [](QDialog &dialog) {
            search(dialog).codeBox()->setText(QStringLiteral("xyz"));
            search(dialog).okClicked();
        });
        platform.expectDialog("DetailsDialog", [](QDialog &dialog) {
            details(dialog).detailBoxes()[1]->setText(QStringLiteral("changed"));
            details(dialog).addClicked();
        });
        // The question must come with exactly this text and title, or platform.clean() fails.
        platform.expectQuestion(DetailsDialog::kOverwriteQuestion, QStringLiteral("Over Write?"), Answer::Yes);
        window.showSearch();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        // Row 2 is the "XYZ" row; its column 1 now holds the new text, and the row count shows
        // that no copy was added.
        QCOMPARE(window.table().cell(2, 1), QStringLiteral("changed"));
        QCOMPARE(window.table().rows(), kCodes.size() + 2);
        // After the overwrite the current cell is on the overwritten row at column 15, and the
        // window counts as modified.
        QCOMPARE(window.table().row(), 2);
        QCOMPARE(window.table().col(), 15);
        QVERIFY(window.isModified());
    }
};

QUILL_TEST_MAIN(TestSearch)
#include "tst_search.moc"
