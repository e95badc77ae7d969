// Placeholder until the reader and writer land.
#include "table/FormFile.h"

namespace FormFile {
WriteResult WriteTableFile(Table &, const QString &) { return {}; }
bool writeRecords(const Table &, QIODevice &) { return false; }
ReadResult ReadTableFile(Table &, const QString &) { return {}; }
ReadResult readRecords(QIODevice &, std::vector<Table::Row> &) { return {}; }
} // namespace FormFile
