#include "ui/dialogs/DetailsDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/TextBox.h"

#include <QLabel>
#include <QPushButton>

DetailsDialog::DetailsDialog(QWidget *parent)
    : FormDialog(tr(DetailsDefinition::kCaption), DetailsDefinition::kClientWidth, DetailsDefinition::kClientHeight,
                 Bitmaps::folderIcon(), parent)
{
    using namespace DetailsDefinition;

    // Created in tab order: each label just before its box, then Add and Cancel. The labels show the
    // headings as they are written: plain text, an "&" shown as itself rather than taken as an access
    // key, so they have no buddy; each box is named after its heading instead (nameBoxes()).
    for (int i = 0; i < int(m_detailBoxes.size()); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("detailLabel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        place(label, DetailsDefinition::detailLabel(i));
        auto *box = new TextBox(i == 0 ? kCodeLength : kDetailLength, this);
        box->setObjectName(QStringLiteral("detailEdit%1").arg(i));
        place(box, DetailsDefinition::detailBox(i));
        m_detailLabels[size_t(i)] = label;
        m_detailBoxes[size_t(i)] = box;
    }
    m_detailLabels[0]->setText(tr(kCodeCaption));

    m_addButton = addButton(tr(kAddButtonCaption), "addButton", kAddButton);
    m_addButton->setDefault(true);
    m_cancelButton = addButton(tr(kCancelButtonCaption), "cancelButton", kCancelButton);
    connect(m_addButton, &QPushButton::clicked, this, &DetailsDialog::addClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &DetailsDialog::cancelClicked);

    m_detailBoxes[0]->setFocus();
    setInitialState();
}

void DetailsDialog::nameBoxes()
{
    // A box under an empty heading is still named, after its column: "Code", "Detail 1" ... "Detail 15".
    for (int i = 0; i < int(m_detailBoxes.size()); ++i) {
        const QString name = DialogHelpers::columnName(wholeText(m_detailLabels[size_t(i)]), i);
        m_detailBoxes[size_t(i)]->setAccessibleName(name);
        m_detailBoxes[size_t(i)]->setToolTip(name);
    }
}

void DetailsDialog::showEvent(QShowEvent *event)
{
    // The headings are filled in after the dialog is made.
    nameBoxes();
    FormDialog::showEvent(event);
}

void DetailsDialog::setInitialState()
{
    nameBoxes();
    fitToText();
    centreOnScreen();
}

void DetailsDialog::setHeadings(const Table::Row &headings)
{
    for (int i = 0; i < Table::kColumns; ++i)
        m_detailLabels[size_t(i)]->setText(headings[size_t(i)]);
}

void DetailsDialog::setValues(const Table::Row &values)
{
    for (int i = 0; i < Table::kColumns; ++i)
        m_detailBoxes[size_t(i)]->setText(values[size_t(i)]);
}

Table::Row DetailsDialog::values() const
{
    Table::Row values;
    for (int i = 0; i < Table::kColumns; ++i)
        values[size_t(i)] = m_detailBoxes[size_t(i)]->text();
    return values;
}

void DetailsDialog::addClicked()
{
    if (m_check && !m_check(values()))
        return;
    done(Accepted);
}

void DetailsDialog::cancelClicked()
{
    done(Rejected);
}

void DetailsDialog::closeBoxPressed()
{
    cancelClicked();
}
