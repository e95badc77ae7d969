#include "ui/dialogs/frmDetails.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/frmForm.h"

#include <QLabel>
#include <QPushButton>

using quill::Answer;
using quill::MessageIcon;

const QString frmDetails::kCodeRequired = QStringLiteral("A Code must be entered.");
const QString frmDetails::kDetailsTitle = QStringLiteral("Details");
const QString frmDetails::kOverwriteQuestion =
    QStringLiteral("This code already exists for this file. Modify this existing code by over writing?");
const QString frmDetails::kOverwriteTitle = QStringLiteral("Over Write?");

frmDetails::frmDetails(frmForm &form)
    : FormDialog(QString::fromLatin1(DetailsDefinition::kCaption), DetailsDefinition::kClientWidth,
                 DetailsDefinition::kClientHeight, Bitmaps::folderIcon()),
      m_form(form)
{
    using namespace DetailsDefinition;

    // Created in tab order: each label just before its box, then Add and Cancel. The labels show the
    // headings as they are written: plain text, an "&" shown as itself rather than taken as an access
    // key, so they have no buddy; each box is named after its heading instead (nameBoxes()).
    for (int i = 0; i < int(txtDetails.size()); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblDetails%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        place(label, DetailsDefinition::lblDetails(i));
        auto *box = new TextBox(i == 0 ? kCodeLength : kDetailLength, this);
        box->setObjectName(QStringLiteral("txtDetails%1").arg(i));
        place(box, DetailsDefinition::txtDetails(i));
        lblDetails[size_t(i)] = label;
        txtDetails[size_t(i)] = box;
    }
    lblDetails[0]->setText(QString::fromLatin1(kCodeCaption));

    cmdAdd = addButton(kCmdAddCaption, "cmdAdd", kCmdAdd);
    cmdAdd->setDefault(true);
    cmdCancel = addButton(kCmdCancelCaption, "cmdCancel", kCmdCancel);
    connect(cmdAdd, &QPushButton::clicked, this, &frmDetails::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDetails::cmdCancel_Click);

    txtDetails[0]->setFocus();
    Form_Load();
}

void frmDetails::nameBoxes()
{
    // A box under an empty heading is still named, after its column: "Code", "Detail 1" ... "Detail 15".
    for (int i = 0; i < int(txtDetails.size()); ++i) {
        QString name = lblDetails[size_t(i)]->text().trimmed();
        if (name.isEmpty())
            name = i == 0 ? QString::fromLatin1(DetailsDefinition::kCodeCaption) : QStringLiteral("Detail %1").arg(i);
        txtDetails[size_t(i)]->setAccessibleName(name);
        txtDetails[size_t(i)]->setToolTip(name);
    }
}

void frmDetails::showEvent(QShowEvent *event)
{
    // The headings are filled in after the dialog is made.
    nameBoxes();
    FormDialog::showEvent(event);
}

void frmDetails::Form_Load()
{
    nameBoxes();
    fitToText();
    centreOnScreen();
}

void frmDetails::cmdAdd_Click()
{
    // The code is stored trimmed, and the duplicate check compares that same text, so a code typed with
    // spaces round it finds the row it would otherwise duplicate. Letter case stays significant.
    const QString code = TextBox::trimSpaces(txtDetails[0]->text());
    if (code.isEmpty()) {
        m_form.platform().message(kCodeRequired, kDetailsTitle, MessageIcon::Information);
        return;
    }

    const int row = findRowToWrite(code);
    if (row < 0)
        return;

    Table &grid = m_form.table();
    if (row == grid.trailingRow())
        grid.setRows(grid.rows() + 1); // the former trailing blank row becomes the new data row
    for (int c = 0; c < Table::kColumns; ++c) {
        grid.setCol(c);
        grid.setText(TextBox::trimSpaces(txtDetails[size_t(c)]->text()));
    }
    m_form.flags().FileChanged = true;
    done(Accepted);
}

int frmDetails::findRowToWrite(const QString &code)
{
    // Rows 1 to Rows - 1 in order, the trailing blank row last; the scan moves the current cell as it
    // goes and leaves it on the row it stopped at.
    Table &grid = m_form.table();
    grid.setRow(0);
    do {
        grid.setRow(grid.row() + 1);
        grid.setCol(0);
        if (grid.text() == code) {
            if (m_form.platform().question(kOverwriteQuestion, kOverwriteTitle) == Answer::No)
                return -1;
            m_form.flags().FileChanged = true;
            return grid.row();
        }
    } while (grid.row() != grid.trailingRow());
    return grid.row();
}

void frmDetails::cmdCancel_Click()
{
    done(Rejected);
}

void frmDetails::closeBoxPressed()
{
    cmdCancel_Click();
}
