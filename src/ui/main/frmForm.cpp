#include "ui/main/frmForm.h"

#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/Twips.h"
#include "ui/main/PictureBox.h"
#include "ui/main/TableModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>

const QString frmForm::kTitlePrefix = QStringLiteral("Quillmarsh Information Technology Form - ");
const QString frmForm::kUntitledTitle = frmForm::kTitlePrefix + QStringLiteral("Untitled");

frmForm::frmForm(quill::Platform &platform, QWidget *parent) : QMainWindow(parent), m_platform(platform)
{
    setWindowTitle(kUntitledTitle);
    createControls();
    createMenus();
    Form_Load();
}

frmForm::~frmForm() = default;

void frmForm::createControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    client->setFixedSize(Twips::size(9285, 6450));

    m_model = new TableModel(m_table, this);
    Grid = new QTableView(client);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->setGeometry(Twips::rect(240, 1200, 8775, 4935));
    connect(Grid, &QTableView::doubleClicked, this, [this] { Grid_DblClick(); });
}

void frmForm::createMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    const char *fileCaptions[] = {"&New", "&Open", "-", "&Save", "Save &As", "-", "&Print", "-", "E&xit"};
    for (int i = 0; i < int(mnuFileItem.size()); ++i) {
        QAction *item = mnuFile->addAction(QString::fromLatin1(fileCaptions[i]));
        item->setSeparator(QLatin1String(fileCaptions[i]) == QLatin1String("-"));
        connect(item, &QAction::triggered, this, [this, i] { mnuFileItem_Click(i); });
        mnuFileItem[size_t(i)] = item;
    }
    mnuGrid = menuBar()->addMenu(tr("&Table"));
    const char *gridCaptions[] = {"&New", "&Edit", "&Delete", "&Search", "-", "&Labels"};
    for (int i = 0; i < int(mnuGridItem.size()); ++i) {
        QAction *item = mnuGrid->addAction(QString::fromLatin1(gridCaptions[i]));
        item->setSeparator(QLatin1String(gridCaptions[i]) == QLatin1String("-"));
        connect(item, &QAction::triggered, this, [this, i] { mnuGridItem_Click(i); });
        mnuGridItem[size_t(i)] = item;
    }
    mnuHelp = menuBar()->addMenu(tr("Help"));
    mnuHelpItem[0] = mnuHelp->addAction(tr("&About"));
    connect(mnuHelpItem[0], &QAction::triggered, this, [this] { mnuHelpItem_Click(0); });
}

void frmForm::Form_Load()
{
    m_flags.FileChanged = false;
    m_flags.PrintOption = false;
    m_platform.setBusy(false);
    m_table.initialise();
}

void frmForm::Form_Resize() {}

void frmForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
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
    setWindowTitle(path.isEmpty() ? kUntitledTitle : kTitlePrefix + path);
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
