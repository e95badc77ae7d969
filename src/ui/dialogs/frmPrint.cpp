#include "ui/dialogs/frmPrint.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/PrintAboutDefinitions.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

frmPrint::frmPrint(modForm &flags, QWidget *parent)
    : FormDialog(QString::fromLatin1(PrintDefinition::kCaption), PrintDefinition::kClientWidth,
                 PrintDefinition::kClientHeight, Bitmaps::eyeIcon(), parent),
      m_flags(flags)
{
    using namespace PrintDefinition;

    // Created in tab order: OK, Cancel, then the frame with its two option buttons.
    cmdOK = addButton(kCmdOKCaption, "cmdOK", kCmdOK);
    cmdCancel = addButton(kCmdCancelCaption, "cmdCancel", kCmdCancel);
    // Neither button is the default: Enter presses only the button that has the focus (keyPressEvent).
    for (QPushButton *button : {cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    Frame1 = new QGroupBox(QString::fromLatin1(kFrame1Caption), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, kFrame1);
    for (int i = 0; i < int(OptPrint.size()); ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(kOptPrintCaption[i]), Frame1);
        option->setObjectName(QStringLiteral("OptPrint%1").arg(i));
        place(option, kOptPrint[i]);
        OptPrint[size_t(i)] = option;
    }
    // The two option buttons are one group (QRadioButton's auto-exclusive siblings in Frame1).
    OptPrint[0]->setChecked(true);

    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, OptPrint[0]);
    setTabOrder(OptPrint[0], OptPrint[1]);

    connect(cmdOK, &QPushButton::clicked, this, &frmPrint::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);

    Form_Load();
}

void frmPrint::Form_Load()
{
    m_flags.PrintCancelled = false;
    cmdOK->setFocus();
    fitToText();
    centreOnScreen();
}

void frmPrint::cmdOK_Click()
{
    m_flags.PrintOption = !OptPrint[0]->isChecked();
    accept();
}

void frmPrint::cmdCancel_Click()
{
    reject();
    m_flags.PrintCancelled = true;
}

void frmPrint::closeBoxPressed()
{
    // Closing the dialog from its title bar is a cancel: nobody who closes it expects a printout.
    cmdCancel_Click();
}

void frmPrint::keyPressEvent(QKeyEvent *event)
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
