#include "support/ScriptedPlatform.h"
#include "support/TestMain.h"
#include "support/TestWindows.h"
#include "ui/definitions/Twips.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusBar.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

// What the user sees the moment the program has started.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void opensOnAnEmptyUntitledTable()
    {
        ScriptedPlatform platform;
        platform.setBusy(true); // start-up puts the pointer back to its default
        MainWindow window(platform);
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillmarsh Information Technology Form - Untitled"));
        QVERIFY(window.fileName().isEmpty());
        QCOMPARE(window.table().rows(), 2);
        QCOMPARE(window.table().cell(0, 0), QStringLiteral("Code"));
        for (int c = 1; c < Table::kColumns; ++c) {
            QVERIFY(window.table().cell(0, c).isEmpty());
            QVERIFY(window.table().cell(1, c).isEmpty());
        }
        // The current cell is the heading cell, not a data row.
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 0);
        QVERIFY(!window.isModified());
        QVERIFY(!window.document().undoStack().canUndo());
        QVERIFY(!platform.isBusy());
        QVERIFY(platform.clean());
    }

    // "Code" and fifteen empty headings above one blank row, at the defined widths.
    void gridShowsTheEmptyTable()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        QAbstractItemModel *model = window.grid()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->columnCount(), 15);
        for (int c = 0; c < 15; ++c) {
            QVERIFY(model->headerData(c, Qt::Horizontal).toString().isEmpty());
            QVERIFY(model->index(0, c).data().toString().isEmpty());
            QCOMPARE(window.grid()->columnWidth(c), Twips::toPixels(5000));
        }
        QCOMPARE(window.grid()->verticalHeader()->width(), Twips::toPixels(2000));
        QCOMPARE(window.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(window.grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    void shownWindowHasTheFocusInTheGridAndItsDefinedSize()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        QVERIFY(TestWindows::showActive(window));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.grid()));
        QCOMPARE(window.centralWidget()->size(), Twips::size(9285, 6450));
        // The grid opens at its defined size, whatever frame the window system put round the window.
        QTest::qWait(0);
        QCOMPARE(window.grid()->size() + QSize(0, window.statusLine()->height()), Twips::size(8775, 4935));
        // Taking the focus does not move the Table's current cell off the heading row.
        QCoreApplication::processEvents();
        QCOMPARE(window.table().row(), 0);
        QCOMPARE(window.table().col(), 0);
        QVERIFY(!window.grid()->currentIndex().isValid());
        // The window is sizable, with minimize and maximize buttons.
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(window.minimumSize() != window.maximumSize());
        QVERIFY(window.centralWidget()->minimumSize() != window.centralWidget()->maximumSize());
    }

    // However small the window is made, the banner and the picture buttons stay whole.
    void smallestWindowKeepsThePictures()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        QVERIFY(TestWindows::showActive(window));
        window.resize(120, 60);
        QTest::qWait(0);
        const QRect client = window.centralWidget()->rect();
        for (const char *name : {"banner", "newButtonUp", "labelButtonUp", "labelButtonDown"}) {
            const QWidget *picture = window.centralWidget()->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(client.contains(picture->geometry()), name);
        }
    }

    // Closing an unchanged Table asks nothing.
    void closingUnchangedAsksNothing()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.close());
        QVERIFY(platform.clean());
        QVERIFY(platform.shown().isEmpty());
    }
};

QUILL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
