#include "ui/dialogs/SearchDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QLabel>
#include <QPushButton>

using quill::MessageIcon;

const QString SearchDialog::kNotFound = QStringLiteral("No Person Found");
const QString SearchDialog::kNotFoundTitle = QStringLiteral("Person Search.");

SearchDialog::SearchDialog(MainWindow &form)
    : FormDialog(QString::fromLatin1(SearchDefinition::kCaption), SearchDefinition::kClientWidth,
                 SearchDefinition::kClientHeight, Bitmaps::eyeIcon()),
      m_form(form)
{
    using namespace SearchDefinition;

    auto *label = new QLabel(QString::fromLatin1(kCodeLabelCaption), this);
    label->setObjectName(QStringLiteral("lblDetails0"));
    place(label, kCodeLabel);
    m_codeLabel = label;
    m_codeBox = new TextBox(kCodeLength, this);
    m_codeBox->setObjectName(QStringLiteral("txtPeopleCode"));
    place(m_codeBox, kCodeBox);
    label->setBuddy(m_codeBox);

    m_okButton = addButton(kOkButtonCaption, "cmdOK", kOkButton);
    m_okButton->setDefault(true);
    m_cancelButton = addButton(kCancelButtonCaption, "cmdCancel", kCancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &SearchDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &SearchDialog::cancelClicked);

    m_codeBox->setFocus();
    setInitialState();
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

void SearchDialog::setInitialState()
{
    fitToText();
    centreOnScreen();
}

void SearchDialog::okClicked()
{
    const QString key = foldCase(TextBox::trimSpaces(m_codeBox->text()));
    Table &table = m_form.table();
    table.setCol(0);
    table.setRow(Table::kHeadingRow);
    quill::Platform &platform = m_form.platform();
    if (table.rows() > 2 && !key.isEmpty() && !findAndOpen(key))
        platform.message(kNotFound, kNotFoundTitle, MessageIcon::Question);
    // The hourglass is reset here however the search ended.
    platform.setBusy(false);
    done(Accepted);
}

bool SearchDialog::findAndOpen(const QString &key)
{
    // Rows from 1 down to the trailing blank row (which never matches: the key is not empty). The cell
    // is compared whole, untrimmed, apart from letter case, so a partial code never matches.
    Table &table = m_form.table();
    quill::Platform &platform = m_form.platform();
    do {
        platform.setBusy(true);
        table.setRow(table.row() + 1);
        if (equalsFolded(table.text(), key)) {
            platform.setBusy(false);
            // The Details dialog opens on this row; the Search dialog stays open beneath it until it
            // closes.
            m_form.editDetails();
            return true;
        }
    } while (table.row() != table.trailingRow());
    return false;
}

void SearchDialog::cancelClicked()
{
    done(Rejected);
}

void SearchDialog::closeBoxPressed()
{
    cancelClicked();
}
