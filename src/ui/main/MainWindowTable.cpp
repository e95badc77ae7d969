// The Table commands: the Table menu, the picture buttons, the grid double-click, and the row operations
// they lead to (New, Edit, Delete, Labels, Search).
#include "ui/main/MainWindow.h"

#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/LabelsDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/PictureBox.h"

#include <QLabel>

using quill::Answer;
using quill::MessageIcon;

namespace {

const QString kDeleteTitle = QStringLiteral("Delete");
const QString kDeleteRefused = QStringLiteral("A datial must be selected from the grid to delete.");
const QString kDeleteQuestion = QStringLiteral("Delete the existing detail?");

// Labels the Details boxes with the heading row and shows the dialog; the current cell is (0, 15) while
// it is open.
void showDetails(MainWindow &form, DetailsDialog &dialog)
{
    Table &table = form.table();
    table.setRow(Table::kHeadingRow);
    for (int i = 0; i < Table::kColumns; ++i) {
        table.setCol(i);
        dialog.detailLabels()[size_t(i)]->setText(table.text());
    }
    form.platform().execDialog(dialog);
}

} // namespace

void MainWindow::mnuGridItem_Click(int index)
{
    // The menu works whatever the busy pointer shows; only the picture buttons look at it.
    switch (index) {
    case 0:
        newDetails();
        break;
    case 1:
        editDetails();
        break;
    case 2:
        deleteDetails();
        break;
    case 3:
        showSearch();
        break;
    case 5:
        editLabels();
        break;
    default: // 4 is the separator
        break;
    }
}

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
    DetailsDialog dialog(*this);
    showDetails(*this, dialog);
}

void MainWindow::editDetails()
{
    DetailsDialog dialog(*this);
    // The heading row opens an empty dialog, as New does; any other row, the trailing blank row
    // included, fills the boxes from its cells.
    if (m_table.row() > Table::kHeadingRow) {
        for (int i = 0; i < Table::kColumns; ++i) {
            m_table.setCol(i);
            dialog.detailBoxes()[size_t(i)]->setText(m_table.text());
        }
    }
    showDetails(*this, dialog);
}

void MainWindow::deleteDetails()
{
    const bool allowed = !m_platform.isBusy() && m_table.rows() > 2 && m_table.isDataRow(m_table.row());
    if (!allowed) {
        m_platform.message(kDeleteRefused, kDeleteTitle, MessageIcon::Information);
        return;
    }
    if (m_platform.question(kDeleteQuestion, kDeleteTitle) == Answer::No)
        return;
    // The current row keeps its index, so the row that followed the removed one becomes current (the
    // trailing blank row when the last data row went).
    m_table.removeRow(m_table.row());
    m_flags.FileChanged = true;
    m_platform.setBusy(false);
}

void MainWindow::editLabels()
{
    LabelsDialog dialog(*this);
    m_table.setRow(Table::kHeadingRow);
    for (int i = 1; i < Table::kColumns; ++i) {
        m_table.setCol(i);
        dialog.detailBoxes()[size_t(i)]->setText(m_table.text());
    }
    m_platform.execDialog(dialog);
}

void MainWindow::showSearch()
{
    SearchDialog dialog(*this);
    m_platform.execDialog(dialog);
}
