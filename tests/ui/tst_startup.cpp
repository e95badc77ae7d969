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
        MainWindow form(platform);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillmarsh Information Technology Form - Untitled"));
        QVERIFY(form.fileName().isEmpty());
        QCOMPARE(form.table().rows(), 2);
        QCOMPARE(form.table().cell(0, 0), QStringLiteral("Code"));
        for (int c = 1; c < Table::kColumns; ++c) {
            QVERIFY(form.table().cell(0, c).isEmpty());
            QVERIFY(form.table().cell(1, c).isEmpty());
        }
        // The current cell is the heading cell, not a data row.
        QCOMPARE(form.table().row(), 0);
        QCOMPARE(form.table().col(), 0);
        QVERIFY(!form.isModified());
        QVERIFY(!form.document().undoStack().canUndo());
        QVERIFY(!platform.isBusy());
        QVERIFY(platform.clean());
    }

    // "Code" and fifteen empty headings above one blank row, at the defined widths.
    void gridShowsTheEmptyTable()
    {
        ScriptedPlatform platform;
        MainWindow form(platform);
        QAbstractItemModel *model = form.grid()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->columnCount(), 15);
        for (int c = 0; c < 15; ++c) {
            QVERIFY(model->headerData(c, Qt::Horizontal).toString().isEmpty());
            QVERIFY(model->index(0, c).data().toString().isEmpty());
            QCOMPARE(form.grid()->columnWidth(c), Twips::toPixels(5000));
        }
        QCOMPARE(form.grid()->verticalHeader()->width(), Twips::toPixels(2000));
        QCOMPARE(form.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(form.grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    void shownWindowHasTheFocusInTheGridAndItsDefinedSize()
    {
        ScriptedPlatform platform;
        MainWindow form(platform);
        QVERIFY(TestWindows::showActive(form));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.grid()));
        QCOMPARE(form.centralWidget()->size(), Twips::size(9285, 6450));
        // The grid opens at its defined size, whatever frame the window system put round the window.
        QTest::qWait(0);
        QCOMPARE(form.grid()->size() + QSize(0, form.statusLine()->height()), Twips::size(8775, 4935));
        // Taking the focus does not move the Table's current cell off the heading row.
        QCoreApplication::processEvents();
        QCOMPARE(form.table().row(), 0);
        QCOMPARE(form.table().col(), 0);
        QVERIFY(!form.grid()->currentIndex().isValid());
        // The window is sizable, with minimize and maximize buttons.
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(form.minimumSize() != form.maximumSize());
        QVERIFY(form.centralWidget()->minimumSize() != form.centralWidget()->maximumSize());
    }

    // However small the window is made, the banner and the picture buttons stay whole.
    void smallestWindowKeepsThePictures()
    {
        ScriptedPlatform platform;
        MainWindow form(platform);
        QVERIFY(TestWindows::showActive(form));
        form.resize(120, 60);
        QTest::qWait(0);
        const QRect client = form.centralWidget()->rect();
        for (const char *name : {"PicLogo", "PicNewUp", "PicLabelUp", "PicLabelDown"}) {
            const QWidget *picture = form.centralWidget()->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(client.contains(picture->geometry()), name);
        }
    }

    // Closing an unchanged Table asks nothing.
    void closingUnchangedAsksNothing()
    {
        ScriptedPlatform platform;
        MainWindow form(platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.close());
        QVERIFY(platform.clean());
        QVERIFY(platform.shown().isEmpty());
    }
};

QUILL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
