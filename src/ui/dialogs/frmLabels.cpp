/*
 * Builds the Labels dialog: a caption and a TextBox for each index from kFirst to kLast, then OK
 * and Cancel, placed and sized through the FormDialog helpers. OK copies each box into the Table's
 * heading row, marks the file changed and closes accepted; Cancel and the title-bar close button
 * close rejected without touching the Table.
 */
#include "ui/dialogs/frmLabels.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/frmForm.h"

#include <QLabel>
#include <QPushButton>

frmLabels::frmLabels(frmForm &form)
    : FormDialog(QString::fromLatin1(LabelsDefinition::kCaption), LabelsDefinition::kClientWidth,
                 LabelsDefinition::kClientHeight, Bitmaps::folderIcon()),
      m_form(form)
{
    using namespace LabelsDefinition;

    // Created in tab order: each label just before its box, then OK and Cancel.
    for (int i = kFirst; i <= kLast; ++i) {
        auto *label = new QLabel(QString::fromLatin1(kLblDetailsCaption[i]), this);
        label->setObjectName(QStringLiteral("lblDetails%1").arg(i));
        place(label, LabelsDefinition::lblDetails(i));
        auto *box = new TextBox(kHeadingLength, this);
        box->setObjectName(QStringLiteral("txtDetails%1").arg(i));
        place(box, LabelsDefinition::txtDetails(i));
        // The box is the caption's buddy, so an access key in the caption moves the focus to its
        // box.
        label->setBuddy(box);
        lblDetails[size_t(i)] = label;
        txtDetails[size_t(i)] = box;
    }

    cmdOK = addButton(kCmdOKCaption, "cmdOK", kCmdOK);
    cmdOK->setDefault(true);
    cmdCancel = addButton(kCmdCancelCaption, "cmdCancel", kCmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &frmLabels::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLabels::cmdCancel_Click);

    txtDetails[kFirst]->setFocus();
    Form_Load();
}

void frmLabels::Form_Load()
{
    fitToText();
    centreOnScreen();
}

void frmLabels::cmdOK_Click()
{
    // The headings go in exactly as typed (no trimming, empty allowed), and the Table counts as changed
    // even when nothing was edited.
    Table &grid = m_form.table();
    // Table::setText writes to the current cell, so the row is chosen once here and each column in
    // turn; the current cell is left on the heading row, column kLast.
    grid.setRow(Table::kHeadingRow);
    for (int i = LabelsDefinition::kFirst; i <= LabelsDefinition::kLast; ++i) {
        grid.setCol(i);
        grid.setText(txtDetails[size_t(i)]->text());
    }
    m_form.flags().FileChanged = true;
    done(Accepted);
}

void frmLabels::cmdCancel_Click()
{
    done(Rejected);
}

void frmLabels::closeBoxPressed()
{
    // Closing from the title bar is a Cancel.
    cmdCancel_Click();
}
