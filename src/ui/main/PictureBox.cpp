#include "ui/main/PictureBox.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

class AccessiblePicture : public QAccessibleWidget
{
public:
    explicit AccessiblePicture(PictureBox *picture)
        : QAccessibleWidget(picture, picture->actsAsButton() ? QAccessible::Button : QAccessible::Graphic)
    {
        if (picture->actsAsButton())
            addControllingSignal(QStringLiteral("mouseUp()"));
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (picture()->actsAsButton())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && picture()->actsAsButton())
            picture()->press();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    PictureBox *picture() const { return static_cast<PictureBox *>(widget()); }
};

QAccessibleInterface *pictureAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new AccessiblePicture(static_cast<PictureBox *>(object));
    return nullptr;
}

} // namespace

PictureBox::PictureBox(const QPixmap &pixmap, QWidget *parent) : QWidget(parent), m_pixmap(pixmap)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pictureAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    // Right and middle presses belong to the picture too: no context menu, here or in a parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox()
{
    watchReleases(false);
}

void PictureBox::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

QSize PictureBox::sizeHint() const
{
    return m_pixmap.size() / m_pixmap.devicePixelRatio();
}

void PictureBox::press()
{
    emit mouseDown();
    emit mouseUp();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.drawPixmap(0, 0, m_pixmap);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed |= event->button();
    watchReleases(true);
    emit mouseDown();
}

// A quick second click arrives as a double-click; it is a press like any other.
void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

// Releases are reported by the application-wide watch below, which sees them whether or not this
// picture is still visible or under the pointer.
void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

bool PictureBox::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (!(m_pressed & button))
        return false;
    // The same release reaches the window first and then the widget under the pointer: report it once.
    m_pressed &= ~Qt::MouseButtons(button);
    if (!m_pressed)
        watchReleases(false);
    emit mouseUp();
    return false;
}

void PictureBox::watchReleases(bool on)
{
    if (on == m_watching || !qApp)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}
