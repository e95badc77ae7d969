// The status bar under the grid: what it shows and when it changes.
#include "ui/main/MainWindow.h"

#include "ui/main/StatusBar.h"

void MainWindow::createStatusLine(QWidget *client)
{
    m_statusLine = new StatusBar(client);
    m_statusLine->followHistory(m_document.undoStack());
    connect(&m_document, &Document::modifiedChanged, m_statusLine, &StatusBar::setModified);
    const Table &rows = m_document.table();
    connect(&rows, &Table::rowsInserted, this, &MainWindow::updateRowCounts);
    connect(&rows, &Table::rowsRemoved, this, &MainWindow::updateRowCounts);
    connect(&rows, &Table::replaced, this, &MainWindow::updateRowCounts);
    updateRowCounts();
    // The grid's defined area now holds the bar too.
    setGridArea(gridArea());
}

void MainWindow::updateRowCounts()
{
    const int total = std::max(0, table().dataRowCount());
    m_statusLine->setRowCounts(total, total);
}
