#pragma once

#include <QDialog>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

// The print preview: one printed page at a time, drawn when it is looked at, with a page number box, the
// page buttons and Print. The pages are counted meanwhile, a slice at a time, so the window shows the first
// page at once and keeps running however large the listing; Close (or Esc) stops the counting. Print
// accepts the dialog: the caller then prints.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    struct Pages {
        // Lays out further pages for about the milliseconds given; true once every page is known.
        std::function<bool(int)> layOut;
        std::function<int()> count;
        // Draws page `page` (from 0) on `image`, which shows the printable area.
        std::function<void(int page, QImage &image)> draw;
    };

    // `paper` is the paper's size and `printable` the printable area on it, in any one unit.
    PrintPreviewDialog(const QSizeF &paper, const QRectF &printable, Pages pages, QWidget *parent = nullptr);

    // The page shown, from 1.
    int currentPage() const;
    int pageCount() const;
    bool counting() const { return !m_counted; }
    void showPage(int page);

    QPushButton *printButton() const { return m_printButton; }
    QSpinBox *pageBox() const { return m_pageBox; }
    // The page as last drawn.
    const QImage &pageImage() const { return m_image; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class PageView;

    void countMore();
    void updateCount();
    void drawPage();

    QSizeF m_paper;
    QRectF m_printable;
    Pages m_pages;
    bool m_counted = false;
    QImage m_image;
    PageView *m_view = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QToolButton *m_firstButton = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_lastButton = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_countLabel = nullptr;
    QTimer *m_countTimer = nullptr;
};
