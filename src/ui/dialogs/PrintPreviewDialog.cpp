/*
 * Shows a print preview one page at a time while the page count grows in timed slices. The
 * constructor builds the bar and the view, runs one layOut slice, and starts a zero-interval timer
 * whose countMore runs further slices until layOut reports that every page is known; each slice
 * calls updateCount, which moves the page box's maximum, the count label and the page buttons.
 * Every page change goes through the page box: showPage clamps and sets its value, valueChanged
 * calls drawPage, and drawPage renders the page into m_image at the view's pixel size. PageView's
 * paintEvent then puts that image on the paper, and resizing or showing the window draws the page
 * again.
 */
#include "ui/dialogs/PrintPreviewDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long one slice of counting pages may hold the window.
constexpr int kCountingSliceMs = 25;
// The grey round the paper, in pixels.
constexpr int kPaperMargin = 12;

} // namespace

// The paper, as large as fits the view, with the page drawn on its printable area.
class PrintPreviewDialog::PageView : public QWidget
{
public:
    // PageView holds no page data of its own: each paint reads the dialog's paper size, printable
    // area and last image through m_dialog.
    explicit PageView(PrintPreviewDialog *dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("pageView"));
        setAccessibleName(PrintPreviewDialog::tr("Page"));
        setMinimumSize(120, 160);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Dark);
    }

    // Where the paper and its printable area are drawn, in the view's pixels.
    QRectF paperRect() const
    {
        const QSizeF room = QSizeF(size()) - QSizeF(2 * kPaperMargin, 2 * kPaperMargin);
        // The room is the view less the margin on every side, kept at least 1 by 1 for tiny views.
        // For example, a 400 by 600 view gives 376 by 576; 210 by 297 paper then scales to 376 by
        // about 532, limited by width, and is centred about 34 pixels from the top.
        const QSizeF paper = m_dialog->m_paper.scaled(room.expandedTo(QSizeF(1, 1)), Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - paper.width()) / 2, (height() - paper.height()) / 2), paper);
    }
    QRectF printableRect() const
    {
        const QRectF paper = paperRect();
        // Paper units per pixel, taken from the widths, with the paper width kept at least 1
        // against a divide by zero. In the example above the scale is 376 / 210, about 1.79, so a
        // left margin of 10 units sits about 18 pixels in from the paper's edge.
        const qreal scale = paper.width() / std::max(m_dialog->m_paper.width(), qreal(1));
        const QRectF &p = m_dialog->m_printable;
        return QRectF(paper.left() + p.left() * scale, paper.top() + p.top() * scale, p.width() * scale,
                      p.height() * scale);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The shadow is drawn first, 2 pixels down and right, so the white paper covers all of it
        // but a strip along the right and bottom edges.
        painter.fillRect(paperRect().translated(2, 2), palette().color(QPalette::Shadow));
        // Paper is white whatever the palette, as the printout will be.
        painter.fillRect(paperRect(), Qt::white);
        // m_image was made at this rectangle's size times the device pixel ratio, with that ratio
        // set on it, so it normally lands at its own size.
        painter.drawImage(printableRect(), m_dialog->m_image);
    }

private:
    PrintPreviewDialog *m_dialog;
};

PrintPreviewDialog::PrintPreviewDialog(const QSizeF &paper, const QRectF &printable, Pages pages, QWidget *parent)
    : QDialog(parent), m_paper(paper), m_printable(printable), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("printPreviewDialog"));
    setWindowTitle(tr("Print Preview"));

    m_printButton = new QPushButton(tr("&Print..."), this);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    auto pageButton = [this](const QString &name, QStyle::StandardPixmap icon, const QString &text) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setAutoRaise(true);
        // The icons grow with the text, so the buttons stay as tall as a line at any font.
        const int side = fontMetrics().height();
        button->setIconSize(QSize(side, side));
        return button;
    };
    m_firstButton = pageButton(QStringLiteral("firstPage"), QStyle::SP_MediaSkipBackward, tr("First page"));
    m_previousButton = pageButton(QStringLiteral("previousPage"), QStyle::SP_MediaSeekBackward, tr("Previous page"));
    m_nextButton = pageButton(QStringLiteral("nextPage"), QStyle::SP_MediaSeekForward, tr("Next page"));
    m_lastButton = pageButton(QStringLiteral("lastPage"), QStyle::SP_MediaSkipForward, tr("Last page"));
    auto *pageLabel = new QLabel(tr("P&age"), this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setAccessibleName(tr("Page"));
    // The range stays 1 to 1 until updateCount raises the maximum to the count.
    m_pageBox->setRange(1, 1);
    // With keyboard tracking off, valueChanged fires only on Enter or when the box loses focus, so
    // typing "12" does not draw page 1 on the way.
    m_pageBox->setKeyboardTracking(false);
    pageLabel->setBuddy(m_pageBox);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("pageCount"));
    m_countLabel->setTextFormat(Qt::PlainText);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Neither push button presses itself on Enter while it has the focus.
    m_closeButton->setAutoDefault(false);
    m_printButton->setAutoDefault(false);
    m_view = new PageView(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_printButton);
    bar->addSpacing(12);
    bar->addWidget(m_firstButton);
    bar->addWidget(m_previousButton);
    bar->addWidget(pageLabel);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_countLabel);
    bar->addWidget(m_nextButton);
    bar->addWidget(m_lastButton);
    bar->addStretch();
    bar->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    // Print only accepts; the printing itself is left to the caller.
    connect(m_printButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_firstButton, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(m_previousButton, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(m_lastButton, &QToolButton::clicked, this, [this] { showPage(pageCount()); });
    // This is the one route to a redraw on a page change; valueChanged fires only when the value
    // really changes.
    connect(m_pageBox, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { drawPage(); });

    // The pages are counted while the window runs; the first slice comes before it shows.
    m_countTimer = new QTimer(this);
    // A zero interval fires whenever the event loop is idle, so each 25 ms slice of counting takes
    // turns with input and painting.
    m_countTimer->setInterval(0);
    connect(m_countTimer, &QTimer::timeout, this, &PrintPreviewDialog::countMore);
    m_counted = m_pages.layOut(kCountingSliceMs);
    updateCount();
    if (!m_counted)
        m_countTimer->start();

    // A page as tall as most of the screen, the bar as wide as it needs.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // For example, an available area of 1920 by 1040 gives a height of 832; 210 by 297 paper
        // then gives a width of 588, widened to the bar's minimum width and capped at the screen's
        // width.
        const int height = room.height() * 4 / 5;
        const int paperWidth = int(height * m_paper.width() / std::max(m_paper.height(), qreal(1)));
        resize(std::min(room.width(), std::max(paperWidth, layout->minimumSize().width())), height);
    }
    m_nextButton->setFocus();
}

int PrintPreviewDialog::currentPage() const
{
    return m_pageBox->value();
}

int PrintPreviewDialog::pageCount() const
{
    return m_pages.count();
}

void PrintPreviewDialog::showPage(int page)
{
    // A page past either end lands on the nearest one; setting the box's value then draws it
    // through valueChanged.
    m_pageBox->setValue(std::clamp(page, 1, pageCount()));
}

void PrintPreviewDialog::countMore()
{
    // Each timer tick lays out one more slice; the timer stops once every page is known.
    m_counted = m_pages.layOut(kCountingSliceMs);
    if (m_counted)
        m_countTimer->stop();
    updateCount();
}

void PrintPreviewDialog::updateCount()
{
    const int count = pageCount();
    const QLocale locale;
    // Raising the maximum as pages are found lets the box, Next and Last reach the new pages.
    m_pageBox->setMaximum(count);
    m_countLabel->setText(m_counted ? tr("of %1").arg(locale.toString(count))
                                    : tr("of %1 so far, counting...").arg(locale.toString(count)));
    // The buttons compare the current page with the count so far, so while counting, Last goes to
    // the last page known so far.
    const int page = currentPage();
    m_firstButton->setEnabled(page > 1);
    m_previousButton->setEnabled(page > 1);
    m_nextButton->setEnabled(page < count);
    m_lastButton->setEnabled(page < count);
}

void PrintPreviewDialog::drawPage()
{
    // The page has just changed, and the button states depend on it.
    updateCount();
    // The printable area's size in device pixels, so that the page is sharp on high-density
    // screens: a 300 by 450 area at a ratio of 2 gives a 600 by 900 image.
    const QSize size = m_view->printableRect().size().toSize() * m_view->devicePixelRatioF();
    // An empty size, such as from a view too small to show the printable area, keeps the image
    // last drawn.
    if (size.isEmpty())
        return;
    m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(m_view->devicePixelRatioF());
    m_image.fill(Qt::white);
    // Pages::draw counts from 0, the page box from 1.
    m_pages.draw(currentPage() - 1, m_image);
    m_view->update();
}

void PrintPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(currentPage() + 1);
        return;
    case Qt::Key_PageUp:
        showPage(currentPage() - 1);
        return;
    // Other keys, Esc among them, go to QDialog, where Esc rejects the dialog.
    default:
        QDialog::keyPressEvent(event);
    }
}

void PrintPreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The image's size follows the printable rectangle, which follows the view's size.
    drawPage();
}

void PrintPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The view has its real size only once it is shown.
    drawPage();
}
