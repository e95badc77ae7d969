#pragma once

#include "table/RecordLayout.h"
#include "table/Table.h"

#include <QChar>
#include <QString>

#include <array>

// One row of the Table as a form-file record (RecordLayout gives its fields and widths). The record keeps
// its characters as the bytes the file holds, one byte per character in the form file's code page, so
// converting it to and from the disk form is a copy.
//
// Storing text into a field follows the fill rule: shorter text is padded on the right with spaces, longer
// text is cut to the field's width. Reading a field gives all its characters, padding included.
class DetailRecord
{
public:
    static constexpr int kLength = RecordLayout::kRecordLength;
    static constexpr int kFields = Table::kColumns; // field c holds column c: 0 is Code, c is Detail<c>
    static constexpr int kCodeWidth = RecordLayout::kCodeWidth;
    static constexpr int kDetailWidth = RecordLayout::kDetailWidth;
    static constexpr int kRecordEndOffset = RecordLayout::kRecordEndOffset;
    static constexpr char kRecordEnd = RecordLayout::kRecordEnd;
    static constexpr char kPad = ' ';
    static_assert(kFields == 1 + RecordLayout::kDetails, "one field per column");

    static constexpr int fieldOffset(int field) { return field == 0 ? 0 : kCodeWidth + (field - 1) * kDetailWidth; }
    static constexpr int fieldWidth(int field) { return field == 0 ? kCodeWidth : kDetailWidth; }

    // Every field spaces, RecordEnd 13: the record of an all-empty row.
    DetailRecord();

    void setField(int field, const QString &text);
    QString field(int field) const;
    // The field with the space character removed at both ends (tabs and other characters stay).
    QString trimmedField(int field) const;

    void setCode(const QString &text) { setField(0, text); }
    QString code() const { return field(0); }
    void setDetail(int n, const QString &text) { setField(n, text); } // n = 1 to 15
    QString detail(int n) const { return field(n); }

    QChar recordEnd() const;
    void setRecordEnd(QChar ch);

    // The disk form: kLength bytes.
    const char *data() const { return m_bytes.data(); }
    void setData(const char *disk);

    // A whole row at once, as the writer and the reader use it.
    void setRow(const Table::Row &row);
    Table::Row toRow() const;

    // The same conversions straight between a row and kLength bytes of a buffer, without a record in
    // between: the form file's reader and writer run them for every row of the file.
    static void encodeRow(const Table::Row &row, char *disk);
    static void decodeRow(const char *disk, Table::Row &row);
    static QString decodeTrimmed(const char *bytes, int width);

private:
    std::array<char, kLength> m_bytes;
};
