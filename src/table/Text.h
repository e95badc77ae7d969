#pragma once

#include <QString>

// The program's rules for the text of a cell, kept in one place.
namespace Text {

// The program's trimming: leading and trailing space characters only (tabs and other blanks stay). A cell
// is kept, compared and searched for in this form.
QString trimSpaces(const QString &text);

} // namespace Text
