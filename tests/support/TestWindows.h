#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// Showing windows in tests.
namespace TestWindows {

// Shows and activates the window and waits until it is active; false when it never becomes active.
bool showActive(QWidget &window);

// Whether the window's frame is centred on its screen (within the frame's own border widths).
bool isCentred(const QWidget &window);

// Opens the main window and then each dialog as the program opens it (Details through New, Labels,
// Search, Print and About) over a Table with the given headings (columns 1 to 15), and hands each to
// `visit` while it is shown: "Main window", "Details", "Labels", "Search", "Print", "About".
using WindowVisit = std::function<void(QWidget &window, const QString &name)>;
void visitEveryWindow(const QStringList &headings, const WindowVisit &visit);

// Finds every window the program can open from the main window on the real desktop: each command of every
// menu is run in turn (but Exit), over a Table of three rows with the given headings, and each window of
// the program's own that appears is handed to `visit` by its class name the first time it shows, as is
// the find bar once open (with its longest note) and the main window. A window of the program's own is
// accepted the first time (to reach what it leads to) and rejected after; Qt's dialogs are cancelled,
// except that an Open chooser for CSV files opens `csvFile`. Returns the names of the windows visited.
QStringList visitEveryOpenedWindow(const QStringList &headings, const QString &csvFile, const WindowVisit &visit);

// Qt 5's offscreen platform has no interface font and falls back to 12 points, a size no desktop uses;
// under X11, Windows and Qt 6's offscreen platform it is 9 points or less. Tests that measure the defined
// sizes call this first so that they measure at 9 points everywhere.
void useDesignFontSize();

} // namespace TestWindows
