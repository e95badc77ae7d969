#pragma once

#include "ui/dialogs/FormDialog.h"

#include <array>

class QLabel;
class QPushButton;
class TextBox;
class MainWindow;

// The Details dialog: sixteen labelled boxes, one for each Table column (box 0 the Code). It keeps no
// data of its own: newDetails and editDetails fill it from the main window's Table, and Add writes the
// row straight back into that Table through its current cell.
class DetailsDialog : public FormDialog
{
    Q_OBJECT

public:
    static const QString kCodeRequired;     // "A Code must be entered."
    static const QString kDetailsTitle;     // "Details"
    static const QString kOverwriteQuestion; // "This code already exists for this file. ..."
    static const QString kOverwriteTitle;   // "Over Write?"

    explicit DetailsDialog(MainWindow &form);

    // Writes the row whose Code equals the Code box: an existing row after the user agrees to overwrite
    // it, otherwise a new row at the end. Closes the dialog when a row was written.
    void addClicked();
    void cancelClicked();

    // --- Controls ------------------------------------------------------------------------------------
    const std::array<QLabel *, 16> &detailLabels() const { return m_detailLabels; }
    const std::array<TextBox *, 16> &detailBoxes() const { return m_detailBoxes; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void closeBoxPressed() override;
    void showEvent(QShowEvent *event) override;

private:
    void setInitialState();
    // Names each box for screen readers and tool tips after the heading above it.
    void nameBoxes();
    // The first data row whose Code equals `code`, asking whether to overwrite it: the row to write,
    // the trailing blank row when no row matched, or -1 when the user declined.
    int findRowToWrite(const QString &code);

    MainWindow &m_form;

    // Controls.
    std::array<QLabel *, 16> m_detailLabels{};
    std::array<TextBox *, 16> m_detailBoxes{};
    QPushButton *m_addButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
