/*
 * Draws all of the program's pictures in code, with no image files. A button face is the
 * application palette's button colour, a two-pixel 3-D edge, a picture on the 32 x 32 grid and a
 * translated word, and the whole face shifts when pressed. The banner is procedural stone made of
 * hashed value noise, with two lines of engraved text on it. Two icons are rendered at 16 and 32
 * pixels from the same 32-unit drawings. Only the functions after the unnamed namespace are
 * public, and every other function is a helper for them.
 */
#include "ui/definitions/Bitmaps.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Every picture is drawn in its own logical pixels (66 x 65, 241 x 65, 32 x 32) on a pixmap that has the
// device pixel ratio of the screen, so the edges stay one logical pixel wide and the drawing stays sharp
// when the desktop is scaled. The small pictures of the buttons are drawn on a 32 x 32 grid.
namespace Bitmaps {

namespace {

// Colours shared by the folder and page pictures that the buttons and the folder icon draw.
const QColor kOutline(64, 64, 64);
const QColor kFolderFront(250, 210, 80);
const QColor kFolderBack(226, 170, 40);
const QColor kFolderLine(150, 104, 10);
const QColor kPaper(255, 255, 255);
const QColor kPaperLine(150, 150, 160);

// Sizes the pixmap in device pixels, rounded, and marks it with the ratio so a painter on it works
// in logical units. For example, 66 x 65 at ratio 1.5 gives 99 x 98, because 97.5 rounds to 98.
// The fill matters because a new QPixmap's contents are undefined.
QPixmap blankPixmap(int width, int height, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(qRound(width * devicePixelRatio), qRound(height * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The families are tried in order. A pixel size, rather than a point size, keeps the text the same
// on the logical grid whatever the screen's DPI.
QFont pixelFont(const QStringList &families, QFont::StyleHint hint, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint, QFont::PreferAntialias);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// --- Small pictures on a 32 x 32 grid -------------------------------------------------------------

void drawPage(QPainter &p, const QRectF &page, int lines)
{
    // The page's top-right corner is cut off by `fold` units; the path runs along the top, down
    // the diagonal and round the rest of the rectangle.
    const qreal fold = 5;
    QPainterPath path;
    path.moveTo(page.topLeft());
    path.lineTo(page.right() - fold, page.top());
    path.lineTo(page.right(), page.top() + fold);
    path.lineTo(page.bottomRight());
    path.lineTo(page.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    // The folded corner.
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    // Fills the triangle under the cut in light grey, still outlined with kOutline, so it reads as
    // the paper folded over.
    p.setBrush(QColor(220, 220, 225));
    p.drawPath(corner);
    p.setPen(QPen(kPaperLine, 1));
    // Text lines start 8 below the top and repeat every 3.5, stopping once one would fall within 2
    // of the bottom. The search picture's page (top 1.5, height 26) asks for 6 lines: y = 9.5, 13,
    // 16.5, 20, 23.5, then 27 passes the limit of 25.5, so 5 are drawn.
    for (int i = 0; i < lines; ++i) {
        const qreal y = page.top() + 8 + i * 3.5;
        if (y > page.bottom() - 2)
            break;
        p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    }
}

// A closed folder: the back with its tab, and the front panel.
void drawFolder(QPainter &p, const QRectF &r)
{
    // The tab is 18% of the height tall. Its top edge spans 38% of the width and then slopes down
    // at 45 degrees across one tab height.
    const qreal tab = r.height() * 0.18;
    QPainterPath back;
    back.moveTo(r.left(), r.top() + tab);
    back.lineTo(r.left(), r.top());
    back.lineTo(r.left() + r.width() * 0.38, r.top());
    back.lineTo(r.left() + r.width() * 0.38 + tab, r.top() + tab);
    back.lineTo(r.right(), r.top() + tab);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setPen(QPen(kFolderLine, 1));
    p.setBrush(kFolderBack);
    p.drawPath(back);

    // The front starts two tab heights down, so the tab and a strip of the darker back stay
    // visible above it. Its shade runs from 12% lighter at the top down to the plain colour.
    QRectF front(r.left(), r.top() + tab * 2, r.width(), r.height() - tab * 2);
    QLinearGradient shade(front.topLeft(), front.bottomLeft());
    shade.setColorAt(0, kFolderFront.lighter(112));
    shade.setColorAt(1, kFolderFront);
    p.setBrush(shade);
    p.drawRect(front);
}

void drawNewPicture(QPainter &p)
{
    // Coordinates end in .5 so that one-unit outlines fall on whole pixels instead of blurring
    // across two.
    drawFolder(p, QRectF(1.5, 3.5, 22, 19));
    // A blank window in front of the folder.
    const QRectF window(11.5, 12.5, 19, 17);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawRect(window);
    p.setPen(Qt::NoPen);
    // A dark title bar inset half a unit inside the window's outline, so the outline stays visible
    // around it.
    p.setBrush(QColor(0, 0, 140));
    p.drawRect(QRectF(window.left() + 0.5, window.top() + 0.5, window.width() - 1, 3.5));
}

void drawEditPicture(QPainter &p)
{
    // The open folder's back, the document standing in it, then the front flap tipped forward.
    QPainterPath back;
    back.moveTo(2.5, 29.5);
    back.lineTo(2.5, 8.5);
    back.lineTo(10.5, 8.5);
    back.lineTo(13.5, 11.5);
    back.lineTo(25.5, 11.5);
    back.lineTo(25.5, 29.5);
    back.closeSubpath();
    p.setPen(QPen(kFolderLine, 1));
    p.setBrush(kFolderBack);
    p.drawPath(back);

    // Drawn after the back and before the front, so the flap hides the page's lower part. Its 4
    // lines yield 3 here: the fourth, at y = 21, passes the limit of 20.5.
    drawPage(p, QRectF(8.5, 2.5, 15, 20), 4);

    QPainterPath front;
    // The flap's top edge is shifted 5 units right of its bottom edge, so the flap leans forward
    // out of the folder.
    front.moveTo(7.5, 16.5);
    front.lineTo(30.5, 16.5);
    front.lineTo(25.5, 29.5);
    front.lineTo(2.5, 29.5);
    front.closeSubpath();
    QLinearGradient shade(QPointF(0, 16), QPointF(0, 30));
    shade.setColorAt(0, kFolderFront.lighter(115));
    shade.setColorAt(1, kFolderFront);
    p.setPen(QPen(kFolderLine, 1));
    p.setBrush(shade);
    p.drawPath(front);
}

void drawDeletePicture(QPainter &p)
{
    QPainterPath cross;
    cross.moveTo(7, 7);
    cross.lineTo(25, 25);
    cross.moveTo(25, 7);
    cross.lineTo(7, 25);
    p.setBrush(Qt::NoBrush);
    // The cross is stroked twice: 8 wide in dark red, then 5.5 wide in red over it, which leaves a
    // dark rim of 1.25 on each side. The two thin strokes after that are highlights on the upper
    // arms.
    p.setPen(QPen(QColor(120, 0, 0), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);
    p.setPen(QPen(QColor(220, 24, 24), 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);
    p.setPen(QPen(QColor(255, 120, 110), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 6.5), QPointF(14, 12.5));
    p.drawLine(QPointF(24, 6.5), QPointF(18, 12.5));
}

void drawSearchPicture(QPainter &p)
{
    // The handle is drawn before the lens so that the translucent lens covers the handle's inner
    // end.
    drawPage(p, QRectF(2.5, 1.5, 18, 26), 6);
    // The magnifying glass over the page.
    const QPointF centre(19, 16);
    const qreal radius = 7.5;
    p.setPen(QPen(QColor(40, 40, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.5, 21.5), QPointF(29.5, 27.5));
    p.setPen(QPen(QColor(70, 70, 80), 2.2));
    p.setBrush(QColor(170, 210, 255, 150));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the glint runs from 100 to 170 degrees, the lens's
    // upper-left edge.
    p.drawArc(QRectF(centre.x() - 5, centre.y() - 5, 10, 10), 100 * 16, 70 * 16);
}

void drawLabelPicture(QPainter &p)
{
    // The same folder, filling most of the grid, with a white label rectangle on its front panel.
    drawFolder(p, QRectF(1.5, 3.5, 29, 25));
    // A blank label panel on the front of the folder.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8.5, 15.5, 15, 8));
}

// A Button value with no case here draws nothing, which leaves only the face and the word.
void drawButtonPicture(QPainter &p, Button which)
{
    switch (which) {
    case Button::New:
        drawNewPicture(p);
        break;
    case Button::Edit:
        drawEditPicture(p);
        break;
    case Button::Delete:
        drawDeletePicture(p);
        break;
    case Button::Search:
        drawSearchPicture(p);
        break;
    case Button::Label:
        drawLabelPicture(p);
        break;
    }
}

// The words are translated in the "Bitmaps" context. A value with no case gets an empty string, so
// no word is drawn.
QString buttonWord(Button which)
{
    switch (which) {
    case Button::New:
        return QCoreApplication::translate("Bitmaps", "New");
    case Button::Edit:
        return QCoreApplication::translate("Bitmaps", "Edit");
    case Button::Delete:
        return QCoreApplication::translate("Bitmaps", "Delete");
    case Button::Search:
        return QCoreApplication::translate("Bitmaps", "Search");
    case Button::Label:
        return QCoreApplication::translate("Bitmaps", "Label");
    }
    return QString();
}

// The two-pixel 3-D edge of a push button. Raised: light top and left, dark bottom and right; sunken
// swaps them.
void drawButtonEdge(QPainter &p, int width, int height, const QColor &face, bool sunken)
{
    // The outer edges are the most extreme shades: lighter(160) is 160% of the face's brightness
    // and darker(300) is a third of it.
    const QColor outerLight = face.lighter(160);
    const QColor innerLight = face.lighter(112);
    const QColor innerDark = face.darker(140);
    const QColor outerDark = face.darker(300);
    const QColor outerTopLeft = sunken ? outerDark : outerLight;
    const QColor innerTopLeft = sunken ? innerDark : innerLight;
    const QColor outerBottomRight = sunken ? outerLight : outerDark;
    const QColor innerBottomRight = sunken ? innerLight : innerDark;

    // Bottom and right first, so the top and left own the corners they share.
    p.fillRect(QRect(0, height - 1, width, 1), outerBottomRight);
    // The top row stops one pixel short of the right edge, and the left column stops one short of
    // the bottom. So the top-right and bottom-left corner pixels keep the bottom-right colour.
    p.fillRect(QRect(width - 1, 0, 1, height), outerBottomRight);
    p.fillRect(QRect(1, height - 2, width - 2, 1), innerBottomRight);
    p.fillRect(QRect(width - 2, 1, 1, height - 2), innerBottomRight);
    p.fillRect(QRect(0, 0, width - 1, 1), outerTopLeft);
    p.fillRect(QRect(0, 0, 1, height - 1), outerTopLeft);
    p.fillRect(QRect(1, 1, width - 3, 1), innerTopLeft);
    p.fillRect(QRect(1, 1, 1, height - 3), innerTopLeft);
}

// --- The banner's stone --------------------------------------------------------------------------

std::uint32_t hash(int x, int y, std::uint32_t seed)
{
    // Multiplying each coordinate by its own odd constant and then xor-shifting gives neighbouring
    // lattice points unrelated values. The same inputs always give the same bits, so the stone is
    // the same on every run. Negative coordinates wrap on conversion to unsigned.
    std::uint32_t h = seed ^ (std::uint32_t(x) * 0x8da6b343u) ^ (std::uint32_t(y) * 0xd8163841u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double unit(int x, int y, std::uint32_t seed)
{
    // Keeps the low 24 bits and divides by 2^24, giving [0, 1): 0x800000 maps to 0.5.
    return (hash(x, y, seed) & 0xffffffu) / double(0x1000000);
}

// Smooth value noise in [0, 1): random values on a lattice of the given cell size, blended between.
double valueNoise(double x, double y, double cell, std::uint32_t seed)
{
    // Worked example: x = 33 with cell 22 gives gx = 1.5, ix = 1 and fx = 0.5. The fade 3f² − 2f³
    // leaves 0.5 unchanged, so the result is an even blend of lattice points 1 and 2. The fade has
    // zero slope at lattice points, which keeps cell borders from showing as creases.
    const double gx = x / cell;
    const double gy = y / cell;
    const int ix = int(std::floor(gx));
    const int iy = int(std::floor(gy));
    double fx = gx - ix;
    double fy = gy - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double top = unit(ix, iy, seed) * (1 - fx) + unit(ix + 1, iy, seed) * fx;
    const double bottom = unit(ix, iy + 1, seed) * (1 - fx) + unit(ix + 1, iy + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

QImage stoneTexture(int width, int height, qreal devicePixelRatio)
{
    // RGB32 is opaque and the loop writes every pixel, so the image needs no fill.
    const int w = qRound(width * devicePixelRatio);
    const int h = qRound(height * devicePixelRatio);
    QImage image(w, h, QImage::Format_RGB32);
    const double base[3] = {92, 108, 134}; // grey-blue
    for (int py = 0; py < h; ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < w; ++px) {
            // The texture is a function of the logical position, so it looks the same at every scale.
            const double x = px / devicePixelRatio;
            const double y = py / devicePixelRatio;
            // Four octaves whose weights sum to 1, so n stays in [0, 1). The large cells give
            // broad patches and the small cells give fine mottling.
            double n = 0.45 * valueNoise(x, y, 22, 11u) + 0.25 * valueNoise(x, y, 9, 23u) +
                       0.18 * valueNoise(x, y, 4, 37u) + 0.12 * valueNoise(x, y, 1.6, 41u);
            // Veins: thin darker lines where a second noise crosses its middle.
            const double vein = std::abs(valueNoise(x * 1.3, y, 30, 53u) - 0.5);
            // Where the vein noise lies within 0.025 of its middle, n drops by up to 0.15 (0.025 ×
            // 6), the most at the exact middle.
            if (vein < 0.025)
                n -= (0.025 - vein) * 6;
            // Per-half-pixel grain of ±0.04; int(x * 2) makes each cell half a logical pixel wide.
            const double grain = (unit(int(x * 2), int(y * 2), 71u) - 0.5) * 0.08;
            // n = 0.5 with no grain gives light 1.0, the base colour exactly. The brightest case,
            // n near 1 with grain +0.04, gives 1.32, so blue becomes 176. The clamp still bounds
            // each channel to 0–255.
            const double light = 0.72 + 0.56 * n + grain;
            int rgb[3];
            for (int i = 0; i < 3; ++i)
                rgb[i] = std::clamp(int(base[i] * light), 0, 255);
            line[px] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    // With the ratio set, drawImage at the banner's logical origin covers the banner once instead
    // of being drawn ratio times too large.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Text centred on a baseline, shrunk if wider than the room, white with a dark shadow under it.
void drawEngraved(QPainter &p, const QString &text, QFont font, qreal baseline, qreal room, qreal width)
{
    // `font` is a copy, so shrinking it leaves the caller's font alone. The pixel size scales by
    // room over width, but never below 6. Text 250 wide at 31 px with room 225 becomes int(27.9) =
    // 27 px, and the metrics are then measured again for centring.
    QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) > room) {
        font.setPixelSize(std::max(6, int(font.pixelSize() * room / metrics.horizontalAdvance(text))));
        metrics = QFontMetricsF(font);
    }
    const qreal left = (width - metrics.horizontalAdvance(text)) / 2;
    QPainterPath path;
    path.addText(QPointF(left, baseline), font, text);
    // The shadow is the same outline shifted 1.2 down and right in translucent dark blue, and the
    // white text is drawn over it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 16, 30, 170));
    p.drawPath(path.translated(1.2, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// --- Icons -------------------------------------------------------------------------------------------

void drawEye(QPainter &p)
{
    // An almond shape made of two quadratic curves whose control points lie 15 units above and
    // below the centre line.
    QPainterPath eye;
    eye.moveTo(1.5, 16);
    eye.quadTo(16, 1, 30.5, 16);
    eye.quadTo(16, 31, 1.5, 16);
    p.setPen(QPen(QColor(0, 40, 120), 2));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.save();
    // Clipping to the almond keeps the 7.5-radius iris from spilling past the lids. restore()
    // removes the clip again.
    p.setClipPath(eye);
    QRadialGradient iris(QPointF(15, 14), 9);
    iris.setColorAt(0, QColor(90, 160, 255));
    iris.setColorAt(1, QColor(0, 60, 180));
    p.setPen(QPen(QColor(0, 30, 100), 1));
    p.setBrush(iris);
    p.drawEllipse(QPointF(16, 16), 7.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(16, 16), 3.2, 3.2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18.2, 13.8), 1.5, 1.5);
    p.restore();
}

// One drawing on the 32-unit grid is scaled to 16 and to 32 pixels, and QIcon picks the nearer
// size. The painter is ended before each pixmap is added to the icon.
QIcon drawnIcon(void (*draw)(QPainter &))
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void drawFolderIcon(QPainter &p)
{
    drawFolder(p, QRectF(1.5, 4.5, 29, 24));
}

} // namespace

// The colours are read from the application palette on each call. (kButtonWidth − 32) / 2 centres
// the 32-wide picture, 6 down from the top, and the word sits in a 16-high strip at y 42. When
// pressed, the face is 6% darker and the picture and the word shift 2 down and right.
QPixmap button(Button which, bool sunken, qreal devicePixelRatio)
{
    QPixmap pixmap = blankPixmap(kButtonWidth, kButtonHeight, devicePixelRatio);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    const QColor text = QGuiApplication::palette().color(QPalette::ButtonText);
    QPainter p(&pixmap);
    // A pressed face is a shade darker, as a button held down looks on today's desktops.
    p.fillRect(QRect(0, 0, kButtonWidth, kButtonHeight), sunken ? face.darker(106) : face);
    drawButtonEdge(p, kButtonWidth, kButtonHeight, face, sunken);

    // Pressed, the picture and the word move down and to the right.
    const int shift = sunken ? 2 : 0;
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.translate((kButtonWidth - 32) / 2 + shift, 6 + shift);
    drawButtonPicture(p, which);
    p.restore();

    p.setFont(pixelFont({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")}, QFont::SansSerif, 11, false));
    p.setPen(text);
    p.drawText(QRect(3 + shift, 42 + shift, kButtonWidth - 6, 16), Qt::AlignHCenter | Qt::AlignVCenter,
               buttonWord(which));
    return pixmap;
}

// The stone is painted first and the two engraved lines over it, on baselines 33 and 55. Each line
// is shrunk to fit 225 units of width and centred across the whole banner.
QPixmap banner(qreal devicePixelRatio)
{
    QPixmap pixmap = blankPixmap(kBannerWidth, kBannerHeight, devicePixelRatio);
    QPainter p(&pixmap);
    p.drawImage(QPointF(0, 0), stoneTexture(kBannerWidth, kBannerHeight, devicePixelRatio));
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList serif{QStringLiteral("DejaVu Serif"), QStringLiteral("Georgia"),
                            QStringLiteral("Times New Roman")};
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")};
    drawEngraved(p, QStringLiteral("Quillmarsh"), pixelFont(serif, QFont::Serif, 31, true), 33, 225, kBannerWidth);
    drawEngraved(p, QStringLiteral("Information Technology"), pixelFont(sans, QFont::SansSerif, 14, true), 55, 225,
                 kBannerWidth);
    return pixmap;
}

// The folder drawing filling most of the 32 grid, without the buttons' overlays.
QIcon folderIcon()
{
    return drawnIcon(drawFolderIcon);
}

// The eye drawing, in the same 16 and 32 pixel sizes as the folder icon.
QIcon eyeIcon()
{
    return drawnIcon(drawEye);
}

} // namespace Bitmaps
