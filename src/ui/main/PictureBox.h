#pragma once

#include <QPixmap>
#include <QWidget>

// A picture that reports the mouse: the picture buttons are pairs of these, a raised picture lying over
// its sunken twin. A release is reported after every press, whichever button and wherever the pointer,
// even when the picture was hidden while the button was down (the picture buttons hide their raised
// picture on the press, and Qt then stops sending that widget the release).
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(const QPixmap &pixmap, QWidget *parent = nullptr);
    ~PictureBox() override;

    void setPixmap(const QPixmap &pixmap);
    const QPixmap &pixmap() const { return m_pixmap; }
    QSize sizeHint() const override;

    // A picture that acts as a button is presented to screen readers as a push button whose press
    // action presses and releases it; any other picture is a graphic.
    void setActsAsButton(bool on) { m_actsAsButton = on; }
    bool actsAsButton() const { return m_actsAsButton; }
    // A press and release, as a click would give (the accessibility press action).
    void press();

signals:
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchReleases(bool on);

    QPixmap m_pixmap;
    // The buttons pressed on this picture whose release has not been reported yet.
    Qt::MouseButtons m_pressed;
    bool m_watching = false;
    bool m_actsAsButton = false;
};
