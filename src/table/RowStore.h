#pragma once

#include "table/RecordLayout.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The Table's rows, held compactly: the text of a row as the form file holds it, one Windows-1252 byte
// per character, its sixteen fields one after the other behind sixteen length bytes. A QString is made
// only when a cell is read. The rows of an opened file sit in a few large blocks; a row written later
// gets its own small block. A row whose text the code page cannot hold (or with a field longer than 255
// characters) keeps its QStrings as they are, so the store holds any text exactly as it was given.
//
// Moving rows (insert, remove, reorder) moves one pointer per row, never the text.
class RowStore
{
public:
    static constexpr int kColumns = 1 + RecordLayout::kDetails; // the code and the details
    using Row = std::array<QString, kColumns>;

    RowStore();
    ~RowStore();
    RowStore(RowStore &&other) noexcept;
    RowStore &operator=(RowStore &&other) noexcept;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    size_t size() const { return m_refs.size(); }

    QString cell(size_t row, int col) const;
    Row row(size_t row) const;
    bool isBlank(size_t row) const { return m_refs[row] == 0; }

    // A field's bytes in the code page, without a copy; false when the row holds its text as QStrings.
    bool fieldBytes(size_t row, int col, const char **bytes, int *length) const;
    // The whole row's bytes as held: sixteen length bytes, then the fields one after the other (sixteen
    // zero lengths for a blank row). Null when the row holds its text as QStrings. Find and Sort read
    // every field of a row from it without working out each field's start again.
    const unsigned char *rowBytes(size_t row) const;

    // The changes; each may throw std::bad_alloc, leaving the store as it was.
    void setRow(size_t row, const Row &values);
    void setCell(size_t row, int col, const QString &text);
    void insert(size_t at, const std::vector<Row> &rows);
    std::vector<Row> take(size_t at, size_t count);
    void resize(size_t rows); // new rows are blank
    // Afterwards row first + i holds what row first + order[i] held; `order` is a checked permutation.
    void reorder(size_t first, const std::vector<int> &order);
    void reserve(size_t rows) { m_refs.reserve(rows); }

    // The form file's fast paths. appendRecord takes one 3846-byte record, every field trimmed of
    // spaces at both ends; encodeRecord writes row `row` as one record (fill rule and RecordEnd).
    void appendRecord(const char *disk);
    void appendBlank() { m_refs.push_back(0); }
    // Appends a copy of row `row` of `other`: its bytes go into this store's blocks, with no QString made.
    void appendRowOf(const RowStore &other, size_t row);
    void encodeRecord(size_t row, char *disk) const;

    // The memory the text takes (blocks reserved, whether touched or not), for the figures.
    size_t blockBytes() const;

private:
    using Ref = std::uintptr_t;
    class Arena;

    static Ref makeRef(const Row &values);
    static void release(Ref ref);
    void releaseAll();

    std::vector<Ref> m_refs;
    std::unique_ptr<Arena> m_arena; // the blocks of appended records
};
