/*
 * Shows one merge conflict as a grid of sixteen rows, one per Table column, with the other side's
 * details beside this side's, and records which side the user picks. whatHappened builds the
 * explanation from three things: whether the conflict concerns the headings or a coded row,
 * whether the other side is a shared table, and the conflict's kind. Keep mine and Take theirs
 * each set m_choice and accept; Cancel and Esc reject. A rejected dialog leaves choice() at its
 * default, KeepMine.
 */
#include "ui/dialogs/ConflictDialog.h"

#include "ui/dialogs/DialogHelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString whatHappened(const TableMerge::Conflict &conflict)
{
    // A headings conflict has no code, so its subject is named without one; a row is named by its
    // code.
    const QString what =
        conflict.headings ? ConflictDialog::tr("The headings") : ConflictDialog::tr("The row %1").arg(conflict.code);
    // A shared conflict whose kind matches returns its own wording here; only a kind outside the
    // three falls through to the other switch.
    if (conflict.shared) {
        switch (conflict.kind) {
        case TableMerge::Conflict::Kind::BothChanged:
            return ConflictDialog::tr("%1 was changed by someone else while you changed it. The details marked "
                                      "differ.")
                .arg(what);
        case TableMerge::Conflict::Kind::DeletedOnDisk:
            return ConflictDialog::tr("%1 was deleted by someone else while you changed it. Keep mine adds it again.")
                .arg(what);
        case TableMerge::Conflict::Kind::DeletedHere:
            return ConflictDialog::tr("%1 was changed by someone else; you are deleting it.").arg(what);
        }
    }
    switch (conflict.kind) {
    case TableMerge::Conflict::Kind::BothChanged:
        return ConflictDialog::tr("%1 was changed both by another program and here. The details marked differ.")
            .arg(what);
    case TableMerge::Conflict::Kind::DeletedOnDisk:
        return ConflictDialog::tr("%1 was deleted by another program and changed here.").arg(what);
    case TableMerge::Conflict::Kind::DeletedHere:
        return ConflictDialog::tr("%1 was deleted here and changed by another program.").arg(what);
    }
    // Reached only for a kind neither switch names; the bare subject is then the whole message.
    return what;
}

} // namespace

ConflictDialog::ConflictDialog(const TableMerge::Conflict &conflict, const Table::Row &headings, int remaining,
                               QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(conflict.shared ? tr("Changed by Someone Else") : tr("Merge Changes From Disk"));
    setObjectName(QStringLiteral("conflictDialog"));

    auto *explanation = new QLabel(whatHappened(conflict), this);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);

    // A table widget is fine here: sixteen rows of one conflict, not the Table.
    m_grid = new QTableWidget(Table::kColumns, 2, this);
    m_grid->setObjectName(QStringLiteral("conflictDetails"));
    m_grid->setHorizontalHeaderLabels({conflict.shared ? tr("In the shared table") : tr("On the disk"), tr("Here")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAccessibleName(tr("Details on the disk and here"));
    QStringList rowNames;
    for (int c = 0; c < Table::kColumns; ++c) {
        // A detail is marked when its column is listed in the conflict; for either deletion kind
        // every column is marked. For example, DeletedOnDisk marks all sixteen rows.
        const bool differs = std::find(conflict.columns.begin(), conflict.columns.end(), c) != conflict.columns.end() ||
                             (conflict.kind != TableMerge::Conflict::Kind::BothChanged);
        const QString name = DialogHelpers::columnName(headings[size_t(c)], c);
        // The mark is shown twice: a "≠ " before the row heading here and bold text in both cells
        // below.
        rowNames << (differs ? QStringLiteral("\u2260 ") + name : name);
        for (int side = 0; side < 2; ++side) {
            // Grid column 0 holds the other side (theirs) and column 1 this side (mine), matching
            // the order of the header labels set above.
            const Table::Row &row = side == 0 ? conflict.theirs : conflict.mine;
            auto *item = new QTableWidgetItem(row[size_t(c)]);
            if (differs) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_grid->setItem(c, side, item);
        }
    }
    m_grid->setVerticalHeaderLabels(rowNames);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Keeps each of the two stretched columns at about 35 average characters or wider.
    m_grid->setMinimumWidth(fontMetrics().averageCharWidth() * 70);

    // %n takes the plural form for the count of conflicts after this one; the box is hidden when
    // there are none.
    m_forAll = new QCheckBox(tr("Do the &same for the other %n conflict(s)", nullptr, remaining), this);
    m_forAll->setObjectName(QStringLiteral("forAllBox"));
    m_forAll->setVisible(remaining > 0);

    m_keepMine = new QPushButton(tr("&Keep mine"), this);
    m_keepMine->setObjectName(QStringLiteral("keepMineButton"));
    // As the default button, Keep mine is what Enter presses, and it also gets the focus at the
    // end of the constructor.
    m_keepMine->setDefault(true);
    m_takeTheirs = new QPushButton(tr("&Take theirs"), this);
    m_takeTheirs->setObjectName(QStringLiteral("takeTheirsButton"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_keepMine, &QPushButton::clicked, this, [this] {
        m_choice = TableMerge::Choice::KeepMine;
        accept();
    });
    connect(m_takeTheirs, &QPushButton::clicked, this, [this] {
        m_choice = TableMerge::Choice::TakeTheirs;
        accept();
    });
    // Rejecting leaves m_choice untouched; Esc reaches the same reject through QDialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_forAll);
    buttons->addStretch();
    buttons->addWidget(m_keepMine);
    buttons->addWidget(m_takeTheirs);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    m_keepMine->setFocus();
}

bool ConflictDialog::forAll() const
{
    return m_forAll->isVisible() && m_forAll->isChecked();
}
