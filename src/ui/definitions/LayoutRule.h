#pragma once

// How the grid follows the main window's size. Everything is in twips; the window size is the outer
// size (border, title bar and menu bar included), not the client area.
namespace LayoutRule {

struct GridSize {
    int width;
    int height;
};

// The grid's new width and height for a window of the given outer size. The width is the window's
// width less 800 (never below 0). Once the window is taller than gridTop + 1800 the grid's height is the
// window's height less 2200; otherwise it keeps the height it has. Left, top and every other control
// stay where they are.
GridSize gridSize(int outerWidth, int outerHeight, int gridTop, GridSize current);

} // namespace LayoutRule
