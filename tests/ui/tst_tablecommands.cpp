// The Table menu, the picture buttons and the grid double-click: which input leads to which action, the
// pressed look, and the busy-pointer guard of the picture buttons.
#include "support/ScriptedPlatform.h"
#include "support/TestTables.h"
#include "ui/dialogs/TextBox.h"
#include "ui/dialogs/frmDetails.h"
#include "ui/main/PictureBox.h"
#include "ui/main/frmForm.h"

#include <QAction>
#include <QtTest>

using quill::MessageIcon;
using Button = frmForm::PictureButton;

Q_DECLARE_METATYPE(frmForm::PictureButton)
Q_DECLARE_METATYPE(Qt::MouseButton) // Qt 5 does not declare it itself

namespace {

const QString kDeleteRefused = QStringLiteral("A datial must be selected from the grid to delete.");
const QString kDeleteQuestion = QStringLiteral("Delete the existing detail?");

void load(frmForm &form)
{
    TestTables::load(form.table(), {QStringLiteral("A1"), QStringLiteral("B2")}, [](int r, int c) {
        return c == 1 ? (r == 1 ? QStringLiteral("first") : QStringLiteral("second")) : QString();
    });
}

// Expects what an action shows and closes it again: the dialog of that class cancelled, or for Delete
// with the data row 2 current, the question answered No.
void expectAction(ScriptedPlatform &platform, const QString &action, QString *opened = nullptr)
{
    if (action == QLatin1String("delete")) {
        platform.expectQuestion(kDeleteQuestion, QStringLiteral("Delete"), quill::Answer::No);
        return;
    }
    if (action == QLatin1String("delete refused")) {
        platform.expectMessage(kDeleteRefused, QStringLiteral("Delete"), MessageIcon::Information);
        return;
    }
    if (action.isEmpty())
        return;
    platform.expectDialog(action.toLatin1().constData(), [opened](QDialog &dialog) {
        if (opened && dialog.inherits("frmDetails"))
            *opened = static_cast<frmDetails &>(dialog).txtDetails[0]->text();
        QMetaObject::invokeMethod(&dialog, "reject");
    });
}

} // namespace

class TestTableCommands : public QObject
{
    Q_OBJECT

private slots:
    void menu_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("opened");
        // The menu never looks at the busy pointer.
        for (bool busy : {false, true}) {
            const char *state = busy ? " (hourglass)" : "";
            QTest::addRow("New%s", state) << 0 << busy << "frmDetails" << "";
            QTest::addRow("Edit%s", state) << 1 << busy << "frmDetails" << "B2";
            QTest::addRow("Search%s", state) << 3 << busy << "frmSearch" << "";
            QTest::addRow("separator%s", state) << 4 << busy << "" << "";
            QTest::addRow("Labels%s", state) << 5 << busy << "frmLabels" << "";
        }
        QTest::addRow("Delete") << 2 << false << "delete" << "";
        QTest::addRow("Delete (hourglass)") << 2 << true << "delete refused" << "";
    }

    void menu()
    {
        QFETCH(int, index);
        QFETCH(bool, busy);
        QFETCH(QString, action);
        QFETCH(QString, opened);
        ScriptedPlatform platform;
        frmForm form(platform);
        load(form);
        form.table().setCurrentCell(2, 3);
        platform.setBusy(busy);
        QString openedCode = QStringLiteral("not opened");
        expectAction(platform, action, &openedCode);

        form.mnuGridItem[size_t(index)]->trigger();

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        if (action == QLatin1String("frmDetails"))
            QCOMPARE(openedCode, opened);
        QCOMPARE(form.table().rows(), 4);
        QVERIFY(!form.flags().FileChanged);
    }

    void menuShortcuts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("New") << 0 << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Edit") << 1 << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("Delete") << 2 << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("Search is Ctrl+C") << 3 << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Labels has none") << 5 << QKeySequence();
    }

    void menuShortcuts()
    {
        QFETCH(int, index);
        QFETCH(QKeySequence, shortcut);
        ScriptedPlatform platform;
        frmForm form(platform);
        QCOMPARE(form.mnuGridItem[size_t(index)]->shortcut(), shortcut);
    }

    void pictureButtons_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("action");
        QTest::newRow("New") << Button::New << false << "frmDetails";
        QTest::newRow("Edit") << Button::Edit << false << "frmDetails";
        QTest::newRow("Delete") << Button::Delete << false << "delete";
        QTest::newRow("Search") << Button::Search << false << "frmSearch";
        QTest::newRow("Label") << Button::Label << false << "frmLabels";
        // With the hourglass showing only Delete acts, and it refuses by itself.
        QTest::newRow("New (hourglass)") << Button::New << true << "";
        QTest::newRow("Edit (hourglass)") << Button::Edit << true << "";
        QTest::newRow("Delete (hourglass)") << Button::Delete << true << "delete refused";
        QTest::newRow("Search (hourglass)") << Button::Search << true << "";
        QTest::newRow("Label (hourglass)") << Button::Label << true << "";
    }

    void pictureButtons()
    {
        QFETCH(Button, button);
        QFETCH(bool, busy);
        QFETCH(QString, action);
        ScriptedPlatform platform;
        frmForm form(platform);
        load(form);
        form.table().setCurrentCell(2, 0);
        platform.setBusy(busy);
        PictureBox *up = form.upPicture(button);
        QVERIFY(up);

        form.Pic_MouseDown(button);
        QVERIFY(up->isHidden()); // the sunken picture beneath shows
        QCOMPARE(platform.shown(), QStringList()); // nothing happens on the press

        bool releasedWhileShown = false;
        if (action.startsWith(QLatin1String("frm"))) {
            platform.expectDialog(action.toLatin1().constData(), [&](QDialog &dialog) {
                releasedWhileShown = !up->isHidden();
                QMetaObject::invokeMethod(&dialog, "reject");
            });
        } else {
            expectAction(platform, action);
            releasedWhileShown = true;
        }
        form.Pic_MouseUp(button);

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(!up->isHidden());
        QVERIFY(releasedWhileShown);
        if (action.isEmpty())
            QCOMPARE(platform.shown().size(), 0);
    }

    void pictureButtonReleasedWithAnyMouseButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void pictureButtonReleasedWithAnyMouseButton()
    {
        QFETCH(Qt::MouseButton, mouseButton);
        ScriptedPlatform platform;
        frmForm form(platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        platform.expectDialog("frmDetails", [](QDialog &dialog) { QMetaObject::invokeMethod(&dialog, "reject"); });
        QTest::mousePress(form.PicNewUp, mouseButton);
        QVERIFY(form.PicNewUp->isHidden());
        QTest::mouseRelease(form.PicNewUp, mouseButton);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(!form.PicNewUp->isHidden());
    }

    void gridDoubleClickEditsTheCurrentRowEvenWhenBusy()
    {
        ScriptedPlatform platform;
        frmForm form(platform);
        load(form);
        form.table().setCurrentCell(1, 4);
        platform.setBusy(true);
        QString opened;
        expectAction(platform, QStringLiteral("frmDetails"), &opened);
        form.Grid_DblClick();
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(opened, QStringLiteral("A1"));
    }

    void afterLabelsTheHeadingRowIsCurrent()
    {
        // Delete then refuses, and Edit opens an empty Details dialog.
        ScriptedPlatform platform;
        frmForm form(platform);
        load(form);
        form.table().setCurrentCell(1, 0);
        expectAction(platform, QStringLiteral("frmLabels"));
        expectAction(platform, QStringLiteral("delete refused"));
        QString opened = QStringLiteral("not opened");
        expectAction(platform, QStringLiteral("frmDetails"), &opened);
        form.mnuGridItem_Click(5);
        form.mnuGridItem_Click(2);
        form.mnuGridItem_Click(1);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(opened, QString());
    }

    void searchOpensWithoutTouchingTheGrid()
    {
        ScriptedPlatform platform;
        frmForm form(platform);
        load(form);
        form.table().setCurrentCell(2, 9);
        int row = -1, col = -1;
        platform.expectDialog("frmSearch", [&](QDialog &dialog) {
            row = form.table().row();
            col = form.table().col();
            QMetaObject::invokeMethod(&dialog, "reject");
        });
        form.mnuGridItem_Click(3);
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(row, 2);
        QCOMPARE(col, 9);
    }
};

QTEST_MAIN(TestTableCommands)
#include "tst_tablecommands.moc"
