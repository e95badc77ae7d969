#include "ui/dialogs/DetailsDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/RowDialogDefinitions.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QLabel>
#include <QPushButton>

using quill::Answer;
using quill::MessageIcon;

const QString DetailsDialog::kCodeRequired = QStringLiteral("A Code must be entered.");
const QString DetailsDialog::kDetailsTitle = QStringLiteral("Details");
const QString DetailsDialog::kOverwriteQuestion =
    QStringLiteral("This code already exists for this file. Modify this existing code by over writing?");
const QString DetailsDialog::kOverwriteTitle = QStringLiteral("Over Write?");

DetailsDialog::DetailsDialog(MainWindow &form)
    : FormDialog(QString::fromLatin1(DetailsDefinition::kCaption), DetailsDefinition::kClientWidth,
                 DetailsDefinition::kClientHeight, Bitmaps::folderIcon()),
      m_form(form)
{
    using namespace DetailsDefinition;

    // Created in tab order: each label just before its box, then Add and Cancel. The labels show the
    // headings as they are written: plain text, an "&" shown as itself rather than taken as an access
    // key, so they have no buddy; each box is named after its heading instead (nameBoxes()).
    for (int i = 0; i < int(m_detailBoxes.size()); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblDetails%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        place(label, DetailsDefinition::detailLabel(i));
        auto *box = new TextBox(i == 0 ? kCodeLength : kDetailLength, this);
        box->setObjectName(QStringLiteral("txtDetails%1").arg(i));
        place(box, DetailsDefinition::detailBox(i));
        m_detailLabels[size_t(i)] = label;
        m_detailBoxes[size_t(i)] = box;
    }
    m_detailLabels[0]->setText(QString::fromLatin1(kCodeCaption));

    m_addButton = addButton(kAddButtonCaption, "cmdAdd", kAddButton);
    m_addButton->setDefault(true);
    m_cancelButton = addButton(kCancelButtonCaption, "cmdCancel", kCancelButton);
    connect(m_addButton, &QPushButton::clicked, this, &DetailsDialog::addClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &DetailsDialog::cancelClicked);

    m_detailBoxes[0]->setFocus();
    setInitialState();
}

void DetailsDialog::nameBoxes()
{
    // A box under an empty heading is still named, after its column: "Code", "Detail 1" ... "Detail 15".
    for (int i = 0; i < int(m_detailBoxes.size()); ++i) {
        QString name = m_detailLabels[size_t(i)]->text().trimmed();
        if (name.isEmpty())
            name = i == 0 ? QString::fromLatin1(DetailsDefinition::kCodeCaption) : QStringLiteral("Detail %1").arg(i);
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

void DetailsDialog::addClicked()
{
    // The code is stored trimmed, and the duplicate check compares that same text, so a code typed with
    // spaces round it finds the row it would otherwise duplicate. Letter case stays significant.
    const QString code = TextBox::trimSpaces(m_detailBoxes[0]->text());
    if (code.isEmpty()) {
        m_form.platform().message(kCodeRequired, kDetailsTitle, MessageIcon::Information);
        return;
    }

    const int row = findRowToWrite(code);
    if (row < 0)
        return;

    Table &table = m_form.table();
    if (row == table.trailingRow())
        table.setRows(table.rows() + 1); // the former trailing blank row becomes the new data row
    for (int c = 0; c < Table::kColumns; ++c) {
        table.setCol(c);
        table.setText(TextBox::trimSpaces(m_detailBoxes[size_t(c)]->text()));
    }
    m_form.flags().FileChanged = true;
    done(Accepted);
}

int DetailsDialog::findRowToWrite(const QString &code)
{
    // Rows 1 to Rows - 1 in order, the trailing blank row last; the scan moves the current cell as it
    // goes and leaves it on the row it stopped at.
    Table &table = m_form.table();
    table.setRow(0);
    do {
        table.setRow(table.row() + 1);
        table.setCol(0);
        if (table.text() == code) {
            if (m_form.platform().question(kOverwriteQuestion, kOverwriteTitle) == Answer::No)
                return -1;
            m_form.flags().FileChanged = true;
            return table.row();
        }
    } while (table.row() != table.trailingRow());
    return table.row();
}

void DetailsDialog::cancelClicked()
{
    done(Rejected);
}

void DetailsDialog::closeBoxPressed()
{
    cancelClicked();
}
