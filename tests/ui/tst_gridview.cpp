#include "support/TestMain.h"
#include "support/TestTables.h"
#include "table/Table.h"
#include "ui/main/GridView.h"
#include "ui/main/TableModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {

// A Table of n data rows with codes R1..Rn, details "<row>.<column>", and the trailing blank row.
void fill(Table &table, int n)
{
    TestTables::load(table, TestTables::numbered(QStringLiteral("R"), n),
                     [](int r, int c) { return QStringLiteral("%1.%2").arg(r).arg(c); });
}

// The colour of the grid drawn at a point of one of its parts.
QColor colourAt(QWidget *view, QWidget *part, QPoint point)
{
    return view->grab().toImage().pixelColor(part->mapTo(view, point));
}

} // namespace

// The grid's current cell and the Table's current cell are one: the view moves the Table, and the Table
// moves the view (once, however often the Table moved).
class TestGridView : public QObject
{
    Q_OBJECT

    Table *m_table = nullptr;
    GridView *m_view = nullptr;

    QModelIndex modelIndex(int tableRow, int tableCol) const
    {
        return m_view->model()->index(tableRow - 1, tableCol - 1);
    }

private slots:
    void init()
    {
        m_table = new Table;
        m_view = new GridView(*m_table);
        m_view->resize(600, 300);
        m_table->initialise();
        fill(*m_table, 50);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        QCoreApplication::processEvents();
    }

    void cleanup()
    {
        delete m_view;
        delete m_table;
    }

    void clickMovesTheTable()
    {
        const QModelIndex index = modelIndex(3, 2);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->visualRect(index).center());
        QCOMPARE(m_table->row(), 3);
        QCOMPARE(m_table->col(), 2);
        QCOMPARE(m_view->currentIndex(), index);
    }

    void keysMoveTheTable()
    {
        m_table->setCurrentCell(3, 2);
        QTRY_COMPARE(m_view->currentIndex(), modelIndex(3, 2));
        m_view->setFocus();
        QTest::keyClick(m_view, Qt::Key_Down);
        QTest::keyClick(m_view, Qt::Key_Right);
        QCOMPARE(m_table->row(), 4);
        QCOMPARE(m_table->col(), 3);
    }

    // With a code current the view has no current index; the keys still move from the code's row.
    void keysFromACode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rowStep");
        QTest::addColumn<int>("col");
        QTest::newRow("Right: the first detail") << int(Qt::Key_Right) << 0 << 1;
        QTest::newRow("Left: nowhere") << int(Qt::Key_Left) << 0 << 0;
        QTest::newRow("Home: the first detail") << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("Page Down: among the codes") << int(Qt::Key_PageDown) << 1 << 0;
        QTest::newRow("Page Up: among the codes") << int(Qt::Key_PageUp) << -1 << 0;
    }

    void keysFromACode()
    {
        QFETCH(int, key);
        QFETCH(int, rowStep);
        QFETCH(int, col);
        m_table->setCurrentCell(25, 0);
        QTRY_COMPARE(m_view->shownRow(), 25);
        m_view->setFocus();
        QTest::keyClick(m_view, Qt::Key(key));
        QCOMPARE(m_table->col(), col);
        QCOMPARE(m_table->row() > 25, rowStep > 0);
        QCOMPARE(m_table->row() < 25, rowStep < 0);
    }

    void clickOnACodeMakesItsRowCurrent()
    {
        QHeaderView *codes = m_view->verticalHeader();
        const int y = codes->sectionViewportPosition(4) + codes->sectionSize(4) / 2;
        QTest::mouseClick(codes->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
        QCOMPARE(m_table->row(), 5);
        QCOMPARE(m_table->col(), 0);
    }

    void doubleClickIsReported()
    {
        QSignalSpy spy(m_view, &GridView::gridDoubleClicked);
        // A double-click is a click followed by the double-click itself.
        const QPoint centre = m_view->visualRect(modelIndex(2, 4)).center();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_table->row(), 2); // the row double-clicked is the current one
    }

    void tableMovesTheView_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("a detail") << 7 << 9;
        QTest::newRow("far down and right") << 45 << 15;
        QTest::newRow("the trailing blank row") << 51 << 1;
    }

    void tableMovesTheView()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        m_table->setCurrentCell(row, col);
        const QModelIndex index = modelIndex(row, col);
        QTRY_COMPARE(m_view->currentIndex(), index);
        QVERIFY(m_view->selectionModel()->isSelected(index));
        QCOMPARE(m_view->selectionModel()->selectedIndexes().size(), 1);
        // The row is scrolled into sight; the sideways position stays where the user left it.
        const QRect cell = m_view->visualRect(index);
        QVERIFY(cell.top() >= 0 && cell.bottom() <= m_view->viewport()->height());
        QCOMPARE(m_view->horizontalScrollBar()->value(), 0);
        QCOMPARE(m_table->row(), row);
        QCOMPARE(m_table->col(), col);
    }

    // A command that ends in the last column (Open, Add, Save) does not scroll the codes' details away;
    // a sideways position the user chose is kept too.
    void commandsKeepTheSidewaysPosition()
    {
        QScrollBar *sideways = m_view->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum() / 2);
        const int chosen = sideways->value();
        m_table->setCurrentCell(40, Table::kLastColumn);
        QTRY_COMPARE(m_view->currentIndex(), modelIndex(40, Table::kLastColumn));
        QCOMPARE(sideways->value(), chosen);
    }

    // Commands move the Table's current cell over and over; the view moves once, to where it ends.
    void manyMovesShowOnce()
    {
        QSignalSpy moves(m_view->selectionModel(), &QItemSelectionModel::currentChanged);
        for (int i = 0; i < 1000; ++i)
            m_table->setCurrentCell(1 + i % 50, 1 + i % 15);
        m_table->setCurrentCell(20, 6);
        QCOMPARE(moves.count(), 0); // nothing until control returns to the event loop
        QTRY_COMPARE(m_view->currentIndex(), modelIndex(20, 6));
        QCoreApplication::processEvents();
        QCOMPARE(moves.count(), 1);
    }

    // Cells the view has no place for: nothing current on the heading row, the whole row for a code.
    // Either way the Table's current cell stays exactly where the command left it.
    void cellsOutsideTheViewDoNotFeedBack_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("heading cell") << 0 << 0;
        QTest::newRow("a label") << 0 << 7;
        QTest::newRow("a code") << 12 << 0;
    }

    void cellsOutsideTheViewDoNotFeedBack()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        m_table->setCurrentCell(3, 3);
        QTRY_COMPARE(m_view->currentIndex(), modelIndex(3, 3));
        m_table->setCurrentCell(row, col);
        QTRY_VERIFY(m_view->currentIndex() != modelIndex(3, 3));
        QCoreApplication::processEvents();
        if (row == 0) {
            QVERIFY(!m_view->currentIndex().isValid());
            QVERIFY(m_view->selectionModel()->selectedIndexes().isEmpty());
        } else {
            QVERIFY(!m_view->currentIndex().isValid());
            QVERIFY(m_view->selectionModel()->isRowSelected(row - 1, QModelIndex()));
        }
        // Taking the focus does not make the view pick a cell of its own either.
        m_view->clearFocus();
        m_view->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(m_table->row(), row);
        QCOMPARE(m_table->col(), col);
    }

    // With a code current (as after a search that found nothing), a click on a detail of that same row
    // still moves the Table's current cell to the cell clicked.
    void clickOnTheRowOfTheCurrentCode()
    {
        m_table->setCurrentCell(12, 0);
        QTRY_VERIFY(m_view->selectionModel()->isRowSelected(11, QModelIndex()));
        const QModelIndex first = modelIndex(12, 1);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->visualRect(first).center());
        QCOMPARE(m_table->row(), 12);
        QCOMPARE(m_table->col(), 1);
    }

    // Whole-Table operations leave the current cell where the Table says, and the view shows that.
    void rowChangesKeepTheTablesCurrentCell_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("remove a row above") << 0 << 10 << 4;
        QTest::newRow("remove the current row") << 1 << 10 << 4;
        QTest::newRow("remove the last data row while on it") << 2 << 50 << 4;
        QTest::newRow("add a row") << 3 << 10 << 4;
        QTest::newRow("New") << 4 << 1 << 15;
        QTest::newRow("load") << 5 << 21 << 15;
    }

    void rowChangesKeepTheTablesCurrentCell()
    {
        QFETCH(int, operation);
        QFETCH(int, row);
        QFETCH(int, col);
        m_table->setCurrentCell(10, 4);
        if (operation == 2)
            m_table->setCurrentCell(50, 4);
        QTRY_VERIFY(m_view->currentIndex().isValid());
        switch (operation) {
        case 0:
            m_table->removeRow(2);
            break;
        case 1:
            m_table->removeRow(10);
            break;
        case 2:
            m_table->removeRow(50);
            break;
        case 3:
            m_table->setRows(m_table->rows() + 1);
            break;
        case 4:
            m_table->clear();
            break;
        case 5:
            fill(*m_table, 20);
            break;
        }
        QCOMPARE(m_table->row(), row);
        QCOMPARE(m_table->col(), col);
        QTRY_COMPARE(m_view->currentIndex(), modelIndex(row, col));
        QCoreApplication::processEvents();
        QCOMPARE(m_table->row(), row);
        QCOMPARE(m_table->col(), col);
    }

    // The corner shows cell (0, 0): "Code" at start-up, and whatever the cell holds.
    void cornerShowsTheCodeHeading()
    {
        auto *corner = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(corner);
        const QImage withCode = corner->grab().toImage();
        m_table->setCurrentCell(0, 0);
        m_table->setText(QString());
        const QImage blank = corner->grab().toImage();
        QVERIFY(withCode != blank);
        // Clicking the corner moves nothing.
        QTRY_VERIFY(!m_view->currentIndex().isValid());
        QTest::mouseClick(corner, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_view->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(m_table->row(), 0);
        QCOMPARE(m_table->col(), 0);
    }

    // The current row is marked whatever the current column, its code included: the current cell in the
    // highlight, the rest of the row in a shade of it, other rows in the window colour. Commands leave the
    // current cell in column 15, out of sight (Add, Open, Save, Print).
    void currentRowIsMarked_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("a code") << 12 << 0;
        QTest::newRow("column 15, out of sight") << 40 << 15;
        QTest::newRow("the first detail") << 7 << 1;
    }

    void currentRowIsMarked()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
        m_view->setPalette(palette);
        const QColor shade = GridView::currentRowColour(palette);
        QVERIFY(shade != Qt::white && shade != QColor(200, 0, 0));
        m_table->setCurrentCell(row, col);
        QTRY_COMPARE(m_view->shownRow(), row);
        QCoreApplication::processEvents();

        QHeaderView *codes = m_view->verticalHeader();
        const int y = codes->sectionViewportPosition(row - 1) + codes->sectionSize(row - 1) / 2;
        const QPoint codePoint(codes->width() - 4, y);
        QCOMPARE(colourAt(m_view, codes->viewport(), codePoint), col == 0 ? QColor(200, 0, 0) : shade);
        const QRect first = m_view->visualRect(modelIndex(row, 1));
        const QPoint cellPoint(first.right() - 4, first.center().y());
        QCOMPARE(colourAt(m_view, m_view->viewport(), cellPoint), col == 1 ? QColor(200, 0, 0) : shade);
        const QPoint nextRow = cellPoint + QPoint(0, first.height());
        QCOMPARE(colourAt(m_view, m_view->viewport(), nextRow), QColor(Qt::white));
    }

    // The lines between cells are light grey on white, and a dim shade on a dark palette rather than a
    // light grey that glares.
    void linesFollowThePalette_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("line");
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << QColor(192, 192, 192);
        QTest::newRow("dark") << QColor(30, 30, 30) << QColor(230, 230, 230) << QColor(79, 79, 79);
    }

    void linesFollowThePalette()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(QColor, line);
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        m_view->setPalette(palette);
        m_table->setCurrentCell(1, 1);
        QCoreApplication::processEvents();

        const QRect cell = m_view->visualRect(modelIndex(5, 2));
        QCOMPARE(colourAt(m_view, m_view->viewport(), QPoint(cell.right(), cell.center().y())), line);
        QCOMPARE(colourAt(m_view, m_view->viewport(), QPoint(cell.center().x(), cell.bottom())), line);
        QCOMPARE(colourAt(m_view, m_view->viewport(), cell.center() + QPoint(cell.width() / 4, 0)), base);
    }

    // "Code" is a header cell of its own: a black line divides it from the first heading and the codes.
    void cornerIsDivided()
    {
        auto *corner = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(corner);
        const QImage image = corner->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2), QColor(Qt::black));
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 1), QColor(Qt::black));
    }

    // A double-click anywhere in the grid runs Edit, on the row that is current.
    void doubleClickAnywhere_data()
    {
        QTest::addColumn<int>("part");
        QTest::newRow("a heading") << 0;
        QTest::newRow("a code") << 1;
        QTest::newRow("the empty area below the rows") << 2;
        QTest::newRow("the corner") << 3;
    }

    void doubleClickAnywhere()
    {
        QFETCH(int, part);
        fill(*m_table, 3);
        m_table->setCurrentCell(2, 4);
        QSignalSpy spy(m_view, &GridView::gridDoubleClicked);
        QWidget *target = m_view->viewport();
        QPoint point(20, m_view->viewport()->height() - 5);
        if (part == 0) {
            target = m_view->horizontalHeader()->viewport();
            point = QPoint(20, target->height() / 2);
        } else if (part == 1) {
            target = m_view->verticalHeader()->viewport();
            point = QPoint(5, m_view->verticalHeader()->sectionViewportPosition(1) + 3);
        } else if (part == 3) {
            target = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
            point = target->rect().center();
        }
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(spy.count(), 1);
    }

    // The grid only shows: typing or double-clicking never opens an editor.
    void displayOnly()
    {
        m_table->setCurrentCell(2, 2);
        QTRY_COMPARE(m_view->currentIndex(), modelIndex(2, 2));
        m_view->setFocus();
        QTest::keyClicks(m_view, QStringLiteral("xyz"));
        QTest::keyClick(m_view, Qt::Key_F2);
        const QPoint centre = m_view->visualRect(modelIndex(2, 2)).center();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        // An editor would be a child of the viewport.
        QVERIFY(m_view->viewport()->findChildren<QWidget *>().isEmpty());
        QCOMPARE(m_table->cell(2, 2), QStringLiteral("2.2"));
    }
};

QUILL_TEST_MAIN(TestGridView)
#include "tst_gridview.moc"
