#include "ui/definitions/LayoutRule.h"

#include <algorithm>

namespace LayoutRule {

namespace {
constexpr int kWidthMargin = 800;
constexpr int kMinimumHeightAboveTop = 1800;
constexpr int kHeightMargin = 2200;
} // namespace

GridSize gridSize(int outerWidth, int outerHeight, int gridTop, GridSize current)
{
    GridSize size = current;
    // A window narrower than the margin would give a negative width.
    size.width = std::max(0, outerWidth - kWidthMargin);
    // Strictly taller: at exactly gridTop + 1800 the height stays as it is.
    if (gridTop + kMinimumHeightAboveTop < outerHeight)
        size.height = outerHeight - kHeightMargin;
    return size;
}

} // namespace LayoutRule
