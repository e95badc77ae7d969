#include "ui/main/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QStringList kUserSections{QStringLiteral("What it is"), QStringLiteral("Using it"),
                                QStringLiteral("The form file"), QStringLiteral("Exchange with spreadsheets (CSV)"),
                                QStringLiteral("What is protected")};

// Keys that are no menu's: what the grid and the find bar do with them.
const char *const kGridKeys[][2] = {
    {"Up, Down, Page Up, Page Down", "Move to another row"},
    {"Shift+Up, Shift+Down, Shift+click", "Select the rows from where the selection started"},
    {"Ctrl+click", "Add a row to the selection, or take it off"},
    {"Double-click", "Edit the current row"},
    {"Menu key, Shift+F10, right button", "The menu of the rows (on a column heading: sort, fit width)"},
    {"Click on a column heading", "Sort by that column; again: descending"},
    {"Double-click on a heading's border", "Fit the column to its contents"},
    {"Find bar: Enter, F3 / Shift+Enter, Shift+F3", "Next / previous match"},
    {"Find bar: Esc", "Close the find bar and show every row"},
    {"Drop a .fdb or .csv file on the window", "Open the form file / import the CSV file"},
};

QString plainCaption(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString accessKey(const QString &caption)
{
    const int amp = int(caption.indexOf(QRegularExpression(QStringLiteral("&[^&]"))));
    return amp < 0 ? QString() : caption.mid(amp + 1, 1).toUpper();
}

QString row(const QString &a, const QString &b, const QString &c)
{
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
        .arg(a.toHtmlEscaped(), b.toHtmlEscaped(), c.toHtmlEscaped());
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Quillmarsh Form Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setAccessibleName(QStringLiteral("Help text"));
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 36);
}

QString HelpWindow::userGuide(const QString &readme)
{
    QString guide = QStringLiteral("# Quillmarsh Form Help\n\n");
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
    QString html = QStringLiteral("<h2>Keyboard shortcuts</h2>\n");
    for (const QMenu *menu : menus) {
        const QString key = accessKey(menu->title());
        html += QStringLiteral("<h3>%1%2</h3>\n<table cellpadding=\"3\">\n")
                    .arg(plainCaption(menu->title()).toHtmlEscaped(),
                         key.isEmpty() ? QString() : QStringLiteral(" (Alt+%1)").arg(key));
        html += QStringLiteral("<tr><th align=\"left\">Command</th><th align=\"left\">Access key</th>"
                               "<th align=\"left\">Shortcut</th></tr>\n");
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QStringList keys;
            for (const QKeySequence &sequence : action->shortcuts())
                keys << sequence.toString(QKeySequence::NativeText);
            html += row(plainCaption(action->text()), accessKey(action->text()), keys.join(QStringLiteral(", ")));
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("<h3>In the grid and the find bar</h3>\n<table cellpadding=\"3\">\n");
    for (const auto &key : kGridKeys)
        html += row(QString::fromLatin1(key[0]), QString(), QString::fromLatin1(key[1]));
    return html + QStringLiteral("</table>\n");
}

void HelpWindow::showContents()
{
    Q_INIT_RESOURCE(help);
    QFile readme(QStringLiteral(":/help/README.md"));
    const QString text = readme.open(QIODevice::ReadOnly) ? QString::fromUtf8(readme.readAll()) : QString();
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    m_browser->setMarkdown(userGuide(text));
#else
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
    show();
    raise();
    activateWindow();
}
