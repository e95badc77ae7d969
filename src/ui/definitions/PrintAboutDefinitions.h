#pragma once

#include <QPalette>
#include <QRect>

// What the Print and About dialogs hold when they are created. Places and sizes are in twips, measured
// from the top-left corner of the container's client area (the window, or printGroup for the option buttons).
// QRect(left, top, width, height).

namespace PrintDefinition {

constexpr const char *kCaption = QT_TRANSLATE_NOOP("PrintDialog", "Quillmarsh People - Print");
constexpr int kClientWidth = 4515;
constexpr int kClientHeight = 1500;

constexpr QRect kPrintGroup{240, 120, 2295, 1095};
constexpr const char *kPrintGroupCaption = QT_TRANSLATE_NOOP("PrintDialog", "Print &Grid");

// printChoices(0) and printChoices(1), inside printGroup.
constexpr QRect kPrintChoices[2] = {{240, 360, 1575, 255}, {240, 720, 1575, 255}};
constexpr const char *kPrintChoiceCaptions[2] = {QT_TRANSLATE_NOOP("PrintDialog", "Print &Selection"),
                                                 QT_TRANSLATE_NOOP("PrintDialog", "Print &All")};

constexpr QRect kOkButton{2880, 240, 1335, 375};
constexpr const char *kOkButtonCaption = QT_TRANSLATE_NOOP("PrintDialog", "&OK");
constexpr QRect kCancelButton{2880, 840, 1335, 375};
constexpr const char *kCancelButtonCaption = QT_TRANSLATE_NOOP("PrintDialog", "&Cancel");

} // namespace PrintDefinition

namespace AboutDefinition {

constexpr const char *kCaption = QT_TRANSLATE_NOOP("AboutDialog", "About");
constexpr int kClientWidth = 4335;
constexpr int kClientHeight = 6090;

// The banner, with a single 3-D border two pixels wide round the 241 x 65 bitmap.
constexpr QRect kBanner{300, 0, 3675, 1035};
constexpr QRect kTitleLabel{540, 1440, 3165, 600};
constexpr QRect kVersionLabel{540, 2160, 3165, 225};
constexpr QRect kDescriptionLabel{540, 2520, 3195, 870};
constexpr QRect kDisclaimerLabel{180, 3780, 2550, 1785};
constexpr QRect kOkButton{2940, 5220, 1260, 345};

// The etched separator: a grey line one pixel wide with a white line two pixels wide just below it. Drawn
// in the palette's shadow and light colours, which are that grey and white in the classic light colours.
struct LineDefinition {
    int x1, y1, x2, y2; // twips
    int widthPixels;
    int red, green, blue;
    QPalette::ColorRole role;
};
constexpr LineDefinition kSeparatorLines[2] = {
    {165, 3600, 4260, 3600, 2, 255, 255, 255, QPalette::Light}, // separatorLines(0): white
    {180, 3585, 4260, 3585, 1, 128, 128, 128, QPalette::Dark},  // separatorLines(1): grey
};

// The larger font of the title, version and description, against the interface font: 9.75 points
// beside the usual 9.
constexpr double kLargeFontScale = 9.75 / 9.0;

constexpr const char *kVersion = QT_TRANSLATE_NOOP("AboutDialog", "Version 1.0");
constexpr const char *kOkButtonCaption = QT_TRANSLATE_NOOP("AboutDialog", "OK");

// The product's name, on two lines.
constexpr const char *kTitle = QT_TRANSLATE_NOOP("AboutDialog", "Quillmarsh Information\nTechnology Form");
constexpr const char *kDescription = QT_TRANSLATE_NOOP("AboutDialog", "Made by Quillmarsh Information Technology. For "
                                                                      "help, ask your supplier.");
constexpr const char *kDisclaimer =
    QT_TRANSLATE_NOOP("AboutDialog", "Caution: this program is protected by law. Copying or passing on any part of it "
                                     "without permission may be prosecuted and lead to civil and criminal penalties.");

} // namespace AboutDefinition
