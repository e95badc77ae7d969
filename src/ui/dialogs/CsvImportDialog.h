#pragma once

#include "table/CsvImport.h"
#include "table/Table.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// File, Import CSV: what the import will do, shown before anything changes. Value in: the plan worked out
// for the file (CsvImport::plan), the file's name and the Table's headings; value out: the user's
// decision. It shows how many rows will be added; the rows whose code the Table already has, with the
// choice to overwrite or skip them; the headings that differ from the Table's, both side by side, with
// "Take the headings from the file"; and every cell that cannot be stored as it is, with its line,
// column and reason. A file with such cells is not imported at all (OK stays disabled and the dialog says
// why): nothing is cut or replaced without the user seeing it first, so the file is to be mended and
// imported again. OK accepts; Cancel, Esc and the title-bar close button reject, which changes nothing.
class CsvImportDialog : public QDialog
{
    Q_OBJECT

public:
    CsvImportDialog(const CsvImport::Plan &plan, const QString &fileName, const Table::Row &tableHeadings,
                    QWidget *parent = nullptr);

    // Whether the plan can be carried out: every cell stores as it is and there is something to do.
    bool canImport() const { return m_canImport; }

    // The user's decision, after exec(). Rows whose code exists are skipped unless the user chose to
    // overwrite them; the headings are taken only when they differ and the user asked for them.
    bool accepted() const { return result() == QDialog::Accepted; }
    CsvImport::Existing existing() const;
    bool takeHeadings() const;

    // --- Controls ------------------------------------------------------------------------------------
    QLabel *summaryLabel() const { return m_summaryLabel; }
    QGroupBox *existingGroup() const { return m_existingGroup; }
    QRadioButton *overwriteButton() const { return m_overwriteButton; }
    QRadioButton *skipButton() const { return m_skipButton; }
    QGroupBox *headingsGroup() const { return m_headingsGroup; }
    QCheckBox *takeHeadingsBox() const { return m_takeHeadingsBox; }
    QTreeWidget *headingsView() const { return m_headingsView; }
    QGroupBox *problemsGroup() const { return m_problemsGroup; }
    QListWidget *problemsList() const { return m_problemsList; }
    QLabel *refusalLabel() const { return m_refusalLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_canImport = false;
    QLabel *m_summaryLabel = nullptr;
    QGroupBox *m_existingGroup = nullptr;
    QRadioButton *m_overwriteButton = nullptr;
    QRadioButton *m_skipButton = nullptr;
    QGroupBox *m_headingsGroup = nullptr;
    QCheckBox *m_takeHeadingsBox = nullptr;
    QTreeWidget *m_headingsView = nullptr;
    QGroupBox *m_problemsGroup = nullptr;
    QListWidget *m_problemsList = nullptr;
    QLabel *m_refusalLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_centred = false;
};
