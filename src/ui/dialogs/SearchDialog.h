#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;
class MainWindow;

// The Search dialog: finds the first row whose Code equals the typed code, apart from letter case and
// the spaces round the typed code, and opens it in the Details dialog through the main window's
// editDetails. It reads the Table through its current cell and leaves the current cell where the search
// stopped.
class SearchDialog : public FormDialog
{
    Q_OBJECT

public:
    static const QString kNotFound;      // "No Person Found"
    static const QString kNotFoundTitle; // "Person Search."

    explicit SearchDialog(MainWindow &form);

    void okClicked();
    void cancelClicked();

    // --- Controls ------------------------------------------------------------------------------------
    QLabel *codeLabel() const { return m_codeLabel; }
    TextBox *codeBox() const { return m_codeBox; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void closeBoxPressed() override;

private:
    void setInitialState();
    // Walks the data rows from row 1 and opens the first match; false when none matched.
    bool findAndOpen(const QString &key);

    MainWindow &m_form;

    // Controls.
    QLabel *m_codeLabel = nullptr;
    TextBox *m_codeBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
