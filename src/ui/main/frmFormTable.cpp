// The Table commands: the Table menu, the picture buttons, the grid double-click, and the row operations
// they lead to (New, Edit, Delete, Labels, Search).
#include "ui/main/frmForm.h"

#include "ui/dialogs/TextBox.h"
#include "ui/dialogs/frmDetails.h"
#include "ui/dialogs/frmLabels.h"
#include "ui/dialogs/frmSearch.h"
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
void showDetails(frmForm &form, frmDetails &dialog)
{
    Table &grid = form.table();
    grid.setRow(Table::kHeadingRow);
    for (int i = 0; i < Table::kColumns; ++i) {
        grid.setCol(i);
        dialog.lblDetails[size_t(i)]->setText(grid.text());
    }
    form.platform().execDialog(dialog);
}

} // namespace

void frmForm::mnuGridItem_Click(int index)
{
    // The menu works whatever the busy pointer shows; only the picture buttons look at it.
    switch (index) {
    case 0:
        NewDetails();
        break;
    case 1:
        EditDetails();
        break;
    case 2:
        DeleteDetails();
        break;
    case 3:
        ShowSearch();
        break;
    case 5:
        EditLabels();
        break;
    default: // 4 is the separator
        break;
    }
}

void frmForm::Grid_DblClick()
{
    EditDetails();
}

void frmForm::Pic_MouseDown(PictureButton button)
{
    // Hiding the raised picture shows the sunken one lying beneath it.
    if (PictureBox *up = upPicture(button))
        up->setVisible(false);
}

void frmForm::Pic_MouseUp(PictureButton button)
{
    // The button is drawn released again before its action runs, and the action runs on every release
    // after a press, wherever the pointer is.
    if (PictureBox *up = upPicture(button))
        up->setVisible(true);
    if (button == PictureButton::Delete) {
        DeleteDetails(); // refuses by itself while the program is busy
        return;
    }
    if (m_platform.isBusy())
        return;
    switch (button) {
    case PictureButton::New:
        NewDetails();
        break;
    case PictureButton::Edit:
        EditDetails();
        break;
    case PictureButton::Search:
        ShowSearch();
        break;
    case PictureButton::Label:
        EditLabels();
        break;
    case PictureButton::Delete:
        break;
    }
}

void frmForm::NewDetails()
{
    frmDetails dialog(*this);
    showDetails(*this, dialog);
}

void frmForm::EditDetails()
{
    frmDetails dialog(*this);
    // The heading row opens an empty dialog, as New does; any other row, the trailing blank row
    // included, fills the boxes from its cells.
    if (m_table.row() > Table::kHeadingRow) {
        for (int i = 0; i < Table::kColumns; ++i) {
            m_table.setCol(i);
            dialog.txtDetails[size_t(i)]->setText(m_table.text());
        }
    }
    showDetails(*this, dialog);
}

void frmForm::DeleteDetails()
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

void frmForm::EditLabels()
{
    frmLabels dialog(*this);
    m_table.setRow(Table::kHeadingRow);
    for (int i = 1; i < Table::kColumns; ++i) {
        m_table.setCol(i);
        dialog.txtDetails[size_t(i)]->setText(m_table.text());
    }
    m_platform.execDialog(dialog);
}

void frmForm::ShowSearch()
{
    frmSearch dialog(*this);
    m_platform.execDialog(dialog);
}
