#include "ui/dialogs/TextBox.h"

#include "table/CodePage.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <cstdlib>

// Every change the user makes passes here (typing, paste, drop, input methods). Control characters become
// spaces; a change that would put a character into the box that the form file's code page lacks is refused
// (undone), and the box says why. The program's own setText() is neither changed nor remarked on.
class TextBox::Validator : public QValidator
{
public:
    explicit Validator(TextBox *box) : QValidator(box), m_box(box) {}

    State validate(QString &input, int &pos) const override
    {
        if (m_box->m_programText)
            return CodePage::canStore(input) ? Acceptable : Invalid;
        for (int i = 0; i < input.size(); ++i) {
            const char16_t ch = input.at(i).unicode();
            if (ch == u'\r' && i + 1 < input.size() && input.at(i + 1) == QLatin1Char('\n')) {
                input.remove(i + 1, 1); // a Windows line break is one break: one space
                if (pos > i + 1)
                    --pos;
            }
            if (ch < 0x20 || ch == 0x7F)
                input[i] = QLatin1Char(' ');
        }
        if (CodePage::canStore(input))
            return Acceptable;
        QString refused;
        for (int i = 0; i < input.size(); ++i) {
            const int length = input.at(i).isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
            const QString character = input.mid(i, length);
            if (!CodePage::canStore(character) && !refused.contains(character))
                refused += character;
            i += length - 1;
        }
        m_box->showRefusal(refused);
        return Invalid;
    }

private:
    TextBox *m_box;
};

TextBox::TextBox(int longestText, QWidget *parent) : QLineEdit(parent), m_longestText(longestText)
{
    setMaxLength(m_longestText);
    setValidator(new Validator(this));
    connect(this, &QLineEdit::textChanged, this, &TextBox::followLength);
}

void TextBox::setText(const QString &text)
{
    // QLineEdit cuts any text to its maximum length, so make room first.
    setMaxLength(std::max(m_longestText, int(text.size())));
    m_programText = true;
    QLineEdit::setText(text);
    m_programText = false;
}

void TextBox::showRefusal(const QString &refused)
{
    if (!m_note) {
        m_note = new QLabel(this, Qt::ToolTip);
        m_note->setObjectName(QStringLiteral("refusalNote"));
        m_note->setPalette(QToolTip::palette());
        m_note->setForegroundRole(QPalette::ToolTipText);
        m_note->setBackgroundRole(QPalette::ToolTipBase);
        m_note->setAutoFillBackground(true);
        m_note->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_note->setMargin(2);
        m_note->setTextFormat(Qt::PlainText);
        m_noteTimer = new QTimer(this);
        m_noteTimer->setSingleShot(true);
        m_noteTimer->setInterval(4000);
        connect(m_noteTimer, &QTimer::timeout, m_note, &QWidget::hide);
    }
    m_note->setText(tr("\u201C%1\u201D cannot be stored in a form file.").arg(refused));
    m_note->adjustSize();
    m_note->move(mapToGlobal(QPoint(0, height())));
    m_note->show();
    m_noteTimer->start();
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    if (m_note)
        m_note->hide();
    QLineEdit::focusOutEvent(event);
}

void TextBox::hideEvent(QHideEvent *event)
{
    if (m_note)
        m_note->hide();
    QLineEdit::hideEvent(event);
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    // The style's own focus frame is drawn in a shade of the highlight that all but vanishes on a dark
    // palette; this one is two pixels wide in a colour that stands out from the box.
    QPainter painter(this);
    painter.setPen(QPen(focusFrameColour(palette()), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

QColor TextBox::focusFrameColour(const QPalette &palette)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    constexpr int kLeastLightnessStep = 96;
    if (std::abs(highlight.lightness() - base.lightness()) >= kLeastLightnessStep)
        return highlight;
    const QColor text = palette.color(QPalette::Text);
    return QColor((highlight.red() + text.red()) / 2, (highlight.green() + text.green()) / 2,
                  (highlight.blue() + text.blue()) / 2);
}

void TextBox::followLength()
{
    // A longer text put in by the program may shrink; the limit follows it down to the longest text.
    const int limit = std::max(m_longestText, int(text().size()));
    if (limit >= maxLength())
        return;
    // Changing the maximum length resets the cursor; the user's place in the text is kept.
    const int cursor = cursorPosition();
    setMaxLength(limit);
    setCursorPosition(cursor);
}
