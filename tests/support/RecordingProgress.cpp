/*
 * Records the busy pointer and the progress windows, noting misuse (a window begun twice, or
 * updated or ended while closed) as problems instead of failing.
 */
#include "support/RecordingProgress.h"

void RecordingProgress::setBusy(bool busy)
{
    if (busy)
        ++m_busySetCount;
    m_busy = busy;
}

void RecordingProgress::beginProgress(const QString &text, qint64 total)
{
    if (m_progressOpen)
        m_problems << QStringLiteral("progress begun twice: %1").arg(text);
    m_progressOpen = true;
    // Counted per window, so with cancelProgressAt(2), progressCancelled becomes true after the
    // second update of each window.
    m_updates = 0;
    m_progressSteps.push_back({0, total, text});
}

void RecordingProgress::setProgress(qint64 done, qint64 total, const QString &text)
{
    if (!m_progressOpen)
        m_problems << QStringLiteral("progress without a progress window: %1").arg(text);
    ++m_updates;
    m_progressSteps.push_back({done, total, text});
    if (onProgress)
        onProgress();
}

void RecordingProgress::endProgress()
{
    if (!m_progressOpen)
        m_problems << QStringLiteral("progress ended that never began");
    m_progressOpen = false;
}

QString RecordingProgress::problems() const
{
    QStringList all = m_problems;
    // An open window is reported when problems() is read; the recorded state is left unchanged.
    if (m_progressOpen)
        all << QStringLiteral("a progress window never ended");
    return all.join(QLatin1Char('\n'));
}
