#include "ui/dialogs/SortDialog.h"

#include "table/Table.h"
#include "ui/dialogs/DialogHelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using DialogHelpers::columnName;

// A box of headings as wide as a short heading whatever the headings are, so that long ones cannot widen the
// dialog past the screen: a long heading shows cut short, whole in the list and in its tooltip.
constexpr int kHeadingBoxCharacters = 24;

QComboBox *headingBox(const QStringList &items, const QString &accessibleName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    for (int i = 0; i < items.size(); ++i)
        box->setItemData(i, items.at(i), Qt::ToolTipRole);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(kHeadingBoxCharacters);
    box->setAccessibleName(accessibleName);
    auto showWhole = [box](int index) { box->setToolTip(box->itemText(index)); };
    QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), box, showWhole);
    showWhole(box->currentIndex());
    return box;
}

QComboBox *orderBox(const QString &accessibleName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems({SortDialog::tr("Ascending"), SortDialog::tr("Descending")});
    box->setAccessibleName(accessibleName);
    return box;
}

} // namespace

SortDialog::SortDialog(const QStringList &headings, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sortDialog"));
    setWindowTitle(tr("Sort Rows"));

    // Created in tab order. The combo boxes show the headings as plain text, "&" and all.
    QStringList columns;
    for (int column = 0; column < Table::kColumns; ++column)
        columns << columnName(headings, column);

    auto *firstLabel = new QLabel(tr("Sort &by:"), this);
    m_firstColumnBox = headingBox(columns, tr("Sort by"), this);
    firstLabel->setBuddy(m_firstColumnBox);
    m_firstOrderBox = orderBox(tr("Order of the first heading"), this);

    auto *secondLabel = new QLabel(tr("&Then by:"), this);
    m_secondColumnBox = headingBox(QStringList{tr(kNone)} + columns, tr("Then by"), this);
    secondLabel->setBuddy(m_secondColumnBox);
    m_secondOrderBox = orderBox(tr("Order of the second heading"), this);
    m_secondOrderBox->setEnabled(false);
    connect(m_secondColumnBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_secondOrderBox->setEnabled(index > 0); });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Sort"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(firstLabel, 0, 0);
    grid->addWidget(m_firstColumnBox, 0, 1);
    grid->addWidget(m_firstOrderBox, 0, 2);
    grid->addWidget(secondLabel, 1, 0);
    grid->addWidget(m_secondColumnBox, 1, 1);
    grid->addWidget(m_secondOrderBox, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(m_buttons);
    // A layout, not fixed places, so the dialog fits the interface font at any size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_firstColumnBox->setFocus();
}

std::vector<SortKey> SortDialog::keys() const
{
    std::vector<SortKey> keys{{m_firstColumnBox->currentIndex(), m_firstOrderBox->currentIndex() == 0}};
    const int second = m_secondColumnBox->currentIndex() - 1; // "(none)" is -1
    // Sorting again by the first column could only repeat the first key, or undo its direction.
    if (second >= 0 && second != keys.front().column)
        keys.push_back({second, m_secondOrderBox->currentIndex() == 0});
    return keys;
}

void SortDialog::setKeys(const std::vector<SortKey> &keys)
{
    const auto valid = [](const SortKey &key) { return key.column >= 0 && key.column < Table::kColumns; };
    if (!keys.empty() && valid(keys[0])) {
        m_firstColumnBox->setCurrentIndex(keys[0].column);
        m_firstOrderBox->setCurrentIndex(keys[0].ascending ? 0 : 1);
    }
    const bool hasSecond = keys.size() > 1 && valid(keys[1]);
    m_secondColumnBox->setCurrentIndex(hasSecond ? keys[1].column + 1 : 0);
    m_secondOrderBox->setCurrentIndex(hasSecond && !keys[1].ascending ? 1 : 0);
}
