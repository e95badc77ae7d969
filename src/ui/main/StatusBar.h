#pragma once

#include <QStatusBar>

class QLabel;
class QLocale;
class QUndoStack;

// The bar under the grid: on the right how many data rows the Table has ("1,204 rows", "12 of 1,204 rows"
// while a filter hides some) and whether it has unsaved changes; on the left short notes of what was just
// done ("Delete Row P4", "Undone: Import CSV"), which fade after a few seconds.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr const char *kUnsaved = QT_TR_NOOP("Unsaved changes");
    static constexpr int kNoteMs = 5000;

    explicit StatusBar(QWidget *parent = nullptr);

    // "1 row", "1,204 rows", "12 of 1,204 rows", the numbers in the locale's form.
    static QString rowsText(int shown, int total, const QLocale &locale);

    void setRowCounts(int shown, int total);
    void setModified(bool modified);
    // What the bar says of a shared table's server: "Shared table", or that the connection is lost (with
    // `problem`); nothing for a form file.
    void setShared(bool shared, bool connected, const QString &problem = QString());
    // A note that goes by itself after kNoteMs.
    void showNote(const QString &note);
    // Notes each command done, undone or redone on `history`.
    void followHistory(QUndoStack &history);

    QLabel *rowsLabel() const { return m_rows; }
    QLabel *modifiedLabel() const { return m_modified; }
    QLabel *connectionLabel() const { return m_connection; }

private:
    QLabel *m_rows = nullptr;
    QLabel *m_modified = nullptr;
    QLabel *m_connection = nullptr;
    int m_historyIndex = 0;
};
