#include "ui/main/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(const QPixmap &pixmap, QWidget *parent) : QWidget(parent), m_pixmap(pixmap) {}

void PictureBox::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

QSize PictureBox::sizeHint() const
{
    return m_pixmap.size() / m_pixmap.devicePixelRatio();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseDown();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseUp();
}
