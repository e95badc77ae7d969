#include "ui/main/MainWindow.h"

#include "shared/SharedLocation.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/LayoutRule.h"
#include "ui/definitions/MainWindowDefinition.h"
#include "ui/definitions/Twips.h"
#include "ui/main/GridView.h"
#include "ui/main/HelpWindow.h"
#include "ui/main/PictureBox.h"
#include "ui/main/RecentFiles.h"
#include "ui/main/StatusBar.h"
#include "ui/main/TableModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace Def = MainWindowDefinition;

static_assert(Def::kGridColumns == Table::kColumns, "the grid holds the Table's sixteen columns");

namespace {

// Puts a control where the window's definition has it.
void place(QWidget *control, const char *name)
{
    const Def::Control &c = Def::control(name);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(Twips::rect(c.left, c.top, c.width, c.height));
}

} // namespace

MainWindow::MainWindow(quill::Platform &platform, QWidget *parent)
    : MainWindow(platform, std::make_unique<RecentFiles>(), parent)
{
    m_ownSettings = std::make_unique<QSettings>(QStringLiteral("Quillmarsh"), QStringLiteral("Quillmarsh Form"));
    m_settings = m_ownSettings.get();
    restoreWindowLayout();
}

MainWindow::MainWindow(quill::Platform &platform, QSettings &settings, QWidget *parent)
    : MainWindow(platform, std::make_unique<RecentFiles>(settings), parent)
{
    m_settings = &settings;
    restoreWindowLayout();
}

MainWindow::MainWindow(quill::Platform &platform, std::unique_ptr<RecentFiles> recentFiles, QWidget *parent)
    : QMainWindow(parent), m_platform(platform), m_prompts(platform), m_service(m_prompts),
      m_document(m_service.document()), m_recentFiles(std::move(recentFiles))
{
    m_prompts.setRunner([this](const QString &doing, FormFile::Progress &progress, const std::function<void()> &work) {
        runWithProgress(doing, progress, work);
    });
    m_prompts.setHeadings([this] { return table().rowAt(Table::kHeadingRow); });
    m_prompts.setContext(this);
    // The title names the Table's file; only a save under a newly chosen name shows that name early (see
    // writeTableFile()).
    setTitleFor(m_document.fileName());
    connect(&m_document, &Document::fileNameChanged, this, &MainWindow::setTitleFor);
    connect(&m_service, &DocumentService::sharedConnectionChanged, this, &MainWindow::sharedConnectionChanged);
    // The status bar says whether the Table is a shared table's (one just opened is connected).
    connect(&m_document, &Document::fileNameChanged, this, [this](const QString &name) {
        if (m_statusLine)
            m_statusLine->setShared(SharedLocation::isLocation(name), true);
    });
    setWindowIcon(Bitmaps::folderIcon());
    setAcceptDrops(true);
    createControls();
    createMenus();
    // The defined size is the client area, below the menu bar.
    const QSize client = Twips::size(Def::kClientWidth, Def::kClientHeight);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    setInitialState();
    m_service.startJournal();
}

MainWindow::~MainWindow()
{
    m_service.close();
    // The grid reads the document's Table, which is a member and goes before the base class deletes the
    // child widgets: the controls go first.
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

constexpr const char *kNewTip = QT_TRANSLATE_NOOP("MainWindow", "New: add a row (Ctrl+N)");
constexpr const char *kEditTip = QT_TRANSLATE_NOOP("MainWindow", "Edit the selected row (Ctrl+E)");
constexpr const char *kDeleteTip = QT_TRANSLATE_NOOP("MainWindow", "Delete the selected row (Ctrl+D)");
constexpr const char *kSearchTip = QT_TRANSLATE_NOOP("MainWindow", "Search for a row by its code (Ctrl+C)");
constexpr const char *kLabelsTip = QT_TRANSLATE_NOOP("MainWindow", "Labels: rename the column headings");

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
    createFindBar(client);
    createStatusLine(client);
    m_grid->setFocus();

    // However small the user makes the window, the banner and the picture buttons stay whole.
    QRect pictures;
    for (const Def::Control &c : Def::kControls)
        if (QLatin1String(c.name) != QLatin1String("grid"))
            pictures |= Twips::rect(c.left, c.top, c.width, c.height);
    client->setMinimumSize(pictures.right() + 1, pictures.bottom() + 1);
}

void MainWindow::createControl(QWidget *client, const char *name)
{
    static constexpr PictureButtonDefinition kPictureButtons[] = {
        {"newButtonUp", &MainWindow::m_newButtonUp, Bitmaps::Button::New, false, QT_TRANSLATE_NOOP("MainWindow", "New"),
         kNewTip},
        {"newButtonDown", &MainWindow::m_newButtonDown, Bitmaps::Button::New, true,
         QT_TRANSLATE_NOOP("MainWindow", "New"), kNewTip},
        {"editButtonUp", &MainWindow::m_editButtonUp, Bitmaps::Button::Edit, false,
         QT_TRANSLATE_NOOP("MainWindow", "Edit"), kEditTip},
        {"editButtonDown", &MainWindow::m_editButtonDown, Bitmaps::Button::Edit, true,
         QT_TRANSLATE_NOOP("MainWindow", "Edit"), kEditTip},
        {"deleteButtonUp", &MainWindow::m_deleteButtonUp, Bitmaps::Button::Delete, false,
         QT_TRANSLATE_NOOP("MainWindow", "Delete"), kDeleteTip},
        {"deleteButtonDown", &MainWindow::m_deleteButtonDown, Bitmaps::Button::Delete, true,
         QT_TRANSLATE_NOOP("MainWindow", "Delete"), kDeleteTip},
        {"searchButtonUp", &MainWindow::m_searchButtonUp, Bitmaps::Button::Search, false,
         QT_TRANSLATE_NOOP("MainWindow", "Search"), kSearchTip},
        {"searchButtonDown", &MainWindow::m_searchButtonDown, Bitmaps::Button::Search, true,
         QT_TRANSLATE_NOOP("MainWindow", "Search"), kSearchTip},
        {"labelButtonUp", &MainWindow::m_labelButtonUp, Bitmaps::Button::Label, false,
         QT_TRANSLATE_NOOP("MainWindow", "Labels"), kLabelsTip},
        {"labelButtonDown", &MainWindow::m_labelButtonDown, Bitmaps::Button::Label, true,
         QT_TRANSLATE_NOOP("MainWindow", "Labels"), kLabelsTip},
    };

    const qreal ratio = devicePixelRatioF();
    const QLatin1String control(name);
    if (control == QLatin1String("grid")) {
        auto *grid = new GridView(m_document.table(), client);
        m_model = grid->tableModel();
        m_grid = grid;
        place(m_grid, name);
        m_grid->setAccessibleName(tr("Table"));
        m_grid->setAccessibleDescription(tr("The codes and details; double-click a row to edit it"));
        m_grid->setToolTip(tr("The Table: double-click a row to edit it"));
        connect(grid, &GridView::gridDoubleClicked, this, [this] { editFromGrid(); });
        connect(grid, &GridView::contextMenuRequested, this, &MainWindow::showContextMenu);
        return;
    }
    if (control == QLatin1String("banner")) {
        m_banner = new QLabel(client);
        m_banner->setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // a 3-D edge two pixels wide
        m_banner->setPixmap(Bitmaps::banner(ratio));
        m_banner->setAccessibleName(tr("Quillmarsh Information Technology"));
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
                box->setAccessibleName(tr(picture.caption));
                box->setToolTip(tr(picture.toolTip));
            }
            place(box, name);
            return;
        }
    }
    Q_ASSERT_X(false, "MainWindow::createControl", name);
}

void MainWindow::createMenus()
{
    createFileMenu();
    createEditMenu();
    createTableMenu();
    createHelpMenu();
}

QMenu *MainWindow::addMenu(const char *caption, const char *name)
{
    QMenu *menu = menuBar()->addMenu(tr(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *MainWindow::addCommand(QMenu *menu, const Def::MenuItem &item)
{
    QAction *action = menu->addAction(tr(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    action->setShortcuts(Def::shortcuts(item));
    // The shortcuts work wherever the focus is in the window, the grid included.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

void MainWindow::createFileMenu()
{
    m_fileMenu = addMenu(Def::kFileMenuCaption, "fileMenu");
    // Whatever a File command met, the pointer is back at its default when it ends.
    const auto add = [this](const Def::MenuItem &item, void (MainWindow::*command)()) {
        connect(addCommand(m_fileMenu, item), &QAction::triggered, this, [this, command] {
            (this->*command)();
            m_platform.setBusy(false);
        });
    };
    add(Def::kNewItem, &MainWindow::newTable);
    add(Def::kOpenItem, &MainWindow::openTable);
    add(Def::kOpenSharedItem, &MainWindow::openSharedTable);
    m_fileMenu->addSeparator();
    add(Def::kSaveItem, &MainWindow::saveTable);
    add(Def::kSaveAsItem, &MainWindow::saveTableAs);
    add(Def::kSaveAsSharedItem, &MainWindow::saveTableAsShared);
    m_fileMenu->addSeparator();
    add(Def::kPrintItem, &MainWindow::printTable);
    add(Def::kPrintPreviewItem, &MainWindow::previewTable);
    m_fileMenu->addSeparator();
    add(Def::kExportCsvItem, &MainWindow::exportCsv);
    add(Def::kImportCsvItem, &MainWindow::importCsv);
    m_fileMenu->addSeparator();
    createRecentFileItems();
    add(Def::kExitItem, &MainWindow::exitProgram);
}

void MainWindow::createEditMenu()
{
    m_editMenu = addMenu(Def::kEditMenuCaption, "editMenu");
    // The history's own actions: enabled only while there is something to take back or do again, and
    // named after that command ("Undo Delete Row P4").
    QUndoStack &history = m_document.undoStack();
    for (const Def::MenuItem *item : {&Def::kUndoItem, &Def::kRedoItem}) {
        const QString caption = tr(item->caption);
        QAction *action = item == &Def::kUndoItem ? history.createUndoAction(m_editMenu, caption)
                                                  : history.createRedoAction(m_editMenu, caption);
        action->setObjectName(QString::fromLatin1(item->name));
        action->setShortcuts(Def::shortcuts(*item));
        action->setShortcutContext(Qt::WindowShortcut);
        m_editMenu->addAction(action);
        connect(action, &QAction::triggered, this, &MainWindow::showCurrentRow);
    }
    m_editMenu->addSeparator();
    connect(addCommand(m_editMenu, Def::kFindItem), &QAction::triggered, this, &MainWindow::openFindBar);
    connect(addCommand(m_editMenu, Def::kFindNextItem), &QAction::triggered, this, &MainWindow::findNextMatch);
    connect(addCommand(m_editMenu, Def::kFindPreviousItem), &QAction::triggered, this, &MainWindow::findPreviousMatch);
    m_editMenu->addSeparator();
    createRowCommands();
}

void MainWindow::createTableMenu()
{
    // The menu works whatever the busy pointer shows; only the picture buttons look at it.
    m_tableMenu = addMenu(Def::kTableMenuCaption, "tableMenu");
    connect(addCommand(m_tableMenu, Def::kNewRowItem), &QAction::triggered, this, &MainWindow::newDetails);
    connect(addCommand(m_tableMenu, Def::kEditRowItem), &QAction::triggered, this, &MainWindow::editDetails);
    connect(addCommand(m_tableMenu, Def::kDeleteRowItem), &QAction::triggered, this, &MainWindow::deleteDetails);
    connect(addCommand(m_tableMenu, Def::kSearchItem), &QAction::triggered, this, &MainWindow::showSearch);
    m_tableMenu->addSeparator();
    connect(addCommand(m_tableMenu, Def::kLabelsItem), &QAction::triggered, this, &MainWindow::editLabels);
    connect(addCommand(m_tableMenu, Def::kSortItem), &QAction::triggered, this, &MainWindow::sortRows);
    connect(addCommand(m_tableMenu, Def::kDefinedWidthsItem), &QAction::triggered, this,
            &MainWindow::restoreDefinedWidths);
}

void MainWindow::createHelpMenu()
{
    m_helpMenu = addMenu(Def::kHelpMenuCaption, "helpMenu");
    connect(addCommand(m_helpMenu, Def::kHelpContentsItem), &QAction::triggered, this,
            [this] { helpWindow()->showContents(); });
    connect(addCommand(m_helpMenu, Def::kShortcutsItem), &QAction::triggered, this, [this] {
        helpWindow()->showShortcuts({m_fileMenu, m_editMenu, m_tableMenu, m_helpMenu});
    });
    m_helpMenu->addSeparator();
    connect(addCommand(m_helpMenu, Def::kAboutItem), &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::showCurrentRow()
{
    // The grid shows the current cell by itself once control returns to the event loop; an undo that
    // leaves the current cell where it was must still bring its row back into view.
    static_cast<GridView *>(m_grid)->showCurrentCell();
}

void MainWindow::setInitialState()
{
    m_platform.setBusy(false);
    // The code column is the grid's row header.
    m_grid->verticalHeader()->setFixedWidth(Twips::toPixels(Def::kCodeColumnWidth));
    restoreDefinedWidths();
    m_document.table().initialise();
}

// The grid follows the window's outer size (frame, title bar and menu bar included).
void MainWindow::fitGridToWindow()
{
    if (!m_grid)
        return;
    // The window opens with the grid at its defined size, whatever frame the window system draws round
    // it; the grid follows the window once the window leaves the size it opened with.
    // The rule sizes the area the grid shares with the find bar; the grid gives the bar its height.
    if (!m_gridFollowsWindow) {
        if (centralWidget()->size() == Twips::size(Def::kClientWidth, Def::kClientHeight)) {
            setGridArea(gridArea());
            return;
        }
        m_gridFollowsWindow = true;
    }
    const QSize outer = frameGeometry().size();
    const QSize area = gridArea();
    const LayoutRule::GridSize current{Twips::fromPixels(area.width()), Twips::fromPixels(area.height())};
    const LayoutRule::GridSize size = LayoutRule::gridSize(
        Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height()), Def::control("grid").top, current);
    setGridArea(QSize(Twips::toPixels(size.width), Twips::toPixels(size.height)));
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
    // A close asked for while long work runs would ask "Save file before exiting?" inside it, or end the
    // program with the file half written: it is refused, and the user closes once the work is over.
    if (m_working) {
        event->ignore();
        return;
    }
    if (m_exiting || confirmClose()) {
        saveWindowLayout();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::setTitleFor(const QString &path)
{
    // "[*]" in a title is Qt's mark for unsaved changes; a path may hold those characters, and the title
    // shows the path as it is, so they are doubled (Qt's escape for them).
    QString escaped = path;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(tr("Quillmarsh Information Technology Form - %1").arg(path.isEmpty() ? tr("Untitled") : escaped));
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

HelpWindow *MainWindow::helpWindow()
{
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    return m_helpWindow;
}
