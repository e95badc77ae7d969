// The status bar under the grid: what it shows and when it changes.
#include "ui/main/MainWindow.h"

#include "ui/definitions/MainWindowDefinition.h"
#include "ui/definitions/Twips.h"
#include "ui/main/StatusBar.h"
#include "ui/main/TableModel.h"

#include <QHeaderView>
#include <QSettings>
#include <QTableView>

namespace {
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kWidthsKey = QStringLiteral("window/columnWidths");
} // namespace

void MainWindow::createStatusLine(QWidget *client)
{
    m_statusLine = new StatusBar(client);
    m_statusLine->followHistory(m_document.undoStack());
    connect(&m_document, &Document::modifiedChanged, m_statusLine, &StatusBar::setModified);
    const Table &rows = m_document.table();
    connect(&rows, &Table::rowsInserted, this, &MainWindow::updateRowCounts);
    connect(&rows, &Table::rowsRemoved, this, &MainWindow::updateRowCounts);
    connect(&rows, &Table::replaced, this, &MainWindow::updateRowCounts);
    // A filter finds its rows again after the Table's change, in the model's reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MainWindow::updateRowCounts);
    updateRowCounts();
    // The grid's defined area now holds the bar too.
    setGridArea(gridArea());
}

void MainWindow::updateRowCounts()
{
    m_statusLine->setRowCounts(m_model->shownDataRows(), std::max(0, table().dataRowCount()));
}

void MainWindow::restoreWindowLayout()
{
    const QByteArray geometry = m_settings->value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // Widths of columns 1 to 15; anything else (another version's, edited by hand) is left aside.
    const QStringList widths = m_settings->value(kWidthsKey).toStringList();
    if (widths.size() != Table::kLastColumn)
        return;
    for (int column = 1; column < Table::kColumns; ++column) {
        bool ok = false;
        const int width = widths[column - 1].toInt(&ok);
        if (ok && width > 0)
            m_grid->setColumnWidth(TableModel::modelColumn(column), width);
    }
}

void MainWindow::saveWindowLayout()
{
    m_settings->setValue(kGeometryKey, saveGeometry());
    QStringList widths;
    for (int column = 1; column < Table::kColumns; ++column)
        widths << QString::number(m_grid->columnWidth(TableModel::modelColumn(column)));
    m_settings->setValue(kWidthsKey, widths);
}

void MainWindow::restoreDefinedWidths()
{
    namespace Def = MainWindowDefinition;
    for (int column = 1; column < Table::kColumns; ++column)
        m_grid->setColumnWidth(TableModel::modelColumn(column), Twips::toPixels(Def::kDetailColumnWidth));
}
