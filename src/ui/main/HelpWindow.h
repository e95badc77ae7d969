#pragma once

#include <QList>
#include <QWidget>

class QMenu;
class QTextBrowser;

// The help built into the program, readable offline: the user's sections of the README (kept in the program
// as a resource), and a page listing every key: the menus' access keys and shortcuts, and the keys of the
// grid and the find bar. A window of its own beside the main window.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Help, Contents (F1).
    void showContents();
    // Help, Keyboard Shortcuts: the keys of `menus` and of the grid.
    void showShortcuts(const QList<QMenu *> &menus);

    QTextBrowser *browser() const { return m_browser; }

    // The sections of `readme` (Markdown) a user reads, from "What it is" to "What is protected".
    static QString userGuide(const QString &readme);
    // The page of keys, as HTML.
    static QString shortcutsPage(const QList<QMenu *> &menus);

private:
    void showPage();

    QTextBrowser *m_browser = nullptr;
};
