// What every window shows, whatever font and colours the user chose: no text cut off, colours from the
// palette, and a name for everything a screen reader can act on.
#include "support/TestMain.h"
#include "support/TestWindows.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/SortDialog.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Headings as long as the Labels dialog lets them be, and headings that look like markup.
QStringList awkwardHeadings()
{
    QStringList headings{QStringLiteral("<b>Tel</b>"), QStringLiteral("Terms & Conditions")};
    while (headings.size() < 15)
        headings << QStringLiteral("Heading of %1 characters").arg(headings.size() + 1).leftJustified(25, 'W');
    headings[5].clear(); // a box under an empty heading
    return headings;
}

// A CSV file for Import CSV to open.
QString csvFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("Code,Name\nX1,First\nX2,\xff\n");
    return path;
}

// The controls of a window the user reads, leaving out the grid's own parts.
QList<QWidget *> readableControls(QWidget &window)
{
    QList<QWidget *> controls;
    const auto all = window.findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        bool inGrid = false;
        for (QWidget *p = w->parentWidget(); p && !inGrid; p = p->parentWidget())
            inGrid = qobject_cast<QAbstractItemView *>(p) != nullptr;
        if (!inGrid)
            controls << w;
    }
    return controls;
}

// Whether the control lies in a scroll area, whose contents may be larger than what shows: the user scrolls.
bool insideScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// Why the control cuts its text, or an empty string when the whole text shows.
QString cutText(QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    auto fits = [](const QSize &text, const QRect &room) {
        return text.width() <= room.width() && text.height() <= room.height();
    };
    auto describe = [w](const QString &text, const QSize &needs, const QRect &room) {
        return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
            .arg(w->objectName(), text)
            .arg(needs.width())
            .arg(needs.height())
            .arg(room.width())
            .arg(room.height());
    };
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().isEmpty())
            return QString();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0) |
                          (label->buddy() ? Qt::TextShowMnemonic : 0);
        const QRect room =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const QSize needs = fm.boundingRect(room, flags, label->text()).size();
        return fits(needs, room) ? QString() : describe(label->text(), needs, room);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
                                            : qobject_cast<QCheckBox *>(button)  ? QStyle::SE_CheckBoxContents
                                                                                 : QStyle::SE_PushButtonContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QSize needs = fm.size(Qt::TextShowMnemonic, button->text());
        return fits(needs, room) ? QString() : describe(button->text(), needs, room);
    }
    if (auto *box = qobject_cast<QLineEdit *>(w)) {
        // A box scrolls a long text sideways; a line of text must fit its height.
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        const QRect room = box->rect().adjusted(frame, frame, -frame, -frame).marginsRemoved(box->textMargins());
        const QSize needs(0, fm.height());
        return fits(needs, room) ? QString() : describe(box->text(), needs, room);
    }
    if (auto *frame = qobject_cast<QGroupBox *>(w)) {
        const QSize needs = frame->minimumSizeHint();
        return fits(needs, frame->rect()) ? QString() : describe(frame->title(), needs, frame->rect());
    }
    return QString();
}

// Whether an accessible object is one the user can act on.
bool isInteractive(QAccessibleInterface *object)
{
    static const QList<QAccessible::Role> roles{
        QAccessible::Button,       QAccessible::PushButton, QAccessible::RadioButton, QAccessible::CheckBox,
        QAccessible::EditableText, QAccessible::ComboBox,   QAccessible::Table,       QAccessible::MenuItem};
    if (object->state().invisible)
        return false;
    if (object->state().focusable || roles.contains(object->role()))
        return true;
    // A bare widget that takes the mouse and says nothing about itself.
    QWidget *widget = qobject_cast<QWidget *>(object->object());
    return object->role() == QAccessible::Client && widget && object->childCount() == 0 &&
           !widget->testAttribute(Qt::WA_TransparentForMouseEvents);
}

void collectNameless(QAccessibleInterface *object, QStringList &nameless)
{
    if (!object)
        return;
    if (isInteractive(object) && object->text(QAccessible::Name).trimmed().isEmpty())
        nameless << QStringLiteral("%1 (role %2)")
                        .arg(object->object() ? object->object()->objectName() : QStringLiteral("?"))
                        .arg(int(object->role()));
    if (object->role() == QAccessible::Table)
        return; // its cells are named by what they hold
    for (int i = 0; i < object->childCount(); ++i)
        collectNameless(object->child(i), nameless);
}

} // namespace

class TestWindowTexts : public QObject
{
    Q_OBJECT

private slots:
    // Scale: under a desktop scale factor Qt scales places and text alike, so only a text that grows
    // against the places can be cut. That is what a larger font, or a desktop that scales through its
    // font DPI, does: scale s at p points is drawn as p x s points at scale 1, which is how it is tried
    // here (the offscreen platform takes no scale factor once started).
    void everyTextShowsWhole_data()
    {
        QTest::addColumn<qreal>("points");
        for (const qreal scale : {1.0, 1.25, 2.0})
            for (int points = 8; points <= 12; ++points)
                QTest::addRow("%d pt at scale %.2f", points, scale) << points * scale;
    }

    void everyTextShowsWhole()
    {
        QFETCH(qreal, points);
        const QFont original = QApplication::font();
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        QStringList faults;
        QString findNote;
        const QStringList windows = TestWindows::visitEveryOpenedWindow(
            awkwardHeadings(), csvFile(), [&](QWidget &window, const QString &name) {
                if (name == QLatin1String("FindBar"))
                    findNote = window.findChild<QLabel *>(QStringLiteral("findNote"))->text();
                for (QWidget *w : readableControls(window)) {
                    const QString cut = cutText(w);
                    if (!cut.isEmpty())
                        faults << name + QStringLiteral(": ") + cut;
                    if (!insideScrollArea(w) && !w->parentWidget()->rect().contains(w->geometry()))
                        faults << QStringLiteral("%1: %2 sticks out of its container").arg(name, w->objectName());
                }
            });
        QApplication::setFont(original);
        for (const char *expected :
             {"DetailsDialog", "LabelsDialog", "SearchDialog", "PrintDialog", "PrintPreviewDialog", "AboutDialog",
              "SortDialog", "CsvImportDialog", "CsvExportDialog", "FindBar"})
            QVERIFY2(windows.contains(QLatin1String(expected)), qPrintable(windows.join(QLatin1Char(' '))));
        QCOMPARE(findNote, QStringLiteral("Passed the beginning; continued from the bottom"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Headings of 255 characters (a form file allows them) never make a dialog wider than the screen: a
    // long heading shows cut short, whole in its tooltip and for a screen reader.
    void longHeadingsStayOnTheScreen()
    {
        QStringList headings;
        for (int c = 1; c < 16; ++c)
            headings << QStringLiteral("Heading %1 ").arg(c).repeated(30).left(255);
        QStringList faults;
        auto fitsTheScreen = [&faults](QWidget &window, const QString &name) {
            const QRect room = window.screen()->availableGeometry();
            if (window.frameGeometry().width() > room.width())
                faults << QStringLiteral("%1 is %2 px wide on a screen of %3")
                              .arg(name)
                              .arg(window.width())
                              .arg(room.width());
        };
        TestWindows::visitEveryWindow(headings, [&](QWidget &window, const QString &name) {
            if (name != QLatin1String("Details"))
                return;
            fitsTheScreen(window, name);
            auto *label = window.findChild<QLabel *>(QStringLiteral("detailLabel7"));
            auto *box = window.findChild<QLineEdit *>(QStringLiteral("detailEdit7"));
            QVERIFY(label && box);
            QVERIFY(label->text().size() < headings[6].size());
            QCOMPARE(label->toolTip(), headings[6]);
            QCOMPARE(label->accessibleName(), headings[6]);
            QCOMPARE(box->accessibleName(), headings[6].trimmed());
        });
        SortDialog sort(QStringList{QStringLiteral("Code")} + headings);
        QVERIFY(TestWindows::showActive(sort));
        fitsTheScreen(sort, QStringLiteral("Sort"));
        auto *by = sort.findChild<QComboBox *>();
        by->setCurrentIndex(3);
        QCOMPARE(by->toolTip(), headings[2].trimmed());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A window fitted to its layout (the CSV dialogs) gives its wrapped sentences their whole height even
    // where that is more than two thirds of the screen, as at scale 2 on a small screen.
    void wrappedSentencesGetTheirHeight()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *sentences =
            new QLabel(QStringLiteral("Every cell of the file that cannot be stored as it is. ").repeated(12));
        sentences->setWordWrap(true);
        QFont large = sentences->font();
        large.setPointSize(24);
        sentences->setFont(large);
        layout->addWidget(sentences);
        window.setMinimumWidth(QFontMetrics(large).averageCharWidth() * 40);
        // As the CSV dialogs do it, when they are shown (and framed).
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogHelpers::fitAndCentreOnScreen(window);
        QCoreApplication::processEvents();

        const QRect room = window.screen()->availableGeometry();
        QVERIFY2(
            sentences->height() >= sentences->heightForWidth(sentences->width()) ||
                window.frameGeometry().height() == room.height(),
            qPrintable(
                QStringLiteral("%1 < %2").arg(sentences->height()).arg(sentences->heightForWidth(sentences->width()))));
        QVERIFY(room.contains(window.frameGeometry()));
    }

    // "Print Selection" at the usual interface font keeps its last letter.
    void printSelectionWhole()
    {
        const QFont original = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        QString cut = QStringLiteral("not shown");
        TestWindows::visitEveryWindow({}, [&](QWidget &window, const QString &name) {
            if (name == QLatin1String("Print"))
                cut = cutText(window.findChild<QRadioButton *>(QStringLiteral("printChoice0")));
        });
        QApplication::setFont(original);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // A dark palette: every window draws its text and the About separator in the palette's colours.
    void coloursComeFromThePalette()
    {
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(220, 220, 210));
        dark.setColor(QPalette::Text, QColor(230, 230, 200));
        dark.setColor(QPalette::Base, QColor(20, 20, 20));
        dark.setColor(QPalette::Light, QColor(70, 70, 70));
        dark.setColor(QPalette::Dark, QColor(10, 10, 10));
        QApplication::setPalette(dark);
        QStringList faults;
        TestWindows::visitEveryWindow({}, [&](QWidget &window, const QString &name) {
            for (QWidget *w : readableControls(window)) {
                if (w->palette().color(QPalette::WindowText) != dark.color(QPalette::WindowText) ||
                    w->palette().color(QPalette::Text) != dark.color(QPalette::Text))
                    faults << name + QStringLiteral(": ") + w->objectName();
            }
            if (auto *about = qobject_cast<AboutDialog *>(&window)) {
                // The etched line: white over grey in the classic colours, light over dark in any palette.
                for (int i = 0; i < 2; ++i) {
                    const LineShape *line = about->separatorLines()[size_t(i)];
                    const QColor drawn = const_cast<LineShape *>(line)->grab().toImage().pixelColor(0, 0);
                    if (drawn != dark.color(i == 0 ? QPalette::Light : QPalette::Dark))
                        faults << QStringLiteral("About: %1 drawn %2").arg(line->objectName(), drawn.name());
                }
            }
        });
        QApplication::setPalette(original);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Walks each window's accessibility tree: everything the user can act on has a name.
    void everyControlHasAName()
    {
        QStringList faults;
        TestWindows::visitEveryWindow(awkwardHeadings(), [&](QWidget &window, const QString &name) {
            QStringList nameless;
            collectNameless(QAccessible::queryAccessibleInterface(&window), nameless);
            for (const QString &object : nameless)
                faults << name + QStringLiteral(": ") + object;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QUILL_TEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
