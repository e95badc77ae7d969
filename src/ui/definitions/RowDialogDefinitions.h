#pragma once

#include "table/RecordLayout.h"

#include <QRect>

// What the Details, Labels and Search dialogs hold when they are created. Places and sizes are in twips,
// measured from the top-left corner of the dialog's client area: QRect(left, top, width, height).
// Box index, label index and Table column index are the same number.

namespace DetailsDefinition {

constexpr const char *kCaption = QT_TRANSLATE_NOOP("DetailsDialog", "Quillmarsh Information Technology Form");
constexpr int kClientWidth = 9285;
constexpr int kClientHeight = 6495;

// detailLabel(i) and detailBox(i), i = 0 to 15, one row per Table column.
constexpr QRect detailLabel(int i)
{
    return QRect(120, 720 + 360 * i, 1815, 255);
}
constexpr QRect detailBox(int i)
{
    return QRect(2040, 720 + 360 * i, 7095, 285);
}
// The Code label's design caption; newDetails and editDetails replace every caption with the heading row.
constexpr const char *kCodeCaption = QT_TRANSLATE_NOOP("DetailsDialog", "Code");
// The longest texts equal the field widths of the form file.
constexpr int kCodeLength = RecordLayout::kCodeWidth;
constexpr int kDetailLength = RecordLayout::kDetailWidth;

constexpr QRect kAddButton{6240, 100, 1335, 495};
constexpr const char *kAddButtonCaption = QT_TRANSLATE_NOOP("DetailsDialog", "&Add");
constexpr QRect kCancelButton{7800, 100, 1335, 495};
constexpr const char *kCancelButtonCaption = QT_TRANSLATE_NOOP("DetailsDialog", "&Cancel");

} // namespace DetailsDefinition

namespace LabelsDefinition {

constexpr const char *kCaption = QT_TRANSLATE_NOOP("LabelsDialog", "Labels");
constexpr int kClientWidth = 6660;
constexpr int kClientHeight = 6330;

// Indexes 1 to 15 only: the Code heading of column 0 has no row.
constexpr int kFirst = 1;
constexpr int kLast = 15;
constexpr QRect detailLabel(int i)
{
    return QRect(120, 840 + 360 * (i - 1), 855, 255);
}
constexpr QRect detailBox(int i)
{
    return QRect(1200, 855 + 360 * (i - 1), 5175, 285);
}
// The number shown is the index plus one (the Code column counts as 1); the access key moves along
// the word. Index 0 is unused.
constexpr const char *kDetailLabelCaptions[16] = {
    nullptr,
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &2"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &3"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &4"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &5"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &6"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &7"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &8"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label &9"),
    QT_TRANSLATE_NOOP("LabelsDialog", "&Label 10"),
    QT_TRANSLATE_NOOP("LabelsDialog", "L&abel 11"),
    QT_TRANSLATE_NOOP("LabelsDialog", "La&bel 12"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Lab&el 13"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Labe&l 14"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label 15"),
    QT_TRANSLATE_NOOP("LabelsDialog", "Label 16"),
};
constexpr int kHeadingLength = 25;

constexpr QRect kOkButton{3480, 120, 1335, 495};
constexpr const char *kOkButtonCaption = QT_TRANSLATE_NOOP("LabelsDialog", "&OK");
constexpr QRect kCancelButton{5040, 120, 1335, 495};
constexpr const char *kCancelButtonCaption = QT_TRANSLATE_NOOP("LabelsDialog", "&Cancel");

} // namespace LabelsDefinition

namespace SearchDefinition {

constexpr const char *kCaption = QT_TRANSLATE_NOOP("SearchDialog", "Quillmarsh Information Technology Search");
constexpr int kClientWidth = 8010;
constexpr int kClientHeight = 1275;

constexpr QRect kCodeLabel{120, 240, 615, 255};
constexpr const char *kCodeLabelCaption = QT_TRANSLATE_NOOP("SearchDialog", "&Code");
constexpr QRect kCodeBox{840, 240, 5415, 285};
// As long as the longest code the form file holds, so that every stored code can be typed and found.
constexpr int kCodeLength = RecordLayout::kCodeWidth;

constexpr QRect kOkButton{6480, 120, 1335, 375};
constexpr const char *kOkButtonCaption = QT_TRANSLATE_NOOP("SearchDialog", "&OK");
constexpr QRect kCancelButton{6480, 720, 1335, 375};
constexpr const char *kCancelButtonCaption = QT_TRANSLATE_NOOP("SearchDialog", "&Cancel");

} // namespace SearchDefinition
