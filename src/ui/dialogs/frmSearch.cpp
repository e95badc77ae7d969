#include "ui/dialogs/frmSearch.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/frmForm.h"

#include <QLabel>
#include <QPushButton>

using quill::MessageIcon;

const QString frmSearch::kNotFound = QStringLiteral("No Person Found");
const QString frmSearch::kNotFoundTitle = QStringLiteral("Person Search.");

frmSearch::frmSearch(frmForm &form)
    : FormDialog(QString::fromLatin1(SearchDefinition::kCaption), SearchDefinition::kClientWidth,
                 SearchDefinition::kClientHeight, Bitmaps::eyeIcon()),
      m_form(form)
{
    using namespace SearchDefinition;

    auto *label = new QLabel(QString::fromLatin1(kLblDetails0Caption), this);
    label->setObjectName(QStringLiteral("lblDetails0"));
    place(label, kLblDetails0);
    lblDetails[0] = label;
    txtPeopleCode = new TextBox(kCodeLength, this);
    txtPeopleCode->setObjectName(QStringLiteral("txtPeopleCode"));
    place(txtPeopleCode, kTxtPeopleCode);
    label->setBuddy(txtPeopleCode);

    cmdOK = addButton(kCmdOKCaption, "cmdOK", kCmdOK);
    cmdOK->setDefault(true);
    cmdCancel = addButton(kCmdCancelCaption, "cmdCancel", kCmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &frmSearch::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSearch::cmdCancel_Click);

    txtPeopleCode->setFocus();
    Form_Load();
}

namespace {

// Upper case letter by letter: a letter with no single upper-case twin (such as "ß") stays as it is, so
// "straße" never matches "STRASSE".
QString foldCase(const QString &text)
{
    QString folded = text;
    for (QChar &ch : folded)
        ch = ch.toUpper();
    return folded;
}

// Whether the cell, folded, equals the folded key, without building a folded copy of every cell.
bool equalsFolded(const QString &cell, const QString &foldedKey)
{
    if (cell.size() != foldedKey.size())
        return false;
    for (int i = 0; i < cell.size(); ++i)
        if (cell.at(i).toUpper() != foldedKey.at(i))
            return false;
    return true;
}

} // namespace

void frmSearch::Form_Load()
{
    fitToText();
    centreOnScreen();
}

void frmSearch::cmdOK_Click()
{
    const QString key = foldCase(TextBox::trimSpaces(txtPeopleCode->text()));
    Table &grid = m_form.table();
    grid.setCol(0);
    grid.setRow(Table::kHeadingRow);
    quill::Platform &platform = m_form.platform();
    if (grid.rows() > 2 && !key.isEmpty() && !findAndOpen(key))
        platform.message(kNotFound, kNotFoundTitle, MessageIcon::Question);
    // The hourglass is reset here however the search ended.
    platform.setBusy(false);
    done(Accepted);
}

bool frmSearch::findAndOpen(const QString &key)
{
    // Rows from 1 down to the trailing blank row (which never matches: the key is not empty). The cell
    // is compared whole, untrimmed, apart from letter case, so a partial code never matches.
    Table &grid = m_form.table();
    quill::Platform &platform = m_form.platform();
    do {
        platform.setBusy(true);
        grid.setRow(grid.row() + 1);
        if (equalsFolded(grid.text(), key)) {
            platform.setBusy(false);
            // The Details dialog opens on this row; the Search dialog stays open beneath it until it
            // closes.
            m_form.EditDetails();
            return true;
        }
    } while (grid.row() != grid.trailingRow());
    return false;
}

void frmSearch::cmdCancel_Click()
{
    done(Rejected);
}

void frmSearch::closeBoxPressed()
{
    cmdCancel_Click();
}
