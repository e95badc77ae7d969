// Several rows at once: the picked rows' Delete, Cut, Copy and Paste, and the context menus of the rows and
// of the column headings.
#include "ui/main/MainWindow.h"

#include "ui/definitions/MainWindowDefinition.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/main/GridView.h"
#include "ui/main/RowClipboard.h"
#include "ui/main/StatusBar.h"
#include "ui/main/TableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <numeric>

namespace Def = MainWindowDefinition;
using quill::Answer;
using quill::MessageIcon;

namespace {

constexpr const char *kDeleteTitle = QT_TRANSLATE_NOOP("MainWindow", "Delete");
constexpr const char *kPasteTitle = QT_TRANSLATE_NOOP("MainWindow", "Paste");
// The answers to "Over Write?" while pasting, in this order.
enum PasteAnswer { PasteYes, PasteNo, PasteYesToAll, PasteCancel };

// Picks the singular text only when count is exactly 1. Any other count, zero included, gives the
// plural form, such as "3 rows copied".
QString rowsNote(const QString &verb, size_t count)
{
    return count == 1 ? MainWindow::tr("1 row %1").arg(verb) : MainWindow::tr("%1 rows %2").arg(count).arg(verb);
}

} // namespace

// Adds Cut, Copy and Paste to the Edit menu and sends clicks on a column heading to sortByHeading.
void MainWindow::createRowCommands()
{
    m_cutItem = addCommand(m_editMenu, Def::kCutItem);
    m_copyItem = addCommand(m_editMenu, Def::kCopyItem);
    m_pasteItem = addCommand(m_editMenu, Def::kPasteItem);
    connect(m_cutItem, &QAction::triggered, this, &MainWindow::cutRows);
    connect(m_copyItem, &QAction::triggered, this, &MainWindow::copyRows);
    connect(m_pasteItem, &QAction::triggered, this, &MainWindow::pasteRows);
    connect(static_cast<GridView *>(m_grid), &GridView::headingClicked, this, &MainWindow::sortByHeading);
    // The sort mark holds until the next change of the Table (an undo of the sort included).
    connect(&m_document.undoStack(), &QUndoStack::indexChanged, this, [this] {
        // While sortByColumn pushes its own reorder command, m_sortingByHeading is true, so that
        // index change keeps the mark. Any other change to the history clears the sorted column
        // and hides the header's indicator.
        if (m_sortingByHeading)
            return;
        m_sortedColumn = -1;
        m_grid->horizontalHeader()->setSortIndicatorShown(false);
    });
}

// This cast assumes m_grid is a GridView.
std::vector<int> MainWindow::pickedRows() const
{
    return static_cast<GridView *>(m_grid)->selectedRows();
}

// Asks one question naming the count, then deletes every given row in one deleteRows call. On No
// it returns false and nothing is changed.
bool MainWindow::deletePickedRows(const std::vector<int> &rows)
{
    const QString question = tr("Delete the %1 selected rows?").arg(rows.size());
    if (m_platform.question(question, tr(kDeleteTitle)) == Answer::No)
        return false;
    m_document.deleteRows(rows);
    showCurrentRow();
    return true;
}

// Copies the picked rows' values in the order pickedRows returns them. With no rows picked, the
// clipboard is left as it was.
void MainWindow::copyRows()
{
    const std::vector<int> rows = pickedRows();
    if (rows.empty())
        return;
    std::vector<Table::Row> values;
    values.reserve(rows.size());
    for (int row : rows)
        values.push_back(table().rowAt(row));
    QGuiApplication::clipboard()->setMimeData(RowClipboard::toMimeData(values));
    m_statusLine->showNote(rowsNote(tr("copied"), rows.size()));
}

void MainWindow::cutRows()
{
    // Cut asks nothing: one Undo brings the rows back.
    const std::vector<int> rows = pickedRows();
    if (rows.empty() || m_platform.isBusy())
        return;
    // The copy must come before the delete, because after deleting, the same indices would point
    // at other rows.
    copyRows();
    m_document.deleteRows(rows);
    showCurrentRow();
}

void MainWindow::pasteRows()
{
    // Nothing is pasted while busy or when the Table has fewer than two rows.
    if (m_platform.isBusy() || m_document.table().rows() < 2)
        return;
    const RowClipboard::Parsed parsed =
        RowClipboard::parse(QGuiApplication::clipboard()->text(), table().rowAt(Table::kHeadingRow));
    if (!parsed.problem.isEmpty()) {
        m_platform.message(parsed.problem, tr(kPasteTitle), MessageIcon::Information);
        return;
    }
    // Codes are matched as Add matches them: exactly, letter case included.
    QHash<QString, int> rowOfCode;
    // Rows are read from the last one above the trailing row up to row 1, skipping heading row 0.
    // Since insert replaces an existing key, the topmost row wins for a repeated code. For
    // example, "A" in rows 5 and 2 maps to 2.
    for (int row = table().trailingRow() - 1; row >= 1; --row)
        rowOfCode.insert(table().cell(row, 0), row);
    std::vector<Document::RowWrite> overwrites;
    std::vector<Table::Row> additions;
    bool overwriteAll = false;
    for (const Table::Row &row : parsed.rows) {
        const auto existing = rowOfCode.constFind(row[0]);
        if (existing == rowOfCode.constEnd()) {
            additions.push_back(row);
            continue;
        }
        // Once Yes to All is chosen, later matches are overwritten without asking. No skips only
        // this row. Cancel returns before anything is written, so earlier answers are dropped too.
        if (!overwriteAll) {
            const QString text =
                QStringLiteral("%1\n\n%2").arg(row[0], DetailsDialog::tr(DetailsDialog::kOverwriteQuestion));
            const int answer =
                m_platform.choose(text, DetailsDialog::tr(DetailsDialog::kOverwriteTitle),
                                  {tr("Yes"), tr("No"), tr("Yes to All"), quill::cancelCaption()}, PasteYes);
            if (answer == PasteCancel)
                return;
            if (answer == PasteNo)
                continue;
            overwriteAll = answer == PasteYesToAll;
        }
        overwrites.emplace_back(*existing, row);
    }
    // For example, 2 overwrites and 3 additions are written in one writeRows call and reported as
    // "5 rows pasted". Nothing is written when both lists are empty.
    const size_t count = overwrites.size() + additions.size();
    if (count == 0)
        return;
    m_document.writeRows(std::move(overwrites), std::move(additions), tr("Paste"));
    showCurrentRow();
    m_statusLine->showNote(rowsNote(tr("pasted"), count));
}

void MainWindow::showContextMenu(const QPoint &globalPos, int column)
{
    // A negative column means the row menu. The menu deletes itself on close, together with the
    // heading actions made for it.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (column < 0) {
        menu->setObjectName(QStringLiteral("rowMenu"));
        for (const char *name : {"actionNewRow", "actionEditRow", "actionDeleteRow"})
            menu->addAction(findChild<QAction *>(QString::fromLatin1(name)));
        menu->addSeparator();
        menu->addActions({m_copyItem, m_cutItem, m_pasteItem});
    } else {
        menu->setObjectName(QStringLiteral("headingMenu"));
        const auto add = [this, menu](const Def::MenuItem &item, const std::function<void()> &command) {
            QAction *action = menu->addAction(tr(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            connect(action, &QAction::triggered, this, command);
        };
        add(Def::kSortAscendingItem, [this, column] { sortByColumn(column, true); });
        add(Def::kSortDescendingItem, [this, column] { sortByColumn(column, false); });
        menu->addSeparator();
        add(Def::kFitWidthItem, [this, column] { fitColumn(column); });
    }
    menu->popup(globalPos);
}

void MainWindow::sortByColumn(int column, bool ascending)
{
    if (m_platform.isBusy() || column < 0 || column >= Table::kColumns)
        return;
    // The indices are shifted down by one and compared with 0..n-1. For example, {2,1,3} becomes
    // {1,0,2}, which differs from {0,1,2}, so the rows are reordered. An order that is already
    // sorted pushes no command, but the mark is still set.
    std::vector<int> order = TableSort::order(table(), {SortKey{column, ascending}});
    for (int &row : order)
        --row;
    std::vector<int> present(order.size());
    std::iota(present.begin(), present.end(), 0);
    QHeaderView *headings = m_grid->horizontalHeader();
    if (order != present) {
        // The rollback puts m_sortingByHeading back when the block ends, so it is true only during
        // reorderRows.
        const QScopedValueRollback<bool> sorting(m_sortingByHeading, true);
        m_document.reorderRows(std::move(order));
        showCurrentRow();
    }
    // Shown once the command is on the history, which takes the mark off for any other change.
    m_sortedColumn = column;
    m_sortedAscending = ascending;
    // Column 0 is recorded as sorted but shows no indicator.
    if (column > 0) {
        headings->setSortIndicator(TableModel::modelColumn(column),
                                   ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        headings->setSortIndicatorShown(true);
    }
}

void MainWindow::sortByHeading(int column)
{
    // The header turns its mark round by itself on a click: what was sorted is kept here.
    sortByColumn(column, !(column == m_sortedColumn && m_sortedAscending));
}

void MainWindow::fitColumn(int column)
{
    // Column 0 is never fitted; other columns are mapped through modelColumn.
    if (column > 0)
        m_grid->resizeColumnToContents(TableModel::modelColumn(column));
}
