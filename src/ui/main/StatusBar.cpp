/*
 * Builds the bar's three permanent labels and keeps them in step with the row counts, the modified
 * flag and a shared table's connection; the connection label stays hidden until setShared() shows
 * it. followHistory() turns moves of the undo stack's index into timed notes.
 */
#include "ui/main/StatusBar.h"

#include <QLabel>
#include <QLocale>
#include <QUndoStack>

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(false); // the window's own border resizes it; the bar lies inside the client area
    setAccessibleName(tr("Status"));
    m_modified = new QLabel(this);
    m_modified->setObjectName(QStringLiteral("modifiedLabel"));
    m_modified->setTextFormat(Qt::PlainText);
    m_rows = new QLabel(this);
    m_rows->setObjectName(QStringLiteral("rowsLabel"));
    m_rows->setTextFormat(Qt::PlainText);
    m_connection = new QLabel(this);
    m_connection->setObjectName(QStringLiteral("connectionLabel"));
    m_connection->setTextFormat(Qt::PlainText);
    m_connection->hide();
    // Permanent widgets sit at the right in the order added: connection, then modified, then rows.
    addPermanentWidget(m_connection);
    addPermanentWidget(m_modified);
    addPermanentWidget(m_rows);
    setRowCounts(0, 0);
}

QString StatusBar::rowsText(int shown, int total, const QLocale &locale)
{
    // The unit follows total, not shown: "1 of 5 rows", while a total of 1 gives "1 row".
    const QString unit = total == 1 ? tr("row") : tr("rows");
    if (shown == total)
        return QStringLiteral("%1 %2").arg(locale.toString(total), unit);
    return tr("%1 of %2 %3").arg(locale.toString(shown), locale.toString(total), unit);
}

void StatusBar::setRowCounts(int shown, int total)
{
    m_rows->setText(rowsText(shown, total, QLocale()));
}

void StatusBar::setModified(bool modified)
{
    m_modified->setText(modified ? tr(kUnsaved) : QString());
}

void StatusBar::setShared(bool shared, bool connected, const QString &problem)
{
    m_connection->setVisible(shared);
    m_connection->setText(connected ? tr("Shared table") : tr("Connection lost: changes wait until it is back"));
    m_connection->setToolTip(connected ? QString() : problem);
    // A lost connection takes the highlight colours on a filled background so it stands out; when
    // connected the label looks like the rest of the bar.
    m_connection->setForegroundRole(connected ? QPalette::WindowText : QPalette::BrightText);
    m_connection->setBackgroundRole(connected ? QPalette::Window : QPalette::Highlight);
    m_connection->setAutoFillBackground(!connected);
}

void StatusBar::showNote(const QString &note)
{
    showMessage(note, kNoteMs);
}

void StatusBar::followHistory(QUndoStack &history)
{
    m_historyIndex = history.index();
    connect(&history, &QUndoStack::indexChanged, this, [this, &history](int index) {
        const int before = m_historyIndex;
        m_historyIndex = index;
        // An emptied history (New, Open) is no command of the user's.
        if (history.count() == 0 || index == before)
            return;
        // A rise means a push or redo, and the command done sits at index - 1; an undo leaves the
        // undone command at the new index. Undoing from 3 to 2 and redoing back both name command
        // 2.
        if (index > before)
            showNote(history.text(index - 1));
        else
            showNote(tr("Undone: %1").arg(history.text(index)));
    });
}
