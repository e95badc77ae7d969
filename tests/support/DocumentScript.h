#pragma once

#include <QStringList>

class Document;

// Commands for a Document given as words, so a test and a child process it runs can take the same ones:
//   add:CODE                  Add Row CODE
//   overwrite:ROW:CODE        Overwrite Row ROW (a data row, from 1) with CODE's row
//   delete:ROW                Delete Row ROW
//   headings:PREFIX           Change Headings to PREFIX1 .. PREFIX15
//   import:ROW:CODE:NEWCODE   one Import: ROW overwritten with CODE's row, NEWCODE's row added
//   reorder:2,0,1             Sort Rows into that order (data rows from 0)
//   undo, redo
// CODE's row holds CODE and, in column c, CODE followed by "·é" and c (text beyond Latin-1 and ASCII).
namespace DocumentScript {

// Runs the commands in order; false (with the rest not run) at the first that the Document refuses.
bool run(Document &document, const QStringList &commands);

} // namespace DocumentScript
