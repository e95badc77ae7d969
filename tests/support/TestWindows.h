#pragma once

class QWidget;

// Showing windows in tests.
namespace TestWindows {

// Shows and activates the window and waits until it is active; false when it never becomes active.
bool showActive(QWidget &window);

// Whether the window's frame is centred on its screen (within the frame's own border widths).
bool isCentred(const QWidget &window);

} // namespace TestWindows
