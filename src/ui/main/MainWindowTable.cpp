// The Table commands: the Table menu, the picture buttons, the grid double-click, and the row operations
// they lead to (New, Edit, Delete, Labels, Search).
#include "ui/main/MainWindow.h"

#include "table/TableFind.h"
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

const QString kDeleteTitle = QStringLiteral("Delete");
const QString kDeleteRefused = QStringLiteral("A datial must be selected from the grid to delete.");
const QString kDeleteQuestion = QStringLiteral("Delete the existing detail?");

// Upper case letter by letter: a letter with no single upper-case twin (such as "ß") stays as it is, so
// "straße" never matches "STRASSE". TableFind::findCode folds each code the same way.
QString foldCase(const QString &text)
{
    QString folded = text;
    for (QChar &ch : folded)
        ch = ch.toUpper();
    return folded;
}

// The first data row whose code equals `code`, asking whether to overwrite it: that row, the trailing
// blank row when no row matched, or -1 when the user declined. The current cell ends on the row the
// check stopped at, column 0, as if it had stepped down the codes from row 1; the row is found first
// and made current once, so the check stays quick however many rows there are.
int findRowToWrite(Table &table, quill::Platform &platform, const QString &code)
{
    const int found = TableFind::findCode(table, code, 1, true);
    const bool isDataRow = found >= 1 && table.isDataRow(found);
    table.setCurrentCell(isDataRow ? found : table.trailingRow(), 0);
    if (!isDataRow)
        return table.row();
    if (platform.question(DetailsDialog::kOverwriteQuestion, DetailsDialog::kOverwriteTitle) == Answer::No)
        return -1;
    return table.row();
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
    dialog.setCheck([this, &table, &target](const Table::Row &typed) {
        const QString code = TextBox::trimSpaces(typed[0]);
        if (code.isEmpty()) {
            m_platform.message(DetailsDialog::kCodeRequired, DetailsDialog::kDetailsTitle, MessageIcon::Information);
            return false;
        }
        target = findRowToWrite(table, m_platform, code);
        return target >= 0;
    });
    if (m_platform.execDialog(dialog) != QDialog::Accepted || target < 0)
        return;

    Table::Row row = dialog.values();
    for (QString &text : row)
        text = TextBox::trimSpaces(text);
    // The command starts from the cell the user was on, so Undo goes back to it.
    table.setCurrentCell(startRow, startCol);
    if (target == table.trailingRow())
        m_document.addRow(row);
    else
        m_document.overwriteRow(target, row);
}

void MainWindow::deleteDetails()
{
    const Table &table = m_document.table();
    const bool allowed = !m_platform.isBusy() && table.rows() > 2 && table.isDataRow(table.row());
    if (!allowed) {
        m_platform.message(kDeleteRefused, kDeleteTitle, MessageIcon::Information);
        return;
    }
    if (m_platform.question(kDeleteQuestion, kDeleteTitle) == Answer::No)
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
        key = foldCase(TextBox::trimSpaces(dialog.code()));
    }
    // The Search dialog is closed before the Details dialog opens on the row found.
    Table &table = m_document.table();
    table.setCol(0);
    table.setRow(Table::kHeadingRow);
    if (table.rows() > 2 && !key.isEmpty() && !findAndEdit(key))
        m_platform.message(SearchDialog::kNotFound, SearchDialog::kNotFoundTitle, MessageIcon::Question);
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
    const int found = TableFind::findCode(table, key, table.row() + 1);
    if (found < 0) {
        table.setRow(table.trailingRow());
        return false;
    }
    table.setRow(found);
    m_platform.setBusy(false);
    editDetails();
    return true;
}
