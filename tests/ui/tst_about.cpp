// Help, About: the About box's contents, its keys, and that it opens modal and centred every time.
#include "support/ScriptedPlatform.h"
#include "support/TestActions.h"
#include "support/TestMain.h"
#include "support/TestWindows.h"
#include "ui/QtPlatform.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

using TestWindows::isCentred;

// The height a label's text needs at the label's width and font. A single line needs only its ink: the
// space kept below the baseline for letters such as "p" may be cut where no such letter is.
int textHeight(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    if (!label->wordWrap() && !label->text().contains(QLatin1Char('\n')))
        return metrics.ascent() + metrics.tightBoundingRect(label->text()).bottom() + 1;
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return metrics.boundingRect(QRect(0, 0, label->width(), 10000), flags, label->text()).height();
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestWindows::useDesignFontSize(); }

    void opensAsDefined()
    {
        AboutDialog about;
        QVERIFY(TestWindows::showActive(about));

        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.size(), QSize(289, 406));
        QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(about.versionLabel()->text(), QStringLiteral("Version 1.0"));
        QCOMPARE(about.titleLabel()->text().count(QLatin1Char('\n')), 1);
        QCOMPARE(about.okButton()->text(), QStringLiteral("OK"));
        QVERIFY(about.okButton()->isDefault());
        QCOMPARE(QApplication::focusWidget(), about.okButton());
        QVERIFY(isCentred(about));
        // The banner sits inside a two-pixel border.
        QCOMPARE(about.banner()->size(), QSize(245, 69));
        QCOMPARE(about.banner()->contentsRect().size(), QSize(241, 65));
        // The etched separator: grey above white, across the dialog between description and warning.
        QCOMPARE(about.separatorLines()[1]->colour(), QColor(128, 128, 128));
        QCOMPARE(about.separatorLines()[0]->colour(), QColor(Qt::white));
        QCOMPARE(about.separatorLines()[1]->geometry().bottom() + 1, about.separatorLines()[0]->geometry().top());
        QVERIFY(about.separatorLines()[0]->geometry().top() > about.descriptionLabel()->geometry().bottom());
        QVERIFY(about.separatorLines()[0]->geometry().bottom() < about.disclaimerLabel()->geometry().top());
    }

    // Each text fits its label: nothing is cut off at the bottom.
    void textsFitTheirLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxLines");

        QTest::newRow("title, two lines") << QStringLiteral("titleLabel") << 2;
        QTest::newRow("version") << QStringLiteral("versionLabel") << 1;
        QTest::newRow("description, up to three lines") << QStringLiteral("descriptionLabel") << 3;
        QTest::newRow("disclaimer") << QStringLiteral("disclaimerLabel") << 0;
    }

    void textsFitTheirLabels()
    {
        QFETCH(QString, name);
        QFETCH(int, maxLines);
        AboutDialog about;
        const auto *label = about.findChild<QLabel *>(name);
        QVERIFY(label);
        QVERIFY(!label->text().trimmed().isEmpty());
        const int needed = textHeight(label);
        QVERIFY2(needed <= label->height(),
                 qPrintable(QStringLiteral("%1 needs %2 pixels, has %3").arg(name).arg(needed).arg(label->height())));
        if (maxLines > 0)
            QVERIFY(needed / label->fontMetrics().lineSpacing() <= maxLines);
    }

    // The title, version and description stay a step larger than the interface font at any size.
    void largeTextFollowsTheFontSize()
    {
        const QFont original = QApplication::font();
        QFont font = original;
        font.setPointSize(12);
        QApplication::setFont(font);
        AboutDialog about;
        const qreal disclaimer = about.disclaimerLabel()->font().pointSizeF();
        QList<qreal> large;
        for (const QLabel *label : {about.titleLabel(), about.versionLabel(), about.descriptionLabel()})
            large << label->font().pointSizeF();
        QApplication::setFont(original);
        QCOMPARE(large, QList<qreal>({13.0, 13.0, 13.0}));
        QCOMPARE(disclaimer, 12.0);
    }

    // Enter and Esc both press OK, wherever the focus is.
    void keysClose_data()
    {
        QTest::addColumn<bool>("focusOnBanner");
        QTest::addColumn<QKeySequence>("key");

        QTest::newRow("Enter on OK") << false << QKeySequence(Qt::Key_Return);
        QTest::newRow("Esc on OK") << false << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Enter on the banner") << true << QKeySequence(Qt::Key_Return);
        QTest::newRow("Esc on the banner") << true << QKeySequence(Qt::Key_Escape);
    }

    void keysClose()
    {
        QFETCH(bool, focusOnBanner);
        QFETCH(QKeySequence, key);
        AboutDialog about;
        QVERIFY(TestWindows::showActive(about));
        if (focusOnBanner) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), about.banner());
        }

        QTest::keySequence(QApplication::focusWidget(), key);

        QTRY_VERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // Help, About on the real desktop: the box is modal, and each opening is a new box, centred again
    // even after the user moved the last one.
    void opensModalAndCentredEveryTime()
    {
        quill::QtPlatform platform;
        MainWindow window(platform);
        QVERIFY(TestWindows::showActive(window));

        for (int opening = 0; opening < 2; ++opening) {
            bool seen = false;
            bool centred = false;
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(qobject_cast<AboutDialog *>(QApplication::activeModalWidget()));
                auto *about = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
                seen = true;
                QTRY_VERIFY(about->isActiveWindow());
                centred = isCentred(*about);
                QCOMPARE(about->windowModality(), Qt::ApplicationModal);
                about->move(10, 10);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            TestActions::trigger(window, "actionAbout");
            QVERIFY(seen);
            QVERIFY2(centred, qPrintable(QStringLiteral("opening %1").arg(opening + 1)));
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

    // About is the Help menu's last command; the help pages before it ask nothing.
    void otherHelpItemsDoNothing()
    {
        ScriptedPlatform platform;
        MainWindow window(platform);
        const QList<QAction *> items = window.helpMenu()->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.last()->objectName(), QStringLiteral("actionAbout"));
        TestActions::trigger(window, "actionHelpContents");
        TestActions::trigger(window, "actionShortcuts");
        QVERIFY2(platform.clean(), qPrintable(platform.problems()));
        QVERIFY(platform.shown().isEmpty());
    }
};

QUILL_TEST_MAIN(TestAbout)
#include "tst_about.moc"
