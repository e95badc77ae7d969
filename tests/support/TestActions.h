#pragma once

class QAction;
class QWidget;

// The main window's commands, found by their actions' object names ("actionSave", "actionUndo", ...).
namespace TestActions {

// The action of that name among the window's children; the test fails when there is none.
QAction *find(QWidget &window, const char *name);

// Triggers the action of that name, as its menu item or shortcut would; the test fails when there is no
// such action or it is disabled.
void trigger(QWidget &window, const char *name);

} // namespace TestActions
