#pragma once

#include "table/TableFind.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Table;

// The find bar under the grid: the text to find, "Match case", "Whole cell" and the column to look in,
// with Next, Previous and Close. It finds nothing itself: Enter, F3 and Next ask for the next match with
// findRequested(options, true), Shift+Enter, Shift+F3 and Previous for the one before it with `false`, and
// the window moves the current cell and hands the result back to showResult(), which says in the bar (never
// in a message box) when nothing matched or the search went round the end. Esc and Close hide the bar and
// emit closed(), so the window can give the grid its focus back.
//
// "Show only matching rows" asks the window to hide the rows without a match: filterChanged() whenever it is
// ticked or unticked, and while it is ticked whenever what is looked for changes. Closing the bar unticks it.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kNoMatch = QT_TR_NOOP("No match");
    static constexpr const char *kWrappedForward = QT_TR_NOOP("Passed the end; continued from the top");
    static constexpr const char *kWrappedBackward = QT_TR_NOOP("Passed the beginning; continued from the bottom");
    static constexpr const char *kAllColumns = QT_TR_NOOP("All columns"); // the first entry of the column list

    explicit FindBar(QWidget *parent = nullptr);

    // The column list after "All columns": the Table's heading row, the code's heading first (16 texts).
    // A heading left empty is listed as "Code" or "Detail N". The chosen column stays chosen.
    void setHeadings(const QStringList &headings);

    // What the bar is set to find now.
    FindOptions options() const;

    // The note for the search just made: nothing for an ordinary match, "No match", or which end the search
    // went round (from the direction last asked for).
    void showResult(const FindResult &result);

    // One step of Find through the Table with the bar's options from (row, col), as findRequested asks:
    // the matching cell (or none), with the note shown. The window then only moves the current cell there.
    FindResult findFrom(const Table &table, int row, int col, bool forward);

    // --- Controls ------------------------------------------------------------------------------------
    QLineEdit *textBox() const { return m_textBox; }
    QCheckBox *matchCaseBox() const { return m_matchCaseBox; }
    QCheckBox *wholeCellBox() const { return m_wholeCellBox; }
    QComboBox *columnBox() const { return m_columnBox; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *previousButton() const { return m_previousButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLabel *noteLabel() const { return m_noteLabel; }
    QCheckBox *filterBox() const { return m_filterBox; }
    // "Show only matching rows" is ticked.
    bool filtering() const;

    QSize sizeHint() const override;

public slots:
    // Shows the bar with its text selected and the text box focused (Edit, Find...).
    void open();
    // Ask for the next or the previous match (F3 and Shift+F3 in the window's menu). With no text to find,
    // nothing is asked and the text box takes the focus.
    void findNext();
    void findPrevious();
    // Hides the bar and emits closed() (Esc, Close).
    void closeBar();

signals:
    void findRequested(const FindOptions &options, bool forward);
    void closed();
    void filterChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void request(bool forward);
    void setNote(const QString &note);

    bool m_lastForward = true;

    QLineEdit *m_textBox = nullptr;
    QCheckBox *m_matchCaseBox = nullptr;
    QCheckBox *m_wholeCellBox = nullptr;
    QComboBox *m_columnBox = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_noteLabel = nullptr;
    QCheckBox *m_filterBox = nullptr;
};
