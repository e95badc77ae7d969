#pragma once

#include "table/Table.h"
#include "ui/Platform.h"
#include "ui/main/modForm.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class PictureBox;
class TableModel;

// The main window: the Table's grid, the banner, five picture buttons and the File, Table and Help
// menus. Its operations are split by command family over MainWindow.cpp (start-up, layout, closing),
// MainWindowFile.cpp (File commands), MainWindowTable.cpp (Table commands and picture buttons) and
// MainWindowPrint.cpp (printing and the About box).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static const QString kTitlePrefix;    // "Quillmarsh Information Technology Form - "
    static const QString kUntitledTitle;  // kTitlePrefix + "Untitled"

    enum class PictureButton { New, Edit, Delete, Search, Label };

    explicit MainWindow(quill::Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    quill::Platform &platform() { return m_platform; }
    Table &table() { return m_table; }
    const Table &table() const { return m_table; }
    modForm &flags() { return m_flags; }
    const modForm &flags() const { return m_flags; }
    // The current file name: the full path of the form file the Table belongs to; empty while untitled.
    QString fileName() const { return m_fileName; }

    // --- Public operations -------------------------------------------------------------------------
    // Asks "Save file before exiting?" when the Table has changed, and saves on Yes. Returns false only
    // when the user said Yes and the save failed (not when the Save dialog was cancelled): the caller
    // must then not discard the Table.
    bool saveFirst();
    void newDetails();
    void editDetails();
    void deleteDetails();
    void editLabels();
    void showSearch();

    // Opens a form file named on the command line, as File, Open would open it after its dialog.
    void openAtStartup(const QString &path);

    // --- Event handlers ------------------------------------------------------------------------------
    void mnuFileItem_Click(int index);
    void mnuGridItem_Click(int index);
    void mnuHelpItem_Click(int index);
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
    QMenu *tableMenu() const { return m_tableMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    std::array<QAction *, 9> mnuFileItem{};
    std::array<QAction *, 6> mnuGridItem{};
    std::array<QAction *, 1> mnuHelpItem{};

    PictureBox *upPicture(PictureButton button) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Start-up and layout (MainWindow.cpp).
    void createControls();
    void createMenus();
    void createControl(QWidget *client, const char *name);
    void setInitialState();
    void fitGridToWindow();
    void setFileName(const QString &path);
    void setTitleFor(const QString &path);

    // File commands (MainWindowFile.cpp).
    // The window's close handler: false cancels the close (a save the user asked for failed).
    bool confirmClose();
    void newTable();
    void openTable();
    void saveTable();
    void saveTableAs();
    void exitProgram();
    // Ends ready (true) or cancelled (false).
    bool prepareSaveFile();
    bool writeTableFile();
    bool readTableFile(const QString &path);
    // Reads a file that passed Open's checks; on success the Table takes its name and is unchanged.
    bool openAcceptedFile(const QString &path);

    // Printing (MainWindowPrint.cpp).
    void printTable();
    void showAbout();

    quill::Platform &m_platform;
    Table m_table;
    modForm m_flags;
    QString m_fileName;
    TableModel *m_model = nullptr;
    bool m_exiting = false;
    bool m_gridFollowsWindow = false;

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
    QMenu *m_tableMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
};
