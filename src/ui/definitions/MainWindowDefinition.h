#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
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
    {"searchButtonUp", 6960, 20, 990, 975, 1},
    {"labelButtonUp", 8040, 20, 990, 975, 10},
    {"deleteButtonUp", 5880, 20, 990, 975, 2},
    {"editButtonUp", 4800, 20, 990, 975, 3},
    {"newButtonUp", 3720, 20, 990, 975, 4},
    {"banner", 0, 0, 3675, 1035, 5},
    {"grid", 240, 1200, 8775, 4935, 0},
    {"newButtonDown", 3720, 20, 990, 975, 6},
    {"editButtonDown", 4800, 20, 990, 975, 7},
    {"deleteButtonDown", 5880, 20, 990, 975, 8},
    {"labelButtonDown", 8040, 20, 990, 975, 11},
    {"searchButtonDown", 6960, 20, 990, 975, 9},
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
// One menu command: the QAction's object name (tests and later menus find it by that name), its caption
// with its access key, and its shortcuts in portable text ("Ctrl+O"; alternatives separated by "; "), or
// nullptr for none. Separators sit between the items where each menu's builder puts them.
struct MenuItem {
    const char *name;
    const char *caption;
    const char *shortcut;
};

constexpr const char *kFileMenuCaption = QT_TRANSLATE_NOOP("MainWindow", "&File");
constexpr const char *kEditMenuCaption = QT_TRANSLATE_NOOP("MainWindow", "&Edit");
constexpr const char *kTableMenuCaption = QT_TRANSLATE_NOOP("MainWindow", "&Table");
constexpr const char *kHelpMenuCaption = QT_TRANSLATE_NOOP("MainWindow", "Help");

// File: New, Open | Save, Save As | Print | Export CSV, Import CSV | recent files | Exit.
constexpr MenuItem kNewItem{"actionNew", QT_TRANSLATE_NOOP("MainWindow", "&New"), nullptr};
constexpr MenuItem kOpenItem{"actionOpen", QT_TRANSLATE_NOOP("MainWindow", "&Open"), "Ctrl+O"};
constexpr MenuItem kSaveItem{"actionSave", QT_TRANSLATE_NOOP("MainWindow", "&Save"), "Ctrl+S"};
constexpr MenuItem kSaveAsItem{"actionSaveAs", QT_TRANSLATE_NOOP("MainWindow", "Save &As"), "Ctrl+A"};
// After Open and after Save As: a table kept on a PostgreSQL server for several people at once.
constexpr MenuItem kOpenSharedItem{"actionOpenShared", QT_TRANSLATE_NOOP("MainWindow", "Open S&hared Table..."), nullptr};
constexpr MenuItem kSaveAsSharedItem{"actionSaveAsShared", QT_TRANSLATE_NOOP("MainWindow", "Save As Shared &Table..."),
                                     nullptr};
constexpr MenuItem kPrintItem{"actionPrint", QT_TRANSLATE_NOOP("MainWindow", "&Print"), "Ctrl+P"};
constexpr MenuItem kExitItem{"actionExit", QT_TRANSLATE_NOOP("MainWindow", "E&xit"), nullptr};
// After Print: Export CSV, Import CSV | the recent files | Exit.
constexpr MenuItem kExportCsvItem{"actionExportCsv", QT_TRANSLATE_NOOP("MainWindow", "&Export CSV..."), nullptr};
constexpr MenuItem kImportCsvItem{"actionImportCsv", QT_TRANSLATE_NOOP("MainWindow", "&Import CSV..."), nullptr};
// The recent files, "&1 <path>" to "&8 <path>": actions actionRecentFile1 to actionRecentFile8, hidden
// while the list is shorter, with a separator of their own that shows while the list is not empty.
constexpr const char *kRecentFileName = "actionRecentFile";

// Edit: Undo, Redo. Each shows the name of the command it takes back or does again.
constexpr MenuItem kUndoItem{"actionUndo", QT_TRANSLATE_NOOP("MainWindow", "&Undo"), "Ctrl+Z"};
constexpr MenuItem kRedoItem{"actionRedo", QT_TRANSLATE_NOOP("MainWindow", "&Redo"), "Ctrl+Y; Ctrl+Shift+Z"};

// Table: New, Edit, Delete, Search | Labels. The search item is Ctrl+C, not Ctrl+F.
constexpr MenuItem kNewRowItem{"actionNewRow", QT_TRANSLATE_NOOP("MainWindow", "&New"), "Ctrl+N"};
constexpr MenuItem kEditRowItem{"actionEditRow", QT_TRANSLATE_NOOP("MainWindow", "&Edit"), "Ctrl+E"};
constexpr MenuItem kDeleteRowItem{"actionDeleteRow", QT_TRANSLATE_NOOP("MainWindow", "&Delete"), "Ctrl+D; Del"};
constexpr MenuItem kSearchItem{"actionSearch", QT_TRANSLATE_NOOP("MainWindow", "&Search"), "Ctrl+C"};
constexpr MenuItem kLabelsItem{"actionLabels", QT_TRANSLATE_NOOP("MainWindow", "&Labels"), nullptr};

// Help: Contents, Keyboard Shortcuts, About.
constexpr MenuItem kHelpContentsItem{"actionHelpContents", QT_TRANSLATE_NOOP("MainWindow", "&Contents"), "F1"};
constexpr MenuItem kShortcutsItem{"actionShortcuts", QT_TRANSLATE_NOOP("MainWindow", "&Keyboard Shortcuts"), nullptr};
constexpr MenuItem kAboutItem{"actionAbout", QT_TRANSLATE_NOOP("MainWindow", "&About"), nullptr};

// Find, Sort and Print Preview. File: Print Preview after Print. Edit: Find, Find Next, Find Previous after
// Redo, the last two working from the window whether the find bar shows or not. Table: Sort after Labels.
constexpr MenuItem kPrintPreviewItem{"actionPrintPreview", QT_TRANSLATE_NOOP("MainWindow", "Print Pre&view..."),
                                     nullptr};
constexpr MenuItem kFindItem{"actionFind", QT_TRANSLATE_NOOP("MainWindow", "&Find..."), "Ctrl+F"};
constexpr MenuItem kFindNextItem{"actionFindNext", QT_TRANSLATE_NOOP("MainWindow", "Find &Next"), "F3"};
constexpr MenuItem kFindPreviousItem{"actionFindPrevious", QT_TRANSLATE_NOOP("MainWindow", "Find &Previous"),
                                     "Shift+F3"};
constexpr MenuItem kSortItem{"actionSort", QT_TRANSLATE_NOOP("MainWindow", "S&ort..."), nullptr};

// Edit: Cut, Copy, Paste after Find Previous, on the picked rows (Ctrl+C stays Search, Ctrl+A Save As).
constexpr MenuItem kCutItem{"actionCut", QT_TRANSLATE_NOOP("MainWindow", "Cu&t"), "Shift+Del"};
constexpr MenuItem kCopyItem{"actionCopy", QT_TRANSLATE_NOOP("MainWindow", "&Copy"), "Ctrl+Ins"};
constexpr MenuItem kPasteItem{"actionPaste", QT_TRANSLATE_NOOP("MainWindow", "Pa&ste"), "Ctrl+V; Shift+Ins"};
// Table, after Sort: the columns back at their defined widths.
constexpr MenuItem kDefinedWidthsItem{"actionDefinedWidths", QT_TRANSLATE_NOOP("MainWindow", "Reset Column &Widths"),
                                      nullptr};
// The menu of a column heading.
constexpr MenuItem kSortAscendingItem{"actionSortAscending", QT_TRANSLATE_NOOP("MainWindow", "Sort &Ascending"),
                                      nullptr};
constexpr MenuItem kSortDescendingItem{"actionSortDescending", QT_TRANSLATE_NOOP("MainWindow", "Sort &Descending"),
                                       nullptr};
constexpr MenuItem kFitWidthItem{"actionFitWidth", QT_TRANSLATE_NOOP("MainWindow", "&Fit Width"), nullptr};

// The item's shortcuts, the first being the one the menu shows.
QList<QKeySequence> shortcuts(const MenuItem &item);

} // namespace MainWindowDefinition
