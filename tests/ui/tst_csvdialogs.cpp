// The CSV dialogs on screen: the export choices in and out, and the import plan shown before anything
// changes (the numbers, both headings, every problem cell, OK refused while there are any), driven with
// real keys; Esc and the title-bar close button cancel both.
#include "support/TestMain.h"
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
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(Csv::Encoding)

namespace {

// The Table the imports are planned against: codes A1 and A2 under the headings Colour and Weight, A1's
// colour "007".
void loadTable(Table &table)
{
    TestTables::load(table, {QStringLiteral("A1"), QStringLiteral("A2")},
                     [](int r, int c) { return r == 1 && c == 1 ? QStringLiteral("007") : QString(); },
                     {QStringLiteral("Colour"), QStringLiteral("Weight")});
}

// The rows of the preview grid, cells joined with "|".
QStringList gridRows(const QTableWidget &grid)
{
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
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
        CsvExportDialog given({encoding, delimiter, true, true});
        QCOMPARE(given.encoding(), encoding);
        QCOMPARE(given.delimiter(), delimiter);
        QVERIFY(given.options().quoteAll && given.options().protectFormulas);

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
            press(Qt::Key_Q, Qt::AltModifier);
            QTRY_VERIFY(dialog.quoteAllBox()->isChecked());
            press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(dialog.options().quoteAll && !dialog.options().protectFormulas);
        QVERIFY(dialog.spreadsheetNote()->text().contains(QLatin1String("every column set to Text")));
        QCOMPARE(dialog.options().encoding, encoding);
        QCOMPARE(dialog.options().delimiter, delimiter);
    }

    void importShowsPlan()
    {
        Table table;
        loadTable(table);
        CsvImportDialog dialog(kGoodCsv, QStringLiteral("/tmp/stock.csv"), table);
        QVERIFY(dialog.canImport());
        QCOMPARE(dialog.summaryLabel()->text(), QStringLiteral("\"stock.csv\" has 2 rows to add to the Table."));
        QCOMPARE(dialog.existingLabel()->text(),
                 QStringLiteral("1 row of the file has a code the Table already has: A1."));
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
        loadTable(table);
        CsvImportDialog dialog(kBadCsv, QStringLiteral("stock.csv"), table);
        const CsvImport::Plan &plan = dialog.plan();
        QCOMPARE(int(plan.problems.size()), 2);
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

    // The preview shows what was found and the first records in their columns; choosing another delimiter
    // or encoding reads the file again.
    void importPreview()
    {
        Table table;
        loadTable(table);
        CsvImportDialog dialog("P1;12,50;3,75\r\n;;\r\nP2;M\xC3\xBCller, Hans;1,5\r\n", QStringLiteral("p.csv"), table);
        QCOMPARE(dialog.foundLabel()->text(), QStringLiteral("Found in the file: UTF-8, semicolon."));
        QVERIFY(dialog.doubtLabel()->isHidden());
        QVERIFY2(dialog.summaryLabel()->text().endsWith(QLatin1String("2 rows to add to the Table. 1 blank line "
                                                                      "passed over.")),
                 qPrintable(dialog.summaryLabel()->text()));
        QCOMPARE(gridRows(*dialog.previewGrid()),
                 QStringList({"P1|12,50|3,75", QStringLiteral("P2|M\u00FCller, Hans|1,5")}));
        dialog.delimiterBox()->setCurrentIndex(0);
        QCOMPARE(gridRows(*dialog.previewGrid()).at(0), QStringLiteral("P1;12|50;3|75"));
        dialog.delimiterBox()->setCurrentIndex(1);
        dialog.encodingBox()->setCurrentIndex(1);
        QCOMPARE(gridRows(*dialog.previewGrid()).at(1), QStringLiteral("P2|M\u00C3\u00BCller, Hans|1,5"));
        QCOMPARE(dialog.plan().cellsOf(1)[1], QStringLiteral("M\u00C3\u00BCller, Hans"));
    }

    // A doubt about the delimiter or the encoding is asked, with the focus on the choice to make.
    void importDoubts_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("doubt");
        QTest::addColumn<QString>("focus");
        QTest::newRow("delimiters tie") << QByteArray("a,b;c\r\n") << "The comma and semicolon split the lines"
                                        << "delimiterBox";
        QTest::newRow("encoding") << QByteArray("Code,Name\r\nA,Zo\xEB Br\xC3\xBCnig\r\n")
                                  << "not valid UTF-8 from line 2 on"
                                  << "encodingBox";
    }

    void importDoubts()
    {
        QFETCH(QByteArray, csv);
        Table table;
        loadTable(table);
        CsvImportDialog dialog(csv, QStringLiteral("d.csv"), table);
        QFETCH(QString, doubt);
        QVERIFY2(dialog.doubtLabel()->text().contains(doubt), qPrintable(dialog.doubtLabel()->text()));
        QFETCH(QString, focus);
        execWith(dialog, [&] {
            QVERIFY(dialog.doubtLabel()->isVisible());
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            dialog.reject();
        });
    }

    // Overwriting lists the changed cells and counts the spreadsheet's typical damage at the top; a
    // header line of two fields says which headings taking it clears; an empty untitled Table starts
    // with the headings taken.
    void importWarns()
    {
        Table table;
        loadTable(table);
        CsvImportDialog dialog("Code,Colour\r\nA1,7\r\n", QStringLiteral("w.csv"), table, true);
        QVERIFY(dialog.changedGroup()->isVisibleTo(&dialog));
        QVERIFY2(dialog.damageLabel()->text().contains(
                     QLatin1String("1 number lost its leading zeros (e.g. line 2, column 2: \"007\" became \"7\").")),
                 qPrintable(dialog.damageLabel()->text()));
        QCOMPARE(dialog.changedView()->topLevelItemCount(), 1);
        QCOMPARE(dialog.changedView()->topLevelItem(0)->text(4), QStringLiteral("lost its leading zeros"));
        QVERIFY2(dialog.headingsLabel()->text().contains(QLatin1String(
                     "The file names 1 of the 15 headings: taking its headings clears headings 2 to 15.")),
                 qPrintable(dialog.headingsLabel()->text()));
        QVERIFY(dialog.takeHeadings());
        CsvImportDialog later("Code,Colour\r\nA1,7\r\n", QStringLiteral("w.csv"), table);
        QVERIFY(!later.takeHeadings());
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
        loadTable(table);
        std::unique_ptr<QDialog> dialog;
        if (import)
            dialog = std::make_unique<CsvImportDialog>(kGoodCsv, QStringLiteral("stock.csv"), table);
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

QUILL_TEST_MAIN(TestCsvDialogs)
#include "tst_csvdialogs.moc"
