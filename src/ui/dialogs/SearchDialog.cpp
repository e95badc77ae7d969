/*
 * Asks for a code in one text box and returns only whether OK or Cancel was pressed; the caller
 * reads the typed code through code() afterwards.
 */
#include "ui/dialogs/SearchDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"

#include <QLabel>
#include <QPushButton>

SearchDialog::SearchDialog(QWidget *parent)
    : FormDialog(tr(SearchDefinition::kCaption), SearchDefinition::kClientWidth, SearchDefinition::kClientHeight,
                 Bitmaps::eyeIcon(), parent)
{
    using namespace SearchDefinition;

    auto *label = new QLabel(tr(kCodeLabelCaption), this);
    label->setObjectName(QStringLiteral("codeLabel"));
    place(label, kCodeLabel);
    m_codeLabel = label;
    m_codeBox = new TextBox(kCodeLength, this);
    m_codeBox->setObjectName(QStringLiteral("codeEdit"));
    place(m_codeBox, kCodeBox);
    label->setBuddy(m_codeBox);

    m_okButton = addButton(tr(kOkButtonCaption), "okButton", kOkButton);
    // OK is the default button, so Enter in the code box accepts.
    m_okButton->setDefault(true);
    m_cancelButton = addButton(tr(kCancelButtonCaption), "cancelButton", kCancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &SearchDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &SearchDialog::cancelClicked);

    // The code box has the focus from the start, ready for typing.
    m_codeBox->setFocus();
    setInitialState();
}

void SearchDialog::setInitialState()
{
    fitToText();
    centreOnScreen();
}

QString SearchDialog::code() const
{
    return m_codeBox->text();
}

void SearchDialog::okClicked()
{
    // Only the result is set here; code() keeps reading the box as it stands.
    done(Accepted);
}

void SearchDialog::cancelClicked()
{
    done(Rejected);
}

void SearchDialog::closeBoxPressed()
{
    // Closing from the title bar counts as Cancel.
    cancelClicked();
}
