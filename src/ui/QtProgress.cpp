#include "ui/QtProgress.h"
#include "ui/Prompts.h" // cancelCaption()

#include <QApplication>
#include <QEvent>
#include <QShortcut>

#include <algorithm>
#include <climits>

namespace quill {

QtProgress::QtProgress() = default;
QtProgress::~QtProgress() = default;

void QtProgress::setBusy(bool busy)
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

bool QtProgress::isBusy() const
{
    return m_busy;
}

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

void QtProgress::beginProgress(const QString &text, qint64 total)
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

void QtProgress::setProgress(qint64 done, qint64 total, const QString &text)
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

bool QtProgress::progressCancelled() const
{
    return m_progress && m_progress->wasCanceled();
}

void QtProgress::endProgress()
{
    m_inputHold.reset();
    delete m_progress.data();
}
} // namespace quill
