#pragma once

#include <QString>

#include <array>
#include <cstddef>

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
// Table is quick: a row held as code-page bytes is compared byte by byte through a table of what each
// byte stands for (folded), a row held as QStrings unit by unit.
class TableFind
{
public:
    explicit TableFind(const FindOptions &options);

    const FindOptions &options() const { return m_options; }

    // Whether one cell's text matches: as a QString, or as its bytes in the code page.
    bool matches(const QString &cell) const;
    bool matchesBytes(const char *bytes, int length) const;

    // The next matching cell after (row, col), or with `forward` false the one before it, wrapping round
    // once. The cell given may be anywhere, the heading row or the trailing row included; it is itself
    // found again, after wrapping, when it is the only match.
    FindResult findNext(const Table &table, int fromRow, int fromCol, bool forward = true) const;

    // A code as Search compares it: each letter in its upper case as QChar::toUpper gives it, one letter at
    // a time (a letter with no single upper-case twin, such as "ß", stays as it is). The shared table keys
    // its rows by this form too.
    static QString foldCode(const QString &code);

    // Search by code: the first row from `fromRow` to the last row (the trailing row included) whose code
    // equals `code` as typed, both folded by foldCode(); -1 when none does. The whole cell is compared,
    // spaces included. With `matchCase` the code must equal `code` exactly (Add's check for a code already
    // in the Table).
    static int findCode(const Table &table, const QString &code, int fromRow, bool matchCase = false);

private:
    // The first (or, going back, the last) column from `first` to `last` of one row that matches; -1 when
    // none does.
    int matchInRow(const Table &table, int row, int first, int last, bool forward) const;
    size_t nextLead(const unsigned char *text, size_t i, size_t end) const;

    FindOptions m_options;
    QString m_needle;                      // the text, in upper case unless case must match
    const char16_t *m_fold;                // the upper case of every UTF-16 unit, or null when case must match
    std::array<char16_t, 256> m_byteFold;  // what each code-page byte is compared as
    bool m_bytesCanMatch = true;           // false when some unit of the needle is no byte's
    std::array<unsigned char, 2> m_lead{}; // the bytes standing for the needle's first unit...
    int m_leadBytes = 0;                   // ...when there are one or two (else 0)
};
