#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The Print dialog: the choice between printing the selected row and every data row. OK accepts the dialog
// with the choice, which choice() gives back after exec(); Cancel, or closing the dialog from its title
// bar, rejects it.
class PrintDialog : public FormDialog
{
    Q_OBJECT

public:
    enum class Choice { SelectedRow, EveryRow };

    explicit PrintDialog(QWidget *parent = nullptr);

    // The option chosen when OK was pressed; the selected row until then.
    Choice choice() const { return m_choice; }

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

    Choice m_choice = Choice::SelectedRow;

    // Controls.
    QGroupBox *m_printGroup = nullptr;
    std::array<QRadioButton *, 2> m_printChoices{};
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
