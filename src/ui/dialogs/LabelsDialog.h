#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;
class MainWindow;

// The Labels dialog: renames the fifteen detail columns, the heading row's columns 1 to 15. editLabels
// fills the boxes from the Table; OK writes them back exactly as typed. The Code heading of column 0 has
// no box (index 0 of the arrays stays empty).
class LabelsDialog : public FormDialog
{
    Q_OBJECT

public:
    explicit LabelsDialog(MainWindow &form);

    void okClicked();
    void cancelClicked();

    // --- Controls (indexes 1 to 15; index 0 is nullptr) ----------------------------------------------
    const std::array<QLabel *, 16> &detailLabels() const { return m_detailLabels; }
    const std::array<TextBox *, 16> &detailBoxes() const { return m_detailBoxes; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void closeBoxPressed() override;

private:
    void setInitialState();

    MainWindow &m_form;

    // Controls.
    std::array<QLabel *, 16> m_detailLabels{};
    std::array<TextBox *, 16> m_detailBoxes{};
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
