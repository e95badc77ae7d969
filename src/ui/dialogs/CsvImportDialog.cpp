#include "ui/dialogs/CsvImportDialog.h"

#include "ui/dialogs/DialogHelpers.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The codes of the rows that already exist named in the dialog; past these it says how many more.
constexpr int kCodesNamed = 10;

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString rows(int n)
{
    if (n == 0)
        return CsvImportDialog::tr("no rows");
    return n == 1 ? CsvImportDialog::tr("1 row") : CsvImportDialog::tr("%1 rows").arg(n);
}

QString cells(int n)
{
    return n == 1 ? CsvImportDialog::tr("1 cell") : CsvImportDialog::tr("%1 cells").arg(n);
}

QString existingCodes(const CsvImport::Plan &plan)
{
    QStringList codes;
    for (const CsvImport::Row &row : plan.rows) {
        if (row.existingRow >= 0 && codes.size() < kCodesNamed)
            codes << row.cells[0];
    }
    QString text = codes.join(QStringLiteral(", "));
    if (plan.existingRows > kCodesNamed)
        text += CsvImportDialog::tr(" and %1 more").arg(plan.existingRows - kCodesNamed);
    return text;
}

} // namespace

CsvImportDialog::CsvImportDialog(const CsvImport::Plan &plan, const QString &fileName, const Table::Row &tableHeadings,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Import CSV"));
    setObjectName(QStringLiteral("frmImportCsv"));
    auto *layout = new QVBoxLayout(this);
    const bool somethingToDo = !plan.rows.empty() || !plan.changedHeadings.empty();
    m_canImport = plan.storable() && somethingToDo;

    // What the file adds.
    const QString name = QFileInfo(fileName).fileName();
    QString summary = tr("\"%1\" has %2 to add to the Table.").arg(name, rows(plan.newRows));
    if (plan.rows.empty() && plan.problems.empty())
        summary = tr("\"%1\" holds no rows to import.").arg(name);
    m_summaryLabel = plainLabel(summary, this);
    m_summaryLabel->setObjectName(QStringLiteral("lblSummary"));
    m_summaryLabel->setToolTip(fileName);
    layout->addWidget(m_summaryLabel);

    // Rows whose code the Table already has: overwrite or skip (Cancel leaves the Table as it is).
    m_existingGroup = new QGroupBox(tr("Codes the Table already has"), this);
    m_existingGroup->setObjectName(QStringLiteral("fraExisting"));
    auto *existingLayout = new QVBoxLayout(m_existingGroup);
    QLabel *existingLabel = plainLabel(
        plan.existingRows == 1 ? tr("1 row of the file has a code the Table already has: %1.").arg(existingCodes(plan))
                               : tr("%1 rows of the file have codes the Table already has: %2.")
                                     .arg(plan.existingRows)
                                     .arg(existingCodes(plan)),
        m_existingGroup);
    existingLabel->setObjectName(QStringLiteral("lblExisting"));
    m_overwriteButton = new QRadioButton(tr("O&verwrite them with the file's rows"), m_existingGroup);
    m_overwriteButton->setObjectName(QStringLiteral("optOverwrite"));
    m_skipButton = new QRadioButton(tr("&Skip them and keep the Table's rows"), m_existingGroup);
    m_skipButton->setObjectName(QStringLiteral("optSkip"));
    // Skipping is the choice that loses nothing the Table holds.
    m_skipButton->setChecked(true);
    existingLayout->addWidget(existingLabel);
    existingLayout->addWidget(m_overwriteButton);
    existingLayout->addWidget(m_skipButton);
    m_existingGroup->setVisible(plan.existingRows > 0);
    layout->addWidget(m_existingGroup);

    // Headings that differ, the Table's and the file's side by side.
    m_headingsGroup = new QGroupBox(tr("Headings"), this);
    m_headingsGroup->setObjectName(QStringLiteral("fraHeadings"));
    auto *headingsLayout = new QVBoxLayout(m_headingsGroup);
    m_takeHeadingsBox = new QCheckBox(tr("&Take the headings from the file"), m_headingsGroup);
    m_takeHeadingsBox->setObjectName(QStringLiteral("chkTakeHeadings"));
    m_headingsView = new QTreeWidget(m_headingsGroup);
    m_headingsView->setObjectName(QStringLiteral("tvwHeadings"));
    m_headingsView->setAccessibleName(tr("Headings that differ"));
    m_headingsView->setRootIsDecorated(false);
    m_headingsView->setHeaderLabels({tr("Column"), tr("In the Table"), tr("In the file")});
    for (const int column : plan.changedHeadings) {
        // Numbered as the problems below number the file's fields: the code is column 1.
        auto *item = new QTreeWidgetItem(m_headingsView, {QString::number(column + 1), tableHeadings[size_t(column)],
                                                          plan.headings[size_t(column)]});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_headingsView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    headingsLayout->addWidget(
        plainLabel(tr("The file's headings differ from the Table's in %1.")
                       .arg(plan.changedHeadings.size() == 1 ? tr("1 column")
                                                             : tr("%1 columns").arg(int(plan.changedHeadings.size()))),
                   m_headingsGroup));
    headingsLayout->addWidget(m_headingsView);
    headingsLayout->addWidget(m_takeHeadingsBox);
    m_headingsGroup->setVisible(!plan.changedHeadings.empty());
    layout->addWidget(m_headingsGroup);

    // Every cell that cannot be stored as it is, and why the import stops there.
    m_problemsGroup = new QGroupBox(tr("Cells that cannot be stored as they are"), this);
    m_problemsGroup->setObjectName(QStringLiteral("fraProblems"));
    auto *problemsLayout = new QVBoxLayout(m_problemsGroup);
    m_problemsList = new QListWidget(m_problemsGroup);
    m_problemsList->setObjectName(QStringLiteral("lstProblems"));
    m_problemsList->setAccessibleName(tr("Cells that cannot be stored as they are"));
    // Each message wraps to the list's width, so that none is cut; a long list is laid out in batches.
    m_problemsList->setWordWrap(true);
    m_problemsList->setResizeMode(QListView::Adjust);
    m_problemsList->setLayoutMode(QListView::Batched);
    m_problemsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const CsvImport::Problem &problem : plan.problems)
        m_problemsList->addItem(problem.message());
    m_refusalLabel = plainLabel(tr("%1 of the file cannot be stored in the Table as the file has them, so nothing "
                                   "is imported: nothing is cut or replaced without you seeing it first. Mend "
                                   "these cells in the file and import it again.")
                                    .arg(cells(int(plan.problems.size()))),
                                m_problemsGroup);
    m_refusalLabel->setObjectName(QStringLiteral("lblRefusal"));
    QFont strong = m_refusalLabel->font();
    strong.setBold(true);
    m_refusalLabel->setFont(strong);
    problemsLayout->addWidget(m_refusalLabel);
    problemsLayout->addWidget(m_problemsList);
    m_problemsGroup->setVisible(!plan.problems.empty());
    layout->addWidget(m_problemsGroup, 1);

    m_okButton = new QPushButton(tr("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("cmdOK"));
    m_okButton->setDefault(true);
    m_okButton->setEnabled(m_canImport);
    m_cancelButton = new QPushButton(tr("&Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    // The sentences wrap at a width that keeps the dialog of a comfortable size at any font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 72);
    (m_canImport ? m_okButton : m_cancelButton)->setFocus();
}

CsvImport::Existing CsvImportDialog::existing() const
{
    return m_overwriteButton->isChecked() ? CsvImport::Existing::Overwrite : CsvImport::Existing::Skip;
}

bool CsvImportDialog::takeHeadings() const
{
    return m_headingsView->topLevelItemCount() > 0 && m_takeHeadingsBox->isChecked();
}

void CsvImportDialog::showEvent(QShowEvent *event)
{
    // Centred on the screen the first time it is shown, at the size its layout gives it for the font.
    if (!m_centred) {
        m_centred = true;
        DialogHelpers::fitAndCentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}
