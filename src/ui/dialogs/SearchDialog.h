#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;

// The Search dialog: asks for the code to find. OK accepts it; the caller reads code() after exec() and
// searches the Table itself.
class SearchDialog : public FormDialog
{
    Q_OBJECT

public:
    static constexpr const char *kNotFound = QT_TR_NOOP("No Person Found");
    static constexpr const char *kNotFoundTitle = QT_TR_NOOP("Person Search.");

    explicit SearchDialog(QWidget *parent = nullptr);

    // The code as typed.
    QString code() const;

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

    // Controls.
    QLabel *m_codeLabel = nullptr;
    TextBox *m_codeBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
