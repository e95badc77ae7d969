#include "ui/main/GridView.h"

#include "table/Table.h"
#include "ui/definitions/MainWindowDefinition.h"
#include "ui/definitions/Twips.h"
#include "ui/main/TableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// One grid row in twips; at least the height of a line of the grid's font.
constexpr int kRowHeight = 255;

// Fixed cells are divided by black lines; the cells by lines in a shade of the palette (lineColour).
const QColor kFixedLineColour = Qt::black;

// Cells in the window colours on a grey beyond the last cell, with lines of the palette between them. The
// current cell is in the highlight colours and the rest of its row in a lighter shade, whatever the view's
// selection holds: the code column has no cells in the view, and its row must show as current too.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(GridView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        painter->save();
        painter->setPen(GridView::lineColour(option.palette));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QPalette &palette = option->palette;
        option->backgroundBrush = palette.brush(QPalette::Base);
        const int row = m_view->tableModel()->tableRowAt(index.row());
        if (row != m_view->shownRow()) {
            if (m_view->isPicked(row))
                option->backgroundBrush = GridView::currentRowColour(palette);
            return;
        }
        if (TableModel::tableColumn(index.column()) == m_view->shownCol()) {
            option->backgroundBrush = palette.brush(QPalette::Highlight);
            palette.setColor(QPalette::Text, palette.color(QPalette::HighlightedText));
        } else {
            option->backgroundBrush = GridView::currentRowColour(palette);
        }
    }

private:
    GridView *m_view;
};

// A heading bar that shows the grid's grey beyond its last heading, as the cells' area does. Among the
// codes, the current row's code is marked as its cells are.
class GridHeader : public QHeaderView
{
public:
    GridHeader(Qt::Orientation orientation, GridView *view) : QHeaderView(orientation, view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        const int end = length() - offset();
        QRect beyond = viewport()->rect();
        if (orientation() == Qt::Vertical)
            beyond.setTop(std::max(end, 0));
        else
            beyond.setLeft(std::max(end, 0));
        if (beyond.isValid()) {
            QPainter painter(viewport());
            painter.fillRect(beyond, MainWindowDefinition::beyondLastCellColour());
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const int row = m_view->tableModel()->tableRowAt(logicalIndex);
        if (orientation() != Qt::Vertical || (row != m_view->shownRow() && !m_view->isPicked(row))) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        QStyleOption state;
        state.initFrom(this);
        const bool codeIsCurrent = row == m_view->shownRow() && m_view->shownCol() == 0;
        painter->save();
        painter->fillRect(rect, codeIsCurrent ? state.palette.color(QPalette::Highlight)
                                              : GridView::currentRowColour(state.palette));
        painter->setPen(state.palette.color(codeIsCurrent ? QPalette::HighlightedText : QPalette::Text));
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
        const QString text = model()->headerData(logicalIndex, Qt::Vertical).toString();
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->setPen(kFixedLineColour);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    GridView *m_view;
};

void paintBeyondCells(QWidget *area)
{
    QPalette palette = area->palette();
    palette.setColor(area->backgroundRole(), MainWindowDefinition::beyondLastCellColour());
    area->setPalette(palette);
}

} // namespace

GridView::GridView(Table &table, QWidget *parent) : QTableView(parent), m_table(table)
{
    // While the Table changes its rows the view moves its current index by itself; those moves are not
    // the user's. These connections come before the model's own so that they bracket its handling.
    auto changing = [this] {
        ++m_tableChanging;
        dropPick();
    };
    connect(&table, &Table::rowsAboutToBeInserted, this, changing);
    connect(&table, &Table::rowsAboutToBeRemoved, this, changing);
    connect(&table, &Table::aboutToBeReplaced, this, changing);

    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
    m_model = new TableModel(table, this);
    setModel(m_model);

    auto changed = [this] {
        --m_tableChanging;
        scheduleShowCurrentCell();
    };
    connect(&table, &Table::rowsInserted, this, changed);
    connect(&table, &Table::rowsRemoved, this, changed);
    connect(&table, &Table::replaced, this, changed);
    connect(&table, &Table::currentCellChanged, this, [this] {
        dropPick();
        scheduleShowCurrentCell();
    });
    connect(&table, &Table::cellChanged, this, [this](int row, int col) {
        if (row == 0 && col == 0 && m_corner)
            m_corner->update();
    });

    // A click on a row's code makes that row current, at the code column (with Shift or Ctrl, see
    // eventFilter()).
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        const int row = m_model->tableRowAt(section);
        if (!m_showing && !m_tableChanging && row > 0 && row < m_table.rows())
            m_table.setCurrentCell(row, 0);
    });
    // A double-click on a cell; the headers, the corner and the empty area report theirs through
    // eventFilter() and mouseDoubleClickEvent().
    connect(this, &QAbstractItemView::doubleClicked, this, &GridView::gridDoubleClicked);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);

    // A click on a heading sorts by it once no double-click (Edit) follows.
    m_headingClick = new QTimer(this);
    m_headingClick->setSingleShot(true);
    m_headingClick->setInterval(QApplication::doubleClickInterval());
    connect(m_headingClick, &QTimer::timeout, this,
            [this] { emit headingClicked(TableModel::tableColumn(m_clickedHeading)); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_afterDoubleClick)
            return;
        m_clickedHeading = section;
        m_headingClick->start();
    });

    // The headings have a menu of their own; the codes share the cells'.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int section = horizontalHeader()->logicalIndexAt(pos);
        if (section >= 0)
            emit contextMenuRequested(horizontalHeader()->viewport()->mapToGlobal(pos),
                                      TableModel::tableColumn(section));
    });
    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int section = verticalHeader()->logicalIndexAt(pos);
        const int row = m_model->tableRowAt(section);
        if (section >= 0 && row > 0 && !m_selection.contains(row) && row < m_table.rows())
            m_table.setCurrentCell(row, 0);
        emit contextMenuRequested(verticalHeader()->viewport()->mapToGlobal(pos), -1);
    });

    applyDefinitionSettings();
}

void GridView::applyDefinitionSettings()
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setShowGrid(false); // the delegate draws the lines, in the grid's own colour
    setItemDelegate(new GridDelegate(this));

    // Every row has one height: the view never measures rows, which keeps 100,000 of them fast.
    QHeaderView *rowsHeader = verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setDefaultSectionSize(std::max(Twips::toPixels(kRowHeight), fontMetrics().height() + 4));
    rowsHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rowsHeader->setHighlightSections(false);
    rowsHeader->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true); // a click sorts (see headingClicked)

    paintBeyondCells(viewport());

    // The corner shows the heading of the code column. It selects nothing.
    setCornerButtonEnabled(false);
    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_showing || m_tableChanging || !current.isValid())
        return;
    const int row = m_model->tableRowAt(current.row());
    if (row > 0)
        m_table.setCurrentCell(row, TableModel::tableColumn(current.column()));
}

void GridView::scheduleShowCurrentCell()
{
    // Commands move the Table's current cell thousands of times in one go: show only where it ends.
    if (m_showPending)
        return;
    m_showPending = true;
    QMetaObject::invokeMethod(
        this, [this] { showCurrentCell(); }, Qt::QueuedConnection);
}

void GridView::showCurrentCell()
{
    m_showPending = false;
    if (m_tableChanging)
        return; // shown when the change is done
    ++m_showing;
    // Taken before the view moves its current index, which scrolls by itself.
    const int sideways = horizontalScrollBar()->value();
    QItemSelectionModel *selection = selectionModel();
    const int row = m_table.row();
    const int col = m_table.col();
    const int shown = m_model->modelRowOf(row);
    markShown(shown >= 0 && row < m_table.rows() ? row : 0, col);
    if (shown < 0 || row >= m_table.rows()) {
        // The heading row has no cell in the view, nor has a row the filter hides.
        selection->clear();
    } else if (col <= 0) {
        // The code column is the header: show the whole row, with no cell of it current, so that a click
        // on any of its cells is a move the Table hears of.
        const QModelIndex index = m_model->index(shown, 0);
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollToRow(index, sideways);
    } else {
        const QModelIndex index = m_model->index(shown, TableModel::modelColumn(col));
        if (index != currentIndex() || !selection->isSelected(index) || selection->selectedIndexes().size() != 1)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollToRow(index, sideways);
    }
    --m_showing;
}

// Commands leave the current cell in the last column (after Open, Add, Save...). Scrolling sideways to it
// would hide the codes' details the user is reading, so a command's move brings the row into view and
// keeps the sideways position; the user's own moves scroll the view as usual.
void GridView::scrollToRow(const QModelIndex &index, int sideways)
{
    scrollTo(index);
    horizontalScrollBar()->setValue(sideways);
}

void GridView::markShown(int row, int col)
{
    if (row == m_shownRow && col == m_shownCol)
        return;
    m_shownRow = row;
    m_shownCol = col;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

QColor GridView::currentRowColour(const QPalette &palette)
{
    // A third of the way from the window colour to the highlight: clearly marked, the text still readable.
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    auto mix = [](int from, int to) { return from + (to - from) / 3; };
    return QColor(mix(base.red(), highlight.red()), mix(base.green(), highlight.green()),
                  mix(base.blue(), highlight.blue()));
}

QColor GridView::lineColour(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    auto mix = [](int from, int to) { return from + (to - from) * 63 / 255; };
    return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue()));
}

// Up and Down go from the Table's current row to its neighbour in the same column. The view cannot do
// that by itself while the current cell is a code or a heading: it then has no current index, and would
// start again at the first row.
void GridView::moveRow(int step)
{
    // Rows 1 to the trailing blank row; from the heading row only Down leads into them.
    if (m_table.rows() < 2 || (step < 0 && m_table.row() <= 1))
        return;
    const int target = rowAfter(m_table.row(), step);
    if (target < 1)
        return;
    m_table.setCurrentCell(target, m_table.col());
    showCurrentCell();
    if (currentIndex().isValid())
        scrollTo(currentIndex()); // the user's own move: scrolled to as usual
}

int GridView::rowAfter(int row, int step) const
{
    // Counted among the rows shown; from the heading row, or a row the filter hides, from above the first.
    const int shown = m_model->rowCount();
    if (shown < 1)
        return -1;
    const int from = row > 0 ? m_model->modelRowOf(row) : -1;
    return m_model->tableRowAt(std::clamp(from + step, 0, shown - 1));
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+C is the Table menu's Search, never a copy to the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (modifiers == Qt::ShiftModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // From the heading row Shift+Down starts at the first data row; the pick stays among the data rows.
        const int row = rowAfter(m_table.row(), event->key() == Qt::Key_Up ? -1 : 1);
        if (row > 0 && m_table.isDataRow(row))
            pick(row, m_table.col(), modifiers);
        return;
    }
    if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_F10) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menu);
        return;
    }
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveRow(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    const int row = m_table.row();
    const int col = m_table.col();
    if (currentIndex().isValid() || row <= 0 || row >= m_table.rows() || m_tableChanging) {
        QTableView::keyPressEvent(event);
        return;
    }
    // A code is current: Right goes to the row's first detail, Left has nowhere to go, the page keys stay
    // among the codes, and the other keys move from the row's first cell rather than from the top.
    if (plain && event->key() == Qt::Key_Right) {
        m_table.setCurrentCell(row, 1);
        showCurrentCell();
        scrollTo(currentIndex());
        return;
    }
    if (plain && event->key() == Qt::Key_Left)
        return;
    if (plain && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        const int page = std::max(1, viewport()->height() / verticalHeader()->defaultSectionSize());
        moveRow(event->key() == Qt::Key_PageUp ? -page : page);
        return;
    }
    ++m_showing;
    selectionModel()->setCurrentIndex(
        m_model->index(m_model->modelRowOf(row), TableModel::modelColumn(std::max(col, 1))),
        QItemSelectionModel::NoUpdate);
    --m_showing;
    m_cursorMoved = false;
    QTableView::keyPressEvent(event);
    if (m_cursorMoved && currentIndex().isValid())
        m_table.setCurrentCell(m_model->tableRowAt(currentIndex().row()),
                               TableModel::tableColumn(currentIndex().column()));
    else
        showCurrentCell(); // a key that moves nothing: the code stays current
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    m_cursorMoved = true;
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPoint position = event->position().toPoint();
#else
    const QPoint position = event->pos();
#endif
    // Beyond the last row or column: Edit, on the current row, as a double-click on a cell does.
    if (event->button() == Qt::LeftButton && !indexAt(position).isValid())
        emit gridDoubleClicked();
}

void GridView::focusInEvent(QFocusEvent *event)
{
    // Taking the focus with no current cell, the view makes its first cell current by itself. The
    // Table's current cell stays where it is (the heading row at start-up), and the view shows that.
    ++m_showing;
    QTableView::focusInEvent(event);
    --m_showing;
    showCurrentCell();
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        paintCorner();
        return true;
    }
    const bool gridPart =
        watched == m_corner || watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport();
    if (watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const int section = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
#else
        const int section = verticalHeader()->logicalIndexAt(mouse->pos());
#endif
        if (mouse->button() == Qt::LeftButton && section >= 0 &&
            pick(m_model->tableRowAt(section), 0, mouse->modifiers()))
            return true;
    }
    if (gridPart && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_headingClick->stop();
        // A double-click on the border between two headings fits the column (the header does that).
        auto *mouse = static_cast<QMouseEvent *>(event);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QPoint pos = mouse->position().toPoint();
#else
        const QPoint pos = mouse->pos();
#endif
        if (watched != horizontalHeader()->viewport() || !onHeadingBorder(pos))
            emit gridDoubleClicked();
    }
    // The release that ends a double-click is no click of its own.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress)
        m_afterDoubleClick = false;
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick)
        m_afterDoubleClick = true;
    return QTableView::eventFilter(watched, event);
}

// The corner drawn as a heading cell of its own with the text of cell (0, 0), divided from the first
// heading and from the codes by the fixed cells' black lines.
void GridView::paintCorner()
{
    QStylePainter painter(m_corner);
    QStyleOptionHeader option;
    option.initFrom(m_corner);
    option.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
    option.palette = horizontalHeader()->palette();
    option.rect = m_corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    option.text = m_table.cell(0, 0);
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawControl(QStyle::CE_Header, option);
    // The header's drawing can leave the painter clipped to nothing.
    painter.setClipping(false);
    const QRect r = m_corner->rect();
    painter.setPen(kFixedLineColour);
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
}

std::vector<int> GridView::selectedRows() const
{
    std::vector<int> rows;
    // Rows the filter hides are never acted on.
    const auto acted = [this](int row) { return m_table.isDataRow(row) && m_model->modelRowOf(row) >= 0; };
    if (m_selection.isEmpty()) {
        if (acted(m_table.row()))
            rows.push_back(m_table.row());
        return rows;
    }
    for (int row : m_selection.rows())
        if (acted(row))
            rows.push_back(row);
    return rows;
}

bool GridView::pick(int row, int col, Qt::KeyboardModifiers modifiers)
{
    if (!m_table.isDataRow(row) || m_showing || m_tableChanging)
        return false;
    RowSelection picked = m_selection;
    if (modifiers & Qt::ShiftModifier)
        picked.extend(m_table.row(), row);
    else if (modifiers & Qt::ControlModifier)
        picked.toggle(m_table.row(), row);
    else
        return false;
    // Moving the current cell drops the pick: it is set again once the cell is there.
    m_table.setCurrentCell(row, col);
    showCurrentCell();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    m_selection = picked;
    viewport()->update();
    verticalHeader()->viewport()->update();
    return true;
}

void GridView::dropPick()
{
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QModelIndex index = indexAt(event->position().toPoint());
#else
    const QModelIndex index = indexAt(event->pos());
#endif
    if (event->button() == Qt::LeftButton && index.isValid() &&
        pick(m_model->tableRowAt(index.row()), TableModel::tableColumn(index.column()), event->modifiers()))
        return;
    QTableView::mousePressEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu opens at the current cell, or at the left edge of the cells beside the
    // current row's code. A cell scrolled out of sight (commands leave the current cell in the last column
    // and keep the view where it was) opens it at the nearest edge of the cells, never off the window.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const int shown = m_model->modelRowOf(m_table.row());
        QPoint point;
        if (currentIndex().isValid())
            point = visualRect(currentIndex()).center();
        else if (shown >= 0)
            point = QPoint(0, rowViewportPosition(shown) + rowHeight(shown) / 2);
        const QRect area = viewport()->rect();
        point.setX(std::clamp(point.x(), area.left(), area.right()));
        point.setY(std::clamp(point.y(), area.top(), area.bottom()));
        at = viewport()->mapToGlobal(point);
    } else {
        // A right click on a row outside the pick makes it the current row, as a left click would.
        const QModelIndex index = indexAt(viewport()->mapFromGlobal(at));
        const int row = index.isValid() ? m_model->tableRowAt(index.row()) : -1;
        if (row > 0 && !m_selection.contains(row)) {
            m_table.setCurrentCell(row, TableModel::tableColumn(index.column()));
            showCurrentCell();
        }
    }
    emit contextMenuRequested(at, -1);
    event->accept();
}

bool GridView::onHeadingBorder(const QPoint &pos) const
{
    const QHeaderView *headings = horizontalHeader();
    const int section = headings->logicalIndexAt(pos);
    if (section < 0)
        return false;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, headings);
    const int start = headings->sectionViewportPosition(section);
    const int end = start + headings->sectionSize(section);
    return (section > 0 && pos.x() - start < margin) || end - pos.x() <= margin;
}
