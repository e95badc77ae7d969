#include "ui/main/frmForm.h"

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

const QString frmForm::kTitlePrefix = QStringLiteral("Quillmarsh Information Technology Form - ");
const QString frmForm::kUntitledTitle = frmForm::kTitlePrefix + QStringLiteral("Untitled");

namespace {

// Puts a control where the window's definition has it.
void place(QWidget *control, const char *name)
{
    const Def::Control &c = Def::control(name);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(Twips::rect(c.left, c.top, c.width, c.height));
}

template <std::size_t N>
void fillMenu(QMenu *menu, const std::array<Def::MenuItem, N> &items, std::array<QAction *, N> &actions, frmForm *form,
              void (frmForm::*click)(int))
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

frmForm::frmForm(quill::Platform &platform, QWidget *parent) : QMainWindow(parent), m_platform(platform)
{
    setWindowTitle(kUntitledTitle);
    setWindowIcon(Bitmaps::folderIcon());
    createControls();
    createMenus();
    // The defined size is the client area, below the menu bar.
    const QSize client = Twips::size(Def::kClientWidth, Def::kClientHeight);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    Form_Load();
}

frmForm::~frmForm()
{
    // The grid reads the Table, which is a member and goes before the base class deletes the child
    // widgets: the controls go first.
    delete takeCentralWidget();
    Grid = nullptr;
}

namespace {

struct PictureButtonDefinition {
    const char *name;
    PictureBox *frmForm::*control;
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

constexpr PictureButtonDefinition kPictureButtons[] = {
    {"PicNewUp", &frmForm::PicNewUp, Bitmaps::Button::New, false, "New", kNewTip},
    {"PicNewDown", &frmForm::PicNewDown, Bitmaps::Button::New, true, "New", kNewTip},
    {"PicEditUp", &frmForm::PicEditUp, Bitmaps::Button::Edit, false, "Edit", kEditTip},
    {"PicEditDown", &frmForm::PicEditDown, Bitmaps::Button::Edit, true, "Edit", kEditTip},
    {"PicDeleteUp", &frmForm::PicDeleteUp, Bitmaps::Button::Delete, false, "Delete", kDeleteTip},
    {"PicDeleteDown", &frmForm::PicDeleteDown, Bitmaps::Button::Delete, true, "Delete", kDeleteTip},
    {"PicSearchUp", &frmForm::PicSearchUp, Bitmaps::Button::Search, false, "Search", kSearchTip},
    {"PicSearchDown", &frmForm::PicSearchDown, Bitmaps::Button::Search, true, "Search", kSearchTip},
    {"PicLabelUp", &frmForm::PicLabelUp, Bitmaps::Button::Label, false, "Labels", kLabelsTip},
    {"PicLabelDown", &frmForm::PicLabelDown, Bitmaps::Button::Label, true, "Labels", kLabelsTip},
};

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

void frmForm::createControls()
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

    connect(PicNewUp, &PictureBox::mouseDown, this, &frmForm::PicNewUp_MouseDown);
    connect(PicNewUp, &PictureBox::mouseUp, this, &frmForm::PicNewUp_MouseUp);
    connect(PicEditUp, &PictureBox::mouseDown, this, &frmForm::PicEditUp_MouseDown);
    connect(PicEditUp, &PictureBox::mouseUp, this, &frmForm::PicEditUp_MouseUp);
    connect(PicDeleteUp, &PictureBox::mouseDown, this, &frmForm::PicDeleteUp_MouseDown);
    connect(PicDeleteUp, &PictureBox::mouseUp, this, &frmForm::PicDeleteUp_MouseUp);
    connect(PicSearchUp, &PictureBox::mouseDown, this, &frmForm::PicSearchUp_MouseDown);
    connect(PicSearchUp, &PictureBox::mouseUp, this, &frmForm::PicSearchUp_MouseUp);
    connect(PicLabelUp, &PictureBox::mouseDown, this, &frmForm::PicLabelUp_MouseDown);
    connect(PicLabelUp, &PictureBox::mouseUp, this, &frmForm::PicLabelUp_MouseUp);

    arrangeByDefinition(client, byTabIndex);
    Grid->setFocus();

    // However small the user makes the window, the banner and the picture buttons stay whole.
    QRect pictures;
    for (const Def::Control &c : Def::kControls)
        if (QLatin1String(c.name) != QLatin1String("Grid"))
            pictures |= Twips::rect(c.left, c.top, c.width, c.height);
    client->setMinimumSize(pictures.right() + 1, pictures.bottom() + 1);
}

void frmForm::createControl(QWidget *client, const char *name)
{
    const qreal ratio = devicePixelRatioF();
    const QLatin1String control(name);
    if (control == QLatin1String("Grid")) {
        auto *grid = new GridView(m_table, client);
        m_model = grid->tableModel();
        Grid = grid;
        place(Grid, name);
        Grid->setAccessibleName(QStringLiteral("Table"));
        Grid->setAccessibleDescription(QStringLiteral("The codes and details; double-click a row to edit it"));
        Grid->setToolTip(QStringLiteral("The Table: double-click a row to edit it"));
        connect(grid, &GridView::gridDoubleClicked, this, [this] { Grid_DblClick(); });
        return;
    }
    if (control == QLatin1String("PicLogo")) {
        PicLogo = new QLabel(client);
        PicLogo->setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // a 3-D edge two pixels wide
        PicLogo->setPixmap(Bitmaps::banner(ratio));
        PicLogo->setAccessibleName(QStringLiteral("Quillmarsh Information Technology"));
        PicLogo->setToolTip(PicLogo->accessibleName());
        place(PicLogo, name);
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
    Q_ASSERT_X(false, "frmForm::createControl", name);
}

void frmForm::createMenus()
{
    mnuFile = menuBar()->addMenu(QString::fromLatin1(Def::kFileMenuCaption));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    fillMenu(mnuFile, Def::kFileItems, mnuFileItem, this, &frmForm::mnuFileItem_Click);
    mnuGrid = menuBar()->addMenu(QString::fromLatin1(Def::kGridMenuCaption));
    mnuGrid->setObjectName(QStringLiteral("mnuGrid"));
    fillMenu(mnuGrid, Def::kGridItems, mnuGridItem, this, &frmForm::mnuGridItem_Click);
    mnuHelp = menuBar()->addMenu(QString::fromLatin1(Def::kHelpMenuCaption));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    fillMenu(mnuHelp, Def::kHelpItems, mnuHelpItem, this, &frmForm::mnuHelpItem_Click);
}

void frmForm::Form_Load()
{
    m_flags.FileChanged = false;
    m_flags.PrintOption = false;
    m_platform.setBusy(false);
    // The code column is the grid's row header.
    Grid->verticalHeader()->setFixedWidth(Twips::toPixels(Def::kCodeColumnWidth));
    for (int column = 1; column < Table::kColumns; ++column)
        Grid->setColumnWidth(TableModel::modelColumn(column), Twips::toPixels(Def::kDetailColumnWidth));
    m_table.initialise();
}

// The grid follows the window's outer size (frame, title bar and menu bar included).
void frmForm::Form_Resize()
{
    if (!Grid)
        return;
    // The window opens with the grid at its defined size, whatever frame the window system draws round
    // it; the grid follows the window once the window leaves the size it opened with.
    if (!m_gridFollowsWindow) {
        if (centralWidget()->size() == Twips::size(Def::kClientWidth, Def::kClientHeight))
            return;
        m_gridFollowsWindow = true;
    }
    const QSize outer = frameGeometry().size();
    const LayoutRule::GridSize current{Twips::fromPixels(Grid->width()), Twips::fromPixels(Grid->height())};
    const LayoutRule::GridSize size = LayoutRule::gridSize(
        Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height()), Def::control("Grid").top, current);
    Grid->resize(Twips::toPixels(size.width), Twips::toPixels(size.height));
}

void frmForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Form_Resize();
    // The window manager adds its frame after the window is mapped; follow the outer size it ends with.
    QTimer::singleShot(0, this, [this] { Form_Resize(); });
}

void frmForm::closeEvent(QCloseEvent *event)
{
    if (m_exiting || Form_Unload())
        event->accept();
    else
        event->ignore();
}

void frmForm::setFileName(const QString &path)
{
    m_fileName = path;
}

void frmForm::setTitleFor(const QString &path)
{
    // "[*]" in a title is Qt's mark for unsaved changes; a path may hold those characters, and the title
    // shows the path as it is, so they are doubled (Qt's escape for them).
    QString escaped = path;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(path.isEmpty() ? kUntitledTitle : kTitlePrefix + escaped);
}

PictureBox *frmForm::upPicture(PictureButton button) const
{
    switch (button) {
    case PictureButton::New:
        return PicNewUp;
    case PictureButton::Edit:
        return PicEditUp;
    case PictureButton::Delete:
        return PicDeleteUp;
    case PictureButton::Search:
        return PicSearchUp;
    case PictureButton::Label:
        return PicLabelUp;
    }
    return nullptr;
}
