#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The typical ways a spreadsheet changes a cell it was given as text, told apart from an edit: a
// CSV file opened in a spreadsheet with its default settings and saved again comes back with phone
// numbers short of their leading zeros, long digit strings in "E+" notation, formulas worked out, and
// text turned into dates or numbers. An import that would overwrite rows compares each cell with the
// Table's and warns about these before anything changes.
namespace CsvDamage {

enum class Kind {
    None,         // an ordinary change (or none)
    LeadingZeros, // "007" -> "7": the same digits without the leading zeros
    Scientific,   // "12345678901234567890" -> "1.23457E+19": a digit string in E notation
    ErrorValue,   // "#NAME?", "#VALUE!" and the like where text was
    Formula,      // "=1+1" -> "2": a cell that looked like a formula was worked out
    Date,         // "1/2" -> "02/01/2026": text turned into a date
    NumberFormat, // "1e5" -> "1.00E+05", "1.50" -> "1.5": a number written in another format
    TrueFalse,    // "true" -> "TRUE"
};

// What became of `before` (the Table's cell) when it reads `after` (the file's).
Kind classify(const QString &before, const QString &after);

struct Cell {
    int line = 0;   // the line of the file the record starts on
    int column = 0; // from 1 (1 is the code)
    QString before; // the Table's cell
    QString after;  // the file's
    Kind kind = Kind::None;
};

// One line per kind found, most frequent first, each with its count and the first example:
// "3 cells lost their leading zeros (e.g. line 2, column 3: "07230530419" became "7230530419")."
QStringList summary(const std::vector<Cell> &cells);

// Whether any cell shows a typical damage (not only ordinary changes).
bool anyDamage(const std::vector<Cell> &cells);

// What happened to a cell of this kind, in a few words for a list ("lost its leading zeros").
QString describe(Kind kind);

} // namespace CsvDamage
