#pragma once

#include "table/Table.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <vector>

// A Table's content as plain rows (the heading row first, no trailing blank row), for a model of what a
// Table should hold, a log line that records it, and the form file that holds it.
namespace TableRows {

using Rows = std::vector<Table::Row>;

Rows of(const Table &table);
// The form file holding `rows`, built from the record layout (see TestFiles::record).
QByteArray fileBytes(const Rows &rows);
// The rows of a form file's bytes, each cell trimmed of spaces, as a reader gives them back.
Rows fromFileBytes(const QByteArray &bytes);

QJsonArray toJson(const Rows &rows);
Rows fromJson(const QJsonArray &array);

// The codes, one line, for a failure message: "Code A1 K3 X2" (a long Table cut short).
QString codes(const Rows &rows);

} // namespace TableRows
