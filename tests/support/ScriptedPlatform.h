#pragma once

#include "support/RecordingPrinter.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedAnswers.h"
#include "ui/Platform.h"

// The desktop as a test drives it: the user's scripted answers, the recorded printer and the recorded
// progress, together in the one object a window takes.
class ScriptedPlatform : public quill::Platform,
                         public ScriptedAnswers,
                         public RecordingPrinter,
                         public RecordingProgress
{
public:
    ScriptedPlatform() : RecordingPrinter(static_cast<ScriptedAnswers &>(*this)) {}

    // Empty when every prompt matched the script, every scripted answer was used and every progress
    // window ended.
    QString problems() const;
    bool clean() const { return problems().isEmpty(); }
    // Whether the busy pointer was showing when the last prompt was shown.
    bool busyAtLastPrompt() const { return m_busyAtLastPrompt; }

protected:
    void promptShown() override { m_busyAtLastPrompt = isBusy(); }

private:
    bool m_busyAtLastPrompt = false;
};
