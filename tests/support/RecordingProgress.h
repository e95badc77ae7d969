#pragma once

#include "ui/Progress.h"

#include <QStringList>

#include <functional>
#include <vector>

// The busy pointer and the progress windows, recorded; a test can press Cancel at a given update.
class RecordingProgress : public virtual quill::Progress
{
public:
    // How often the busy pointer was set to the hourglass.
    int busySetCount() const { return m_busySetCount; }

    // The progress windows shown: their first text (beginProgress), then every update (setProgress).
    struct ProgressStep {
        qint64 done = 0;
        qint64 total = 0;
        QString text;
    };
    const std::vector<ProgressStep> &progressSteps() const { return m_progressSteps; }
    // The user presses Cancel at the `update`-th update of a progress window (1: the first).
    void cancelProgressAt(int update) { m_cancelAt = update; }
    // Runs on every update while the work goes on (to see what the program does meanwhile).
    std::function<void()> onProgress;

    // Empty when every progress window that began also ended, once.
    QString problems() const;

    // --- quill::Progress -----------------------------------------------------------------------------
    void setBusy(bool busy) override;
    bool isBusy() const override { return m_busy; }
    void beginProgress(const QString &text, qint64 total) override;
    void setProgress(qint64 done, qint64 total, const QString &text) override;
    bool progressCancelled() const override { return m_cancelAt > 0 && m_updates >= m_cancelAt; }
    void endProgress() override;

private:
    bool m_busy = false;
    int m_busySetCount = 0;
    std::vector<ProgressStep> m_progressSteps;
    bool m_progressOpen = false;
    int m_updates = 0; // of the progress window now open
    int m_cancelAt = 0;
    QStringList m_problems;
};
