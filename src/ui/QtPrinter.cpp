// The printing half of QtPlatform: the printer choice and the printer's four operations.
#include "ui/QtPlatform.h"

#include <QPainter>
#include <QPrinter>

namespace quill {

struct QtPlatform::PrintJob
{
};

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

bool QtPlatform::choosePrinter()
{
    return false;
}

bool QtPlatform::setFontSize(int)
{
    return true;
}

bool QtPlatform::printLine(const QString &)
{
    return true;
}

bool QtPlatform::newPage()
{
    return true;
}

bool QtPlatform::endDocument()
{
    return true;
}

} // namespace quill
