#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;
class frmForm;

// The Search dialog: finds the first row whose Code equals the typed code, apart from letter case and
// the spaces round the typed code, and opens it in the Details dialog through the main window's
// EditDetails. It reads the Table through its current cell and leaves the current cell where the search
// stopped.
class frmSearch : public FormDialog
{
    Q_OBJECT

public:
    static const QString kNotFound;      // "No Person Found"
    static const QString kNotFoundTitle; // "Person Search."

    explicit frmSearch(frmForm &form);

    void cmdOK_Click();
    void cmdCancel_Click();

    // --- Controls ------------------------------------------------------------------------------------
    std::array<QLabel *, 1> lblDetails{};
    TextBox *txtPeopleCode = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void closeBoxPressed() override;

private:
    void Form_Load();
    // Walks the data rows from row 1 and opens the first match; false when none matched.
    bool findAndOpen(const QString &key);

    frmForm &m_form;
};
