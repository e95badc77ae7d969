#include "ui/QtPlatform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <climits>
#include <vector>

namespace quill {

namespace {

constexpr const char *kFormFilter = QT_TRANSLATE_NOOP("QtPlatform", "Form Files (*.fdb)");
const QString kFormSuffix = QStringLiteral("fdb");

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The program's message box. It is always wide enough for its whole title: the window manager draws the
// title in its own, often bold, font beside the window icon and up to three frame buttons, and QMessageBox
// sizes itself for its text alone. A question (answersOnly) is answered by its buttons only: QMessageBox
// would take Esc and the title bar's close button for No, which at "Save file before exiting?" throws the
// user's changes away.
class MessageBox : public QMessageBox
{
public:
    MessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons, bool answersOnly)
        : QMessageBox(icon, title, text, buttons, QApplication::activeWindow()), m_answersOnly(answersOnly)
    {
        fitTitle();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_answersOnly && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // A button's answer closes the box without a close event; this is Esc's and the close button's.
        if (m_answersOnly && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::WindowTitleChange)
            fitTitle();
        QMessageBox::changeEvent(event);
    }

private:
    // The box takes its width from its layout's minimum, so the button row, which spans the whole box,
    // carries the title's width: the title in bold, and a square of two lines' height for the icon and
    // for each of three frame buttons.
    void fitTitle()
    {
        auto *buttons = findChild<QDialogButtonBox *>();
        if (!buttons || !layout())
            return;
        QFont titleFont = font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        const int frameRoom = 4 * 2 * metrics.height();
        const QMargins margins = layout()->contentsMargins();
        buttons->setMinimumWidth(
            std::max(0, metrics.horizontalAdvance(windowTitle()) + frameRoom - margins.left() - margins.right()));
    }

    bool m_answersOnly;
};

std::optional<QString> runFileDialog(QFileDialog::AcceptMode mode, const QString &currentName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtPlatform::tr(kFormFilter));
    dialog.setDefaultSuffix(kFormSuffix);
    // Save As asks its own overwrite question, and only Save As asks it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Start where the current form file is, with its name filled in.
    if (!currentName.trimmed().isEmpty()) {
        const QFileInfo current(currentName);
        if (current.dir().exists())
            dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtPlatform::message(const QString &text, const QString &title, MessageIcon icon)
{
    MessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, false);
    box.exec();
}

Answer QtPlatform::question(const QString &text, const QString &title)
{
    MessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, true);
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

std::optional<QString> QtPlatform::chooseOpenFile(const QString &currentName)
{
    return runFileDialog(QFileDialog::AcceptOpen, currentName);
}

std::optional<QString> QtPlatform::chooseSaveFile(const QString &currentName)
{
    return runFileDialog(QFileDialog::AcceptSave, currentName);
}

void QtPlatform::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

bool QtPlatform::isBusy() const
{
    return m_busy;
}

int QtPlatform::execDialog(QDialog &dialog)
{
    return dialog.exec();
}

int QtPlatform::choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex)
{
    const int cancel = int(buttons.indexOf(cancelCaption()));
    MessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, cancel < 0);
    std::vector<QPushButton *> pushButtons;
    for (int i = 0; i < buttons.size(); ++i)
        pushButtons.push_back(
            box.addButton(buttons.at(i), i == cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (defaultIndex >= 0 && defaultIndex < int(pushButtons.size()))
        box.setDefaultButton(pushButtons[size_t(defaultIndex)]);
    if (cancel >= 0)
        box.setEscapeButton(pushButtons[size_t(cancel)]);
    box.exec();
    for (size_t i = 0; i < pushButtons.size(); ++i)
        if (box.clickedButton() == pushButtons[i])
            return int(i);
    return cancel >= 0 ? cancel : defaultIndex;
}

namespace {

std::optional<QString> runCsvFileDialog(QFileDialog::AcceptMode mode, const QString &startName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters({QtPlatform::tr("CSV Files (*.csv)"), QtPlatform::tr("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (!startName.trimmed().isEmpty()) {
        const QFileInfo start(startName);
        if (start.dir().exists())
            dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtPlatform::chooseCsvOpenFile(const QString &startName)
{
    return runCsvFileDialog(QFileDialog::AcceptOpen, startName);
}

std::optional<QString> QtPlatform::chooseCsvSaveFile(const QString &startName)
{
    return runCsvFileDialog(QFileDialog::AcceptSave, startName);
}

// --- Progress ---------------------------------------------------------------------------------------------

// Keeps the user's clicks, keys and shortcuts away from every window but the progress window while long
// work runs. Once the progress window shows, its modality does the same; this covers the half second
// before it shows, when the main window would otherwise take a click or a menu shortcut and change the
// Table under the work. What is held back is dropped, as a modal window drops it.
namespace {

class InputHold : public QObject
{
public:
    explicit InputHold(QWidget &allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut) {
            // A menu command's shortcut goes to its QAction; only the progress window's own (Esc) passes.
            const auto *owner =
                qobject_cast<QShortcut *>(watched) ? qobject_cast<QWidget *>(watched->parent()) : nullptr;
            return !(owner && owner->window() == &m_allowed);
        }
        if (!event->spontaneous() || !isUserInput(event->type()))
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        return widget && widget->window() != &m_allowed;
    }

private:
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::Close: // the window system's close button
            return true;
        default:
            return false;
        }
    }

    QWidget &m_allowed;
};

// How long work runs before its progress window shows, in milliseconds.
constexpr int kProgressDelayMs = 500;

int progressRange(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, INT_MAX));
}

} // namespace

void QtPlatform::beginProgress(const QString &text, qint64 total)
{
    endProgress();
    m_progress = new QProgressDialog(text, cancelCaption(), 0, progressRange(total), QApplication::activeWindow());
    m_progress->setWindowTitle(QApplication::applicationName());
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    // Esc is Cancel also when it reaches the window as a key rather than as its Cancel shortcut (before the
    // window is active), where QDialog would only hide it.
    QObject::connect(m_progress, &QDialog::rejected, m_progress, &QProgressDialog::cancel);
    // Work done in less than half a second shows nothing; setValue() starts the window's clock.
    m_progress->setMinimumDuration(kProgressDelayMs);
    m_progress->setValue(0);
    m_progressClock.start();
    m_inputHold = std::make_unique<InputHold>(*m_progress);
}

void QtPlatform::setProgress(qint64 done, qint64 total, const QString &text)
{
    if (!m_progress || m_progress->wasCanceled())
        return;
    if (total > 0 && m_progress->maximum() != progressRange(total))
        m_progress->setMaximum(progressRange(total));
    if (m_progress->labelText() != text)
        m_progress->setLabelText(text);
    // QProgressDialog would show itself as soon as it guesses the work will take half a second; the
    // window waits until the half second has passed, so a guess that was wrong shows nothing.
    if (m_progress->isVisible() || m_progressClock.elapsed() >= kProgressDelayMs)
        m_progress->setValue(progressRange(std::min(done, total)));
    // Paints the windows and takes the Cancel button, also when the work runs on this thread.
    QCoreApplication::processEvents();
}

bool QtPlatform::progressCancelled() const
{
    return m_progress && m_progress->wasCanceled();
}

void QtPlatform::endProgress()
{
    m_inputHold.reset();
    delete m_progress.data();
}

} // namespace quill
