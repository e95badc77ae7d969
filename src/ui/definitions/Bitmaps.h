#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn in code: the five picture buttons in their raised and sunken looks
// (66 x 65 pixels, the word part of the picture), the 241 x 65 banner, and the two window icons.
// Each pixmap is drawn at the given device pixel ratio so it stays sharp at 200%.
namespace Bitmaps {

enum class Button { New, Edit, Delete, Search, Label };

constexpr int kButtonWidth = 66;
constexpr int kButtonHeight = 65;
constexpr int kBannerWidth = 241;
constexpr int kBannerHeight = 65;

QPixmap button(Button which, bool sunken, qreal devicePixelRatio = 1.0);
QPixmap banner(qreal devicePixelRatio = 1.0);

// Yellow folder: the main window, Details, Labels and About. Blue eye: Print and Search.
QIcon folderIcon();
QIcon eyeIcon();

} // namespace Bitmaps
