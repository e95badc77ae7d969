#pragma once

#include "document/Document.h"
#include "document/DocumentService.h"
#include "table/CsvWriter.h"
#include "table/Table.h"
#include "table/TableSort.h"
#include "ui/Platform.h"
#include "ui/main/WindowPrompts.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct FindOptions;

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QTableView;
class FindBar;
class RecentFiles;
class GridView;
class HelpWindow;
class PictureBox;
class StatusBar;
class TableModel;
namespace MainWindowDefinition {
struct MenuItem;
}

// The main window: the Table's grid, the banner, five picture buttons and the File, Edit, Table and Help
// menus. It owns the Document (the Table, its file name and its undo history); every change to the Table
// is a command pushed on the document's history, and the Table is changed exactly when that history is
// not at its clean state. Each menu command is a named QAction with its own slot. The operations are
// split by command family over MainWindow.cpp (start-up, layout, menus, closing), MainWindowFile.cpp
// (File commands, through the document service), MainWindowTable.cpp (Table commands and picture buttons) and
// MainWindowPrint.cpp (printing and the About box).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class PictureButton { New, Edit, Delete, Search, Label };

    explicit MainWindow(quill::Platform &platform, QWidget *parent = nullptr);
    // The same, keeping the recent files in `settings` (which must outlive the window) instead of the
    // user's settings: tests use a settings file of their own.
    MainWindow(quill::Platform &platform, QSettings &settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    quill::Platform &platform() { return m_platform; }
    Document &document() { return m_document; }
    const Document &document() const { return m_document; }
    Table &table() { return m_document.table(); }
    const Table &table() const { return m_document.table(); }
    // The Table differs from what was last opened or saved: its history is not at the clean state.
    bool isModified() const { return m_document.isModified(); }
    // The current file name: the full path of the form file the Table belongs to; empty while untitled.
    QString fileName() const { return m_document.fileName(); }

    // --- Public operations -------------------------------------------------------------------------
    // Asks "Save file before exiting?" when the Table has changed, and saves on Yes. Returns false when the
    // user said Yes and the Table was not saved (the save failed, or the Save dialog was cancelled): the
    // caller must then not discard the Table.
    bool saveFirst();
    void newDetails();
    void editDetails();
    void deleteDetails();
    void editLabels();
    void showSearch();

    // Opens a form file named on the command line, as File, Open would open it after its dialog.
    void openAtStartup(const QString &path);
    // At start-up with no file named: offers the unsaved changes of an untitled Table that a crashed or
    // killed copy of the program left in its recovery journal.
    void offerUntitledRecovery();

    // --- Event handlers ------------------------------------------------------------------------------
    void editFromGrid();
    void pictureButtonPressed(PictureButton button);
    void pictureButtonReleased(PictureButton button);
    void newButtonPressed() { pictureButtonPressed(PictureButton::New); }
    void newButtonReleased() { pictureButtonReleased(PictureButton::New); }
    void editButtonPressed() { pictureButtonPressed(PictureButton::Edit); }
    void editButtonReleased() { pictureButtonReleased(PictureButton::Edit); }
    void deleteButtonPressed() { pictureButtonPressed(PictureButton::Delete); }
    void deleteButtonReleased() { pictureButtonReleased(PictureButton::Delete); }
    void searchButtonPressed() { pictureButtonPressed(PictureButton::Search); }
    void searchButtonReleased() { pictureButtonReleased(PictureButton::Search); }
    void labelButtonPressed() { pictureButtonPressed(PictureButton::Label); }
    void labelButtonReleased() { pictureButtonReleased(PictureButton::Label); }

    // --- Controls ------------------------------------------------------------------------------------
    QTableView *grid() const { return m_grid; }
    QLabel *banner() const { return m_banner; }
    PictureBox *newButtonUp() const { return m_newButtonUp; }
    PictureBox *newButtonDown() const { return m_newButtonDown; }
    PictureBox *editButtonUp() const { return m_editButtonUp; }
    PictureBox *editButtonDown() const { return m_editButtonDown; }
    PictureBox *deleteButtonUp() const { return m_deleteButtonUp; }
    PictureBox *deleteButtonDown() const { return m_deleteButtonDown; }
    PictureBox *searchButtonUp() const { return m_searchButtonUp; }
    PictureBox *searchButtonDown() const { return m_searchButtonDown; }
    PictureBox *labelButtonUp() const { return m_labelButtonUp; }
    PictureBox *labelButtonDown() const { return m_labelButtonDown; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *tableMenu() const { return m_tableMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    // The find bar under the grid (Edit, Find...), hidden until then.
    FindBar *findBar() const { return m_findBar; }
    // The bar under the grid (and under the find bar): the row count, unsaved changes, short notes.
    StatusBar *statusLine() const { return m_statusLine; }
    // The help (Help, Contents and Keyboard Shortcuts), made when first asked for.
    HelpWindow *helpWindow();

    PictureBox *upPicture(PictureButton button) const;

    // The form files last opened or saved, most recent first, as the File menu lists them.
    QStringList recentFiles() const;

    // The text of the progress window: "Opening Staff.fdb: 120,000 of 280,000 rows", the numbers in the
    // locale's form; while the total is not known, only what is being done.
    static QString progressText(const QString &doing, qint64 done, qint64 total);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A form file dropped on the window opens as File, Open opens it; a CSV file starts Import CSV on it
    // (MainWindowDrop.cpp).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    MainWindow(quill::Platform &platform, std::unique_ptr<RecentFiles> recentFiles, QWidget *parent);

    // Start-up and layout (MainWindow.cpp).
    void createControls();
    // One function per menu; each creates its named actions in menu order.
    void createMenus();
    void createFileMenu();
    void createEditMenu();
    void createTableMenu();
    void createHelpMenu();
    QMenu *addMenu(const char *caption, const char *name);
    // A named action in `menu`, with its caption and shortcuts, working wherever the focus is in the window.
    QAction *addCommand(QMenu *menu, const MainWindowDefinition::MenuItem &item);
    // Undo and Redo of the document's history leave the Table's current cell on the row they changed.
    void showCurrentRow();
    void createControl(QWidget *client, const char *name);
    void setInitialState();
    void fitGridToWindow();
    void setTitleFor(const QString &path);

    // File commands (MainWindowFile.cpp).
    // The window's close handler: false cancels the close (a save the user asked for failed).
    bool confirmClose();
    void newTable();
    void openTable();
    void saveTable();
    void saveTableAs();
    void exitProgram();
    // Shared tables (MainWindowShared.cpp): the location asked in a dialog, then opened as a file is, or
    // the Table copied into a new shared table there.
    void openSharedTable();
    void saveTableAsShared();
    // The server's connection was lost or is back: the status bar says so, and a loss is told once.
    void sharedConnectionChanged(bool connected, const QString &reason);
    // The name Save writes to: the Table's file name, or one chosen in the Save dialog while it has none
    // (the title shows it from then on); no value when the dialog was cancelled.
    std::optional<QString> saveTarget();
    // Saves the Table as `path`; a failure is told to the user and leaves the Table changed.
    bool writeTableFile(const QString &path);
    // Tells the user why a file could not be opened (or that it opened without its incomplete last record);
    // true when it opened.
    bool reportOpen(const QString &path, const FormFile::ReadResult &result);
    // Runs `work` on a worker thread while the event loop goes on and the platform shows how far
    // `progress` got; the user's Cancel sets progress.cancelled. The busy pointer shows meanwhile, and
    // m_working keeps whatever could act from the event loop away from the Table.
    void runWithProgress(const QString &doing, FormFile::Progress &progress, const std::function<void()> &work);
    // Reads a file that passed Open's checks; on success the Table takes its name and is unchanged.
    bool openAcceptedFile(const QString &path);

    // Table commands (MainWindowTable.cpp).
    // The Details dialog on `values`; Add writes its row as a new row or over the row with its code.
    void editRow(const Table::Row &values);
    // Opens the first row whose code equals `key` apart from letter case in the Details dialog; false when
    // none does.
    bool findAndEdit(const QString &key);

    // CSV exchange and recent files (MainWindowExchange.cpp).
    void exportCsv();
    void importCsv();
    // Import CSV on a file already chosen (one dropped on the window).
    void importCsv(const QString &path);
    // The name a CSV chooser starts from: the form file's, ending in .csv.
    QString csvStartName() const;
    // The recent files' items of the File menu, in place where the menu is being built.
    void createRecentFileItems();
    void updateRecentFileItems();
    void openRecentFile(int index);
    // A form file was opened or saved: it goes to the top of the recent files.
    void rememberFile(const QString &path);

    // Printing (MainWindowPrint.cpp).
    void printTable();
    void showAbout();
    void previewTable();
    // Prints the rows chosen in the Print dialog (a PrintDialog::Choice) on the printer the user picks.
    void printRows(int choice);

    // Find and Sort (MainWindowFind.cpp).
    void createFindBar(QWidget *client);
    void openFindBar();
    void findNextMatch();
    void findPreviousMatch();
    // Moves the current cell to the next (or previous) cell matching `options` and shows it.
    void findMatch(const FindOptions &options, bool forward);
    void findBarClosed();
    // Shows only the rows matching the find bar while its "Show only matching rows" is ticked.
    void filterRows();
    void keepCurrentRowShown();
    void sortRows();
    // The area the grid and the find bar share: the grid's size, with the bar's height while it shows.
    QSize gridArea() const;
    // Gives the grid `area`, less the find bar's height while the bar shows; the bar lies under the grid.
    void setGridArea(const QSize &area);

    // The file's safety (the lock, the journal, the state on the disk) is the document service's; the
    // window only asks again when it comes back to the front.
    void checkDiskOnActivation();

    quill::Platform &m_platform;
    WindowPrompts m_prompts;
    DocumentService m_service;
    Document &m_document;
    bool m_checkingDisk = false;
    // Long work (a read, a write or a printout) is running while the event loop goes on: the reload offer
    // and closing the window wait, so nothing changes the Table under the work.
    bool m_working = false;
    TableModel *m_model = nullptr;
    bool m_exiting = false;
    bool m_gridFollowsWindow = false;
    std::unique_ptr<RecentFiles> m_recentFiles;
    std::array<QAction *, 8> m_recentFileItems{};
    QAction *m_recentFilesSeparator = nullptr;
    // The export's choices last made, offered again by the next export.
    CsvWriter::Options m_csvOptions;

    // Controls.
    QTableView *m_grid = nullptr;
    QLabel *m_banner = nullptr;
    PictureBox *m_newButtonUp = nullptr;
    PictureBox *m_newButtonDown = nullptr;
    PictureBox *m_editButtonUp = nullptr;
    PictureBox *m_editButtonDown = nullptr;
    PictureBox *m_deleteButtonUp = nullptr;
    PictureBox *m_deleteButtonDown = nullptr;
    PictureBox *m_searchButtonUp = nullptr;
    PictureBox *m_searchButtonDown = nullptr;
    PictureBox *m_labelButtonUp = nullptr;
    PictureBox *m_labelButtonDown = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_tableMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    FindBar *m_findBar = nullptr;
    int m_gridGivenToBar = 0;            // pixels of the grid's area the find bar and the status bar take
    std::vector<SortKey> m_lastSortKeys; // what the Sort dialog offers next

    // The status bar (MainWindowStatus.cpp).
    void createStatusLine(QWidget *client);
    // Several rows, the clipboard and the context menus (MainWindowRows.cpp).
    void createRowCommands();
    void copyRows();
    void cutRows();
    void pasteRows();
    void showContextMenu(const QPoint &globalPos, int column);
    void sortByColumn(int column, bool ascending);
    // A click on a heading: ascending, or descending when the Table is sorted ascending by it already.
    void sortByHeading(int column);
    void fitColumn(int column);
    bool deletePickedRows(const std::vector<int> &rows);
    std::vector<int> pickedRows() const;
    void updateRowCounts();
    StatusBar *m_statusLine = nullptr;
    HelpWindow *m_helpWindow = nullptr;
    QAction *m_cutItem = nullptr;
    QAction *m_copyItem = nullptr;
    QAction *m_pasteItem = nullptr;
    // The window's size and place and the columns' widths, kept from one run to the next
    // (MainWindowStatus.cpp).
    void restoreWindowLayout();
    void saveWindowLayout();
    void restoreDefinedWidths();
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings *m_settings = nullptr;
    bool m_sortingByHeading = false; // a heading's sort is going on the history: its mark stays
    int m_sortedColumn = -1;         // the column the heading's mark shows the Table sorted by
    bool m_sortedAscending = true;
};
