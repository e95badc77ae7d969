// The find bar: what it asks for on each key and button, the notes it shows, and closing it.
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "ui/main/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <map>

namespace {

// Clicks the button `how` names, or presses its keys in the text box (on the check box after "in box").
void act(FindBar &bar, const QString &how)
{
    // Only these three exact words click a button. Any other `how` is read as keys.
    const std::map<QString, QPushButton *> buttons{
        {"Next", bar.nextButton()}, {"Previous", bar.previousButton()}, {"Close", bar.closeButton()}};
    if (buttons.count(how))
        return QTest::mouseClick(buttons.at(how), Qt::LeftButton);
    // A " in box" suffix sends the keys to the match-case box instead of the text box. The cast
    // gives both branches of the choice one pointer type.
    QWidget *target =
        how.endsWith(QLatin1String(" in box")) ? bar.matchCaseBox() : static_cast<QWidget *>(bar.textBox());
    // Only the first space-separated word becomes the key sequence. So "F3 in box" presses F3,
    // while "Shift+Return", having no space, is parsed whole.
    QTest::keySequence(target, QKeySequence(how.section(QLatin1Char(' '), 0, 0)));
}

} // namespace

class TestFindBar : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("column"); // -1 for all columns
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("forward");
        QTest::newRow("Enter") << "Return" << -1 << false << true;
        // In QKeySequence text "Enter" is the keypad key and "Return" the main one, so this row
        // and the first press different keys.
        QTest::newRow("keypad Enter") << "Enter" << 2 << true << true;
        QTest::newRow("F3 on a check box") << "F3 in box" << 0 << false << true;
        QTest::newRow("Shift+F3") << "Shift+F3" << -1 << true << false;
        QTest::newRow("Shift+Enter") << "Shift+Return" << 3 << false << false;
        // Column 15 lies past the three headings given below and is chosen at combo index 16.
        QTest::newRow("Next") << "Next" << 15 << false << true;
        QTest::newRow("Previous") << "Previous" << -1 << true << false;
    }

    void requests()
    {
        QFETCH(QString, how);
        QFETCH(int, column);
        QFETCH(bool, matchCase);
        QFETCH(bool, forward);
        FindBar bar;
        // The combo box's first entry stands for all columns, so column c sits at index c + 1. For
        // example, -1 picks index 0 and 2 picks index 3, "Town".
        bar.columnBox()->setCurrentIndex(column + 1);
        bar.setHeadings({"Code", "Name", "Town"}); // the chosen column stays chosen
        QCOMPARE(bar.columnBox()->itemText(3), QStringLiteral("Town"));
        // Past the given headings, entries are named by position, so index 4 (column 3) reads
        // "Detail 3".
        QCOMPARE(bar.columnBox()->itemText(4), QStringLiteral("Detail 3"));
        bar.open();
        // The space and the ampersand check that the typed text reaches the request unchanged.
        QTest::keyClicks(bar.textBox(), QStringLiteral("Leeds &"));
        bar.matchCaseBox()->setChecked(matchCase);
        // The two boxes are set opposite to each other, so a swapped flag in the request fails the
        // comparisons below.
        bar.wholeCellBox()->setChecked(!matchCase);
        std::vector<std::pair<FindOptions, bool>> asked;
        connect(&bar, &FindBar::findRequested, this, [&](const FindOptions &o, bool f) { asked.emplace_back(o, f); });

        act(bar, how);
        // Whichever key or button was used, one action must ask exactly once.
        QCOMPARE(int(asked.size()), 1);
        QCOMPARE(asked[0].first.text, QStringLiteral("Leeds &"));
        QCOMPARE(asked[0].first.matchCase, matchCase);
        QCOMPARE(asked[0].first.wholeCell, !matchCase);
        QCOMPARE(asked[0].first.column, column);
        QCOMPARE(asked[0].second, forward);
        // Finding leaves the bar open.
        QVERIFY(bar.isVisible());

        bar.textBox()->clear(); // with nothing to find, nothing is asked
        act(bar, how);
        QCOMPARE(int(asked.size()), 1);
    }

    void notes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("note");
        // "Leeds" stands in rows 2 and 4 of column 2.
        QTest::newRow("ordinary match") << "leeds" << 2 << true << 4 << QString();
        // From row 4 forward no later row matches, so the search goes round to row 2 and the note
        // says it wrapped forward.
        QTest::newRow("past the end") << "leeds" << 4 << true << 2 << FindBar::kWrappedForward;
        // From row 2 backward no earlier row matches, so the search goes round to the last match,
        // row 4.
        QTest::newRow("past the beginning") << "leeds" << 2 << false << 4 << FindBar::kWrappedBackward;
        QTest::newRow("backward") << "leeds" << 4 << false << 2 << QString();
        // A failed search is expected to report row -1 together with the no-match note.
        QTest::newRow("no match") << "Hull" << 2 << true << -1 << FindBar::kNoMatch;
    }

    void notes()
    {
        QFETCH(QString, text);
        QFETCH(int, fromRow);
        QFETCH(bool, forward);
        QFETCH(int, row);
        QFETCH(QString, note);
        Table table;
        TestTables::load(table, TestTables::numbered(QStringLiteral("P"), 5),
                         [](int r, int c) { return c == 2 && r % 2 == 0 ? QStringLiteral("Leeds") : QString(); });
        FindBar bar;
        bar.textBox()->setText(text);
        bar.showResult(FindResult{}); // an earlier search's note, which the next one replaces

        // The first row expects row 4 from row 2, so the search starts after the given cell, not
        // on it. Lowercase text is expected to find "Leeds".
        QCOMPARE(bar.findFrom(table, fromRow, 2, forward).row, row);
        // A plain match is expected to leave the label empty.
        QCOMPARE(bar.noteLabel()->text(), note);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in the text box") << "Esc";
        QTest::newRow("Esc on a check box") << "Esc in box";
        QTest::newRow("Close button") << "Close";
    }

    void closing()
    {
        QFETCH(QString, how);
        FindBar bar;
        // A new bar starts hidden.
        QVERIFY(!bar.isVisible());
        bar.open();
        // With text in the box a find could be asked, so the zero count below shows that closing
        // asks for none.
        bar.textBox()->setText(QStringLiteral("x"));
        QSignalSpy closed(&bar, &FindBar::closed);
        int asked = 0;
        // The lambda ignores the signal's arguments and only counts emissions.
        connect(&bar, &FindBar::findRequested, this, [&] { ++asked; });

        act(bar, how);
        QVERIFY(!bar.isVisible());
        // Each way of closing must emit `closed` exactly once.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(asked, 0);
    }
};

QUILL_TEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
