#pragma once

#include "ui/dialogs/FormDialog.h"
#include "ui/main/modForm.h"

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The Print dialog: the choice between printing the selected row and every data row. OK writes the
// choice to PrintOption; Cancel, or closing the dialog from its title bar, sets PrintCancelled.
class frmPrint : public FormDialog
{
    Q_OBJECT

public:
    explicit frmPrint(modForm &flags, QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    // --- Controls ------------------------------------------------------------------------------------
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 2> OptPrint{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void closeBoxPressed() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();

    modForm &m_flags;
};
