#include "ui/dialogs/TextBox.h"

#include "table/CodePage.h"

#include <QValidator>

#include <algorithm>

namespace {

// Refuses a change that would put a character into the box that the form file's code page lacks. Every
// change the user makes passes here (typing, paste, drop, input methods); a refused change is undone.
class StorableTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        return CodePage::canStore(input) ? Acceptable : Invalid;
    }
};

} // namespace

TextBox::TextBox(int longestText, QWidget *parent) : QLineEdit(parent), m_longestText(longestText)
{
    setMaxLength(m_longestText);
    setValidator(new StorableTextValidator(this));
    connect(this, &QLineEdit::textChanged, this, &TextBox::followLength);
}

void TextBox::setText(const QString &text)
{
    // QLineEdit cuts any text to its maximum length, so make room first.
    setMaxLength(std::max(m_longestText, int(text.size())));
    QLineEdit::setText(text);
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

QString TextBox::trimSpaces(const QString &text)
{
    int first = 0;
    int last = int(text.size());
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    if (first == 0 && last == int(text.size()))
        return text;
    return text.mid(first, last - first);
}
