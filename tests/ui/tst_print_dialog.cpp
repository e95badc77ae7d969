// The Print dialog as the user meets it: what it holds when it opens, and the Enter and Esc keys.
#include "support/TestMain.h"
#include "support/TestWindows.h"
#include "ui/dialogs/PrintDialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using TestWindows::isCentred;

class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestWindows::useDesignFontSize();
    }

    void opensAsDefined()
    {
        PrintDialog dialog;
        QVERIFY(TestWindows::showActive(dialog));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillmarsh People - Print"));
        QCOMPARE(dialog.size(), QSize(301, 100));
        QCOMPARE(dialog.printGroup()->title(), QStringLiteral("Print &Grid"));
        QCOMPARE(dialog.printChoices()[0]->text(), QStringLiteral("Print &Selection"));
        QCOMPARE(dialog.printChoices()[1]->text(), QStringLiteral("Print &All"));
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("&Cancel"));
        // Every opening starts on the selection, whatever was chosen before.
        QVERIFY(dialog.printChoices()[0]->isChecked());
        QVERIFY(!dialog.printChoices()[1]->isChecked());
        QCOMPARE(QApplication::focusWidget(), dialog.okButton());
        QVERIFY(!dialog.okButton()->isDefault());
        QVERIFY(!dialog.cancelButton()->isDefault());
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(dialog.choice(), PrintDialog::Choice::SelectedRow);

        // Centred on the screen (to within the frame the window system draws round it).
        QVERIFY(isCentred(dialog));

        // The two options are one group.
        dialog.printChoices()[1]->click();
        QVERIFY(!dialog.printChoices()[0]->isChecked());
    }

    // Keys pressed in turn from the opening focus (OK), and what the user then sees.
    void keys_data()
    {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("all");

        using K = QList<QKeySequence>;
        const QKeySequence enter(Qt::Key_Return);
        const QKeySequence tab(Qt::Key_Tab);
        QTest::newRow("Enter on OK") << K{enter} << true << false << false;
        QTest::newRow("keypad Enter on OK") << K{QKeySequence(Qt::Key_Enter)} << true << false << false;
        QTest::newRow("Space on OK") << K{QKeySequence(Qt::Key_Space)} << true << false << false;
        QTest::newRow("Esc does nothing") << K{QKeySequence(Qt::Key_Escape)} << false << false << false;
        QTest::newRow("Enter on Cancel") << K{tab, enter} << true << true << false;
        QTest::newRow("Enter on an option does nothing") << K{tab, tab, enter} << false << false << false;
        QTest::newRow("Alt+A then Enter does nothing")
            << K{QKeySequence(Qt::ALT | Qt::Key_A), enter} << false << false << false;
        QTest::newRow("Alt+A then Alt+O prints all")
            << K{QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::ALT | Qt::Key_O)} << true << false << true;
        QTest::newRow("Alt+C cancels") << K{QKeySequence(Qt::ALT | Qt::Key_C)} << true << true << false;
    }

    void keys()
    {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(bool, closed);
        QFETCH(bool, cancelled);
        QFETCH(bool, all);
        PrintDialog dialog;
        QVERIFY(TestWindows::showActive(dialog));

        for (const QKeySequence &key : keys) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
            QTest::keySequence(target, key);
        }

        QTRY_COMPARE(!dialog.isVisible(), closed);
        QCOMPARE(dialog.choice() == PrintDialog::Choice::EveryRow, all);
        if (closed)
            QCOMPARE(dialog.result(), cancelled ? int(QDialog::Rejected) : int(QDialog::Accepted));
    }

    // Closing from the title bar is a cancel, even after "Print &All" was chosen, and gives no choice back.
    void closeBoxCancels()
    {
        PrintDialog dialog;
        QVERIFY(TestWindows::showActive(dialog));
        dialog.printChoices()[1]->click();

        dialog.close();

        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.choice(), PrintDialog::Choice::SelectedRow);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

QUILL_TEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
