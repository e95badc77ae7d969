/*
 * Edits the detail headings: one captioned box for each detail from kFirst to kLast, each label
 * the buddy of its box. The caller fills the boxes with setHeadings(), runs the dialog, and reads
 * them back with headings(); OK accepts, while Cancel and the title-bar close button reject.
 */
#include "ui/dialogs/LabelsDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"

#include <QLabel>
#include <QPushButton>

LabelsDialog::LabelsDialog(QWidget *parent)
    : FormDialog(tr(LabelsDefinition::kCaption), LabelsDefinition::kClientWidth, LabelsDefinition::kClientHeight,
                 Bitmaps::folderIcon(), parent)
{
    using namespace LabelsDefinition;

    // Created in tab order: each label just before its box, then OK and Cancel.
    for (int i = kFirst; i <= kLast; ++i) {
        auto *label = new QLabel(tr(kDetailLabelCaptions[i]), this);
        label->setObjectName(QStringLiteral("detailLabel%1").arg(i));
        place(label, LabelsDefinition::detailLabel(i));
        auto *box = new TextBox(kHeadingLength, this);
        box->setObjectName(QStringLiteral("detailEdit%1").arg(i));
        place(box, LabelsDefinition::detailBox(i));
        // These captions are the program's own, so an "&" in them marks an access key that moves
        // focus to this box.
        label->setBuddy(box);
        m_detailLabels[size_t(i)] = label;
        m_detailBoxes[size_t(i)] = box;
    }

    m_okButton = addButton(tr(kOkButtonCaption), "okButton", kOkButton);
    m_okButton->setDefault(true);
    m_cancelButton = addButton(tr(kCancelButtonCaption), "cancelButton", kCancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &LabelsDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &LabelsDialog::cancelClicked);

    m_detailBoxes[kFirst]->setFocus();
    setInitialState();
}

void LabelsDialog::setInitialState()
{
    // Fitted before centring, since centring uses the fitted size; showEvent() fits again and
    // re-centres only if the size changed.
    fitToText();
    centreOnScreen();
}

void LabelsDialog::setHeadings(const Headings &headings)
{
    // Headings counts from zero while the boxes keep the definition's numbering, so box i holds
    // heading i - 1, here and in headings().
    for (int i = LabelsDefinition::kFirst; i <= LabelsDefinition::kLast; ++i)
        m_detailBoxes[size_t(i)]->setText(headings[size_t(i - 1)]);
}

LabelsDialog::Headings LabelsDialog::headings() const
{
    Headings headings;
    for (int i = LabelsDefinition::kFirst; i <= LabelsDefinition::kLast; ++i)
        headings[size_t(i - 1)] = m_detailBoxes[size_t(i)]->text();
    return headings;
}

void LabelsDialog::okClicked()
{
    // No check runs: OK always accepts the texts as typed.
    done(Accepted);
}

void LabelsDialog::cancelClicked()
{
    done(Rejected);
}

void LabelsDialog::closeBoxPressed()
{
    cancelClicked();
}
