#pragma once

#include <QLineEdit>

class QLabel;
class QTimer;

// A single-line text box with a longest text, as the dialogs' boxes are defined. It refuses what the
// user types or pastes beyond its longest text (a paste is cut to what fits) and refuses outright any
// character the form file cannot store, so nothing the user typed is changed or lost when the Table is
// saved. The limit counts characters. A refused character is named in a short note beneath the box, which
// goes by itself. Tabs, line breaks and other control characters pasted or dropped into the box become
// spaces: the box holds one line.
//
// A text the program puts in the box (setText) is kept whole even when it is longer than the longest
// text, so that a heading read from a file reaches the Table again unchanged; the user can then shorten
// it but not lengthen it until it fits.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextBox(int longestText, QWidget *parent = nullptr);

    int longestText() const { return m_longestText; }

    // Hides QLineEdit::setText, which would cut the text to the longest text.
    void setText(const QString &text);

    // The note that names the characters last refused; hidden until a character is refused.
    QLabel *refusalNote() const { return m_note; }

    // The frame around the box that has the focus: the palette's highlight, or on a palette where that
    // stands out too little from the box (a dark one), the highlight halfway to the text colour.
    static QColor focusFrameColour(const QPalette &palette);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Validator;

    void followLength();
    void showRefusal(const QString &refused);

    int m_longestText;
    bool m_programText = false; // while setText() puts the program's text in
    QLabel *m_note = nullptr;
    QTimer *m_noteTimer = nullptr;
};
