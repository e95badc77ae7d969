#pragma once

// The layout of one form-file record, the one place its numbers are written: `Code` (20 characters),
// `Detail1` to `Detail15` (255 each) and `RecordEnd` (the byte 13), 3846 bytes in all, one byte per
// character in the form file's code page. The longest text a cell, a dialog box or a shared table takes
// follows from these widths.
namespace RecordLayout {

constexpr int kCodeWidth = 20;
constexpr int kDetailWidth = 255;
constexpr int kDetails = 15;
constexpr int kRecordLength = 3846;
constexpr int kRecordEndOffset = kRecordLength - 1;
constexpr char kRecordEnd = 13;

static_assert(kCodeWidth + kDetails * kDetailWidth + 1 == kRecordLength, "the fields and RecordEnd fill the record");

} // namespace RecordLayout
