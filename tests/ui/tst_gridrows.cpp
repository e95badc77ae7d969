// The main window's commands on several rows, driven with real keys and clicks: the status bar, picking
// rows, Delete, Cut, Copy and Paste, the context menus and sorting by a heading.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/definitions/Twips.h"
#include "ui/dialogs/CsvImportDialog.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/main/FindBar.h"
#include "ui/main/GridView.h"
#include "ui/main/HelpWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusBar.h"
#include "ui/main/TableModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

using quill::Answer;
using quill::MessageIcon;

namespace {

QString townOf(int row, int col)
{
    static const QStringList towns{"Leeds", "York", "Bath", "Ely", "Hull", "Wells"};
    return col == 1 ? towns[(row - 1) % towns.size()] : QStringLiteral("d%1.%2").arg(row).arg(col);
}

GridView *gridOf(MainWindow &window)
{
    return static_cast<GridView *>(window.grid());
}

QList<int> picked(MainWindow &window)
{
    const std::vector<int> rows = gridOf(window)->selectedRows();
    return QList<int>(rows.begin(), rows.end());
}

// A click on the cell of (Table row, Table column), with `modifiers`; column 0 is the row's code.
void clickCell(MainWindow &window, int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTableView *grid = window.grid();
    if (col == 0) {
        QHeaderView *codes = grid->verticalHeader();
        const int y = codes->sectionViewportPosition(TableModel::modelRow(row)) + codes->sectionSize(0) / 2;
        QTest::mouseClick(codes->viewport(), Qt::LeftButton, modifiers, QPoint(5, y));
        return;
    }
    const QModelIndex index = grid->model()->index(TableModel::modelRow(row), TableModel::modelColumn(col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
}

QPoint headingPoint(MainWindow &window, int col)
{
    QHeaderView *headings = window.grid()->horizontalHeader();
    const int section = TableModel::modelColumn(col);
    return QPoint(headings->sectionViewportPosition(section) + headings->sectionSize(section) / 2,
                  headings->height() / 2);
}

const QString kDeleteTitle = QStringLiteral("Delete");

// Drags `path` over the window and drops it there; whether the window took it.
bool dropFile(MainWindow &window, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window.grid()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

} // namespace

class TestGridRows : public QObject
{
    Q_OBJECT

private:
    ScriptedPlatform *m_platform = nullptr;
    MainWindow *m_form = nullptr;

    void check() { QVERIFY2(m_platform->clean(), qPrintable(m_platform->problems())); }

private slots:
    void init()
    {
        m_platform = new ScriptedPlatform;
        m_form = new MainWindow(*m_platform);
        TestTables::load(m_form->table(), TestTables::numbered(QStringLiteral("P"), 8), townOf,
                         TestTables::numbered(QStringLiteral("H"), 15));
        QVERIFY(TestWindows::showActive(*m_form));
        m_form->grid()->setFocus();
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        delete m_form;
        delete m_platform;
    }

    // The bar lies under the grid inside the grid's defined area and counts the rows; a command leaves a
    // note and the mark of unsaved changes, undoing it a note of its own.
    void statusBarFollowsTheTable()
    {
        MainWindow &window = *m_form;
        StatusBar *bar = window.statusLine();
        QTRY_COMPARE(window.grid()->height() + bar->height(), Twips::toPixels(4935));
        QCOMPARE(bar->geometry().top(), window.grid()->geometry().bottom() + 1);
        QCOMPARE(bar->width(), window.grid()->width());
        QCOMPARE(bar->rowsLabel()->text(), QStringLiteral("8 rows"));
        QCOMPARE(bar->modifiedLabel()->text(), QString());

        window.table().setCurrentCell(2, 1);
        m_platform->expectQuestion(QStringLiteral("Delete the existing detail?"), kDeleteTitle, Answer::Yes);
        QTest::keyClick(window.grid(), Qt::Key_Delete);
        check();
        QCOMPARE(bar->rowsLabel()->text(), QStringLiteral("7 rows"));
        QCOMPARE(bar->modifiedLabel()->text(), StatusBar::kUnsaved);
        QCOMPARE(bar->currentMessage(), QStringLiteral("Delete Row P2"));
        QTest::keyClick(window.grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bar->rowsLabel()->text(), QStringLiteral("8 rows"));
        QCOMPARE(bar->modifiedLabel()->text(), QString());
        QCOMPARE(bar->currentMessage(), QStringLiteral("Undone: Delete Row P2"));

        // The window made taller: the bar stays at the bottom of the grid's area.
        window.resize(window.width(), window.height() + 90);
        QTRY_COMPARE(bar->geometry().top(), window.grid()->geometry().bottom() + 1);
    }

    // Shift+Down/Up, Ctrl+click and Shift+click pick rows; the Table's current cell is the last one moved
    // to; a plain move drops the pick.
    void pickingRows_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::newRow("Shift+Down twice") << "keys down down" << QList<int>{3, 4, 5} << 5;
        QTest::newRow("Shift+Down, Shift+Up twice") << "keys down up up" << QList<int>{2, 3} << 2;
        QTest::newRow("Shift+Down stops at the last data row") << "from 7 keys down down" << QList<int>{7, 8} << 8;
        QTest::newRow("Ctrl+click two cells") << "ctrl 5 ctrl 7" << QList<int>{3, 5, 7} << 7;
        QTest::newRow("Ctrl+click a code") << "ctrlcode 6" << QList<int>{3, 6} << 6;
        QTest::newRow("Shift+click") << "shift 6" << QList<int>{3, 4, 5, 6} << 6;
        QTest::newRow("Shift+click a code, then upwards") << "shiftcode 6 shiftcode 1" << QList<int>{1, 2, 3} << 1;
        QTest::newRow("a plain click drops the pick") << "shift 6 click 4" << QList<int>{4} << 4;
        QTest::newRow("a plain Down drops the pick") << "keys down plaindown" << QList<int>{5} << 5;
    }

    void pickingRows()
    {
        QFETCH(QString, gesture);
        QFETCH(QList<int>, rows);
        QFETCH(int, currentRow);
        MainWindow &window = *m_form;
        window.table().setCurrentCell(3, 2);
        gridOf(window)->showCurrentCell();
        const QStringList words = gesture.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            const QString &word = words[i];
            if (word == "from")
                window.table().setCurrentCell(words[++i].toInt(), 2);
            else if (word == "down" || word == "up")
                QTest::keyClick(window.grid(), word == "down" ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
            else if (word == "plaindown")
                QTest::keyClick(window.grid(), Qt::Key_Down);
            else if (word == "ctrl" || word == "shift" || word == "click")
                clickCell(window, words[++i].toInt(), 2,
                          word == "ctrl"    ? Qt::ControlModifier
                          : word == "shift" ? Qt::ShiftModifier
                                            : Qt::NoModifier);
            else if (word == "ctrlcode" || word == "shiftcode")
                clickCell(window, words[++i].toInt(), 0, word == "ctrlcode" ? Qt::ControlModifier : Qt::ShiftModifier);
        }
        QCOMPARE(picked(window), rows);
        QCOMPARE(window.table().row(), currentRow);
    }

    // Delete on several rows asks once, naming the count; one Undo brings them all back where they were.
    void deleteSeveralRows()
    {
        MainWindow &window = *m_form;
        clickCell(window, 2, 1);
        clickCell(window, 5, 1, Qt::ControlModifier);
        clickCell(window, 6, 1, Qt::ControlModifier);
        m_platform->expectQuestion(QStringLiteral("Delete the 3 selected rows?"), kDeleteTitle, Answer::No);
        QTest::keyClick(window.grid(), Qt::Key_D, Qt::ControlModifier);
        check();
        QCOMPARE(window.table().dataRowCount(), 8);
        m_platform->expectQuestion(QStringLiteral("Delete the 3 selected rows?"), kDeleteTitle, Answer::Yes);
        QTest::keyClick(window.grid(), Qt::Key_Delete);
        check();
        QCOMPARE(TestTables::dataCodes(window.table()), (QStringList{"P1", "P3", "P4", "P7", "P8"}));
        QCOMPARE(window.statusLine()->currentMessage(), QStringLiteral("Delete 3 Rows"));
        QTest::keyClick(window.grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TestTables::dataCodes(window.table()), TestTables::numbered(QStringLiteral("P"), 8));
        QVERIFY(!window.isModified());
    }

    // Ctrl+Insert copies the picked rows as tab-separated text and HTML; Shift+Delete cuts them (no
    // question); Ctrl+V puts them back as one Undo step.
    void copyCutAndPaste()
    {
        MainWindow &window = *m_form;
        clickCell(window, 2, 1);
        QTest::keyClick(window.grid(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(window.grid(), Qt::Key_Insert, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        QCOMPARE(text.count(QLatin1Char('\n')), 2);
        QVERIFY(text.startsWith(QStringLiteral("P2\tYork\td2.2\t")));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<td>P3</td>")));
        QCOMPARE(window.statusLine()->currentMessage(), QStringLiteral("2 rows copied"));
        QVERIFY(!window.isModified());

        QTest::keyClick(window.grid(), Qt::Key_Delete, Qt::ShiftModifier);
        check();
        QCOMPARE(TestTables::dataCodes(window.table()), (QStringList{"P1", "P4", "P5", "P6", "P7", "P8"}));
        QTest::keyClick(window.grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(TestTables::dataCodes(window.table()), (QStringList{"P1", "P4", "P5", "P6", "P7", "P8", "P2", "P3"}));
        QCOMPARE(window.table().cell(8, 1), QStringLiteral("Bath"));
        QCOMPARE(window.document().undoStack().undoText(), QStringLiteral("Paste"));
        window.document().undoStack().undo();
        QCOMPARE(TestTables::dataCodes(window.table()), (QStringList{"P1", "P4", "P5", "P6", "P7", "P8"}));
    }

    // Pasting codes the Table has asks "Over Write?" for each until Yes to All; Cancel pastes nothing.
    void pasteOverExistingCodes_data()
    {
        QTest::addColumn<QList<int>>("answers"); // 0 Yes, 1 No, 2 Yes to All, 3 Cancel
        QTest::addColumn<QStringList>("towns");  // column 1 of P1, P2, P3 afterwards
        QTest::addColumn<int>("rows");
        QTest::newRow("Yes, No, Yes") << QList<int>{0, 1, 0} << QStringList{"new1", "York", "new3"} << 9;
        QTest::newRow("Yes to All asks no more") << QList<int>{2} << QStringList{"new1", "new2", "new3"} << 9;
        QTest::newRow("No to each: only the new code")
            << QList<int>{1, 1, 1} << QStringList{"Leeds", "York", "Bath"} << 9;
        QTest::newRow("Cancel pastes nothing") << QList<int>{0, 3} << QStringList{"Leeds", "York", "Bath"} << 8;
    }

    void pasteOverExistingCodes()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, towns);
        QFETCH(int, rows);
        MainWindow &window = *m_form;
        QApplication::clipboard()->setText(QStringLiteral("P1,new1\nP2,new2\nNEW,x\nP3,new3\n"));
        const QStringList buttons{"Yes", "No", "Yes to All", "Cancel"};
        for (int answer : answers)
            m_platform->expectChoice({DetailsDialog::kOverwriteQuestion}, DetailsDialog::kOverwriteTitle, buttons, 0,
                                     answer);
        QTest::keyClick(window.grid(), Qt::Key_Insert, Qt::ShiftModifier);
        check();
        QCOMPARE(window.table().dataRowCount(), rows);
        QCOMPARE((QStringList{window.table().cell(1, 1), window.table().cell(2, 1), window.table().cell(3, 1)}), towns);
        if (rows > 8) {
            window.document().undoStack().undo();
            QCOMPARE(window.table().dataRowCount(), 8);
            QCOMPARE(window.table().cell(1, 1), QStringLiteral("Leeds"));
        }
    }

    // A character a form file cannot hold refuses the whole paste, in the text boxes' words.
    void pasteRefusesWhatAFileCannotHold()
    {
        MainWindow &window = *m_form;
        QApplication::clipboard()->setText(QString::fromUtf8("Q1\tok\nQ2\tna\u0107elnik"));
        m_platform->expectMessage(QString::fromUtf8("\u201C\u0107\u201D cannot be stored in a form file."),
                                  QStringLiteral("Paste"), MessageIcon::Information);
        TestActions::trigger(window, "actionPaste");
        check();
        QCOMPARE(window.table().dataRowCount(), 8);
        QVERIFY(!window.isModified());
    }

    // Shift+F10 opens the rows' menu, a right click on a heading the heading's menu, whose Sort Descending
    // sorts by that column as one Undo step.
    void contextMenus()
    {
        MainWindow &window = *m_form;
        clickCell(window, 2, 1);
        QTest::keyClick(window.grid(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(menu->objectName(), QStringLiteral("rowMenu"));
        QStringList captions;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                captions << action->text();
        QCOMPARE(captions, (QStringList{"&New", "&Edit", "&Delete", "&Copy", "Cu&t", "Pa&ste"}));
        menu->close();
        // On a cell scrolled out of sight (a command's move to the last column keeps the view where it was)
        // and on a code, the menu opens over the cells, not beyond the window.
        const QRect cells(window.grid()->viewport()->mapToGlobal(QPoint(0, 0)), window.grid()->viewport()->size());
        for (int col : {Table::kLastColumn, 0}) {
            window.table().setCurrentCell(3, col);
            gridOf(window)->showCurrentCell();
            QTest::keyClick(window.grid(), Qt::Key_F10, Qt::ShiftModifier);
            QTRY_VERIFY(QApplication::activePopupWidget());
            QVERIFY2(cells.contains(QApplication::activePopupWidget()->pos()), qPrintable(QString::number(col)));
            QApplication::activePopupWidget()->close();
        }

        QHeaderView *headings = window.grid()->horizontalHeader();
        QContextMenuEvent click(QContextMenuEvent::Mouse, headingPoint(window, 1),
                                headings->viewport()->mapToGlobal(headingPoint(window, 1)));
        QApplication::sendEvent(headings->viewport(), &click);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(menu->objectName(), QStringLiteral("headingMenu"));
        QTest::keyClick(menu, Qt::Key_D); // Sort &Descending
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(window.table().cell(1, 1), QStringLiteral("York"));
        QCOMPARE(window.table().cell(8, 1), QStringLiteral("Bath"));
        QVERIFY(headings->isSortIndicatorShown());
        QCOMPARE(headings->sortIndicatorOrder(), Qt::DescendingOrder);
        TestActions::trigger(window, "actionUndo");
        QCOMPARE(TestTables::dataCodes(window.table()), TestTables::numbered(QStringLiteral("P"), 8));
        QVERIFY(!headings->isSortIndicatorShown());
    }

    // A click on a heading sorts by it, the next one the other way; a double-click there is still Edit.
    void headingClickSorts()
    {
        MainWindow &window = *m_form;
        QWidget *headings = window.grid()->horizontalHeader()->viewport();
        QTest::mouseClick(headings, Qt::LeftButton, Qt::NoModifier, headingPoint(window, 1));
        QTRY_COMPARE(window.table().cell(1, 1), QStringLiteral("Bath"));
        QCOMPARE(window.document().undoStack().count(), 1);
        QTest::mouseClick(headings, Qt::LeftButton, Qt::NoModifier, headingPoint(window, 1));
        QTRY_COMPARE(window.table().cell(1, 1), QStringLiteral("York"));

        m_platform->expectDialog("DetailsDialog", [](QDialog &dialog) { dialog.done(QDialog::Rejected); });
        QTest::mouseClick(headings, Qt::LeftButton, Qt::NoModifier, headingPoint(window, 2));
        QTest::mouseDClick(headings, Qt::LeftButton, Qt::NoModifier, headingPoint(window, 2));
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        check();
        QCOMPARE(window.document().undoStack().count(), 2);
    }

    // "Show only matching rows" hides the others as the text is typed; the status bar counts what shows;
    // Down, Shift+Down, Copy and Delete act on the rows shown; Esc shows every row again.
    void filterShowsOnlyMatchingRows()
    {
        MainWindow &window = *m_form;
        TestActions::trigger(window, "actionFind");
        FindBar *bar = window.findBar();
        QTest::keyClick(bar->filterBox(), Qt::Key_Space);
        QVERIFY(bar->filterBox()->isChecked());
        window.table().setCurrentCell(2, 1);
        QTest::keyClicks(bar->textBox(), QStringLiteral("l"));
        // Leeds, Ely, Hull, Wells and Leeds again (rows 1, 4, 5, 6, 7), and the trailing blank row.
        QCOMPARE(window.grid()->model()->rowCount(), 6);
        QCOMPARE(window.statusLine()->rowsLabel()->text(), QStringLiteral("5 of 8 rows"));
        QCOMPARE(window.table().row(), 1);
        QTest::keyClicks(bar->textBox(), QStringLiteral("l"));
        QCOMPARE(window.statusLine()->rowsLabel()->text(), QStringLiteral("2 of 8 rows"));
        QCOMPARE(window.table().row(), 5); // the current row was hidden: the first row shown
        QTest::keyClick(bar->textBox(), Qt::Key_Backspace);

        clickCell(window, 1, 1);
        QTest::keyClick(window.grid(), Qt::Key_Down);
        QCOMPARE(window.table().row(), 4);
        QTest::keyClick(window.grid(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(picked(window), (QList<int>{4, 5}));
        clickCell(window, 1, 1, Qt::ShiftModifier);
        QCOMPARE(picked(window), (QList<int>{1, 4})); // the run from row 4, rows 2 and 3 hidden
        QTest::keyClick(window.grid(), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("P1"));
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 2);
        m_platform->expectQuestion(QStringLiteral("Delete the 2 selected rows?"), kDeleteTitle, Answer::Yes);
        QTest::keyClick(window.grid(), Qt::Key_Delete);
        check();
        QCOMPARE(TestTables::dataCodes(window.table()), (QStringList{"P2", "P3", "P5", "P6", "P7", "P8"}));
        QCOMPARE(window.statusLine()->rowsLabel()->text(), QStringLiteral("3 of 6 rows"));
        // A pasted row without a match is added but not shown; the current row moves to one that is.
        QApplication::clipboard()->setText(QStringLiteral("Z9\tzzz"));
        QTest::keyClick(window.grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.statusLine()->rowsLabel()->text(), QStringLiteral("3 of 7 rows"));
        QTRY_COMPARE(window.table().row(), 3);

        // In the find bar's text the Delete key is the text's own: no row goes.
        bar->textBox()->setFocus();
        QTest::keyClick(bar->textBox(), Qt::Key_Home);
        QTest::keyClick(bar->textBox(), Qt::Key_Delete);
        QCOMPARE(bar->textBox()->text(), QString());
        check();
        QCOMPARE(window.table().dataRowCount(), 7);
        QTest::keyClick(bar->textBox(), Qt::Key_Escape);
        QVERIFY(!bar->filterBox()->isChecked());
        QCOMPARE(window.grid()->model()->rowCount(), 8);
        QCOMPARE(window.statusLine()->rowsLabel()->text(), QStringLiteral("7 rows"));
    }

    // A form file dropped on the window opens after the save-first question; a CSV file goes through Import
    // CSV; other files are not taken.
    void droppedFiles()
    {
        MainWindow &window = *m_form;
        QTemporaryDir folder;
        const QString formFile = folder.filePath(QStringLiteral("Staff.fdb"));
        TestFiles::writeBytes(formFile, TestFiles::record({"Code", "Town"}) + TestFiles::record({"S1", "Leeds"}));
        const QString csvFile = folder.filePath(QStringLiteral("more.csv"));
        TestFiles::writeBytes(csvFile, "Code,Town\r\nS2,York\r\n");
        const QString textFile = folder.filePath(QStringLiteral("notes.txt"));
        TestFiles::writeBytes(textFile, "S3,Hull\r\n");

        QVERIFY(!dropFile(window, textFile));
        window.table().setCurrentCell(1, 1);
        m_platform->expectQuestion(QStringLiteral("Delete the existing detail?"), kDeleteTitle, Answer::Yes);
        TestActions::trigger(window, "actionDeleteRow");
        m_platform->expectQuestion(QStringLiteral("Save file before exiting?"), QStringLiteral("Save File?"),
                                   Answer::No);
        QVERIFY(dropFile(window, formFile));
        QTRY_COMPARE(window.fileName(), formFile);
        QCOMPARE(TestTables::dataCodes(window.table()), QStringList{"S1"});

        m_platform->expectDialog("CsvImportDialog",
                                 [](QDialog &dialog) { static_cast<CsvImportDialog &>(dialog).okButton()->click(); });
        QVERIFY(dropFile(window, csvFile));
        QTRY_COMPARE(TestTables::dataCodes(window.table()), (QStringList{"S1", "S2"}));
        check();
    }

    // F1 opens the user's sections of the README; Keyboard Shortcuts lists every menu item's access key and
    // shortcuts, and the grid's own keys.
    void helpWindows()
    {
        MainWindow &window = *m_form;
        QTest::keyClick(window.grid(), Qt::Key_F1);
        HelpWindow *help = window.helpWindow();
        QVERIFY(help->isVisible());
        const QString guide = help->browser()->toPlainText();
        for (const char *shown : {"What it is", "Using it", "Exchange with spreadsheets", "Show only matching rows"})
            QVERIFY2(guide.contains(QLatin1String(shown)), shown);
        for (const char *left : {"Large tables", "Installing on Linux", "./run.sh"})
            QVERIFY2(!guide.contains(QLatin1String(left)), left);

        TestActions::trigger(window, "actionShortcuts");
        const QString keys = help->browser()->toPlainText();
        int listed = 0;
        for (QMenu *menu : {window.fileMenu(), window.editMenu(), window.tableMenu(), window.helpMenu()}) {
            for (QAction *action : menu->actions()) {
                for (const QKeySequence &key : action->shortcuts()) {
                    QVERIFY2(keys.contains(key.toString(QKeySequence::NativeText)), qPrintable(action->text()));
                    ++listed;
                }
            }
        }
        QVERIFY(listed >= 20);
        QVERIFY(keys.contains(QStringLiteral("Shift+F10")));
        QVERIFY(keys.contains(QStringLiteral("Edit (Alt+E)")));
    }

    // Column widths and the window's size come back in the next run; a double-click on a heading's border
    // fits the column (and opens nothing); Reset Column Widths gives the defined widths back.
    void columnWidthsAreRemembered()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath(QStringLiteral("settings.ini"));
        const int defined = Twips::toPixels(5000);
        QSize size;
        {
            QSettings settings(ini, QSettings::IniFormat);
            MainWindow window(*m_platform, settings);
            TestTables::load(window.table(), {QStringLiteral("A1")});
            QVERIFY(TestWindows::showActive(window));
            QHeaderView *headings = window.grid()->horizontalHeader();
            headings->resizeSection(2, 123);
            // The border at the right end of column 1's heading.
            const QPoint border(headings->sectionViewportPosition(0) + headings->sectionSize(0) - 1,
                                headings->height() / 2);
            QTest::mouseDClick(headings->viewport(), Qt::LeftButton, Qt::NoModifier, border);
            QVERIFY(headings->sectionSize(0) < defined);
            window.resize(window.width() + 40, window.height() + 30);
            QTRY_COMPARE(window.grid()->width(),
                         Twips::toPixels(Twips::fromPixels(window.frameGeometry().width()) - 800));
            size = window.size();
            QVERIFY(window.close());
        }
        QSettings settings(ini, QSettings::IniFormat);
        MainWindow window(*m_platform, settings);
        QHeaderView *headings = window.grid()->horizontalHeader();
        QCOMPARE(headings->sectionSize(2), 123);
        QVERIFY(headings->sectionSize(0) < defined);
        QCOMPARE(window.size(), size);
        TestActions::trigger(window, "actionDefinedWidths");
        QCOMPARE(headings->sectionSize(0), defined);
        QCOMPARE(headings->sectionSize(2), defined);
        check();
    }
};

QUILL_TEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
