#pragma once

#include <QRect>
#include <QSize>

// Window definitions give places and sizes in twips (1/1440 inch). At 96 dots per inch 15 twips make
// one pixel; Qt's high-DPI scaling takes the pixels on from there. This is the one place that converts.
namespace Twips {

constexpr int kTwipsPerPixel = 15;

constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int fromPixels(int pixels)
{
    return pixels * kTwipsPerPixel;
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

constexpr QSize size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}

} // namespace Twips
