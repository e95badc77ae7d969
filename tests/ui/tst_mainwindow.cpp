/*
 * Checks the main window against its definition: menus and their items, shortcuts, where each
 * control stands in twips, accessible names, how the up pictures are stacked over the down
 * pictures, tab order, and how the grid resizes with the window. Most tests build a MainWindow on
 * a ScriptedPlatform and inspect it through its accessors or by object name. Two helpers support
 * this: one looks up a menu action by menu title and index, the other reads the focus order of
 * named widgets. The bitmap tests call Bitmaps directly at 100% and 200% pixel ratios. The last
 * test puts bare PictureBox widgets in a plain QWidget to count their press and release signals.
 */
#include "support/ScriptedPlatform.h"
#include "support/TestMain.h"
#include "support/TestWindows.h"
#include "ui/definitions/Bitmaps.h"
#include "ui/definitions/Twips.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PictureBox.h"
#include "ui/main/StatusBar.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>

// These declarations let a mouse button and a Bitmaps::Button serve as QTest data columns, read
// back with QFETCH.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Bitmaps::Button)

namespace {

// Any title other than File, Edit or Table falls through to the Help menu. QList::value returns
// nullptr for an index past the end, so a menu shorter than expected fails at QVERIFY(item) rather
// than crashing.
QAction *menuItem(MainWindow &window, const QString &menu, int index)
{
    QMenu *items = menu == QLatin1String("File")    ? window.fileMenu()
                   : menu == QLatin1String("Edit")  ? window.editMenu()
                   : menu == QLatin1String("Table") ? window.tableMenu()
                                                    : window.helpMenu();
    return items->actions().value(index);
}

// Walks nextInFocusChain from start until the chain returns to start or ends at null. It records
// each listed name once, in the order first met, and passes over unlisted widgets. The do-while
// makes start itself the first widget examined.
QStringList namesInFocusChain(QWidget *start, const QStringList &names)
{
    QStringList order;
    QWidget *w = start;
    do {
        if (names.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    return order;
}

} // namespace

// The main window as it is defined: menus, controls, their places, stacking and tab order, its
// pictures, and how the grid follows the window's size.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuTitles()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        QCOMPARE(window.fileMenu()->title(), QStringLiteral("&File"));
        QCOMPARE(window.tableMenu()->title(), QStringLiteral("&Table"));
        QCOMPARE(window.helpMenu()->title(), QStringLiteral("Help"));
        const QList<QAction *> titles = window.menuBar()->actions();
        QCOMPARE(titles.size(), 4);
        QCOMPARE(titles.at(0)->menu(), window.fileMenu());
        QCOMPARE(titles.at(1)->menu(), window.editMenu());
        QCOMPARE(titles.at(2)->menu(), window.tableMenu());
        QCOMPARE(titles.at(3)->menu(), window.helpMenu());
        QCOMPARE(window.editMenu()->title(), QStringLiteral("&Edit"));
        // File holds 24 actions, but menuItems_data checks only indexes 0 to 13 and 23.
        QCOMPARE(window.fileMenu()->actions().size(), 24);
        QCOMPARE(window.editMenu()->actions().size(), 10);
        QCOMPARE(window.tableMenu()->actions().size(), 8);
        QCOMPARE(window.helpMenu()->actions().size(), 4);
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption"); // "-" for a separator
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("name"); // the action's object name

        // A null QString compares equal to the empty string that an unset shortcut gives in
        // PortableText. It also matches the empty object name expected for a separator.
        const QString none;
        // clang-format off
        QTest::newRow("File 0") << "File" << 0 << "&New" << none << "actionNew";
        QTest::newRow("File 1") << "File" << 1 << "&Open" << "Ctrl+O" << "actionOpen";
        QTest::newRow("File 2") << "File" << 2 << "Open S&hared Table..." << none << "actionOpenShared";
        QTest::newRow("File 3") << "File" << 3 << "-" << none << none;
        QTest::newRow("File 4") << "File" << 4 << "&Save" << "Ctrl+S" << "actionSave";
        QTest::newRow("File 5") << "File" << 5 << "Save &As" << "Ctrl+A" << "actionSaveAs";
        QTest::newRow("File 6") << "File" << 6 << "Save As Shared &Table..." << none << "actionSaveAsShared";
        QTest::newRow("File 7") << "File" << 7 << "-" << none << none;
        QTest::newRow("File 8") << "File" << 8 << "&Print" << "Ctrl+P" << "actionPrint";
        QTest::newRow("File 9") << "File" << 9 << "Print Pre&view..." << none << "actionPrintPreview";
        QTest::newRow("File 10") << "File" << 10 << "-" << none << none;
        QTest::newRow("File 11") << "File" << 11 << "&Export CSV..." << none << "actionExportCsv";
        QTest::newRow("File 12") << "File" << 12 << "&Import CSV..." << none << "actionImportCsv";
        QTest::newRow("File 13") << "File" << 13 << "-" << none << none;
        QTest::newRow("File 23") << "File" << 23 << "E&xit" << none << "actionExit";
        QTest::newRow("Edit 0") << "Edit" << 0 << "&Undo" << "Ctrl+Z" << "actionUndo";
        QTest::newRow("Edit 1") << "Edit" << 1 << "&Redo" << "Ctrl+Y" << "actionRedo";
        QTest::newRow("Edit 2") << "Edit" << 2 << "-" << none << none;
        QTest::newRow("Edit 3") << "Edit" << 3 << "&Find..." << "Ctrl+F" << "actionFind";
        QTest::newRow("Edit 4") << "Edit" << 4 << "Find &Next" << "F3" << "actionFindNext";
        QTest::newRow("Edit 5") << "Edit" << 5 << "Find &Previous" << "Shift+F3" << "actionFindPrevious";
        QTest::newRow("Table 0") << "Table" << 0 << "&New" << "Ctrl+N" << "actionNewRow";
        QTest::newRow("Table 1") << "Table" << 1 << "&Edit" << "Ctrl+E" << "actionEditRow";
        QTest::newRow("Table 2") << "Table" << 2 << "&Delete" << "Ctrl+D" << "actionDeleteRow";
        // Search takes Ctrl+C, so copying uses Ctrl+Ins and cutting uses Shift+Del.
        QTest::newRow("Table 3") << "Table" << 3 << "&Search" << "Ctrl+C" << "actionSearch";
        QTest::newRow("Table 4") << "Table" << 4 << "-" << none << none;
        QTest::newRow("Table 5") << "Table" << 5 << "&Labels" << none << "actionLabels";
        QTest::newRow("Table 6") << "Table" << 6 << "S&ort..." << none << "actionSort";
        QTest::newRow("Edit 6") << "Edit" << 6 << "-" << none << none;
        QTest::newRow("Edit 7") << "Edit" << 7 << "Cu&t" << "Shift+Del" << "actionCut";
        QTest::newRow("Edit 8") << "Edit" << 8 << "&Copy" << "Ctrl+Ins" << "actionCopy";
        QTest::newRow("Edit 9") << "Edit" << 9 << "Pa&ste" << "Ctrl+V" << "actionPaste";
        QTest::newRow("Table 7") << "Table" << 7 << "Reset Column &Widths" << none << "actionDefinedWidths";
        QTest::newRow("Help 0") << "Help" << 0 << "&Contents" << "F1" << "actionHelpContents";
        QTest::newRow("Help 1") << "Help" << 1 << "&Keyboard Shortcuts" << none << "actionShortcuts";
        QTest::newRow("Help 2") << "Help" << 2 << "-" << none << none;
        QTest::newRow("Help 3") << "Help" << 3 << "&About" << none << "actionAbout";
        // clang-format on
    }

    void menuItems()
    {
        QFETCH(QString, menu);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, name);
        ScriptedPlatform platform;
        MainWindow window(platform);
        QAction *item = menuItem(window, menu, index);
        QVERIFY(item);
        // A row whose caption is "-" expects a separator; only non-separators have their text
        // compared.
        QCOMPARE(item->isSeparator(), caption == QLatin1String("-"));
        if (!item->isSeparator())
            QCOMPARE(item->text(), caption);
        QCOMPARE(item->objectName(), name);
        // PortableText spells the sequence the same on every platform, e.g. "Ctrl+O" and
        // "Shift+F3".
        QCOMPARE(item->shortcut().toString(QKeySequence::PortableText), shortcut);
        QVERIFY(item->isVisible());
        // Undo and Redo wait for a command to take back or do again.
        QCOMPARE(item->isEnabled(), name != QLatin1String("actionUndo") && name != QLatin1String("actionRedo"));
        QVERIFY(!item->isChecked());
    }

    // Every shortcut reaches its menu item while the grid has the focus; Ctrl+C above all, which a
    // table view would otherwise take as a copy to the clipboard.
    void shortcutsWorkFromTheGrid_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("key");
        QTest::newRow("Search, Ctrl+C") << "Table" << 3 << int(Qt::Key_C);
        QTest::newRow("Save As, Ctrl+A") << "File" << 5 << int(Qt::Key_A);
        QTest::newRow("Open, Ctrl+O") << "File" << 1 << int(Qt::Key_O);
        QTest::newRow("Save, Ctrl+S") << "File" << 4 << int(Qt::Key_S);
        QTest::newRow("Print, Ctrl+P") << "File" << 8 << int(Qt::Key_P);
        QTest::newRow("Find, Ctrl+F") << "Edit" << 3 << int(Qt::Key_F);
        QTest::newRow("New, Ctrl+N") << "Table" << 0 << int(Qt::Key_N);
        QTest::newRow("Edit, Ctrl+E") << "Table" << 1 << int(Qt::Key_E);
        QTest::newRow("Delete, Ctrl+D") << "Table" << 2 << int(Qt::Key_D);
    }

    void shortcutsWorkFromTheGrid()
    {
        QFETCH(QString, menu);
        QFETCH(int, index);
        QFETCH(int, key);
        ScriptedPlatform platform; // whatever the command asks is answered the safe way
        MainWindow window(platform);
        QVERIFY(TestWindows::showActive(window));
        // The key press goes to the grid, so the grid must hold the focus before anything else is
        // set up.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.grid()));
        // A data row with text in the current cell, so that a copy would have something to copy.
        window.table().setCurrentCell(1, 1);
        window.table().setText(QStringLiteral("copied?"));
        QTRY_VERIFY(window.grid()->currentIndex().isValid());
        // A known clipboard text. If the grid also handled the key as a copy, this would be
        // replaced by "copied?".
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));

        QSignalSpy triggered(menuItem(window, menu, index), &QAction::triggered);
        QTest::keyClick(window.grid(), Qt::Key(key), Qt::ControlModifier);
        // Exactly one trigger: the key reached the menu item and was not handled twice.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    void controlsStandWhereDefined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("newButtonUp") << "newButtonUp" << QRect(3720, 20, 990, 975);
        QTest::newRow("editButtonUp") << "editButtonUp" << QRect(4800, 20, 990, 975);
        QTest::newRow("deleteButtonUp") << "deleteButtonUp" << QRect(5880, 20, 990, 975);
        QTest::newRow("searchButtonUp") << "searchButtonUp" << QRect(6960, 20, 990, 975);
        QTest::newRow("labelButtonUp") << "labelButtonUp" << QRect(8040, 20, 990, 975);
        // An up picture and its down twin share the same rectangle.
        QTest::newRow("newButtonDown") << "newButtonDown" << QRect(3720, 20, 990, 975);
        QTest::newRow("editButtonDown") << "editButtonDown" << QRect(4800, 20, 990, 975);
        QTest::newRow("deleteButtonDown") << "deleteButtonDown" << QRect(5880, 20, 990, 975);
        QTest::newRow("searchButtonDown") << "searchButtonDown" << QRect(6960, 20, 990, 975);
        QTest::newRow("labelButtonDown") << "labelButtonDown" << QRect(8040, 20, 990, 975);
        QTest::newRow("banner") << "banner" << QRect(0, 0, 3675, 1035);
        QTest::newRow("grid, before any resize") << "grid" << QRect(240, 1200, 8775, 4935);
    }

    void controlsStandWhereDefined()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        ScriptedPlatform platform;
        MainWindow window(platform);
        // findChild searches all descendants of the central widget by object name.
        QWidget *control = window.centralWidget()->findChild<QWidget *>(name);
        QVERIFY(control);
        QRect shown = control->geometry();
        // The grid's area holds the status bar under the grid.
        if (control == window.grid())
            shown.setHeight(shown.height() + window.statusLine()->height());
        // Twips::rect turns the defined twips rectangle into the pixel rectangle the widget should
        // occupy.
        QCOMPARE(shown, Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    // The picture buttons' bitmaps fill their boxes; the banner sits inside a two-pixel 3-D border.
    void picturesFitTheirBoxes()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        for (PictureBox *box :
             {window.newButtonUp(), window.editButtonDown(), window.labelButtonUp(), window.searchButtonDown()}) {
            // Only four of the ten picture boxes are sampled. sizeHint matching size means the box
            // asks for exactly its bitmap's pixels.
            QCOMPARE(box->size(), QSize(Bitmaps::kButtonWidth, Bitmaps::kButtonHeight));
            QCOMPARE(box->sizeHint(), box->size());
        }
        QCOMPARE(window.banner()->frameWidth(), 2);
        // Inside the two-pixel frame, the content area matches the banner bitmap exactly.
        QCOMPARE(window.banner()->contentsRect().size(), QSize(Bitmaps::kBannerWidth, Bitmaps::kBannerHeight));
        QVERIFY(!window.windowIcon().isNull());
    }

    // Screen readers and tool tips name the picture buttons, the banner and the grid; a picture button
    // is presented as a button that can be pressed.
    void picturesAndGridAreNamed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("New") << "newButtonUp"
                             << "New";
        QTest::newRow("Edit") << "editButtonUp"
                              << "Edit";
        QTest::newRow("Delete") << "deleteButtonUp"
                                << "Delete";
        QTest::newRow("Search") << "searchButtonUp"
                                << "Search";
        QTest::newRow("Labels") << "labelButtonUp"
                                << "Labels";
        QTest::newRow("banner") << "banner"
                                << "Quillmarsh Information Technology";
        QTest::newRow("grid") << "grid"
                              << "Table";
    }

    void picturesAndGridAreNamed()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        ScriptedPlatform platform;
        MainWindow window(platform);
        QWidget *widget = window.centralWidget()->findChild<QWidget *>(control);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(!widget->toolTip().isEmpty());
        // Only the five picture-button rows contain "Button"; the banner and grid are checked for
        // name and tool tip alone.
        if (control.contains(QLatin1String("Button"))) {
            QCOMPARE(accessible->role(), QAccessible::Button);
            QSignalSpy released(qobject_cast<PictureBox *>(widget), &PictureBox::mouseUp);
            // An accessible press must yield exactly one mouseUp, the signal a real mouse click
            // ends with.
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(released.count(), 1);
        }
    }

    // Each up picture lies over its down picture; hiding it shows the down one.
    void upPicturesLieOverDownPictures()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::pair<PictureBox *, PictureBox *> pairs[] = {{window.newButtonUp(), window.newButtonDown()},
                                                               {window.editButtonUp(), window.editButtonDown()},
                                                               {window.deleteButtonUp(), window.deleteButtonDown()},
                                                               {window.searchButtonUp(), window.searchButtonDown()},
                                                               {window.labelButtonUp(), window.labelButtonDown()}};
        for (const auto &[up, down] : pairs) {
            const QPoint centre = up->geometry().center();
            // childAt returns the topmost child at the point, so this proves the up picture is
            // stacked above its down twin.
            QCOMPARE(window.centralWidget()->childAt(centre), up);
            up->hide();
            QCOMPARE(window.centralWidget()->childAt(centre), down);
            // Each up picture is shown again before the next pair, leaving the window as defined.
            up->show();
        }
    }

    void tabOrder()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        const QStringList byTabIndex{
            "grid",          "searchButtonUp", "deleteButtonUp", "editButtonUp",     "newButtonUp",
            "banner",        "newButtonDown",  "editButtonDown", "deleteButtonDown", "searchButtonDown",
            "labelButtonUp", "labelButtonDown"};
        // The whole list is compared, so a missing or misplaced name shows as a shorter or
        // reordered result.
        QCOMPARE(namesInFocusChain(window.grid(), byTabIndex), byTabIndex);
    }

    void gridFollowsTheWindowSize_data()
    {
        QTest::addColumn<QSize>("outer"); // pixels, frame included
        QTest::addColumn<QSize>("grid");
        // 640 x 400 pixels are 9600 x 6000 twips: the grid becomes 8800 x 3800. (A window narrower than the
        // picture buttons is refused, so 9000 twips wide no longer occurs.)
        QTest::newRow("9600 x 6000 twips") << QSize(640, 400) << QSize(Twips::toPixels(8800), Twips::toPixels(3800));
        // At 15 twips per pixel, 900 x 700 pixels are 13500 x 10500 twips. Taking 800 from the
        // width and 2200 from the height gives a grid of 12700 x 8300 twips.
        QTest::newRow("wide and tall") << QSize(900, 700)
                                       << QSize(Twips::toPixels(900 * 15 - 800), Twips::toPixels(700 * 15 - 2200));
        // 190 pixels are 2850 twips: too short, the grid keeps the height it had.
        QTest::newRow("too short") << QSize(640, 190) << QSize(Twips::toPixels(8800), -1);
    }

    void gridFollowsTheWindowSize()
    {
        QFETCH(QSize, outer);
        QFETCH(QSize, grid);
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int heightBefore = window.grid()->height();
        // resize sets the client size, so the frame's extra size is taken off to land on the
        // wanted outer size.
        const QSize frame = window.frameGeometry().size() - window.size();
        window.resize(outer - frame);
        // QTRY is needed because the window system may apply the resize and the grid's follow-up
        // later.
        QTRY_COMPARE(window.frameGeometry().size(), outer);
        QTRY_COMPARE(window.grid()->width(), grid.width());
        // The rule's height covers the grid plus the status line below it, so both are added
        // before comparing.
        QCOMPARE(window.grid()->height() + window.statusLine()->height(),
                 grid.height() < 0 ? heightBefore + window.statusLine()->height() : grid.height());
        // The rule changes only the grid's size.
        QCOMPARE(window.grid()->pos(), Twips::rect(240, 1200, 0, 0).topLeft());
        // The label button keeps its defined rectangle after the resize.
        QCOMPARE(window.labelButtonUp()->geometry(), Twips::rect(8040, 20, 990, 975));
    }

    void bitmaps_data()
    {
        QTest::addColumn<Bitmaps::Button>("button");
        QTest::addColumn<qreal>("ratio");
        for (const qreal ratio : {1.0, 2.0}) {
            // Row names get the scale appended, e.g. "New at 200%": ten rows in all.
            const QByteArray scale = ratio > 1 ? " at 200%" : " at 100%";
            QTest::newRow("New" + scale) << Bitmaps::Button::New << ratio;
            QTest::newRow("Edit" + scale) << Bitmaps::Button::Edit << ratio;
            QTest::newRow("Delete" + scale) << Bitmaps::Button::Delete << ratio;
            QTest::newRow("Search" + scale) << Bitmaps::Button::Search << ratio;
            QTest::newRow("Label" + scale) << Bitmaps::Button::Label << ratio;
        }
    }

    // Raised and sunken twins: same size, different pictures, light and dark edges swapped.
    void bitmaps()
    {
        QFETCH(Bitmaps::Button, button);
        QFETCH(qreal, ratio);
        const QImage raised = Bitmaps::button(button, false, ratio).toImage();
        const QImage sunken = Bitmaps::button(button, true, ratio).toImage();
        // At ratio 2.0 the bitmap has twice the pixels each way; devicePixelRatio below keeps its
        // logical size unchanged.
        const QSize pixels = QSize(Bitmaps::kButtonWidth, Bitmaps::kButtonHeight) * ratio;
        QCOMPARE(raised.size(), pixels);
        QCOMPARE(sunken.size(), pixels);
        QCOMPARE(raised.devicePixelRatio(), ratio);
        QVERIFY(raised != sunken);

        // Edges are sampled at their midpoints: the middle of the top and bottom rows, and of the
        // left and right columns.
        auto lightness = [](const QImage &image, int x, int y) { return QColor(image.pixel(x, y)).lightness(); };
        const int right = pixels.width() - 1, bottom = pixels.height() - 1, middleX = pixels.width() / 2,
                  middleY = pixels.height() / 2;
        // Raised: top and left lighter than bottom and right; sunken the other way round.
        QVERIFY(lightness(raised, middleX, 0) > lightness(raised, middleX, bottom));
        QVERIFY(lightness(raised, 0, middleY) > lightness(raised, right, middleY));
        QVERIFY(lightness(sunken, middleX, 0) < lightness(sunken, middleX, bottom));
        QVERIFY(lightness(sunken, 0, middleY) < lightness(sunken, right, middleY));
        // Every other button looks different.
        for (const auto other : {Bitmaps::Button::New, Bitmaps::Button::Edit, Bitmaps::Button::Delete,
                                 Bitmaps::Button::Search, Bitmaps::Button::Label}) {
            // Only raised pictures are compared, at the same ratio.
            if (other != button)
                QVERIFY(Bitmaps::button(other, false, ratio).toImage() != raised);
        }
    }

    void bannerAndIcons()
    {
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage banner = Bitmaps::banner(ratio).toImage();
            QCOMPARE(banner.size(), QSize(Bitmaps::kBannerWidth, Bitmaps::kBannerHeight) * ratio);
            // The stone is the same every time the program draws it.
            QCOMPARE(Bitmaps::banner(ratio).toImage(), banner);
        }
        // Both icons must offer the 16 and 32 pixel sizes.
        for (const QIcon &icon : {Bitmaps::folderIcon(), Bitmaps::eyeIcon()}) {
            const QList<QSize> sizes = icon.availableSizes();
            QVERIFY(sizes.contains(QSize(16, 16)));
            QVERIFY(sizes.contains(QSize(32, 32)));
        }
        // At 32 x 32 the folder and eye icons must not be the same picture.
        QVERIFY(Bitmaps::folderIcon().pixmap(32, 32).toImage() != Bitmaps::eyeIcon().pixmap(32, 32).toImage());
    }

    // A press on a picture is followed by exactly one release report, whichever button, wherever the
    // pointer is let go, and even when the picture was hidden on the press (as the picture buttons do).
    void pictureReportsEveryRelease_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("hideOnPress");
        QTest::addColumn<bool>("releaseOutside");
        for (const auto button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            const QByteArray name = button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
            QTest::newRow(name + ", stays shown") << button << false << false;
            QTest::newRow(name + ", hidden on the press") << button << true << false;
            QTest::newRow(name + ", let go outside") << button << false << true;
            QTest::newRow(name + ", hidden, let go outside") << button << true << true;
        }
    }

    void pictureReportsEveryRelease()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, hideOnPress);
        QFETCH(bool, releaseOutside);

        // A bare QWidget holds just two pictures, so no main window logic reacts to the clicks.
        QWidget window;
        window.resize(300, 200);
        // The down picture is created first, so the up picture, a later sibling in the same place,
        // is stacked over it.
        auto *down = new PictureBox(Bitmaps::button(Bitmaps::Button::New, true), &window);
        auto *up = new PictureBox(Bitmaps::button(Bitmaps::Button::New, false), &window);
        // In pixels, both boxes cover x 10 to 75 and y 10 to 74, so (40, 40) lies inside them and
        // (250, 150) lies outside.
        down->setGeometry(10, 10, 66, 65);
        up->setGeometry(10, 10, 66, 65);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hiding on mouseDown reproduces the picture buttons, which hide the up picture while
        // pressed.
        if (hideOnPress)
            connect(up, &PictureBox::mouseDown, up, &QWidget::hide);
        QSignalSpy upDown(up, &PictureBox::mouseDown), upUp(up, &PictureBox::mouseUp);
        QSignalSpy downDown(down, &PictureBox::mouseDown), downUp(down, &PictureBox::mouseUp);

        QTest::mousePress(window.windowHandle(), button, Qt::NoModifier, QPoint(40, 40));
        QCOMPARE(upDown.count(), 1);
        QTest::mouseRelease(window.windowHandle(), button, Qt::NoModifier,
                            releaseOutside ? QPoint(250, 150) : QPoint(40, 40));
        // Even when hidden, or when let go outside, the up picture reports exactly one release.
        QCOMPARE(upUp.count(), 1);
        // The picture beneath saw no click of its own.
        QCOMPARE(downDown.count(), 0);
        QCOMPARE(downUp.count(), 0);

        // And the next click is reported again, once.
        up->show();
        // mouseClick sends a press and a release, which takes both counts to 2.
        QTest::mouseClick(window.windowHandle(), button, Qt::NoModifier, QPoint(40, 40));
        QCOMPARE(upDown.count(), 2);
        QCOMPARE(upUp.count(), 2);
    }
};

QUILL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
