#pragma once

#include "table/Table.h"
#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;

// The Labels dialog: renames the fifteen detail columns, the heading row's columns 1 to 15. The caller
// fills the boxes with the headings and, after OK, reads them back exactly as typed. The Code heading of
// column 0 has no box (index 0 of the arrays stays empty).
class LabelsDialog : public FormDialog
{
    Q_OBJECT

public:
    using Headings = std::array<QString, Table::kLastColumn>; // columns 1 to 15

    explicit LabelsDialog(QWidget *parent = nullptr);

    void setHeadings(const Headings &headings);
    Headings headings() const;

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

    // Controls.
    std::array<QLabel *, 16> m_detailLabels{};
    std::array<TextBox *, 16> m_detailBoxes{};
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
