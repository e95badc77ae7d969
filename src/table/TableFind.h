#pragma once

#include <QString>

class Table;

// What Find looks for: the text, whether letter case must match, whether the text must be the whole cell
// (otherwise a cell containing it matches), and the one column to look in (-1 looks in every column).
struct FindOptions {
    QString text;
    bool matchCase = false;
    bool wholeCell = false;
    int column = -1;
};

// Where a find stopped: the matching cell, or row -1 when no cell matches. `wrapped` says the search went
// past the last data cell (or, going back, the first) and started again from the other end.
struct FindResult {
    int row = -1;
    int col = -1;
    bool wrapped = false;

    bool found() const { return row >= 0; }
};

// Finds cells of the data rows (never the heading row or the trailing blank row) in reading order: row by
// row, and column by column within a row. Without "match case" letters are compared as Search compares
// codes: each letter in its upper case, one letter at a time, so "ß" never matches "SS". An empty text
// matches no cell. The cells are compared where they are, without copies, so one search through a large
// Table is quick.
class TableFind
{
public:
    explicit TableFind(const FindOptions &options);

    const FindOptions &options() const { return m_options; }

    // Whether one cell's text matches.
    bool matches(const QString &cell) const;

    // The next matching cell after (row, col), or with `forward` false the one before it, wrapping round
    // once. The cell given may be anywhere, the heading row or the trailing row included; it is itself
    // found again, after wrapping, when it is the only match.
    FindResult findNext(const Table &table, int fromRow, int fromCol, bool forward = true) const;

private:
    bool inColumns(int col) const { return m_options.column < 0 || col == m_options.column; }

    FindOptions m_options;
    QString m_needle;       // the text, in upper case unless case must match
    const char16_t *m_fold; // the upper case of every UTF-16 unit, or null when case must match
};
