#pragma once

#include "table/Table.h"
#include "ui/dialogs/FormDialog.h"

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class TextBox;

// The Details dialog: sixteen labelled boxes, one for each Table column (box 0 the Code). The caller gives
// it the sixteen headings and a row's texts, and after exec() reads the sixteen texts as typed. Add runs
// the caller's check on them first: the dialog closes (accepted) only when the check passes, and otherwise
// stays open for the user to correct the row.
class DetailsDialog : public FormDialog
{
    Q_OBJECT

public:
    static constexpr const char *kCodeRequired = QT_TR_NOOP("A Code must be entered.");
    static constexpr const char *kDetailsTitle = QT_TR_NOOP("Details");
    static constexpr const char *kOverwriteQuestion =
        QT_TR_NOOP("This code already exists for this file. Modify this existing code by over writing?");
    static constexpr const char *kOverwriteTitle = QT_TR_NOOP("Over Write?");

    // Decides whether Add may close the dialog with these texts; it tells the user why not itself.
    using Check = std::function<bool(const Table::Row &values)>;

    explicit DetailsDialog(QWidget *parent = nullptr);

    // The labels above the boxes: the Table's heading row, the Code heading included.
    void setHeadings(const Table::Row &headings);
    // The boxes' texts.
    void setValues(const Table::Row &values);
    Table::Row values() const;
    void setCheck(Check check) { m_check = std::move(check); }

    // Closes the dialog, accepted, when the check passes (or there is none).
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
    Check m_check;

    // Controls.
    std::array<QLabel *, 16> m_detailLabels{};
    std::array<TextBox *, 16> m_detailBoxes{};
    QPushButton *m_addButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
