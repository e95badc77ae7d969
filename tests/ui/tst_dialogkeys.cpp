// The row dialogs on screen, driven with real keys: focus on opening, Enter and Esc, the title-bar close,
// the longest texts and the characters the form file cannot store, typed and pasted. Ends with the whole
// keyboard journey: Ctrl+N, type, Enter; Ctrl+C, type a code, Enter; Ctrl+D.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestMain.h"
#include "support/TestTables.h"
#include "support/TestWindows.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/LabelsDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using quill::Answer;

namespace {

void load(MainWindow &window, const QStringList &codes)
{
    TestTables::load(window.table(), codes);
}

// One of the three dialogs on its own, and the box the tests type into.
std::unique_ptr<FormDialog> make(const QString &which, MainWindow &)
{
    if (which == QLatin1String("Details"))
        return std::make_unique<DetailsDialog>();
    if (which == QLatin1String("Labels"))
        return std::make_unique<LabelsDialog>();
    return std::make_unique<SearchDialog>();
}

TextBox *box(FormDialog &dialog, int index)
{
    if (auto *d = qobject_cast<DetailsDialog *>(&dialog))
        return d->detailBoxes()[size_t(index)];
    if (auto *l = qobject_cast<LabelsDialog *>(&dialog))
        return l->detailBoxes()[size_t(index)];
    return static_cast<SearchDialog &>(dialog).codeBox();
}

QPushButton *cancelButton(FormDialog &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"));
}

using TestWindows::showActive;

// Types `text` a character at a time as key presses carrying that character, as a keyboard layout or
// input method delivers them (QTest::keyClicks handles ASCII only). A character outside the basic plane
// comes as one key press carrying both halves.
void typeText(QWidget *widget, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// A platform that shows our dialogs for real (modally) instead of scripting them; messages and
// questions stay scripted.
class OnScreenPlatform : public ScriptedPlatform
{
public:
    int execDialog(QDialog &dialog) override { return dialog.exec(); }
};

// Runs `body` once a modal dialog other than `previous` is up and active.
void whenModal(std::function<void(QWidget *)> body, QWidget *previous = nullptr)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, body, previous] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == previous || !modal->isVisible() || !modal->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        body(modal);
        // A failed check inside the body must not leave the test waiting on an open dialog.
        if (QTest::currentTestFailed() && modal->isVisible())
            static_cast<QDialog *>(modal)->reject();
    });
    poll->start();
}

// Opens one of the three dialogs through its command (Table, New for Details) on a window whose platform
// shows it for real, and runs `body` on it once it is up; the command goes on when the dialog closes.
void throughCommand(const QString &which, MainWindow &window, const std::function<void(FormDialog &)> &body)
{
    bool ran = false;
    whenModal([&ran, &body](QWidget *modal) {
        ran = true;
        body(*static_cast<FormDialog *>(modal));
    });
    TestActions::trigger(window, which == QLatin1String("Details")  ? "actionNewRow"
                                 : which == QLatin1String("Labels") ? "actionLabels"
                                                                    : "actionSearch");
    QVERIFY(ran);
}

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void focusOnOpening_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Details") << "Details"
                                 << "detailEdit0";
        QTest::newRow("Labels") << "Labels"
                                << "detailEdit1";
        QTest::newRow("Search") << "Search"
                                << "codeEdit";
    }

    void focusOnOpening()
    {
        QFETCH(QString, which);
        QFETCH(QString, focus);
        ScriptedPlatform platform;
        MainWindow window(platform);
        auto dialog = make(which, window);
        QVERIFY(showActive(*dialog));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void tabOrder_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("order");
        QStringList details, labels;
        for (int i = 0; i < 16; ++i)
            details << QStringLiteral("detailEdit%1").arg(i);
        for (int i = 1; i < 16; ++i)
            labels << QStringLiteral("detailEdit%1").arg(i);
        QTest::newRow("Details") << "Details"
                                 << (details << "addButton"
                                             << "cancelButton");
        QTest::newRow("Labels") << "Labels"
                                << (labels << "okButton"
                                           << "cancelButton");
        QTest::newRow("Search") << "Search" << QStringList{"codeEdit", "okButton", "cancelButton"};
    }

    void tabOrder()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, order);
        ScriptedPlatform platform;
        MainWindow window(platform);
        auto dialog = make(which, window);
        QVERIFY(showActive(*dialog));
        QStringList visited;
        for (int i = 0; i <= order.size(); ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, order << order.first());
    }

    void accessKeysReachTheBoxes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        // A heading is shown as written, its "&" included: it gives no access key.
        QTest::newRow("Details: a heading's & is no access key") << "Details" << int(Qt::Key_P) << "cancelButton";
        QTest::newRow("Labels: Label &9") << "Labels" << int(Qt::Key_9) << "detailEdit8";
        QTest::newRow("Labels: La&bel 12") << "Labels" << int(Qt::Key_B) << "detailEdit11";
        QTest::newRow("Search: &Code") << "Search" << int(Qt::Key_C) << "codeEdit";
    }

    void accessKeysReachTheBoxes()
    {
        QFETCH(QString, which);
        QFETCH(int, key);
        QFETCH(QString, focus);
        ScriptedPlatform platform;
        MainWindow window(platform);
        window.table().setCurrentCell(0, 3);
        window.table().setText(QStringLiteral("&Phone"));
        auto dialog = make(which, window);
        if (auto *details = qobject_cast<DetailsDialog *>(dialog.get()))
            details->detailLabels()[3]->setText(window.table().cell(0, 3)); // as newDetails labels it
        QVERIFY(showActive(*dialog));
        cancelButton(*dialog)->setFocus();
        QTest::keyClick(cancelButton(*dialog), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void enterInABoxPressesTheDefaultButton_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("Details: Add") << "Details";
        QTest::newRow("Labels: OK") << "Labels";
        QTest::newRow("Search: OK") << "Search";
    }

    void enterInABoxPressesTheDefaultButton()
    {
        QFETCH(QString, which);
        OnScreenPlatform platform;
        MainWindow window(platform);
        load(window, {"A1"});
        if (which == QLatin1String("Search"))
            platform.expectMessage(QStringLiteral("No Person Found"), QStringLiteral("Person Search."),
                                   quill::MessageIcon::Question);
        throughCommand(which, window, [](FormDialog &dialog) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NEW"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });

        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        if (which == QLatin1String("Details"))
            QCOMPARE(window.table().cell(2, 0), QStringLiteral("NEW"));
        else if (which == QLatin1String("Labels"))
            QCOMPARE(window.table().cell(0, 1), QStringLiteral("NEW"));
        QCOMPARE(window.isModified(), which != QLatin1String("Search"));
    }

    void enterOnCancelPressesCancel_data() { enterInABoxPressesTheDefaultButton_data(); }

    void enterOnCancelPressesCancel()
    {
        QFETCH(QString, which);
        OnScreenPlatform platform;
        MainWindow window(platform);
        throughCommand(which, window, [](FormDialog &dialog) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NEW"));
            cancelButton(dialog)->setFocus();
            QTest::keyClick(cancelButton(dialog), Qt::Key_Return);
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        });
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QCOMPARE(window.table().rows(), 2);
        QVERIFY(!window.isModified());
    }

    void escDoesNothing_data() { enterInABoxPressesTheDefaultButton_data(); }

    void escDoesNothing()
    {
        QFETCH(QString, which);
        ScriptedPlatform platform;
        MainWindow window(platform);
        auto dialog = make(which, window);
        QVERIFY(showActive(*dialog));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        cancelButton(*dialog)->setFocus();
        QTest::keyClick(cancelButton(*dialog), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QCOMPARE(box(*dialog, which == QLatin1String("Labels") ? 1 : 0)->text(), QStringLiteral("typed"));
        QVERIFY(platform.clean());
    }

    void titleBarCloseActsLikeCancel_data() { enterInABoxPressesTheDefaultButton_data(); }

    void titleBarCloseActsLikeCancel()
    {
        QFETCH(QString, which);
        OnScreenPlatform platform;
        MainWindow window(platform);
        load(window, {"A1"});
        window.table().setCurrentCell(1, 3);
        throughCommand(which, window, [](FormDialog &dialog) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A1"));
            dialog.close();
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        });
        // The close moved nothing but what opening the dialog moves (the Details and Labels dialogs are
        // open on the heading row): the Search dialog in particular searched nothing.
        const bool search = which == QLatin1String("Search");
        QCOMPARE(window.table().row(), search ? 1 : 0);
        QCOMPARE(window.table().col(), search ? 3 : 15);
        QVERIFY2(platform.clean(), qPrintable(platform.problems())); // no search, no question
        QCOMPARE(window.table().rows(), 3);
        QCOMPARE(window.table().cell(0, 1), QString());
        QVERIFY(!window.isModified());
    }

    void longestText_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("longest");
        QTest::newRow("Details code") << "Details" << 0 << 20;
        QTest::newRow("Details detail") << "Details" << 9 << 255;
        QTest::newRow("Labels heading") << "Labels" << 15 << 25;
        QTest::newRow("Search code: every stored code fits") << "Search" << 0 << 20;
    }

    void longestText()
    {
        QFETCH(QString, which);
        QFETCH(int, index);
        QFETCH(int, longest);
        ScriptedPlatform platform;
        MainWindow window(platform);
        auto dialog = make(which, window);
        QVERIFY(showActive(*dialog));
        TextBox *target = box(*dialog, index);
        target->setFocus();

        QString typed;
        for (int i = 0; i < longest + 5; ++i)
            typed += QChar(QLatin1Char('a' + i % 26));
        QTest::keyClicks(target, typed);
        QCOMPARE(target->text(), typed.left(longest));

        // A paste is cut to what fits.
        target->clear();
        QTest::keyClicks(target, QStringLiteral("xy"));
        QApplication::clipboard()->setText(typed);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target->text(), QStringLiteral("xy") + typed.left(longest - 2));
    }

    void refusedCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typedResult");
        QTest::addColumn<QString>("lastRefused"); // named in the note after typing and after pasting
        QTest::newRow("Latin letters") << QStringLiteral("Zoë Dupré") << QStringLiteral("Zoë Dupré") << QString();
        QTest::newRow("euro sign and dashes")
            << QStringLiteral("5 € – “ok”") << QStringLiteral("5 € – “ok”") << QString();
        QTest::newRow("Latin Extended-A") << QStringLiteral("Łódź") << QStringLiteral("ód") << QStringLiteral("ź");
        QTest::newRow("Greek") << QStringLiteral("αβγ") << QString() << QStringLiteral("γ");
        QTest::newRow("Chinese") << QStringLiteral("中文") << QString() << QStringLiteral("文");
        QTest::newRow("outside the basic plane")
            << QStringLiteral("a\U0001F600b") << QStringLiteral("ab") << QStringLiteral("\U0001F600");
    }

    void refusedCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, typedResult);
        QFETCH(QString, lastRefused);
        ScriptedPlatform platform;
        MainWindow window(platform);
        DetailsDialog dialog;
        QVERIFY(showActive(dialog));
        TextBox *target = dialog.detailBoxes()[1];
        target->setFocus();

        // Typed one key at a time: the characters the code page lacks are refused, the others go in.
        typeText(target, text);
        QCOMPARE(target->text(), typedResult);
        // The refusal is explained in a note beneath the box that names the character.
        auto noteNames = [target](const QString &character) {
            const QLabel *note = target->refusalNote();
            return note ? note->isVisible() && note->text().contains(character) : character.isEmpty();
        };
        QVERIFY(noteNames(lastRefused));
        if (target->refusalNote())
            target->refusalNote()->hide();

        // Pasted: the whole paste is refused when it holds such a character, so nothing is half-changed.
        const bool storable = typedResult == text;
        target->setText(QStringLiteral("kept"));
        target->end(false);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target->text(), storable ? QStringLiteral("kept") + text : QStringLiteral("kept"));
        QVERIFY(noteNames(lastRefused));
    }

    // The boxes hold one line: pasted tabs, line breaks and other control characters become spaces. Text
    // the program puts in stays as it is.
    void pastedControlCharactersBecomeSpaces_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b");
        QTest::newRow("Windows line break") << QStringLiteral("one\r\ntwo\r\n") << QStringLiteral("one two ");
        QTest::newRow("line feed and carriage return") << QStringLiteral("x\ny\rz") << QStringLiteral("x y z");
        QTest::newRow("bell and escape") << QStringLiteral("\abell\x1b") << QStringLiteral(" bell ");
    }

    void pastedControlCharactersBecomeSpaces()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        ScriptedPlatform platform;
        MainWindow window(platform);
        DetailsDialog dialog;
        QVERIFY(showActive(dialog));
        TextBox *target = dialog.detailBoxes()[2];
        target->setFocus();
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target->text(), result);
        target->clear();
        target->insert(pasted);
        QCOMPARE(target->text(), result);
        QVERIFY(!target->refusalNote());
        target->setText(pasted);
        QCOMPARE(target->text(), pasted);
    }

    void aLongerTextFromTheProgramCanShrinkButNotGrow()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        LabelsDialog dialog;
        QVERIFY(showActive(dialog));
        TextBox *target = dialog.detailBoxes()[2];
        target->setText(QString(27, QLatin1Char('h')));
        QCOMPARE(target->text().size(), 27);
        target->setFocus();
        target->end(false);
        QTest::keyClick(target, Qt::Key_X);
        QCOMPARE(target->text().size(), 27);
        // Deleting in the middle keeps the cursor where the user works.
        target->setCursorPosition(5);
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(target->cursorPosition(), 4);
        QTest::keyClick(target, Qt::Key_X);
        QCOMPARE(target->text().size(), 26);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, QStringLiteral("yz"));
        QCOMPARE(target->text().size(), 25);
        QCOMPARE(target->text().left(3), QStringLiteral("hhy"));
    }

    void theWholeJourneyByKeyboard()
    {
        OnScreenPlatform platform;
        MainWindow window(platform);
        QVERIFY(showActive(window));

        // Ctrl+N, type a code and a detail, Enter.
        whenModal([](QWidget *modal) {
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("detailEdit0"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P100"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // labels take no focus
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("detailEdit1"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ada"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(modal->isHidden());
        });
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(window.table().rows(), 3);
        QCOMPARE(window.table().cell(1, 0), QStringLiteral("P100"));
        QCOMPARE(window.table().cell(1, 1), QStringLiteral("Ada"));

        // Ctrl+C, type the code in lower case, Enter: the Details dialog opens on the row; Enter there
        // offers to overwrite it.
        QVERIFY(showActive(window));
        whenModal([](QWidget *search) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("p100"));
            whenModal(
                [](QWidget *details) {
                    auto *d = static_cast<DetailsDialog *>(details);
                    QCOMPARE(d->detailBoxes()[1]->text(), QStringLiteral("Ada"));
                    d->detailBoxes()[2]->setFocus();
                    QTest::keyClicks(d->detailBoxes()[2], QStringLiteral("Lovelace"));
                    QTest::keyClick(d->detailBoxes()[2], Qt::Key_Return);
                },
                search);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        platform.expectQuestion(DetailsDialog::kOverwriteQuestion, QStringLiteral("Over Write?"), Answer::Yes);
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(window.table().rows(), 3);
        QCOMPARE(window.table().cell(1, 2), QStringLiteral("Lovelace"));
        QCOMPARE(window.table().row(), 1);

        // Ctrl+D on the row just written.
        QVERIFY(showActive(window));
        platform.expectQuestion(QStringLiteral("Delete the existing detail?"), QStringLiteral("Delete"), Answer::Yes);
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(window.table().rows(), 2);
        QVERIFY(window.isModified());
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
    }
};

QUILL_TEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
