#pragma once

#include "ui/Printer.h"
#include "ui/Progress.h"
#include "ui/Prompts.h"

// A platform inherits each part's implementation beside the interface it implements; MSVC would say so
// ("inherits via dominance") for every platform, and that is the intent.
#ifdef _MSC_VER
#pragma warning(disable : 4250)
#endif

namespace quill {

// Everything a command needs from the desktop that a test must be able to answer for the user, as one
// object the window holds: the prompts, the printer and the progress. Each part is its own small
// interface with its own implementations (QtPrompts, QtPrinter, QtProgress; in tests ScriptedAnswers,
// RecordingPrinter, RecordingProgress); a platform is made by inheriting one implementation of each. The
// parts are virtual bases, so the implementation inherited is the one the window calls.
class Platform : public virtual Prompts, public virtual Printer, public virtual Progress
{
};

} // namespace quill
