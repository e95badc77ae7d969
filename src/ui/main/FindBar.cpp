#include "ui/main/FindBar.h"

#include "table/Table.h"
#include "ui/dialogs/DialogHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using DialogHelpers::columnName;

FindBar::FindBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(tr("Find"));

    // Created in tab order. The access keys stay clear of the menu bar's letters (File, Edit, Table, Help).
    auto *textLabel = new QLabel(tr("Fi&nd:"), this);
    m_textBox = new QLineEdit(this);
    m_textBox->setObjectName(QStringLiteral("findText"));
    m_textBox->setAccessibleName(tr("Text to find"));
    textLabel->setBuddy(m_textBox);

    m_matchCaseBox = new QCheckBox(tr("Match &case"), this);
    m_wholeCellBox = new QCheckBox(tr("Whole ce&ll"), this);

    auto *columnLabel = new QLabel(tr("Col&umn:"), this);
    m_columnBox = new QComboBox(this);
    m_columnBox->setObjectName(QStringLiteral("findColumn"));
    m_columnBox->setAccessibleName(tr("Column to look in"));
    // As wide as a short heading, so a long one cannot squeeze the note: it shows cut short, whole in the list.
    m_columnBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_columnBox->setMinimumContentsLength(16);
    columnLabel->setBuddy(m_columnBox);
    setHeadings({});

    m_filterBox = new QCheckBox(tr("Show &only matching rows"), this);
    m_filterBox->setObjectName(QStringLiteral("findFilter"));

    // Enter on a focused button presses that button rather than asking for the next match.
    m_nextButton = new QPushButton(tr("Ne&xt"), this);
    m_nextButton->setAutoDefault(true);
    m_previousButton = new QPushButton(tr("P&revious"), this);
    m_previousButton->setAutoDefault(true);

    // Notes are said here, in the bar, so finding never stops for a message box.
    m_noteLabel = new QLabel(this);
    m_noteLabel->setObjectName(QStringLiteral("findNote"));
    m_noteLabel->setTextFormat(Qt::PlainText);
    m_noteLabel->setAccessibleDescription(tr("Find result"));
    // A note longer than the room beside the column goes on over more lines; the bar grows to hold them.
    m_noteLabel->setWordWrap(true);

    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setAutoDefault(true);
    m_closeButton->setAccessibleName(tr("Close find bar"));
    m_closeButton->setToolTip(tr("Close the find bar (Esc)"));

    // Rows, so that the bar fits the window at its opening width at any font: what to find and the buttons
    // that find it, how to match, whether to show only the matching rows, where to look, and the note on a
    // line of its own.
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(textLabel);
    findRow->addWidget(m_textBox, 1);
    findRow->addWidget(m_nextButton);
    findRow->addWidget(m_previousButton);
    findRow->addWidget(m_closeButton);
    auto *optionsRow = new QHBoxLayout;
    optionsRow->addWidget(m_matchCaseBox);
    optionsRow->addWidget(m_wholeCellBox);
    optionsRow->addStretch(1);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filterBox);
    filterRow->addStretch(1);
    auto *columnRow = new QHBoxLayout;
    columnRow->addWidget(columnLabel);
    columnRow->addWidget(m_columnBox);
    columnRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(findRow);
    layout->addLayout(optionsRow);
    layout->addLayout(filterRow);
    layout->addLayout(columnRow);
    layout->addWidget(m_noteLabel);

    connect(m_nextButton, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_previousButton, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_closeButton, &QPushButton::clicked, this, &FindBar::closeBar);
    // A note about the last search would mislead once what is searched for changes.
    connect(m_textBox, &QLineEdit::textChanged, this, [this] { setNote(QString()); });
    // While the rows are filtered, each change of what is looked for filters them again.
    const auto refilter = [this] {
        if (filtering())
            emit filterChanged();
    };
    connect(m_textBox, &QLineEdit::textChanged, this, refilter);
    connect(m_matchCaseBox, &QCheckBox::toggled, this, refilter);
    connect(m_wholeCellBox, &QCheckBox::toggled, this, refilter);
    connect(m_columnBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, refilter);
    connect(m_filterBox, &QCheckBox::toggled, this, &FindBar::filterChanged);

    setFocusProxy(m_textBox);
    hide();
}

void FindBar::setHeadings(const QStringList &headings)
{
    const int chosen = m_columnBox->currentIndex();
    // The same choice again, under new names: nothing to filter again.
    const QSignalBlocker quiet(m_columnBox);
    m_columnBox->clear();
    m_columnBox->addItem(tr(kAllColumns));
    for (int column = 0; column < Table::kColumns; ++column) {
        m_columnBox->addItem(columnName(headings, column));
        m_columnBox->setItemData(column + 1, columnName(headings, column), Qt::ToolTipRole);
    }
    m_columnBox->setCurrentIndex(chosen < 0 ? 0 : chosen);
}

FindOptions FindBar::options() const
{
    FindOptions options;
    options.text = m_textBox->text();
    options.matchCase = m_matchCaseBox->isChecked();
    options.wholeCell = m_wholeCellBox->isChecked();
    options.column = m_columnBox->currentIndex() - 1; // "All columns" is -1
    return options;
}

void FindBar::showResult(const FindResult &result)
{
    if (!result.found())
        setNote(tr(kNoMatch));
    else if (result.wrapped)
        setNote(tr(m_lastForward ? kWrappedForward : kWrappedBackward));
    else
        setNote(QString());
}

FindResult FindBar::findFrom(const Table &table, int row, int col, bool forward)
{
    m_lastForward = forward;
    const FindResult result = TableFind(options()).findNext(table, row, col, forward);
    showResult(result);
    return result;
}

void FindBar::open()
{
    show();
    m_textBox->selectAll();
    m_textBox->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::findNext()
{
    request(true);
}

void FindBar::findPrevious()
{
    request(false);
}

bool FindBar::filtering() const
{
    return m_filterBox->isChecked();
}

void FindBar::closeBar()
{
    hide();
    m_filterBox->setChecked(false);
    emit closed();
}

void FindBar::request(bool forward)
{
    if (m_textBox->text().isEmpty()) {
        m_textBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_lastForward = forward;
    emit findRequested(options(), forward);
}

void FindBar::setNote(const QString &note)
{
    m_noteLabel->setText(note);
    updateGeometry();
}

QSize FindBar::sizeHint() const
{
    // As tall as its rows need at the width it has, wrapped note included.
    QSize hint = QWidget::sizeHint();
    if (width() > 0 && hasHeightForWidth())
        hint.setHeight(std::max(hint.height(), heightForWidth(width())));
    return hint;
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // The keys reach the bar from whichever of its controls has the focus and did not take them itself.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        request(!shift);
        return;
    case Qt::Key_Escape:
        closeBar();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
