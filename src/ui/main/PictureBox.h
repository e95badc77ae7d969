#pragma once

#include <QWidget>
#include <QPixmap>

// A picture that reports the mouse: the picture buttons are pairs of these, a raised picture lying over
// its sunken twin. A release is reported after every press, whichever button and wherever the pointer.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(const QPixmap &pixmap, QWidget *parent = nullptr);
    void setPixmap(const QPixmap &pixmap);
    QSize sizeHint() const override;

signals:
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_pixmap;
};
