#pragma once

#include <QColor>
#include <QKeySequence>
#include <QString>

#include <array>

// What the main window holds when it is created: its client size, every control with its place, size and
// tab index, the menus with their captions, access keys and shortcuts, and the grid's settings. Places
// and sizes are in twips; MainWindow converts them through Twips.h.
namespace MainWindowDefinition {

// The client area (inside border, title bar and menu bar) when the window opens. The window is sizable.
constexpr int kClientWidth = 9285;
constexpr int kClientHeight = 6450;

struct Control {
    const char *name;
    int left;
    int top;
    int width;
    int height;
    int tabIndex;
};

// In definition order. Where two controls share a rectangle, the one listed first lies over the one
// listed later: each up picture lies over its down picture.
constexpr std::array<Control, 12> kControls{{
    {"PicSearchUp", 6960, 20, 990, 975, 1},
    {"PicLabelUp", 8040, 20, 990, 975, 10},
    {"PicDeleteUp", 5880, 20, 990, 975, 2},
    {"PicEditUp", 4800, 20, 990, 975, 3},
    {"PicNewUp", 3720, 20, 990, 975, 4},
    {"PicLogo", 0, 0, 3675, 1035, 5},
    {"Grid", 240, 1200, 8775, 4935, 0},
    {"PicNewDown", 3720, 20, 990, 975, 6},
    {"PicEditDown", 4800, 20, 990, 975, 7},
    {"PicDeleteDown", 5880, 20, 990, 975, 8},
    {"PicLabelDown", 8040, 20, 990, 975, 11},
    {"PicSearchDown", 6960, 20, 990, 975, 9},
}};

// The control of that name; the names are those above (a wrong name is a programming error).
const Control &control(const char *name);

// --- The grid -------------------------------------------------------------------------------------------
constexpr int kGridRows = 2;
constexpr int kGridColumns = 16;
// Set when the window loads, never again.
constexpr int kCodeColumnWidth = 2000;
constexpr int kDetailColumnWidth = 5000;

// Cells use the system window colours, fixed cells the button face, the selection the highlight; these
// two are fixed.
inline QColor beyondLastCellColour()
{
    return QColor(128, 128, 128);
}
inline QColor gridLineColour()
{
    return QColor(192, 192, 192);
}

// --- Menus ------------------------------------------------------------------------------------------------
struct MenuItem {
    const char *caption;  // "-" is a separator line
    const char *shortcut; // portable text ("Ctrl+O"), or nullptr for none
};

constexpr const char *kFileMenuCaption = "&File";
constexpr const char *kTableMenuCaption = "&Table";
constexpr const char *kHelpMenuCaption = "Help";

constexpr std::array<MenuItem, 9> kFileItems{{
    {"&New", nullptr},
    {"&Open", "Ctrl+O"},
    {"-", nullptr},
    {"&Save", "Ctrl+S"},
    {"Save &As", "Ctrl+A"},
    {"-", nullptr},
    {"&Print", "Ctrl+P"},
    {"-", nullptr},
    {"E&xit", nullptr},
}};

// The search item is Ctrl+C, not Ctrl+F.
constexpr std::array<MenuItem, 6> kTableItems{{
    {"&New", "Ctrl+N"},
    {"&Edit", "Ctrl+E"},
    {"&Delete", "Ctrl+D"},
    {"&Search", "Ctrl+C"},
    {"-", nullptr},
    {"&Labels", nullptr},
}};

constexpr std::array<MenuItem, 1> kHelpItems{{
    {"&About", nullptr},
}};

inline bool isSeparator(const MenuItem &item)
{
    return item.caption[0] == '-' && item.caption[1] == '\0';
}
QKeySequence shortcut(const MenuItem &item);

} // namespace MainWindowDefinition
