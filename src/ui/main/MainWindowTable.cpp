// The Table commands: the Table menu, the picture buttons, the grid double-click, and the row operations
// they lead to (New, Edit, Delete, Labels, Search).
#include "ui/main/MainWindow.h"

#include "table/TableFind.h"
#include "table/Text.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/LabelsDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/PictureBox.h"

#include <QDialog>
#include <QLabel>

using quill::Answer;
using quill::MessageIcon;

namespace {

constexpr const char *kDeleteTitle = QT_TRANSLATE_NOOP("MainWindow", "Delete");
constexpr const char *kDeleteRefused =
    QT_TRANSLATE_NOOP("MainWindow", "A datial must be selected from the grid to delete.");
constexpr const char *kDeleteQuestion = QT_TRANSLATE_NOOP("MainWindow", "Delete the existing detail?");

// The row Add writes `code` to, asking whether to overwrite a row that holds it: that row, the trailing
// blank row when no row holds it, or -1 when the user declined. The current cell ends on that row, column 0.
int rowToWrite(DocumentService &service, quill::Platform &platform, const QString &code)
{
    const DocumentService::RowTarget target = service.targetFor(code);
    if (target.exists && platform.question(DetailsDialog::tr(DetailsDialog::kOverwriteQuestion),
                                           DetailsDialog::tr(DetailsDialog::kOverwriteTitle)) == Answer::No)
        return -1;
    return target.row;
}

} // namespace

void MainWindow::editFromGrid()
{
    editDetails();
}

void MainWindow::pictureButtonPressed(PictureButton button)
{
    // Hiding the raised picture shows the sunken one lying beneath it.
    if (PictureBox *up = upPicture(button))
        up->setVisible(false);
}

void MainWindow::pictureButtonReleased(PictureButton button)
{
    // The button is drawn released again before its action runs, and the action runs on every release
    // after a press, wherever the pointer is.
    if (PictureBox *up = upPicture(button))
        up->setVisible(true);
    if (button == PictureButton::Delete) {
        deleteDetails(); // refuses by itself while the program is busy
        return;
    }
    if (m_platform.isBusy())
        return;
    switch (button) {
    case PictureButton::New:
        newDetails();
        break;
    case PictureButton::Edit:
        editDetails();
        break;
    case PictureButton::Search:
        showSearch();
        break;
    case PictureButton::Label:
        editLabels();
        break;
    case PictureButton::Delete:
        break;
    }
}

void MainWindow::newDetails()
{
    editRow(Table::Row{});
}

void MainWindow::editDetails()
{
    // The heading row opens an empty dialog, as New does; any other row, the trailing blank row
    // included, fills the boxes from its cells.
    const Table &table = m_document.table();
    editRow(table.row() > Table::kHeadingRow ? table.rowAt(table.row()) : Table::Row{});
}

void MainWindow::editRow(const Table::Row &values)
{
    Table &table = m_document.table();
    const int startRow = table.row();
    const int startCol = table.col();
    // The current cell is (0, 15) while the dialog is open.
    table.setCurrentCell(Table::kHeadingRow, Table::kLastColumn);

    DetailsDialog dialog;
    dialog.setHeadings(table.rowAt(Table::kHeadingRow));
    dialog.setValues(values);
    // Add is refused, with the dialog left open, for a blank code and when the user will not overwrite
    // the row holding the code. The code is stored trimmed, and the duplicate check compares that same
    // text, so a code typed with spaces round it finds the row it would otherwise duplicate. Letter case
    // stays significant.
    int target = -1;
    dialog.setCheck([this, &target](const Table::Row &typed) {
        if (Text::trimSpaces(typed[0]).isEmpty()) {
            m_platform.message(DetailsDialog::tr(DetailsDialog::kCodeRequired),
                               DetailsDialog::tr(DetailsDialog::kDetailsTitle), MessageIcon::Information);
            return false;
        }
        target = rowToWrite(m_service, m_platform, typed[0]);
        return target >= 0;
    });
    if (m_platform.execDialog(dialog) != QDialog::Accepted || target < 0)
        return;
    // The command starts from the cell the user was on, so Undo goes back to it.
    table.setCurrentCell(startRow, startCol);
    // A row someone else changed while the dialog showed it is settled in the conflict view first.
    m_service.writeRow(target, dialog.values(), &values);
}

void MainWindow::deleteDetails()
{
    const Table &table = m_document.table();
    // Several rows picked: one question naming how many, one command.
    if (!m_platform.isBusy() && pickedRows().size() > 1) {
        deletePickedRows(pickedRows());
        return;
    }
    const bool allowed = !m_platform.isBusy() && table.rows() > 2 && table.isDataRow(table.row());
    if (!allowed) {
        m_platform.message(tr(kDeleteRefused), tr(kDeleteTitle), MessageIcon::Information);
        return;
    }
    if (m_platform.question(tr(kDeleteQuestion), tr(kDeleteTitle)) == Answer::No)
        return;
    // The current row keeps its index, so the row that followed the removed one becomes current (the
    // trailing blank row when the last data row went).
    m_document.deleteRow(table.row());
    m_platform.setBusy(false);
}

void MainWindow::editLabels()
{
    Table &table = m_document.table();
    const int startRow = table.row();
    const int startCol = table.col();
    // The current cell is (0, 15) while the dialog is open.
    table.setCurrentCell(Table::kHeadingRow, Table::kLastColumn);
    LabelsDialog dialog;
    LabelsDialog::Headings headings;
    for (int i = 1; i < Table::kColumns; ++i)
        headings[size_t(i - 1)] = table.cell(Table::kHeadingRow, i);
    dialog.setHeadings(headings);
    if (m_platform.execDialog(dialog) != QDialog::Accepted)
        return;
    // OK with nothing edited changes nothing and leaves no step to undo.
    if (dialog.headings() == headings)
        return;
    // The headings go in exactly as typed (no trimming, empty allowed).
    table.setCurrentCell(startRow, startCol);
    m_document.setHeadings(dialog.headings());
}

void MainWindow::showSearch()
{
    QString key;
    {
        SearchDialog dialog;
        if (m_platform.execDialog(dialog) != QDialog::Accepted)
            return;
        key = dialog.code();
    }
    // The Search dialog is closed before the Details dialog opens on the row found.
    Table &table = m_document.table();
    table.setCol(0);
    table.setRow(Table::kHeadingRow);
    if (table.rows() > 2 && !Text::trimSpaces(key).isEmpty() && !findAndEdit(key))
        m_platform.message(SearchDialog::tr(SearchDialog::kNotFound), SearchDialog::tr(SearchDialog::kNotFoundTitle),
                           MessageIcon::Question);
    // The hourglass is reset here however the search ended.
    m_platform.setBusy(false);
}

bool MainWindow::findAndEdit(const QString &key)
{
    // Rows from the one after the current row down to the trailing blank row (which never matches: the
    // key is not empty). The cell is compared whole, untrimmed, apart from letter case, so a partial code
    // never matches. The row is found first and made current once, so a large Table is searched without
    // the grid following every row; it ends where a row-by-row scan would stop.
    Table &table = m_document.table();
    m_platform.setBusy(true);
    const int found = m_service.findCode(key, table.row() + 1);
    if (found < 0) {
        table.setRow(table.trailingRow());
        return false;
    }
    table.setRow(found);
    m_platform.setBusy(false);
    editDetails();
    return true;
}
