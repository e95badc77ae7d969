/*
 * Builds the two pages of the help window and shows them in one text browser. The first page is
 * the user guide: the user sections cut from the README resource, rendered as Markdown. The second
 * is an HTML page of keys, built from the given menus' actions and followed by a fixed table of
 * the grid's and find bar's keys. userGuide and shortcutsPage only build strings. showContents and
 * showShortcuts load one page into the browser, then call showPage to bring the window forward.
 */
#include "ui/main/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A "## " heading starts a kept section only when its trimmed text equals one of these exactly;
// any other "## " heading ends the kept part.
const QStringList kUserSections{QStringLiteral("What it is"), QStringLiteral("Using it"),
                                QStringLiteral("The form file"), QStringLiteral("Exchange with spreadsheets (CSV)"),
                                QStringLiteral("What is protected")};

// Keys that are no menu's: what the grid and the find bar do with them.
const char *const kGridKeys[][2] = {
    {QT_TRANSLATE_NOOP("HelpWindow", "Up, Down, Page Up, Page Down"),
     QT_TRANSLATE_NOOP("HelpWindow", "Move to another row")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Shift+Up, Shift+Down, Shift+click"),
     QT_TRANSLATE_NOOP("HelpWindow", "Select the rows from where the selection started")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Ctrl+click"),
     QT_TRANSLATE_NOOP("HelpWindow", "Add a row to the selection, or take it off")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Double-click"), QT_TRANSLATE_NOOP("HelpWindow", "Edit the current row")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Menu key, Shift+F10, right button"),
     QT_TRANSLATE_NOOP("HelpWindow", "The menu of the rows (on a column heading: sort, fit width)")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Click on a column heading"),
     QT_TRANSLATE_NOOP("HelpWindow", "Sort by that column; again: descending")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Double-click on a heading's border"),
     QT_TRANSLATE_NOOP("HelpWindow", "Fit the column to its contents")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Find bar: Enter, F3 / Shift+Enter, Shift+F3"),
     QT_TRANSLATE_NOOP("HelpWindow", "Next / previous match")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Find bar: Esc"),
     QT_TRANSLATE_NOOP("HelpWindow", "Close the find bar and show every row")},
    {QT_TRANSLATE_NOOP("HelpWindow", "Drop a .fdb or .csv file on the window"),
     QT_TRANSLATE_NOOP("HelpWindow", "Open the form file / import the CSV file")},
};

// Strips the mnemonic marks from a menu caption, so "&Open" becomes "Open" for the page.
QString plainCaption(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The letter after the first '&' that is followed by something other than '&', uppercased: "E&xit"
// gives "X". Without such a mark the result is empty, and the page then leaves the Alt+ suffix and
// the access-key cell blank.
QString accessKey(const QString &caption)
{
    const int amp = int(caption.indexOf(QRegularExpression(QStringLiteral("&[^&]"))));
    return amp < 0 ? QString() : caption.mid(amp + 1, 1).toUpper();
}

// Each cell is HTML-escaped, so a caption or shortcut holding '<' or '&' shows literally instead
// of being read as markup.
QString row(const QString &a, const QString &b, const QString &c)
{
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
        .arg(a.toHtmlEscaped(), b.toHtmlEscaped(), c.toHtmlEscaped());
}

} // namespace

// Qt::Window makes it a separate top-level window even though it has a parent. Its first size is
// about 90 average characters wide and 36 lines high.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Quillmarsh Form Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setAccessibleName(tr("Help text"));
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 36);
}

// Lines before the first "## " heading are dropped, and the heading line of a kept section is
// itself kept. For example, "## Using it" turns keeping on, and a later "## Building" turns it off
// again.
QString HelpWindow::userGuide(const QString &readme)
{
    QString guide = QStringLiteral("# %1\n\n").arg(tr("Quillmarsh Form Help"));
    bool keep = false;
    for (const QString &line : readme.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## ")))
            keep = kUserSections.contains(line.mid(3).trimmed());
        if (keep)
            guide += line + QLatin1Char('\n');
    }
    return guide;
}

QString HelpWindow::shortcutsPage(const QList<QMenu *> &menus)
{
    QString html = QStringLiteral("<h2>%1</h2>\n").arg(tr("Keyboard shortcuts").toHtmlEscaped());
    for (const QMenu *menu : menus) {
        const QString key = accessKey(menu->title());
        html += QStringLiteral("<h3>%1%2</h3>\n<table cellpadding=\"3\">\n")
                    .arg(plainCaption(menu->title()).toHtmlEscaped(),
                         key.isEmpty() ? QString() : QStringLiteral(" (Alt+%1)").arg(key));
        html +=
            QStringLiteral("<tr><th align=\"left\">%1</th><th align=\"left\">%2</th><th align=\"left\">%3</th></tr>\n")
                .arg(tr("Command").toHtmlEscaped(), tr("Access key").toHtmlEscaped(), tr("Shortcut").toHtmlEscaped());
        for (const QAction *action : menu->actions()) {
            // Separators and hidden actions are left out, so the page lists only the commands the
            // menu shows.
            if (action->isSeparator() || !action->isVisible())
                continue;
            QStringList keys;
            // An action with several shortcuts gets all of them in one cell, in the platform's
            // native notation, separated by ", ".
            for (const QKeySequence &sequence : action->shortcuts())
                keys << sequence.toString(QKeySequence::NativeText);
            html += row(plainCaption(action->text()), accessKey(action->text()), keys.join(QStringLiteral(", ")));
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("<h3>%1</h3>\n<table cellpadding=\"3\">\n")
                .arg(tr("In the grid and the find bar").toHtmlEscaped());
    // The grid keys have no menu access key, so their middle cell stays empty; tr translates the
    // strings marked with QT_TRANSLATE_NOOP under the "HelpWindow" context.
    for (const auto &key : kGridKeys)
        html += row(tr(key[0]), QString(), tr(key[1]));
    return html + QStringLiteral("</table>\n");
}

void HelpWindow::showContents()
{
    // Registers the "help" resource so the ":/help/" path resolves. If the README cannot be
    // opened, the text is empty and the guide holds only its title.
    Q_INIT_RESOURCE(help);
    QFile readme(QStringLiteral(":/help/README.md"));
    const QString text = readme.open(QIODevice::ReadOnly) ? QString::fromUtf8(readme.readAll()) : QString();
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    m_browser->setMarkdown(userGuide(text));
#else
    // QTextBrowser gains setMarkdown only in Qt 5.14; on older Qt the Markdown appears as raw
    // text.
    m_browser->setPlainText(userGuide(text));
#endif
    showPage();
}

void HelpWindow::showShortcuts(const QList<QMenu *> &menus)
{
    m_browser->setHtml(shortcutsPage(menus));
    showPage();
}

void HelpWindow::showPage()
{
    // raise and activateWindow also bring forward a help window that is already open behind the
    // main window.
    show();
    raise();
    activateWindow();
}
