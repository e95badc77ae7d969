#pragma once

#include "table/CsvImport.h"
#include "table/CsvReader.h"
#include "table/Table.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;
class QTreeWidget;

// File, Import CSV: what the import will do, shown before anything changes. Values in: the file's bytes
// and name, the Table the rows would go into (only read) and whether "Take the headings from the file"
// starts ticked; value out: the user's decision and the plan it applies to. It shows the encoding and
// delimiter found in the file (and any doubt about them) with the choice to read the file otherwise, the
// first records as a grid, how many rows will be added and how many blank lines are passed over; the rows
// whose code the Table already has, with the choice to overwrite or skip them, and the cells an overwrite
// would change, with the typical damage of a spreadsheet counted at the top; the headings that differ
// from the Table's, both side by side, with "Take the headings from the file"; and every cell that cannot
// be stored as it is, with its line, column and reason. A file with such cells is not imported at all
// (OK stays disabled and the dialog says why): nothing is cut or replaced without the user seeing it
// first. OK accepts; Cancel, Esc and the title-bar close button reject, which changes nothing.
class CsvImportDialog : public QDialog
{
    Q_OBJECT

public:
    // Runs the reading of the file (on a worker, with the progress window, for a large file) and returns
    // when it is done; the user's Cancel sets progress.cancelled. By default the reading runs here.
    using Runner = std::function<void(FormFile::Progress &progress, const std::function<void()> &work)>;

    CsvImportDialog(const QByteArray &bytes, const QString &fileName, const Table &table,
                    bool takeHeadingsFirst = false, QWidget *parent = nullptr, Runner runner = {});

    // Whether the plan can be carried out: every cell stores as it is and there is something to do.
    bool canImport() const { return m_canImport; }

    // The file as read with the encoding and delimiter shown (its first records only), and what importing
    // it would do. A file that cannot be read at all with what was found in it is for the caller to tell.
    const CsvReader::Result &read() const { return m_read; }
    const CsvImport::Plan &plan() const { return m_plan; }

    // The user's decision, after exec(). Rows whose code exists are skipped unless the user chose to
    // overwrite them; the headings are taken only when they differ and the user asked for them.
    bool accepted() const { return result() == QDialog::Accepted; }
    CsvImport::Existing existing() const;
    bool takeHeadings() const;

    // --- Controls ------------------------------------------------------------------------------------
    QLabel *summaryLabel() const { return m_summaryLabel; }
    QComboBox *encodingBox() const { return m_encodingBox; }
    QComboBox *delimiterBox() const { return m_delimiterBox; }
    QLabel *foundLabel() const { return m_foundLabel; }
    QLabel *doubtLabel() const { return m_doubtLabel; }
    QTableWidget *previewGrid() const { return m_previewGrid; }
    QGroupBox *existingGroup() const { return m_existingGroup; }
    QLabel *existingLabel() const { return m_existingLabel; }
    QRadioButton *overwriteButton() const { return m_overwriteButton; }
    QRadioButton *skipButton() const { return m_skipButton; }
    QGroupBox *changedGroup() const { return m_changedGroup; }
    QLabel *damageLabel() const { return m_damageLabel; }
    QTreeWidget *changedView() const { return m_changedView; }
    QGroupBox *headingsGroup() const { return m_headingsGroup; }
    QLabel *headingsLabel() const { return m_headingsLabel; }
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
    // Reads and plans the file with `options`, through the runner.
    void planWith(const CsvReader::Options &options, CsvImport::Plan &plan, CsvReader::Result &read);
    void createReadAs(QWidget *parent);
    void createPlanGroups(QWidget *parent);
    void readAgain(); // with the encoding and delimiter chosen
    void showRead();
    void showPlan();

    const QByteArray m_bytes;
    const QString m_fileName;
    const Table &m_table;
    CsvReader::Result m_read;
    Runner m_runner;
    CsvImport::Plan m_plan;
    bool m_canImport = false;
    QLabel *m_summaryLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QComboBox *m_encodingBox = nullptr;
    QComboBox *m_delimiterBox = nullptr;
    QLabel *m_foundLabel = nullptr;
    QLabel *m_doubtLabel = nullptr;
    QTableWidget *m_previewGrid = nullptr;
    QGroupBox *m_existingGroup = nullptr;
    QLabel *m_existingLabel = nullptr;
    QRadioButton *m_overwriteButton = nullptr;
    QRadioButton *m_skipButton = nullptr;
    QGroupBox *m_changedGroup = nullptr;
    QLabel *m_damageLabel = nullptr;
    QTreeWidget *m_changedView = nullptr;
    QGroupBox *m_headingsGroup = nullptr;
    QLabel *m_headingsLabel = nullptr;
    QCheckBox *m_takeHeadingsBox = nullptr;
    QTreeWidget *m_headingsView = nullptr;
    QGroupBox *m_problemsGroup = nullptr;
    QListWidget *m_problemsList = nullptr;
    QLabel *m_refusalLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_centred = false;
};
