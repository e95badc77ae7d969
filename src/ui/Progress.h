#pragma once

#include <QString>
#include <QtGlobal>

namespace quill {

// What the user sees while work goes on: the busy pointer and the progress of long work. The program
// uses QtProgress; tests record every step (RecordingProgress).
class Progress
{
public:
    virtual ~Progress() = default;

    // The program's one busy pointer (hourglass): a single value that is set and reset, not a stack.
    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;

    // The progress of long work (opening, saving or printing a large Table): a modal window with `text`, a
    // bar and a Cancel button (Esc presses it). It appears only when the work lasts longer than about half
    // a second, but from beginProgress() to endProgress() it keeps the user's input away from every other
    // window. `total` may be 0 until it is known. setProgress() also lets the windows paint and the Cancel
    // be pressed, so work running on this thread (a printout) calls it every so often. progressCancelled()
    // is whether the user has pressed Cancel. Without a window of its own a platform shows nothing and is
    // never cancelled.
    virtual void beginProgress(const QString &text, qint64 total)
    {
        Q_UNUSED(text);
        Q_UNUSED(total);
    }
    virtual void setProgress(qint64 done, qint64 total, const QString &text)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
        Q_UNUSED(text);
    }
    virtual bool progressCancelled() const { return false; }
    virtual void endProgress() {}
};

// Sets the busy pointer for the life of a scope and restores the default however the scope ends.
class BusyPointer
{
public:
    explicit BusyPointer(Progress &progress) : m_progress(progress) { m_progress.setBusy(true); }
    ~BusyPointer() { m_progress.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    Progress &m_progress;
};

// Shows the progress window for the life of a scope and ends it however the scope ends.
class ProgressScope
{
public:
    ProgressScope(Progress &progress, const QString &text, qint64 total) : m_progress(progress)
    {
        m_progress.beginProgress(text, total);
    }
    ~ProgressScope() { m_progress.endProgress(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    Progress &m_progress;
};

} // namespace quill
