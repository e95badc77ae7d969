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
// menus. Its operations are split by command family over frmForm.cpp (start-up, layout, closing),
// frmFormFile.cpp (File commands), frmFormTable.cpp (Table commands and picture buttons) and
// frmFormPrint.cpp (printing and the About box).
class frmForm : public QMainWindow
{
    Q_OBJECT

public:
    static const QString kTitlePrefix;    // "Quillmarsh Information Technology Form - "
    static const QString kUntitledTitle;  // kTitlePrefix + "Untitled"

    enum class PictureButton { New, Edit, Delete, Search, Label };

    explicit frmForm(quill::Platform &platform, QWidget *parent = nullptr);
    ~frmForm() override;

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
    bool SaveFirst();
    void NewDetails();
    void EditDetails();
    void DeleteDetails();
    void EditLabels();
    void ShowSearch();

    // Opens a form file named on the command line, as File, Open would open it after its dialog.
    void openAtStartup(const QString &path);

    // --- Event handlers ------------------------------------------------------------------------------
    void mnuFileItem_Click(int index);
    void mnuGridItem_Click(int index);
    void mnuHelpItem_Click(int index);
    void Grid_DblClick();
    void Pic_MouseDown(PictureButton button);
    void Pic_MouseUp(PictureButton button);
    void PicNewUp_MouseDown() { Pic_MouseDown(PictureButton::New); }
    void PicNewUp_MouseUp() { Pic_MouseUp(PictureButton::New); }
    void PicEditUp_MouseDown() { Pic_MouseDown(PictureButton::Edit); }
    void PicEditUp_MouseUp() { Pic_MouseUp(PictureButton::Edit); }
    void PicDeleteUp_MouseDown() { Pic_MouseDown(PictureButton::Delete); }
    void PicDeleteUp_MouseUp() { Pic_MouseUp(PictureButton::Delete); }
    void PicSearchUp_MouseDown() { Pic_MouseDown(PictureButton::Search); }
    void PicSearchUp_MouseUp() { Pic_MouseUp(PictureButton::Search); }
    void PicLabelUp_MouseDown() { Pic_MouseDown(PictureButton::Label); }
    void PicLabelUp_MouseUp() { Pic_MouseUp(PictureButton::Label); }

    // --- Controls (the names of the window's definition) ---------------------------------------------
    QTableView *Grid = nullptr;
    QLabel *PicLogo = nullptr;
    PictureBox *PicNewUp = nullptr;
    PictureBox *PicNewDown = nullptr;
    PictureBox *PicEditUp = nullptr;
    PictureBox *PicEditDown = nullptr;
    PictureBox *PicDeleteUp = nullptr;
    PictureBox *PicDeleteDown = nullptr;
    PictureBox *PicSearchUp = nullptr;
    PictureBox *PicSearchDown = nullptr;
    PictureBox *PicLabelUp = nullptr;
    PictureBox *PicLabelDown = nullptr;
    QMenu *mnuFile = nullptr;
    QMenu *mnuGrid = nullptr;
    QMenu *mnuHelp = nullptr;
    std::array<QAction *, 9> mnuFileItem{};
    std::array<QAction *, 6> mnuGridItem{};
    std::array<QAction *, 1> mnuHelpItem{};

    PictureBox *upPicture(PictureButton button) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Start-up and layout (frmForm.cpp).
    void createControls();
    void createMenus();
    void createControl(QWidget *client, const char *name);
    void Form_Load();
    void Form_Resize();
    void setFileName(const QString &path);
    void setTitleFor(const QString &path);

    // File commands (frmFormFile.cpp).
    // The window's close handler: false cancels the close (a save the user asked for failed).
    bool Form_Unload();
    void NewTable();
    void OpenTable();
    void SaveTable();
    void SaveTableAs();
    void ExitProgram();
    // Ends ready (true) or cancelled (false).
    bool PrepareSaveFile();
    bool WriteTableFile();
    bool ReadTableFile(const QString &path);
    // Reads a file that passed Open's checks; on success the Table takes its name and is unchanged.
    bool openAcceptedFile(const QString &path);

    // Printing (frmFormPrint.cpp).
    void PrintTable();
    void ShowAbout();

    quill::Platform &m_platform;
    Table m_table;
    modForm m_flags;
    QString m_fileName;
    TableModel *m_model = nullptr;
    bool m_exiting = false;
    bool m_gridFollowsWindow = false;
};
