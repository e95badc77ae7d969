// The real desktop side of the File commands: the message boxes, the two file choosers and the busy
// pointer as QtPlatform shows them. Each test queues its actions, finds the modal window the program
// opened and answers it as a user would.
#include "support/TestMain.h"
#include "ui/QtPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using quill::Answer;
using quill::MessageIcon;

namespace {

// Runs `act` on the modal window of type T once it is up; `shown` tells whether it ever came.
template <typename T> void whenShown(std::function<void(T &)> act, bool *shown)
{
    QTimer::singleShot(0, [act, shown] {
        QTRY_VERIFY(qobject_cast<T *>(QApplication::activeModalWidget()) != nullptr);
        *shown = true;
        act(*qobject_cast<T *>(QApplication::activeModalWidget()));
    });
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void questionHasYesAsDefault_data();
    void questionHasYesAsDefault();
    void message();
    void boxIsWideEnoughForItsTitle_data();
    void boxIsWideEnoughForItsTitle();
    void saveChooserAddsTheSuffixAndAsksNothing();
    void openChooserStartsFromTheCurrentFile();
    void cancelledChooserGivesNoName();
    void busyPointerIsOneValue();
    void progressWindowComesLateAndEscCancels();
};

void TestFileDialogs::questionHasYesAsDefault_data()
{
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter takes the default, Yes") << true << true;
    QTest::newRow("No clicked") << false << false;
}

void TestFileDialogs::questionHasYesAsDefault()
{
    QFETCH(bool, pressEnter);
    QFETCH(bool, yes);

    quill::QtPlatform platform;
    bool shown = false;
    whenShown<QMessageBox>(
        [pressEnter](QMessageBox &box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("Over Write?"));
            QCOMPARE(box.text(), QStringLiteral("Replace it?"));
            QCOMPARE(box.icon(), QMessageBox::Question);
            QCOMPARE(int(box.standardButtons()), int(QMessageBox::Yes | QMessageBox::No));
            QCOMPARE(box.defaultButton(), box.button(QMessageBox::Yes));
            if (pressEnter)
                QTest::keyClick(&box, Qt::Key_Return);
            else
                box.button(QMessageBox::No)->click();
        },
        &shown);
    const Answer answer = platform.question(QStringLiteral("Replace it?"), QStringLiteral("Over Write?"));
    QVERIFY(shown);
    QCOMPARE(answer, yes ? Answer::Yes : Answer::No);
}

void TestFileDialogs::message()
{
    quill::QtPlatform platform;
    bool shown = false;
    whenShown<QMessageBox>(
        [](QMessageBox &box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("Save Failed"));
            QCOMPARE(box.text(), QStringLiteral("The Table could not be saved."));
            QCOMPARE(box.icon(), QMessageBox::Warning);
            QCOMPARE(int(box.standardButtons()), int(QMessageBox::Ok));
            box.button(QMessageBox::Ok)->click();
        },
        &shown);
    platform.message(QStringLiteral("The Table could not be saved."), QStringLiteral("Save Failed"),
                     MessageIcon::Warning);
    QVERIFY(shown);
}

// The window manager draws a box's title in a bold font beside the window icon and the frame buttons; a
// box sized for its short text alone would cut the title.
void TestFileDialogs::boxIsWideEnoughForItsTitle_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("question");

    const QString printing = QStringLiteral(" Quillmarsh Infromation Technology Printing.");
    for (int points : {9, 11, 12}) {
        QTest::addRow("No Person Found, %d pt", points) << points << QStringLiteral("No Person Found") << false;
        QTest::addRow("print refusal, %d pt", points) << points << printing << false;
        QTest::addRow("question, %d pt", points) << points << QStringLiteral("Over Write?") << true;
    }
}

void TestFileDialogs::boxIsWideEnoughForItsTitle()
{
    QFETCH(int, points);
    QFETCH(QString, title);
    QFETCH(bool, question);

    const QFont oldFont = QApplication::font();
    QFont font = oldFont;
    font.setPointSize(points);
    QApplication::setFont(font);
    quill::QtPlatform platform;
    bool shown = false;
    int width = 0;
    whenShown<QMessageBox>(
        [&width](QMessageBox &box) {
            QTRY_VERIFY(box.isVisible());
            width = box.width();
            box.button(box.standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
        },
        &shown);
    if (question)
        platform.question(QStringLiteral("Go?"), title);
    else
        platform.message(QStringLiteral("Done."), title, MessageIcon::None);
    QApplication::setFont(oldFont);
    QVERIFY(shown);

    // The title in bold, and at least a line's height for the icon and for each of three frame buttons.
    font.setBold(true);
    const QFontMetrics metrics(font);
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 4 * metrics.height(),
             qPrintable(QStringLiteral("%1 px").arg(width)));
}

// A typed name without an ending gets ".fdb"; choosing a file that exists asks no question of its own
// (Save As asks its own, and Save and the save-first question ask none).
void TestFileDialogs::saveChooserAddsTheSuffixAndAsksNothing()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("forms"));
    const QString folder = dir.filePath("forms");
    QFile existing(folder + "/old.fdb");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    struct Case {
        QString typed;
        QString expected;
    };
    for (const Case &c : {Case{"fresh", folder + "/fresh.fdb"}, Case{"old.fdb", folder + "/old.fdb"}}) {
        quill::QtPlatform platform;
        bool shown = false;
        bool askedItself = false;
        whenShown<QFileDialog>(
            [&](QFileDialog &dialog) {
                QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(dialog.nameFilters(), QStringList{"Form Files (*.fdb)"});
                QCOMPARE(dialog.defaultSuffix(), QStringLiteral("fdb"));
                QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
                QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(folder).canonicalPath());
                // Any box of the dialog's own is noted and answered No.
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [&askedItself] {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        askedItself = true;
                        box->done(QMessageBox::No);
                    }
                });
                watch.start(10);
                dialog.selectFile(c.typed);
                static_cast<QDialog &>(dialog).accept(); // as the dialog's own button does
                if (askedItself)
                    dialog.reject();
            },
            &shown);
        const std::optional<QString> chosen = platform.chooseSaveFile(folder + "/old.fdb");
        QVERIFY(shown);
        QVERIFY(!askedItself);
        QVERIFY(chosen.has_value());
        QCOMPARE(QFileInfo(*chosen).absoluteFilePath(), QFileInfo(c.expected).absoluteFilePath());
    }
}

void TestFileDialogs::openChooserStartsFromTheCurrentFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("current.fdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    quill::QtPlatform platform;
    bool shown = false;
    whenShown<QFileDialog>(
        [&](QFileDialog &dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(dialog.nameFilters(), QStringList{"Form Files (*.fdb)"});
            QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            QTRY_COMPARE(dialog.selectedFiles().value(0), path);
            static_cast<QDialog &>(dialog).accept(); // as the dialog's own button does
        },
        &shown);
    const std::optional<QString> chosen = platform.chooseOpenFile(path);
    QVERIFY(shown);
    QCOMPARE(chosen.value_or(QString()), path);
}

void TestFileDialogs::cancelledChooserGivesNoName()
{
    quill::QtPlatform platform;
    for (bool open : {true, false}) {
        bool shown = false;
        whenShown<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); }, &shown);
        const std::optional<QString> chosen =
            open ? platform.chooseOpenFile(QString()) : platform.chooseSaveFile(QString());
        QVERIFY(shown);
        QVERIFY(!chosen.has_value());
    }
}

// The busy pointer is one value: setting it twice and resetting it once leaves the default pointer.
void TestFileDialogs::busyPointerIsOneValue()
{
    quill::QtPlatform platform;
    QVERIFY(!platform.isBusy());
    platform.setBusy(true);
    platform.setBusy(true);
    QVERIFY(platform.isBusy());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    platform.setBusy(false);
    QVERIFY(!platform.isBusy());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    {
        quill::BusyPointer busy(platform);
        QVERIFY(platform.isBusy());
    }
    QVERIFY(!platform.isBusy());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Nothing shows for half a second; then a modal window with the text and Cancel, which Esc presses. Until
// then, what the user types into another window is held back.
void TestFileDialogs::progressWindowComesLateAndEscCancels()
{
    QLineEdit other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    quill::QtPlatform platform;
    platform.beginProgress(QStringLiteral("Opening Staff.fdb..."), 0);
    QTest::keyClicks(&other, QStringLiteral("typed"));
    QElapsedTimer clock;
    clock.start();
    QProgressDialog *dialog = nullptr;
    while (!dialog && clock.elapsed() < 5000) {
        platform.setProgress(120000, 280000, QStringLiteral("Opening Staff.fdb: 120,000 of 280,000 rows"));
        dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        QTest::qSleep(10);
    }
    QVERIFY(dialog);
    QVERIFY(clock.elapsed() >= 450);
    QCOMPARE(dialog->labelText(), QStringLiteral("Opening Staff.fdb: 120,000 of 280,000 rows"));
    QVERIFY(!platform.progressCancelled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(platform.progressCancelled());
    platform.endProgress();
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(other.text(), QString());
}

QUILL_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
