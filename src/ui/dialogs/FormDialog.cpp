#include "ui/dialogs/FormDialog.h"

#include "ui/definitions/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <vector>

FormDialog::FormDialog(const QString &caption, int clientWidthTwips, int clientHeightTwips, const QIcon &icon,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_definedSize = Twips::size(clientWidthTwips, clientHeightTwips);
    setFixedSize(m_definedSize);
    setSizeGripEnabled(false);
}

namespace {

// The place a control was given by its definition, kept so that fitting always starts from it.
const char *const kDefinedGeometry = "definedGeometry";

} // namespace

void FormDialog::place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::rect(left, top, width, height));
    widget->setProperty(kDefinedGeometry, widget->geometry());
}

QPushButton *FormDialog::addButton(const QString &caption, const char *name, const QRect &twips)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    place(button, twips);
    return button;
}

void FormDialog::place(QWidget *widget, const QRect &twips)
{
    place(widget, twips.left(), twips.top(), twips.width(), twips.height());
}

namespace {

// Where a control grows into the room round it, it keeps at least this much of the gap to its neighbour
// and of the margin to its container's edge (in pixels).
constexpr int kLeastGap = 4;
constexpr int kLeastMargin = 8;

QRect definedGeometry(QWidget *control)
{
    const QVariant defined = control->property(kDefinedGeometry);
    if (defined.isValid())
        return defined.toRect();
    // A control placed without place() (the About lines) is defined where it stands the first time.
    control->setProperty(kDefinedGeometry, control->geometry());
    return control->geometry();
}

// A label's text cut short to fit the screen keeps its whole text here, with the text it shows.
const char *const kWholeText = "wholeText";
const char *const kShortText = "shortText";

// Puts a label's whole text back before it is measured again.
void restoreWholeText(QLabel *label)
{
    const QVariant shortText = label->property(kShortText);
    if (!shortText.isValid())
        return;
    if (label->text() == shortText.toString()) {
        label->setText(label->property(kWholeText).toString());
        label->setToolTip(QString());
        label->setAccessibleName(QString());
    }
    label->setProperty(kShortText, QVariant());
    label->setProperty(kWholeText, QVariant());
}

// A one-line label narrower than its text shows it cut short with "...", the whole text as its tooltip and
// accessible name.
void shortenToWidth(QLabel *label)
{
    // Only the user's texts (plain text) can be long; captions with access keys are the program's own.
    if (label->wordWrap() || label->text().isEmpty() || label->textFormat() != Qt::PlainText ||
        label->sizeHint().width() <= label->width())
        return;
    const QString whole = label->text();
    const int room = label->contentsRect().width() - 2 * label->margin();
    const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(whole);
    label->setAccessibleName(whole);
    label->setProperty(kWholeText, whole);
    label->setProperty(kShortText, shown);
}

// The size a control needs so that none of its text is cut, never less than its defined size.
QSize neededSize(QWidget *control, const QSize &defined)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        restoreWholeText(label);
        if (label->text().isEmpty())
            return defined; // a picture, or an empty heading
        if (label->wordWrap()) {
            // Wrapped text keeps the defined width unless a single word is wider.
            int widest = 0;
            const QStringList words = label->text().split(QRegularExpression(QStringLiteral("\\s+")));
            for (const QString &word : words)
                widest = std::max(widest, label->fontMetrics().size(0, word).width());
            const int width = std::max(defined.width(),
                                       widest + label->width() - label->contentsRect().width() + 2 * label->margin());
            return QSize(width, std::max(defined.height(), label->heightForWidth(width)));
        }
        return defined.expandedTo(label->sizeHint());
    }
    if (qobject_cast<QAbstractButton *>(control))
        return defined.expandedTo(control->sizeHint());
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        // A box scrolls a text longer than its width, but its height must hold a whole line.
        const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
        const QMargins text = box->textMargins();
        const QMargins contents = box->contentsMargins();
        const int height =
            box->fontMetrics().height() + 2 * frame + text.top() + text.bottom() + contents.top() + contents.bottom();
        return QSize(defined.width(), std::max(defined.height(), height));
    }
    return defined;
}

// Fits the container's controls to their texts (a frame's own controls first) and returns the size the
// container needs: its defined size, grown where its controls grew towards its edges. No one-line label is
// made wider than `labelWidth`; `widestLabel` is raised to the widest any label would need.
QSize fitControls(QWidget *container, const QSize &definedSize, int labelWidth, int &widestLabel)
{
    struct Item {
        QWidget *control;
        QRect defined;
        QRect fitted;
    };
    std::vector<Item> items;
    const QObjectList children = container->children();
    for (QObject *child : children) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow())
            continue;
        const QRect defined = definedGeometry(control);
        QSize needed = neededSize(control, defined.size());
        // Only the user's texts (plain text) are cut short; the program's captions keep their room.
        if (auto *label = qobject_cast<QLabel *>(control);
            label && !label->wordWrap() && label->textFormat() == Qt::PlainText) {
            widestLabel = std::max(widestLabel, needed.width());
            needed.setWidth(std::max(defined.width(), std::min(needed.width(), labelWidth)));
        }
        if (auto *frame = qobject_cast<QGroupBox *>(control))
            needed = fitControls(frame, defined.size(), labelWidth, widestLabel).expandedTo(frame->minimumSizeHint());
        items.push_back({control, defined, QRect(defined.topLeft(), needed)});
    }

    // A control moves right (down) only as far as the grown controls wholly to its left (above it)
    // require, keeping a small gap; controls in one column (row) move together.
    auto push = [&items](int (*start)(const QRect &), int (*end)(const QRect &), void (*moveTo)(QRect &, int)) {
        std::vector<Item *> order;
        for (Item &item : items)
            order.push_back(&item);
        std::stable_sort(order.begin(), order.end(),
                         [start](const Item *a, const Item *b) { return start(a->defined) < start(b->defined); });
        for (Item *later : order) {
            int least = start(later->defined);
            for (const Item *earlier : order) {
                const int gap = start(later->defined) - end(earlier->defined);
                if (earlier == later || gap < 0)
                    continue;
                least = std::max(least, end(earlier->fitted) + std::min(gap, kLeastGap));
            }
            moveTo(later->fitted, least);
        }
    };
    push([](const QRect &r) { return r.left(); }, [](const QRect &r) { return r.left() + r.width(); },
         [](QRect &r, int left) { r.moveLeft(left); });
    push([](const QRect &r) { return r.top(); }, [](const QRect &r) { return r.top() + r.height(); },
         [](QRect &r, int top) { r.moveTop(top); });

    QSize size = definedSize;
    for (const Item &item : items) {
        item.control->setGeometry(item.fitted);
        if (auto *label = qobject_cast<QLabel *>(item.control))
            shortenToWidth(label);
        const int right = definedSize.width() - (item.defined.left() + item.defined.width());
        const int bottom = definedSize.height() - (item.defined.top() + item.defined.height());
        size = size.expandedTo(QSize(item.fitted.left() + item.fitted.width() + std::min(right, kLeastMargin),
                                     item.fitted.top() + item.fitted.height() + std::min(bottom, kLeastMargin)));
    }
    return size;
}

QMargins frameMarginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

} // namespace

// The frame round the client area: the dialog's own once the window system has framed it; before its
// first show, that of another framed window of the program, which the window system decorates alike.
QMargins FormDialog::expectedFrameMargins() const
{
    const QMargins own = frameMarginsOf(this);
    if (!own.isNull())
        return own;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window == this || !window->isVisible() || !window->isWindow())
            continue;
        const QMargins margins = frameMarginsOf(window);
        if (!margins.isNull())
            return margins;
    }
    return QMargins();
}

void FormDialog::fitToText()
{
    int widestLabel = 0;
    QSize size = fitControls(this, m_definedSize, QWIDGETSIZE_MAX, widestLabel);
    // Never wider than the screen: labels too long for it (long headings) are cut short until the dialog
    // fits, each with its whole text as tooltip and accessible name.
    const QSize room = availableClientSize();
    int labelWidth = widestLabel;
    for (int tries = 0; size.width() > room.width() && tries < 4 && labelWidth > 0; ++tries) {
        labelWidth -= size.width() - room.width();
        size = fitControls(this, m_definedSize, std::max(labelWidth, 1), widestLabel);
    }
    // The height is left whole: the controls cannot shrink, and a dialog cut off at the bottom would hide
    // its buttons.
    setFixedSize(size.width() > room.width() ? QSize(room.width(), size.height()) : size);
}

QSize FormDialog::availableClientSize() const
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size().shrunkBy(expectedFrameMargins());
}

QString FormDialog::wholeText(const QLabel *label)
{
    const QVariant shortText = label->property(kShortText);
    if (shortText.isValid() && label->text() == shortText.toString())
        return label->property(kWholeText).toString();
    return label->text();
}

void FormDialog::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    // The centring uses the outer size, border and title bar included; move() places the frame.
    const QMargins frame = expectedFrameMargins();
    const QSize outer = size().grownBy(frame);
    move(available.left() + (available.width() - outer.width()) / 2,
         available.top() + (available.height() - outer.height()) / 2);
}

void FormDialog::closeBoxPressed()
{
    reject();
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDialog::closeEvent(QCloseEvent *event)
{
    // A close that the dialog's own buttons started (done()) goes through; a close from the title bar
    // runs the dialog's close-box behaviour instead.
    if (m_closing || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    m_closing = true;
    closeBoxPressed();
    m_closing = false;
}

void FormDialog::showEvent(QShowEvent *event)
{
    // The texts filled in after the dialog was made (the Details headings) fit too; a dialog that grew
    // for them is centred again.
    const QSize before = size();
    fitToText();
    if (size() != before)
        centreOnScreen();
    QDialog::showEvent(event);
}
