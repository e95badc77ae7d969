// The Sort dialog: the keys it gives back for the headings and directions chosen, and cancelling it.
#include "support/TestMain.h"
#include "ui/dialogs/SortDialog.h"

#include <QComboBox>
#include <QtTest>

#include <functional>

namespace {

// Runs the dialog modally and acts on it once it is the modal window; a dialog left open ends with -1.
int run(SortDialog &dialog, const std::function<void()> &action)
{
    // The zero timer fires only once exec() below has started its event loop, so the dialog is
    // showing when the action runs.
    QTimer::singleShot(0, &dialog, [&] {
        // QTRY_VERIFY returns from the function it is in when it fails, so wrapping it in its own
        // lambda still lets the check below close the dialog instead of leaving exec() waiting.
        [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
            action();
        }();
        // If the action did not close the dialog, done(-1) ends exec() with -1, which fails the
        // caller's comparison rather than hanging the test.
        if (dialog.isVisible())
            dialog.done(-1);
    });
    return dialog.exec();
}

// The keys as "column+" (ascending) or "column-" (descending), e.g. "2+ 0-".
QString describe(const std::vector<SortKey> &keys)
{
    QStringList parts;
    for (const SortKey &key : keys)
        parts << QStringLiteral("%1%2").arg(key.column).arg(key.ascending ? '+' : '-');
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestSortDialog : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("firstOrder"); // 0 ascending, 1 descending
        QTest::addColumn<int>("second");     // 0 "(none)", else the column + 1
        // Coded as firstOrder.
        QTest::addColumn<int>("secondOrder");
        QTest::addColumn<QString>("keys");
        QTest::newRow("code, ascending") << 0 << 0 << 0 << 0 << "0+";
        QTest::newRow("one heading, descending") << 2 << 1 << 0 << 1 << "2-";
        QTest::newRow("ascending then descending") << 2 << 0 << 1 << 1 << "2+ 0-";
        // The second box holds "(none)" first, so its index 4 is column 3, giving "15- 3+".
        QTest::newRow("descending then ascending") << 15 << 1 << 4 << 0 << "15- 3+";
        // Index 6 of the second box is column 5, the column already chosen first, so only one key
        // comes back.
        QTest::newRow("the first heading again adds nothing") << 5 << 0 << 6 << 1 << "5+";
    }

    void keys()
    {
        QFETCH(int, first);
        QFETCH(int, firstOrder);
        QFETCH(int, second);
        QFETCH(int, secondOrder);
        QFETCH(QString, keys);
        SortDialog dialog({"Code", "Name", "Town & County"});
        QCOMPARE(dialog.firstColumnBox()->itemText(2), QStringLiteral("Town & County"));
        QCOMPARE(dialog.secondColumnBox()->itemText(4), QStringLiteral("Detail 3"));

        const int result = run(dialog, [&] {
            dialog.firstColumnBox()->setCurrentIndex(first);
            dialog.firstOrderBox()->setCurrentIndex(firstOrder);
            dialog.secondColumnBox()->setCurrentIndex(second);
            // The second order box can be used only while a second column is chosen.
            QCOMPARE(dialog.secondOrderBox()->isEnabled(), second > 0);
            dialog.secondOrderBox()->setCurrentIndex(secondOrder);
            QTest::keyClick(dialog.secondColumnBox(), Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(describe(dialog.keys()), keys);

        // A dialog with no headings still takes the keys and gives them back unchanged.
        SortDialog again({}); // the keys shown again are the keys given back
        again.setKeys(dialog.keys());
        QCOMPARE(describe(again.keys()), keys);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close button") << false;
    }

    void cancel()
    {
        QFETCH(bool, escape);
        SortDialog dialog({});
        const int result = run(dialog, [&] {
            dialog.firstColumnBox()->setCurrentIndex(3);
            // void() gives both branches the same type, because close() returns bool and keyClick
            // returns nothing.
            escape ? QTest::keyClick(dialog.firstColumnBox(), Qt::Key_Escape) : void(dialog.close());
        });
        // Changing a box first does not matter: both ways of leaving give Rejected.
        QCOMPARE(result, int(QDialog::Rejected));
    }
};

QUILL_TEST_MAIN(TestSortDialog)
#include "tst_sortdialog.moc"
