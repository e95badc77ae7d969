#pragma once

#include "ui/dialogs/FormDialog.h"

#include <QColor>
#include <QPalette>

#include <array>

class QLabel;
class QPushButton;

// A line shape of the About dialog: a straight line in one colour and width, drawn between two points
// given in the dialog's coordinates. It only draws. Its colour is the one defined for the classic light
// window colours; it is drawn in the palette's colour of the same role, so that it reads with any palette.
class LineShape : public QWidget
{
    Q_OBJECT

public:
    LineShape(QPoint from, QPoint to, int widthPixels, const QColor &colour, QPalette::ColorRole role, QWidget *parent);

    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }
    int lineWidth() const { return m_width; }
    QColor colour() const { return m_colour; }
    QPalette::ColorRole role() const { return m_role; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    int m_width;
    QColor m_colour;
    QPalette::ColorRole m_role;
};

// The About box behind Help, About: the banner, the product's name, its version, where it comes from,
// and the legal warning. OK is both the default and the cancel button, so Enter and Esc close it.
class AboutDialog : public FormDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    void okClicked();

    // --- Controls ------------------------------------------------------------------------------------
    QLabel *banner() const { return m_banner; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    const std::array<LineShape *, 2> &separatorLines() const { return m_separatorLines; }
    QLabel *disclaimerLabel() const { return m_disclaimerLabel; }
    QPushButton *okButton() const { return m_okButton; }

private:
    void setInitialState();

    // Controls.
    QLabel *m_banner = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    std::array<LineShape *, 2> m_separatorLines{};
    QLabel *m_disclaimerLabel = nullptr;
    QPushButton *m_okButton = nullptr;
};
