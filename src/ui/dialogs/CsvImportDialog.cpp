/*
 * Shows what a CSV import would do before anything changes. The constructor reads and plans the
 * file once with default reader options. It builds the read-as group, the preview grid and the
 * plan groups inside a scroll area, then fills them from that first read. Changing the encoding or
 * delimiter calls readAgain, which plans through planWith and, unless the read was cancelled,
 * replaces m_plan and m_read and redraws through showRead and then showPlan. showPlan sets
 * m_canImport and shows each group only when the plan has something for it. After exec(),
 * existing() and takeHeadings() turn the buttons into the user's decision.
 */
#include "ui/dialogs/CsvImportDialog.h"

#include "table/CsvDamage.h"
#include "ui/dialogs/DialogHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The codes of the rows that already exist named in the dialog; past these it says how many more.
constexpr int kCodesNamed = 10;
// The records the preview grid shows.
constexpr int kPreviewRecords = 20;
// The changed cells listed one by one; the count at the top covers them all.
constexpr int kChangedListed = 1000;

// The dialog's texts wrap: a long file name or problem never widens it past the screen.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // Every sentence label of the dialog is made through here; the short field labels in
    // createReadAs are plain QLabels.
    return DialogHelpers::plainLabel(text, parent, true);
}

// Copies the widget's current font, so only the weight changes and size and family stay as
// inherited.
void makeBold(QWidget *widget)
{
    QFont strong = widget->font();
    strong.setBold(true);
    widget->setFont(strong);
}

// Example: 0 gives "no rows", 1 gives "1 row", 5 gives "5 rows".
QString rows(int n)
{
    if (n == 0)
        return CsvImportDialog::tr("no rows");
    return n == 1 ? CsvImportDialog::tr("1 row") : CsvImportDialog::tr("%1 rows").arg(n);
}

// Unlike rows(), 0 gives "0 cells"; its text is shown only when the problems group is visible,
// which needs at least one problem.
QString cells(int n)
{
    return n == 1 ? CsvImportDialog::tr("1 cell") : CsvImportDialog::tr("%1 cells").arg(n);
}

// Walks the plan's rows in order and collects the code of each row with existingRow >= 0, stopping
// at kCodesNamed. The tail counts from plan.existingRows, not from the rows walked. Example: 14
// existing rows name the first 10 codes and add " and 4 more".
QString existingCodes(const CsvImport::Plan &plan)
{
    QStringList codes;
    for (size_t i = 0; i < plan.rows.size() && codes.size() < kCodesNamed; ++i) {
        if (plan.rows[i].existingRow >= 0)
            codes << plan.codeOf(i);
    }
    QString text = codes.join(QStringLiteral(", "));
    if (plan.existingRows > kCodesNamed)
        text += CsvImportDialog::tr(" and %1 more").arg(plan.existingRows - kCodesNamed);
    return text;
}

QString delimiterText(QChar delimiter)
{
    // Any delimiter other than semicolon or tab is named comma.
    if (delimiter == QLatin1Char(';'))
        return CsvImportDialog::tr("semicolon");
    return delimiter == QLatin1Char('\t') ? CsvImportDialog::tr("tab") : CsvImportDialog::tr("comma");
}

QString encodingText(Csv::Encoding encoding)
{
    return encoding == Csv::Encoding::Utf8 ? CsvImportDialog::tr("UTF-8") : CsvImportDialog::tr("Windows-1252");
}

// What the first read found, and how it knew.
QString foundText(const CsvReader::Data &data)
{
    // The note is appended only when the reader's sepLine flag is set.
    const QString how = data.sepLine ? CsvImportDialog::tr(" (named by its first line)") : QString();
    return CsvImportDialog::tr("Found in the file: %1, %2%3.")
        .arg(encodingText(data.encoding), delimiterText(data.delimiter), how);
}

// The doubts about the first read, as questions to the user; empty when there is none.
QString doubtText(const CsvReader::Data &data)
{
    QStringList doubts;
    // Only a positive line number raises this doubt.
    if (data.invalidUtf8Line > 0) {
        doubts << CsvImportDialog::tr("The file is not valid UTF-8 from line %1 on, yet it holds UTF-8 characters. "
                                      "Is it UTF-8 (bytes that are not are read as Windows-1252) or Windows-1252? "
                                      "Check the preview and choose the encoding.")
                      .arg(data.invalidUtf8Line);
    }
    if (!data.tiedDelimiters.isEmpty()) {
        QStringList names;
        // Example: comma and semicolon tied give "The comma and semicolon split the lines equally
        // well."
        for (const QChar ch : data.tiedDelimiters)
            names << delimiterText(ch);
        doubts << CsvImportDialog::tr("The %1 split the lines equally well. Which one separates the columns? "
                                      "Check the preview and choose the delimiter.")
                      .arg(names.join(CsvImportDialog::tr(" and ")));
    }
    // Each doubt goes on its own line; no doubts join to an empty string, which the constructor
    // uses to hide the label.
    return doubts.join(QLatin1Char('\n'));
}

} // namespace

// Bytes and file name are held as members, but the Table is held by reference and must outlive the
// dialog.
CsvImportDialog::CsvImportDialog(const QByteArray &bytes, const QString &fileName, const Table &table,
                                 bool takeHeadingsFirst, QWidget *parent, Runner runner)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_bytes(bytes), m_fileName(fileName), m_table(table), m_runner(std::move(runner))
{
    // The first read uses default reader options and runs before any widget exists: it fills
    // m_plan and m_read, and showRead draws them once the widgets are built.
    planWith(CsvReader::Options(), m_plan, m_read);
    setWindowTitle(tr("Import CSV"));
    setObjectName(QStringLiteral("importCsvDialog"));
    auto *layout = new QVBoxLayout(this);

    m_summaryLabel = plainLabel(QString(), this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    // The summary names only the file's base name, so the full name goes in the tooltip.
    m_summaryLabel->setToolTip(fileName);
    layout->addWidget(m_summaryLabel);
    // The spreadsheet's typical damage, counted where it is seen before anything else.
    m_damageLabel = plainLabel(QString(), this);
    m_damageLabel->setObjectName(QStringLiteral("damageLabel"));
    makeBold(m_damageLabel);
    layout->addWidget(m_damageLabel);
    // Everything between the summary and the buttons scrolls, so that the dialog fits a small screen.
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("planArea"));
    // The content follows the area's width, and with no horizontal scroll bar the wrapping labels
    // wrap instead of scrolling sideways.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scrollArea);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    createReadAs(content);
    // createReadAs parents the found label to its group box, so the label's parent widget is that
    // group.
    contentLayout->addWidget(m_foundLabel->parentWidget());
    contentLayout->addWidget(m_previewGrid);
    createPlanGroups(content);
    contentLayout->addWidget(m_existingGroup);
    // The changed cells and the problems take the stretch, so extra height goes to those two
    // lists.
    contentLayout->addWidget(m_changedGroup, 1);
    contentLayout->addWidget(m_headingsGroup);
    contentLayout->addWidget(m_problemsGroup, 1);
    m_scrollArea->setWidget(content);
    layout->addWidget(m_scrollArea, 1);
    // Set only after createPlanGroups has made the box; takeHeadings() still ignores it when no
    // heading differs.
    m_takeHeadingsBox->setChecked(takeHeadingsFirst);

    const DialogHelpers::OkCancelButtons buttons = DialogHelpers::okCancelButtons(*this);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;
    layout->addLayout(buttons.row);

    // The sentences wrap at a width that keeps the dialog of a comfortable size at any font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);

    // After a failed first read the boxes keep their first items and both labels stay empty;
    // showPlan reports the error in the summary.
    if (m_read.ok()) {
        m_foundLabel->setText(foundText(m_read.data));
        m_doubtLabel->setText(doubtText(m_read.data));
        // Shows what the reader found; a delimiter the list lacks falls back to the comma at index
        // 0.
        m_encodingBox->setCurrentIndex(m_encodingBox->findData(int(m_read.data.encoding)));
        m_delimiterBox->setCurrentIndex(std::max(0, m_delimiterBox->findData(m_read.data.delimiter)));
    }
    // Hidden when doubtText found nothing, and also when the read failed and the label was never
    // set.
    m_doubtLabel->setVisible(!m_doubtLabel->text().isEmpty());
    // Chosen after the first read is shown, so that setting them above reads nothing again.
    connect(m_encodingBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { readAgain(); });
    // A change in either box starts a full read and plan.
    connect(m_delimiterBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { readAgain(); });
    // Fills the grid and the plan groups from the first read.
    showRead();

    // isHidden is used because the dialog itself is not shown yet. With a doubt, focus goes to the
    // box the doubt is about: the delimiter when delimiters tied, otherwise the encoding. Without
    // a doubt, focus goes to OK when the import can go ahead, and to Cancel otherwise.
    if (!m_doubtLabel->isHidden())
        (m_read.data.tiedDelimiters.isEmpty() ? m_encodingBox : m_delimiterBox)->setFocus();
    else
        (m_canImport ? m_okButton : m_cancelButton)->setFocus();
}

// Makes the read-as group and the preview grid. The grid's parent is the content widget, not the
// group, so the constructor adds it to the layout separately.
void CsvImportDialog::createReadAs(QWidget *parent)
{
    auto *group = new QGroupBox(tr("Read the file as"), parent);
    group->setObjectName(QStringLiteral("readAsGroup"));
    m_encodingBox = new QComboBox(group);
    m_encodingBox->setObjectName(QStringLiteral("encodingBox"));
    // The encoding is stored as an int in the item data; readAgain casts it back.
    m_encodingBox->addItem(tr("UTF-8"), int(Csv::Encoding::Utf8));
    m_encodingBox->addItem(tr("Windows-1252"), int(Csv::Encoding::Windows1252));
    m_encodingBox->setAccessibleName(tr("Encoding"));
    m_delimiterBox = new QComboBox(group);
    m_delimiterBox->setObjectName(QStringLiteral("delimiterBox"));
    m_delimiterBox->addItem(tr("Comma (,)"), QChar(QLatin1Char(',')));
    m_delimiterBox->addItem(tr("Semicolon (;)"), QChar(QLatin1Char(';')));
    m_delimiterBox->addItem(tr("Tab"), QChar(QLatin1Char('\t')));
    m_delimiterBox->setAccessibleName(tr("Delimiter"));
    auto *encodingLabel = new QLabel(tr("&Encoding:"), group);
    encodingLabel->setBuddy(m_encodingBox);
    auto *delimiterLabel = new QLabel(tr("&Delimiter:"), group);
    delimiterLabel->setBuddy(m_delimiterBox);
    m_foundLabel = plainLabel(QString(), group);
    m_foundLabel->setObjectName(QStringLiteral("foundLabel"));
    m_doubtLabel = plainLabel(QString(), group);
    m_doubtLabel->setObjectName(QStringLiteral("doubtLabel"));
    makeBold(m_doubtLabel);

    auto *grid = new QGridLayout(group);
    grid->addWidget(encodingLabel, 0, 0);
    grid->addWidget(m_encodingBox, 0, 1);
    grid->addWidget(delimiterLabel, 0, 2);
    grid->addWidget(m_delimiterBox, 0, 3);
    // The empty column 4 takes the spare width, so the boxes keep their natural width at the left.
    grid->setColumnStretch(4, 1);
    grid->addWidget(m_foundLabel, 1, 0, 1, 5);
    grid->addWidget(m_doubtLabel, 2, 0, 1, 5);

    m_previewGrid = new QTableWidget(parent);
    m_previewGrid->setObjectName(QStringLiteral("previewGrid"));
    m_previewGrid->setAccessibleName(tr("The first records of the file"));
    m_previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights make defaultSectionSize the real height of every row, which the height
    // limits below rely on.
    m_previewGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_previewGrid->setWordWrap(false);
    // Room for a few records; the grid scrolls for the rest of the twenty shown.
    const int rowHeight = m_previewGrid->verticalHeader()->defaultSectionSize();
    // Example: 30-pixel rows give a grid between 150 and 270 pixels tall.
    m_previewGrid->setMinimumHeight(rowHeight * 5);
    m_previewGrid->setMaximumHeight(rowHeight * 9);
}

// Builds the four groups the plan fills; each starts empty, and showPlan sets its texts and
// visibility.
void CsvImportDialog::createPlanGroups(QWidget *parent)
{
    // Rows whose code the Table already has: overwrite or skip (Cancel leaves the Table as it is).
    m_existingGroup = new QGroupBox(tr("Codes the Table already has"), parent);
    m_existingGroup->setObjectName(QStringLiteral("existingGroup"));
    auto *existingLayout = new QVBoxLayout(m_existingGroup);
    m_existingLabel = plainLabel(QString(), m_existingGroup);
    m_existingLabel->setObjectName(QStringLiteral("existingLabel"));
    // The two radio buttons share a parent, so Qt makes them exclusive; existing() reads only this
    // one.
    m_overwriteButton = new QRadioButton(tr("O&verwrite them with the file's rows"), m_existingGroup);
    m_overwriteButton->setObjectName(QStringLiteral("overwriteButton"));
    m_skipButton = new QRadioButton(tr("&Skip them and keep the Table's rows"), m_existingGroup);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    // Skipping is the choice that loses nothing the Table holds.
    m_skipButton->setChecked(true);
    existingLayout->addWidget(m_existingLabel);
    existingLayout->addWidget(m_overwriteButton);
    existingLayout->addWidget(m_skipButton);

    // The cells an overwrite would change, the damage a spreadsheet typically does counted at the top.
    m_changedGroup = new QGroupBox(tr("Cells an overwrite would change"), parent);
    m_changedGroup->setObjectName(QStringLiteral("changedGroup"));
    auto *changedLayout = new QVBoxLayout(m_changedGroup);
    m_changedView = new QTreeWidget(m_changedGroup);
    m_changedView->setObjectName(QStringLiteral("changedView"));
    m_changedView->setAccessibleName(tr("Cells an overwrite would change"));
    m_changedView->setRootIsDecorated(false);
    m_changedView->setUniformRowHeights(true);
    m_changedView->setHeaderLabels({tr("Line"), tr("Column"), tr("In the Table"), tr("In the file"), tr("Looks")});
    // Line and Column size to their contents; the value columns keep the header's default sizing.
    m_changedView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_changedView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Example: a 16-pixel line height gives the view a minimum height of 128 pixels.
    m_changedView->setMinimumHeight(m_changedView->fontMetrics().height() * 8);
    changedLayout->addWidget(m_changedView);

    // Headings that differ, the Table's and the file's side by side.
    m_headingsGroup = new QGroupBox(tr("Headings"), parent);
    m_headingsGroup->setObjectName(QStringLiteral("headingsGroup"));
    auto *headingsLayout = new QVBoxLayout(m_headingsGroup);
    m_headingsLabel = plainLabel(QString(), m_headingsGroup);
    m_headingsLabel->setObjectName(QStringLiteral("headingsLabel"));
    m_takeHeadingsBox = new QCheckBox(tr("&Take the headings from the file"), m_headingsGroup);
    m_takeHeadingsBox->setObjectName(QStringLiteral("takeHeadingsBox"));
    m_headingsView = new QTreeWidget(m_headingsGroup);
    m_headingsView->setObjectName(QStringLiteral("headingsView"));
    m_headingsView->setAccessibleName(tr("Headings that differ"));
    m_headingsView->setRootIsDecorated(false);
    m_headingsView->setHeaderLabels({tr("Column"), tr("In the Table"), tr("In the file")});
    m_headingsView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    headingsLayout->addWidget(m_headingsLabel);
    headingsLayout->addWidget(m_headingsView);
    headingsLayout->addWidget(m_takeHeadingsBox);

    // Every cell that cannot be stored as it is, and why the import stops there.
    m_problemsGroup = new QGroupBox(tr("Cells that cannot be stored as they are"), parent);
    m_problemsGroup->setObjectName(QStringLiteral("problemsGroup"));
    auto *problemsLayout = new QVBoxLayout(m_problemsGroup);
    m_problemsList = new QListWidget(m_problemsGroup);
    m_problemsList->setObjectName(QStringLiteral("problemsList"));
    m_problemsList->setAccessibleName(tr("Cells that cannot be stored as they are"));
    // Each message wraps to the list's width, so that none is cut; a long list is laid out in batches.
    m_problemsList->setWordWrap(true);
    m_problemsList->setResizeMode(QListView::Adjust);
    m_problemsList->setLayoutMode(QListView::Batched);
    m_problemsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_refusalLabel = plainLabel(QString(), m_problemsGroup);
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    makeBold(m_refusalLabel);
    // The refusal sits above the list, so it is read before the cells themselves.
    problemsLayout->addWidget(m_refusalLabel);
    problemsLayout->addWidget(m_problemsList);
}

void CsvImportDialog::readAgain()
{
    // Builds reader options from the two boxes' item data.
    CsvReader::Options options;
    options.encoding = Csv::Encoding(m_encodingBox->currentData().toInt());
    options.delimiter = m_delimiterBox->currentData().toChar();
    CsvImport::Plan plan;
    CsvReader::Result read;
    // Plans into locals, so a cancelled read leaves m_plan and m_read untouched.
    planWith(options, plan, read);
    // A read the user stopped leaves the file as it was read before.
    if (read.status == CsvReader::Result::Status::Cancelled)
        return;
    // Moved in only after the read is known not to be cancelled; showRead redraws everything from
    // them.
    m_plan = std::move(plan);
    m_read = std::move(read);
    showRead();
}

void CsvImportDialog::planWith(const CsvReader::Options &options, CsvImport::Plan &plan, CsvReader::Result &read)
{
    // The progress is shared with the runner, which per the header shows it and sets its cancelled
    // flag.
    FormFile::Progress progress;
    // The lambda captures by reference, so the runner must call work before it returns;
    // kPreviewRecords is passed as the number of records the preview shows.
    const auto work = [&] { plan = CsvImport::plan(m_table, m_bytes, options, &read, kPreviewRecords, &progress); };
    // With no runner the work runs here, synchronously.
    if (m_runner)
        m_runner(progress, work);
    else
        work();
}

// The records as read, in the grid, and the plan for them.
void CsvImportDialog::showRead()
{
    // clear() drops the items and header labels of the previous read before the grid is sized for
    // this one.
    m_previewGrid->clear();
    const CsvReader::Data &data = m_read.data;
    // The width is the widest of the header and the shown records, so a ragged record still fits.
    // Example: a 3-field header with records of 3 and 5 fields gives 5 columns.
    const int shown = std::min(int(data.records.size()), kPreviewRecords);
    int columns = data.hasHeader ? int(data.header.fields.size()) : 0;
    for (int r = 0; r < shown; ++r)
        columns = std::max(columns, int(data.records[size_t(r)].fields.size()));
    m_previewGrid->setRowCount(shown);
    m_previewGrid->setColumnCount(columns);
    QStringList headings;
    for (int c = 0; c < columns; ++c) {
        const QString heading = data.hasHeader ? data.header.fields.value(c) : QString();
        // Column 0 takes codeHeading when the file has a header; other columns take the file's
        // heading, or their 1-based number when that is empty or past the header's end, where
        // value(c) returns an empty string.
        headings << (c == 0 && data.hasHeader ? data.codeHeading
                     : heading.isEmpty()      ? QString::number(c + 1)
                                              : heading);
    }
    m_previewGrid->setHorizontalHeaderLabels(headings);
    QStringList lines;
    for (int r = 0; r < shown; ++r) {
        const CsvReader::Record &record = data.records[size_t(r)];
        // The vertical header shows each record's line in the file rather than its index in the
        // grid.
        lines << QString::number(record.line);
        for (int c = 0; c < int(record.fields.size()); ++c)
            m_previewGrid->setItem(r, c, new QTableWidgetItem(record.fields.at(c)));
    }
    m_previewGrid->setVerticalHeaderLabels(lines);
    m_previewGrid->resizeColumnsToContents();
    // The plan is redrawn after every read.
    showPlan();
}

void CsvImportDialog::showPlan()
{
    const CsvImport::Plan &plan = m_plan;
    // Something to do means rows in the plan or headings that differ.
    const bool somethingToDo = !plan.rows.empty() || !plan.changedHeadings.empty();
    // OK is enabled only for a read that worked, a plan whose cells all store, and something to
    // do.
    m_canImport = m_read.ok() && plan.storable() && somethingToDo;
    m_okButton->setEnabled(m_canImport);

    // What the file adds, and the blank records passed over.
    const QString name = QFileInfo(m_fileName).fileName();
    // The add count is the default summary. It is replaced when the read failed, or when the plan
    // has neither rows nor problems; the blank-line note is appended in every case.
    QString summary = tr("\"%1\" has %2 to add to the Table.").arg(name, rows(plan.newRows));
    if (!m_read.ok())
        summary = tr("\"%1\" cannot be read this way. %2").arg(name, m_read.error);
    else if (plan.rows.empty() && plan.problems.empty())
        summary = tr("\"%1\" holds no rows to import.").arg(name);
    if (plan.blankRecords > 0) {
        summary +=
            QLatin1Char(' ') + (plan.blankRecords == 1 ? tr("1 blank line passed over.")
                                                       : tr("%1 blank lines passed over.").arg(plan.blankRecords));
    }
    m_summaryLabel->setText(summary);

    // The text is set even with no existing rows; the group is hidden then.
    m_existingLabel->setText(
        plan.existingRows == 1 ? tr("1 row of the file has a code the Table already has: %1.").arg(existingCodes(plan))
                               : tr("%1 rows of the file have codes the Table already has: %2.")
                                     .arg(plan.existingRows)
                                     .arg(existingCodes(plan)));
    m_existingGroup->setVisible(plan.existingRows > 0);

    // The damage summary is computed from every changed cell, including those past the listed
    // limit.
    const QStringList damage = CsvDamage::summary(plan.changedCells);
    m_damageLabel->setText(damage.isEmpty()
                               ? QString()
                               : tr("A spreadsheet may have changed cells of the rows the Table has; check them "
                                    "below before you overwrite:\n") +
                                     damage.join(QLatin1Char('\n')));
    m_damageLabel->setVisible(!damage.isEmpty());
    m_changedView->clear();
    QList<QTreeWidgetItem *> items;
    for (const CsvDamage::Cell &cell : plan.changedCells) {
        // Only the first kChangedListed cells get an item; the rest are not listed.
        if (items.size() == kChangedListed)
            break;
        // The last column names the kind of damage and stays empty for a plain change.
        items << new QTreeWidgetItem({QString::number(cell.line), QString::number(cell.column), cell.before, cell.after,
                                      cell.kind == CsvDamage::Kind::None ? QString() : CsvDamage::describe(cell.kind)});
    }
    // All items go in with one call.
    m_changedView->addTopLevelItems(items);
    m_changedGroup->setVisible(!plan.changedCells.empty());

    m_headingsView->clear();
    // column indexes both the Table's heading row and plan.headings; it is shown 1-based, so index
    // 0 shows as 1.
    for (const int column : plan.changedHeadings) {
        // Numbered as the problems below number the file's fields: the code is column 1.
        auto *item =
            new QTreeWidgetItem(m_headingsView, {QString::number(column + 1), m_table.cell(Table::kHeadingRow, column),
                                                 plan.headings[size_t(column)]});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    QString headings =
        tr("The file's headings differ from the Table's in %1.")
            .arg(plan.changedHeadings.size() == 1 ? tr("1 column")
                                                  : tr("%1 columns").arg(int(plan.changedHeadings.size())));
    if (!plan.clearedHeadings.empty()) {
        // Example: a header of 10 fields names 9 headings, one field being the code, so taking
        // them clears headings 10 to 15.
        headings += QLatin1Char(' ') + tr("The file names %1 of the 15 headings: taking its headings clears "
                                          "headings %2 to 15.")
                                           .arg(plan.headerFields - 1)
                                           .arg(plan.headerFields);
    }
    m_headingsLabel->setText(headings);
    m_headingsGroup->setVisible(!plan.changedHeadings.empty());

    m_problemsList->clear();
    for (const CsvImport::Problem &problem : plan.problems)
        m_problemsList->addItem(problem.message());
    // Set whatever the count; it is seen only with the group, which needs at least one problem.
    m_refusalLabel->setText(tr("%1 of the file cannot be stored in the Table as the file has them, so nothing "
                               "is imported: nothing is cut or replaced without you seeing it first. Mend "
                               "these cells in the file and import it again.")
                                .arg(cells(int(plan.problems.size()))));
    m_problemsGroup->setVisible(!plan.problems.empty());
}

CsvImport::Existing CsvImportDialog::existing() const
{
    // Skip unless overwrite is checked, and skip starts checked.
    return m_overwriteButton->isChecked() ? CsvImport::Existing::Overwrite : CsvImport::Existing::Skip;
}

bool CsvImportDialog::takeHeadings() const
{
    // The headings view has an item only for each heading that differs, so a ticked box counts for
    // nothing when none differ.
    return m_headingsView->topLevelItemCount() > 0 && m_takeHeadingsBox->isChecked();
}

void CsvImportDialog::showEvent(QShowEvent *event)
{
    // Centred on the screen the first time it is shown, at the size its layout gives it for the font.
    if (!m_centred) {
        m_centred = true;
        DialogHelpers::fitAndCentreOnScreen(*this);
        // That sizes the scrolling part by its own small hint: make room for the whole plan, within two
        // thirds of the screen, and centre the dialog again.
        const int more = m_scrollArea->widget()->sizeHint().height() - m_scrollArea->sizeHint().height();
        // more is how much taller the content wants to be than the scroll area's hint; nothing
        // changes when it is zero or negative.
        if (QScreen *screen = this->screen(); screen && more > 0) {
            // Example: content wanting 900 pixels in an area hinted at 300 gives more = 600; with
            // 1080 pixels available the room is 720, so a 500-pixel dialog grows to min(1100, 720)
            // = 720, and it never shrinks below its height.
            const int room = screen->availableGeometry().height() * 2 / 3;
            resize(width(), std::max(height(), std::min(height() + more, room)));
            const QRect area = screen->geometry();
            // Centres on the full screen geometry, while the height cap uses the available
            // geometry.
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
    }
    // The base handler runs on every show.
    QDialog::showEvent(event);
}
