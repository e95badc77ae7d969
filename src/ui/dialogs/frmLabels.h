#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;
class frmForm;

// The Labels dialog: renames the fifteen detail columns, the heading row's columns 1 to 15. EditLabels
// fills the boxes from the Table; OK writes them back exactly as typed. The Code heading of column 0 has
// no box (index 0 of the arrays stays empty).
class frmLabels : public FormDialog
{
    Q_OBJECT

public:
    explicit frmLabels(frmForm &form);

    void cmdOK_Click();
    void cmdCancel_Click();

    // --- Controls (indexes 1 to 15; index 0 is nullptr) ----------------------------------------------
    std::array<QLabel *, 16> lblDetails{};
    std::array<TextBox *, 16> txtDetails{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void closeBoxPressed() override;

private:
    void Form_Load();

    frmForm &m_form;
};
