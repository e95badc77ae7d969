// The CSV dialogs on screen: the export choices in and out, and the import plan shown before anything
// changes (the numbers, both headings, every problem cell, OK refused while there are any), driven with
// real keys; Esc and the title-bar close button cancel both.
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "table/CsvReader.h"
#include "ui/dialogs/CsvExportDialog.h"
#include "ui/dialogs/CsvImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(Csv::Encoding)

namespace {

// The Table the imports are planned against: codes A1 and A2 under the headings Colour and Weight.
CsvImport::Plan planFor(const QByteArray &csv, Table &table)
{
    TestTables::load(table, {QStringLiteral("A1"), QStringLiteral("A2")}, {},
                     {QStringLiteral("Colour"), QStringLiteral("Weight")});
    const CsvReader::Result read = CsvReader::parse(csv);
    return CsvImport::plan(table, read.data);
}

// Two new rows, one existing code, the third column's heading differs.
const QByteArray kGoodCsv = "Code,Colour,Size\r\nA1,red,1\r\nN1,blue,2\r\nN2,green,3\r\n";
// The same with a character Windows-1252 lacks (line 3) and a record without a code (line 4).
const QByteArray kBadCsv = "Code,Colour,Size\r\nA1,red,1\r\nN1,bl\xc5\x81ue,2\r\n,green,3\r\n";

// Runs the dialog modally; `body` gets it once it is up and active, and rejects it if a check failed.
int execWith(QDialog &dialog, const std::function<void()> &body)
{
    QTimer::singleShot(0, &dialog, [&dialog, body] {
        [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() == &dialog && dialog.isActiveWindow());
            body();
        }();
        if (QTest::currentTestFailed() && dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class TestCsvDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The options given come back unchanged; the ones chosen with the keyboard come back after Enter.
    void exportChoices_data()
    {
        QTest::addColumn<Csv::Encoding>("encoding");
        QTest::addColumn<QChar>("delimiter");
        QTest::newRow("UTF-8, comma") << Csv::Encoding::Utf8 << QChar(QLatin1Char(','));
        QTest::newRow("Windows-1252, semicolon") << Csv::Encoding::Windows1252 << QChar(QLatin1Char(';'));
        QTest::newRow("UTF-8, tab") << Csv::Encoding::Utf8 << QChar(QLatin1Char('\t'));
    }

    void exportChoices()
    {
        QFETCH(Csv::Encoding, encoding);
        QFETCH(QChar, delimiter);
        CsvExportDialog given({encoding, delimiter});
        QCOMPARE(given.encoding(), encoding);
        QCOMPARE(given.delimiter(), delimiter);

        CsvExportDialog dialog; // UTF-8 with the byte-order mark and the comma unless told otherwise
        QCOMPARE(dialog.encoding(), Csv::Encoding::Utf8);
        QCOMPARE(dialog.delimiter(), QChar(QLatin1Char(',')));
        const int result = execWith(dialog, [&] {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.encodingBox()));
            if (encoding == Csv::Encoding::Windows1252)
                press(Qt::Key_Down);
            dialog.delimiterBox()->setFocus();
            for (int i = 0; i < dialog.delimiterBox()->findData(delimiter); ++i)
                press(Qt::Key_Down);
            press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.options().encoding, encoding);
        QCOMPARE(dialog.options().delimiter, delimiter);
    }

    void importShowsPlan()
    {
        Table table;
        const CsvImport::Plan plan = planFor(kGoodCsv, table);
        CsvImportDialog dialog(plan, QStringLiteral("/tmp/stock.csv"), table.rowAt(Table::kHeadingRow));
        QVERIFY(dialog.canImport());
        QCOMPARE(dialog.summaryLabel()->text(), QStringLiteral("\"stock.csv\" has 2 rows to add to the Table."));
        const auto *existing = dialog.existingGroup()->findChild<QLabel *>(QStringLiteral("lblExisting"));
        QCOMPARE(existing->text(), QStringLiteral("1 row of the file has a code the Table already has: A1."));
        QCOMPARE(dialog.headingsView()->topLevelItemCount(), 1);
        const QTreeWidgetItem *heading = dialog.headingsView()->topLevelItem(0);
        QCOMPARE(QStringList({heading->text(0), heading->text(1), heading->text(2)}),
                 QStringList({"3", "Weight", "Size"}));
        QCOMPARE(dialog.existing(), CsvImport::Existing::Skip);
        QVERIFY(!dialog.takeHeadings());

        const int result = execWith(dialog, [&] {
            QVERIFY(dialog.existingGroup()->isVisible() && dialog.headingsGroup()->isVisible());
            QVERIFY(!dialog.problemsGroup()->isVisible());
            press(Qt::Key_V, Qt::AltModifier); // an access key's click comes a moment later
            QTRY_VERIFY(dialog.overwriteButton()->isChecked());
            press(Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY(dialog.takeHeadingsBox()->isChecked());
            press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(dialog.accepted());
        QCOMPARE(dialog.existing(), CsvImport::Existing::Overwrite);
        QVERIFY(dialog.takeHeadings());
    }

    // Cells that cannot be stored are all listed, and the import cannot go on: OK does nothing, and Enter
    // presses Cancel, which has the focus.
    void importRefusesProblems()
    {
        Table table;
        const CsvImport::Plan plan = planFor(kBadCsv, table);
        QCOMPARE(int(plan.problems.size()), 2);
        CsvImportDialog dialog(plan, QStringLiteral("stock.csv"), table.rowAt(Table::kHeadingRow));
        QVERIFY(!dialog.canImport());
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(dialog.problemsList()->count(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(dialog.problemsList()->item(i)->text(), plan.problems[size_t(i)].message());
        QVERIFY(dialog.problemsList()->item(0)->text().startsWith(QLatin1String("line 3, column 2:")));
        QVERIFY(dialog.refusalLabel()->text().startsWith(QLatin1String("2 cells")));
        QVERIFY(dialog.refusalLabel()->text().contains(QLatin1String("import it again")));

        const int result = execWith(dialog, [&] {
            QVERIFY(dialog.problemsGroup()->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.cancelButton()));
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!dialog.accepted());
    }

    // Esc and the title-bar close button cancel both dialogs; they open centred on the screen.
    void cancels_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("export, Esc") << false << false;
        QTest::newRow("export, close button") << false << true;
        QTest::newRow("import, Esc") << true << false;
        QTest::newRow("import, close button") << true << true;
    }

    void cancels()
    {
        QFETCH(bool, import);
        QFETCH(bool, closeBox);
        Table table;
        const CsvImport::Plan plan = planFor(kGoodCsv, table);
        std::unique_ptr<QDialog> dialog;
        if (import)
            dialog =
                std::make_unique<CsvImportDialog>(plan, QStringLiteral("stock.csv"), table.rowAt(Table::kHeadingRow));
        else
            dialog = std::make_unique<CsvExportDialog>();
        const int result = execWith(*dialog, [&] {
            QVERIFY(TestWindows::isCentred(*dialog));
            if (closeBox)
                dialog->close();
            else
                press(Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestCsvDialogs)
#include "tst_csvdialogs.moc"
