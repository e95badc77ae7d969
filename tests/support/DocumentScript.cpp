/*
 * Turns each word command into one call on a Document. runOne splits a command at colons, matches
 * the verb together with its exact part count, and builds rows from codes with rowFor. run passes
 * the commands to runOne in order and stops at the first one that returns false.
 */
#include "support/DocumentScript.h"

#include "document/Document.h"

#include <vector>

namespace {

// The same code always yields the same row, so a test can rebuild an expected row and compare it.
// Column 0 holds the bare code, and each later column up to kColumns - 1 holds the code, the two
// characters and the column number.
Table::Row rowFor(const QString &code)
{
    Table::Row row;
    row[0] = code;
    for (int c = 1; c < Table::kColumns; ++c)
        row[size_t(c)] = code + QStringLiteral("\u00b7\u00e9") + QString::number(c);
    return row;
}

bool runOne(Document &document, const QString &command)
{
    // A command with the wrong number of parts, such as "add" or "add:X:Y", matches no branch and
    // returns false.
    const QStringList parts = command.split(QLatin1Char(':'));
    const QString &verb = parts[0];
    if (verb == QLatin1String("add") && parts.size() == 2)
        return document.addRow(rowFor(parts[1]));
    if (verb == QLatin1String("overwrite") && parts.size() == 3)
        return document.overwriteRow(parts[1].toInt(), rowFor(parts[2]));
    if (verb == QLatin1String("delete") && parts.size() == 2)
        return document.deleteRow(parts[1].toInt());
    if (verb == QLatin1String("headings") && parts.size() == 2) {
        Document::Headings headings;
        // A prefix "H" gives H1, H2 and so on, one heading for each slot in Headings.
        for (size_t i = 0; i < headings.size(); ++i)
            headings[i] = parts[1] + QString::number(i + 1);
        document.setHeadings(headings);
        return true;
    }
    if (verb == QLatin1String("import") && parts.size() == 4)
        return document.writeRows({{parts[1].toInt(), rowFor(parts[2])}}, {rowFor(parts[3])});
    if (verb == QLatin1String("reorder") && parts.size() == 2) {
        std::vector<int> order;
        for (const QString &index : parts[1].split(QLatin1Char(',')))
            order.push_back(index.toInt());
        return document.reorderRows(order);
    }
    // An undo or redo that the stack cannot perform falls through to false, which stops the
    // script.
    if (verb == QLatin1String("undo") && document.undoStack().canUndo()) {
        document.undoStack().undo();
        return true;
    }
    if (verb == QLatin1String("redo") && document.undoStack().canRedo()) {
        document.undoStack().redo();
        return true;
    }
    return false;
}

} // namespace

namespace DocumentScript {

bool run(Document &document, const QStringList &commands)
{
    for (const QString &command : commands) {
        if (!runOne(document, command))
            return false;
    }
    return true;
}

} // namespace DocumentScript
