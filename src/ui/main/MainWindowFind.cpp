// Edit, Find... with Find Next and Find Previous, and Table, Sort...
#include "ui/main/MainWindow.h"

#include "table/TableFind.h"
#include "ui/dialogs/SortDialog.h"
#include "ui/main/FindBar.h"
#include "ui/main/GridView.h"
#include "ui/main/RowFilter.h"
#include "ui/main/StatusBar.h"
#include "ui/main/TableModel.h"

#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <numeric>

namespace {

// The texts of the heading row, the code's heading first.
QStringList headingTexts(const Table &table)
{
    QStringList headings;
    for (int c = 0; c < Table::kColumns; ++c)
        headings << table.cell(Table::kHeadingRow, c);
    return headings;
}

} // namespace

void MainWindow::createFindBar(QWidget *client)
{
    m_findBar = new FindBar(client);
    m_findBar->hide();
    connect(m_findBar, &FindBar::findRequested, this, &MainWindow::findMatch);
    connect(m_findBar, &FindBar::closed, this, &MainWindow::findBarClosed);
    connect(m_findBar, &FindBar::filterChanged, this, &MainWindow::filterRows);
    // A command that leaves the current cell on a row the filter hides (an added row that does not match)
    // places it while it runs; the row shown instead is chosen once it is done.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->isFiltered())
            QMetaObject::invokeMethod(this, &MainWindow::keepCurrentRowShown, Qt::QueuedConnection);
    });
    // New labels (or an undo of them) show in the bar's column list at once.
    connect(&m_document.undoStack(), &QUndoStack::indexChanged, this, [this] {
        if (m_findBar->isVisible())
            m_findBar->setHeadings(headingTexts(table()));
    });
}

QSize MainWindow::gridArea() const
{
    return QSize(m_grid->width(), m_grid->height() + m_gridGivenToBar);
}

void MainWindow::setGridArea(const QSize &area)
{
    // From the bottom up: the status bar, the find bar while it shows, the grid in what is left.
    const int statusHeight = m_statusLine ? std::min(m_statusLine->sizeHint().height(), area.height()) : 0;
    const int barHeight = m_findBar && m_findBar->isVisible()
                              ? std::min(m_findBar->sizeHint().height(), area.height() - statusHeight)
                              : 0;
    m_grid->resize(area.width(), area.height() - statusHeight - barHeight);
    m_gridGivenToBar = barHeight + statusHeight;
    if (barHeight > 0)
        m_findBar->setGeometry(m_grid->x(), m_grid->y() + m_grid->height(), area.width(), barHeight);
    if (m_statusLine)
        m_statusLine->setGeometry(m_grid->x(), m_grid->y() + m_grid->height() + barHeight, area.width(), statusHeight);
}

void MainWindow::openFindBar()
{
    m_findBar->setHeadings(headingTexts(table()));
    m_findBar->open();
    setGridArea(gridArea());
}

void MainWindow::findNextMatch()
{
    // F3 with the bar hidden shows it again, the focus staying where it is (unless there is no text yet).
    if (!m_findBar->isVisible()) {
        m_findBar->setHeadings(headingTexts(table()));
        m_findBar->show();
        setGridArea(gridArea());
    }
    m_findBar->findNext();
}

void MainWindow::findPreviousMatch()
{
    if (!m_findBar->isVisible()) {
        m_findBar->setHeadings(headingTexts(table()));
        m_findBar->show();
        setGridArea(gridArea());
    }
    m_findBar->findPrevious();
}

void MainWindow::findMatch(const FindOptions &options, bool forward)
{
    Q_UNUSED(options); // the bar finds with the options it sent
    Table &table = m_document.table();
    const FindResult result = m_findBar->findFrom(table, table.row(), table.col(), forward);
    if (!result.found() || m_model->modelRowOf(result.row) < 0)
        return;
    // The match becomes the current cell, so Edit, Delete and Print act on its row; it is selected and
    // scrolled into view, sideways too (the grid otherwise keeps its sideways place), the code column
    // being always in view.
    table.setCurrentCell(result.row, result.col);
    auto *grid = static_cast<GridView *>(m_grid);
    grid->showCurrentCell();
    if (grid->currentIndex().isValid())
        grid->scrollTo(grid->currentIndex());
}

void MainWindow::filterRows()
{
    const FindOptions options = m_findBar->options();
    if (m_findBar->filtering() && !options.text.isEmpty()) {
        const Table &rows = table();
        m_model->setFilter([&rows, options] { return RowFilter::matchingRows(rows, options); });
    } else if (m_model->isFiltered()) {
        m_model->setFilter({});
    }
    keepCurrentRowShown();
    updateRowCounts();
}

void MainWindow::keepCurrentRowShown()
{
    // Edit, Delete and Copy act on what shows: a hidden current row gives way to the first row shown.
    Table &rows = table();
    if (m_model->modelRowOf(rows.row()) < 0 && rows.row() != Table::kHeadingRow) {
        const int first = m_model->tableRowAt(0);
        rows.setCurrentCell(first > 0 && rows.isDataRow(first) ? first : Table::kHeadingRow, rows.col());
    }
    static_cast<GridView *>(m_grid)->showCurrentCell();
}

void MainWindow::findBarClosed()
{
    setGridArea(gridArea());
    m_grid->setFocus();
}

void MainWindow::sortRows()
{
    SortDialog dialog(headingTexts(table()));
    if (!m_lastSortKeys.empty())
        dialog.setKeys(m_lastSortKeys);
    if (m_platform.execDialog(dialog) != QDialog::Accepted)
        return;
    m_lastSortKeys = dialog.keys();
    std::vector<int> order = TableSort::order(table(), m_lastSortKeys);
    // Counted from the first data row; rows already in order change nothing and leave the Table unchanged.
    for (int &row : order)
        --row;
    std::vector<int> present(order.size());
    std::iota(present.begin(), present.end(), 0);
    if (order == present)
        return;
    m_document.reorderRows(std::move(order));
    showCurrentRow();
}
