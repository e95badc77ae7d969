#pragma once

#include "ui/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace quill {

// The real desktop's progress: the application's override cursor as the busy pointer, and a
// QProgressDialog, application-modal, that shows itself after half a second. setProgress() also lets the
// event loop run, so work on this thread (printing) keeps the window painting.
class QtProgress : public virtual Progress
{
public:
    QtProgress();
    ~QtProgress() override;

    void setBusy(bool busy) override;
    bool isBusy() const override;

    void beginProgress(const QString &text, qint64 total) override;
    void setProgress(qint64 done, qint64 total, const QString &text) override;
    bool progressCancelled() const override;
    void endProgress() override;

private:
    QPointer<QProgressDialog> m_progress;
    QElapsedTimer m_progressClock;
    std::unique_ptr<QObject> m_inputHold; // holds back input meant for other windows
    bool m_busy = false;
};

} // namespace quill
