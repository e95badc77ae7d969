#include "ui/dialogs/PrintDialog.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/PrintAboutDefinitions.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

PrintDialog::PrintDialog(QWidget *parent)
    : FormDialog(tr(PrintDefinition::kCaption), PrintDefinition::kClientWidth, PrintDefinition::kClientHeight,
                 Bitmaps::eyeIcon(), parent)
{
    using namespace PrintDefinition;

    // Created in tab order: OK, Cancel, then the frame with its two option buttons.
    m_okButton = addButton(tr(kOkButtonCaption), "okButton", kOkButton);
    m_cancelButton = addButton(tr(kCancelButtonCaption), "cancelButton", kCancelButton);
    // Neither button is the default: Enter presses only the button that has the focus (keyPressEvent).
    for (QPushButton *button : {m_okButton, m_cancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    m_printGroup = new QGroupBox(tr(kPrintGroupCaption), this);
    m_printGroup->setObjectName(QStringLiteral("printGroup"));
    place(m_printGroup, kPrintGroup);
    for (int i = 0; i < int(m_printChoices.size()); ++i) {
        auto *option = new QRadioButton(tr(kPrintChoiceCaptions[i]), m_printGroup);
        option->setObjectName(QStringLiteral("printChoice%1").arg(i));
        place(option, kPrintChoices[i]);
        m_printChoices[size_t(i)] = option;
    }
    // The two option buttons are one group (QRadioButton's auto-exclusive siblings in printGroup).
    m_printChoices[0]->setChecked(true);

    setTabOrder(m_okButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_printChoices[0]);
    setTabOrder(m_printChoices[0], m_printChoices[1]);

    connect(m_okButton, &QPushButton::clicked, this, &PrintDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &PrintDialog::cancelClicked);

    setInitialState();
}

void PrintDialog::setInitialState()
{
    m_okButton->setFocus();
    fitToText();
    centreOnScreen();
}

void PrintDialog::okClicked()
{
    m_choice = m_printChoices[0]->isChecked() ? Choice::SelectedRow : Choice::EveryRow;
    accept();
}

void PrintDialog::cancelClicked()
{
    reject();
}

void PrintDialog::closeBoxPressed()
{
    // Closing the dialog from its title bar is a cancel: nobody who closes it expects a printout.
    cancelClicked();
}

void PrintDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
        // Enter presses the button that has the focus; on an option button it does nothing.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    FormDialog::keyPressEvent(event);
}
