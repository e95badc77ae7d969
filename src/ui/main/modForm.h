#pragma once

// The values shared by the main window and its dialogs for the whole run.
struct modForm
{
    // The Table differs from what was last loaded or saved. Read by the save-first question.
    bool FileChanged = false;
    // The Print dialog was cancelled.
    bool PrintCancelled = false;
    // The print choice: false prints the selected row, true every data row.
    bool PrintOption = false;
};
