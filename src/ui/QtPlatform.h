#pragma once

#include "ui/Platform.h"
#include "ui/QtPrinter.h"
#include "ui/QtProgress.h"
#include "ui/QtPrompts.h"

namespace quill {

// The real desktop, as the window uses it: Qt's prompts, printer and progress.
class QtPlatform : public Platform, public QtPrompts, public QtPrinter, public QtProgress
{
};

} // namespace quill
