#include "ui/definitions/Bitmaps.h"

namespace Bitmaps {

QPixmap button(Button, bool, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(kButtonWidth, kButtonHeight) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::lightGray);
    return pixmap;
}

QPixmap banner(qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(kBannerWidth, kBannerHeight) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::darkGray);
    return pixmap;
}

QIcon folderIcon()
{
    return QIcon();
}

QIcon eyeIcon()
{
    return QIcon();
}

} // namespace Bitmaps
