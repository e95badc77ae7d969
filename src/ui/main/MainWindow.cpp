#include "ui/main/MainWindow.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/LayoutRule.h"
#include "ui/definitions/MainWindowDefinition.h"
#include "ui/definitions/Twips.h"
#include "ui/main/GridView.h"
#include "ui/main/PictureBox.h"
#include "ui/main/TableModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace Def = MainWindowDefinition;

static_assert(Def::kGridColumns == Table::kColumns, "the grid holds the Table's sixteen columns");

const QString MainWindow::kTitlePrefix = QStringLiteral("Quillmarsh Information Technology Form - ");
const QString MainWindow::kUntitledTitle = MainWindow::kTitlePrefix + QStringLiteral("Untitled");

namespace {

// Puts a control where the window's definition has it.
void place(QWidget *control, const char *name)
{
    const Def::Control &c = Def::control(name);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(Twips::rect(c.left, c.top, c.width, c.height));
}

template <std::size_t N>
void fillMenu(QMenu *menu, const std::array<Def::MenuItem, N> &items, std::array<QAction *, N> &actions,
              MainWindow *form, void (MainWindow::*click)(int))
{
    for (std::size_t i = 0; i < N; ++i) {
        const Def::MenuItem &item = items[i];
        QAction *action =
            Def::isSeparator(item) ? menu->addSeparator() : menu->addAction(QString::fromLatin1(item.caption));
        action->setShortcut(Def::shortcut(item));
        // The shortcuts work wherever the focus is in the window, the grid included.
        action->setShortcutContext(Qt::WindowShortcut);
        const int index = int(i);
        QObject::connect(action, &QAction::triggered, form, [form, click, index] { (form->*click)(index); });
        actions[i] = action;
    }
}

} // namespace

MainWindow::MainWindow(quill::Platform &platform, QWidget *parent) : QMainWindow(parent), m_platform(platform)
{
    setWindowTitle(kUntitledTitle);
    setWindowIcon(Bitmaps::folderIcon());
    createControls();
    createMenus();
    // The defined size is the client area, below the menu bar.
    const QSize client = Twips::size(Def::kClientWidth, Def::kClientHeight);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    setInitialState();
}

MainWindow::~MainWindow()
{
    // The grid reads the Table, which is a member and goes before the base class deletes the child
    // widgets: the controls go first.
    delete takeCentralWidget();
    m_grid = nullptr;
}

namespace {

struct PictureButtonDefinition {
    const char *name;
    PictureBox *MainWindow::*control;
    Bitmaps::Button bitmap;
    bool sunken;
    const char *caption; // the button's name for screen readers
    const char *toolTip;
};

constexpr const char *kNewTip = "New: add a row (Ctrl+N)";
constexpr const char *kEditTip = "Edit the selected row (Ctrl+E)";
constexpr const char *kDeleteTip = "Delete the selected row (Ctrl+D)";
constexpr const char *kSearchTip = "Search for a row by its code (Ctrl+C)";
constexpr const char *kLabelsTip = "Labels: rename the column headings";

// Stacking and tab order as the definition gives them. The control listed first lies on top, so the
// controls are raised from the last listed to the first.
void arrangeByDefinition(QWidget *client, const std::vector<const Def::Control *> &byTabIndex)
{
    auto find = [client](const char *name) {
        return client->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    for (auto c = Def::kControls.rbegin(); c != Def::kControls.rend(); ++c)
        find(c->name)->raise();
    // Qt keeps only the controls that take the focus in this order; the others stay in creation order.
    for (std::size_t i = 1; i < byTabIndex.size(); ++i)
        QWidget::setTabOrder(find(byTabIndex[i - 1]->name), find(byTabIndex[i]->name));
}

} // namespace

void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    // Created in tab-index order, which is the order of Qt's focus chain. Only the grid takes the
    // focus: the pictures have no keyboard use, so Tab never lands on a picture hidden under another.
    std::vector<const Def::Control *> byTabIndex;
    for (const Def::Control &c : Def::kControls)
        byTabIndex.push_back(&c);
    std::sort(byTabIndex.begin(), byTabIndex.end(),
              [](const Def::Control *a, const Def::Control *b) { return a->tabIndex < b->tabIndex; });
    for (const Def::Control *c : byTabIndex)
        createControl(client, c->name);

    connect(m_newButtonUp, &PictureBox::mouseDown, this, &MainWindow::newButtonPressed);
    connect(m_newButtonUp, &PictureBox::mouseUp, this, &MainWindow::newButtonReleased);
    connect(m_editButtonUp, &PictureBox::mouseDown, this, &MainWindow::editButtonPressed);
    connect(m_editButtonUp, &PictureBox::mouseUp, this, &MainWindow::editButtonReleased);
    connect(m_deleteButtonUp, &PictureBox::mouseDown, this, &MainWindow::deleteButtonPressed);
    connect(m_deleteButtonUp, &PictureBox::mouseUp, this, &MainWindow::deleteButtonReleased);
    connect(m_searchButtonUp, &PictureBox::mouseDown, this, &MainWindow::searchButtonPressed);
    connect(m_searchButtonUp, &PictureBox::mouseUp, this, &MainWindow::searchButtonReleased);
    connect(m_labelButtonUp, &PictureBox::mouseDown, this, &MainWindow::labelButtonPressed);
    connect(m_labelButtonUp, &PictureBox::mouseUp, this, &MainWindow::labelButtonReleased);

    arrangeByDefinition(client, byTabIndex);
    m_grid->setFocus();

    // However small the user makes the window, the banner and the picture buttons stay whole.
    QRect pictures;
    for (const Def::Control &c : Def::kControls)
        if (QLatin1String(c.name) != QLatin1String("Grid"))
            pictures |= Twips::rect(c.left, c.top, c.width, c.height);
    client->setMinimumSize(pictures.right() + 1, pictures.bottom() + 1);
}

void MainWindow::createControl(QWidget *client, const char *name)
{
    static constexpr PictureButtonDefinition kPictureButtons[] = {
        {"PicNewUp", &MainWindow::m_newButtonUp, Bitmaps::Button::New, false, "New", kNewTip},
        {"PicNewDown", &MainWindow::m_newButtonDown, Bitmaps::Button::New, true, "New", kNewTip},
        {"PicEditUp", &MainWindow::m_editButtonUp, Bitmaps::Button::Edit, false, "Edit", kEditTip},
        {"PicEditDown", &MainWindow::m_editButtonDown, Bitmaps::Button::Edit, true, "Edit", kEditTip},
        {"PicDeleteUp", &MainWindow::m_deleteButtonUp, Bitmaps::Button::Delete, false, "Delete", kDeleteTip},
        {"PicDeleteDown", &MainWindow::m_deleteButtonDown, Bitmaps::Button::Delete, true, "Delete", kDeleteTip},
        {"PicSearchUp", &MainWindow::m_searchButtonUp, Bitmaps::Button::Search, false, "Search", kSearchTip},
        {"PicSearchDown", &MainWindow::m_searchButtonDown, Bitmaps::Button::Search, true, "Search", kSearchTip},
        {"PicLabelUp", &MainWindow::m_labelButtonUp, Bitmaps::Button::Label, false, "Labels", kLabelsTip},
        {"PicLabelDown", &MainWindow::m_labelButtonDown, Bitmaps::Button::Label, true, "Labels", kLabelsTip},
    };

    const qreal ratio = devicePixelRatioF();
    const QLatin1String control(name);
    if (control == QLatin1String("Grid")) {
        auto *grid = new GridView(m_table, client);
        m_model = grid->tableModel();
        m_grid = grid;
        place(m_grid, name);
        m_grid->setAccessibleName(QStringLiteral("Table"));
        m_grid->setAccessibleDescription(QStringLiteral("The codes and details; double-click a row to edit it"));
        m_grid->setToolTip(QStringLiteral("The Table: double-click a row to edit it"));
        connect(grid, &GridView::gridDoubleClicked, this, [this] { editFromGrid(); });
        return;
    }
    if (control == QLatin1String("PicLogo")) {
        m_banner = new QLabel(client);
        m_banner->setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // a 3-D edge two pixels wide
        m_banner->setPixmap(Bitmaps::banner(ratio));
        m_banner->setAccessibleName(QStringLiteral("Quillmarsh Information Technology"));
        m_banner->setToolTip(m_banner->accessibleName());
        place(m_banner, name);
        return;
    }
    for (const PictureButtonDefinition &picture : kPictureButtons) {
        if (control == QLatin1String(picture.name)) {
            PictureBox *box = new PictureBox(Bitmaps::button(picture.bitmap, picture.sunken, ratio), client);
            this->*picture.control = box;
            // The raised picture is the button a screen reader presents; the sunken one only shows
            // through while it is pressed.
            if (!picture.sunken) {
                box->setActsAsButton(true);
                box->setAccessibleName(QString::fromLatin1(picture.caption));
                box->setToolTip(QString::fromLatin1(picture.toolTip));
            }
            place(box, name);
            return;
        }
    }
    Q_ASSERT_X(false, "MainWindow::createControl", name);
}

void MainWindow::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QString::fromLatin1(Def::kFileMenuCaption));
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    fillMenu(m_fileMenu, Def::kFileItems, mnuFileItem, this, &MainWindow::mnuFileItem_Click);
    m_tableMenu = menuBar()->addMenu(QString::fromLatin1(Def::kTableMenuCaption));
    m_tableMenu->setObjectName(QStringLiteral("mnuGrid"));
    fillMenu(m_tableMenu, Def::kTableItems, mnuGridItem, this, &MainWindow::mnuGridItem_Click);
    m_helpMenu = menuBar()->addMenu(QString::fromLatin1(Def::kHelpMenuCaption));
    m_helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    fillMenu(m_helpMenu, Def::kHelpItems, mnuHelpItem, this, &MainWindow::mnuHelpItem_Click);
}

void MainWindow::setInitialState()
{
    m_flags.FileChanged = false;
    m_flags.PrintOption = false;
    m_platform.setBusy(false);
    // The code column is the grid's row header.
    m_grid->verticalHeader()->setFixedWidth(Twips::toPixels(Def::kCodeColumnWidth));
    for (int column = 1; column < Table::kColumns; ++column)
        m_grid->setColumnWidth(TableModel::modelColumn(column), Twips::toPixels(Def::kDetailColumnWidth));
    m_table.initialise();
}

// The grid follows the window's outer size (frame, title bar and menu bar included).
void MainWindow::fitGridToWindow()
{
    if (!m_grid)
        return;
    // The window opens with the grid at its defined size, whatever frame the window system draws round
    // it; the grid follows the window once the window leaves the size it opened with.
    if (!m_gridFollowsWindow) {
        if (centralWidget()->size() == Twips::size(Def::kClientWidth, Def::kClientHeight))
            return;
        m_gridFollowsWindow = true;
    }
    const QSize outer = frameGeometry().size();
    const LayoutRule::GridSize current{Twips::fromPixels(m_grid->width()), Twips::fromPixels(m_grid->height())};
    const LayoutRule::GridSize size = LayoutRule::gridSize(
        Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height()), Def::control("Grid").top, current);
    m_grid->resize(Twips::toPixels(size.width), Twips::toPixels(size.height));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitGridToWindow();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fitGridToWindow();
    // The window manager adds its frame after the window is mapped; follow the outer size it ends with.
    QTimer::singleShot(0, this, [this] { fitGridToWindow(); });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_exiting || confirmClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::setFileName(const QString &path)
{
    m_fileName = path;
}

void MainWindow::setTitleFor(const QString &path)
{
    // "[*]" in a title is Qt's mark for unsaved changes; a path may hold those characters, and the title
    // shows the path as it is, so they are doubled (Qt's escape for them).
    QString escaped = path;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(path.isEmpty() ? kUntitledTitle : kTitlePrefix + escaped);
}

PictureBox *MainWindow::upPicture(PictureButton button) const
{
    switch (button) {
    case PictureButton::New:
        return m_newButtonUp;
    case PictureButton::Edit:
        return m_editButtonUp;
    case PictureButton::Delete:
        return m_deleteButtonUp;
    case PictureButton::Search:
        return m_searchButtonUp;
    case PictureButton::Label:
        return m_labelButtonUp;
    }
    return nullptr;
}
