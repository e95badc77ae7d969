#pragma once

#include "ui/dialogs/FormDialog.h"
#include "ui/main/modForm.h"

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The Print dialog: the choice between printing the selected row and every data row. OK writes the
// choice to PrintOption; Cancel, or closing the dialog from its title bar, sets PrintCancelled.
class PrintDialog : public FormDialog
{
    Q_OBJECT

public:
    explicit PrintDialog(modForm &flags, QWidget *parent = nullptr);

    void okClicked();
    void cancelClicked();

    // --- Controls ------------------------------------------------------------------------------------
    QGroupBox *printGroup() const { return m_printGroup; }
    const std::array<QRadioButton *, 2> &printChoices() const { return m_printChoices; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void closeBoxPressed() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setInitialState();

    modForm &m_flags;

    // Controls.
    QGroupBox *m_printGroup = nullptr;
    std::array<QRadioButton *, 2> m_printChoices{};
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
