// Renders the program's folder icon into icon files:
//   <dir>/hicolor/<n>x<n>/apps/<name>.png   for every size given
//   <dir>/hicolor/scalable/apps/<name>.svg  the 32-pixel image as one square per pixel run
//   <dir>/<name>.ico                        16, 32 and 48 pixel images for the Windows resource file
// Usage: quill_icons <dir> <name> <size>...
#include "ui/definitions/Bitmaps.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "quill_icons: %s\n", qPrintable(why));
    return 1;
}

// The icon at exactly size x size pixels. The icon holds small pixel-art images; larger sizes are
// enlarged by whole pixels first (keeping the art crisp), then smoothly to the exact size.
QImage iconImage(const QIcon &icon, int size)
{
    QImage image = icon.pixmap(QSize(size, size)).toImage();
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.width() == size && image.height() == size)
        return image;
    const int factor = qMax(1, size / qMax(image.width(), image.height()));
    if (factor > 1)
        image = image.scaled(image.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (image.width() != size || image.height() != size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A non-square picture stands centred on a transparent square.
    if (image.width() != size || image.height() != size) {
        QImage square(size, size, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                square.setPixel(x + (size - image.width()) / 2, y + (size - image.height()) / 2, image.pixel(x, y));
        image = square;
    }
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool writePng(const QString &path, const QImage &image, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        *error = path + QStringLiteral(": cannot write the PNG");
        return false;
    }
    return true;
}

// The SVG draws each horizontal run of one colour as a rectangle, with crisp edges, so it scales the
// pixel art without blurring it.
QByteArray svgOf(const QImage &image)
{
    QByteArray svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << image.width() << "\" height=\""
        << image.height() << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height()
        << "\" shape-rendering=\"crispEdges\">\n<g style=\"stroke:none\">\n";
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour)
                ++end;
            if (qAlpha(colour) >= 8) { // fainter pixels are invisible
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" style=\"fill:"
                    << QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
                if (qAlpha(colour) != 255)
                    out << ";fill-opacity:" << QString::number(qAlpha(colour) / 255.0, 'f', 3);
                out << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</g>\n</svg>\n";
    out.flush();
    return svg;
}

void putLe16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

void putLe32(QByteArray &bytes, quint32 value)
{
    putLe16(bytes, quint16(value & 0xFFFF));
    putLe16(bytes, quint16(value >> 16));
}

// One icon image as a device-independent bitmap: the header with the height doubled (colour image
// and mask), 32-bit BGRA rows bottom-up, then the 1-bit transparency mask, rows padded to 4 bytes.
// The bitmap form (not PNG) is read by every Windows version, including the oldest 32-bit ones.
QByteArray dibOf(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    const int maskStride = ((width + 31) / 32) * 4;
    QByteArray dib;
    putLe32(dib, 40);
    putLe32(dib, quint32(width));
    putLe32(dib, quint32(height * 2));
    putLe16(dib, 1);
    putLe16(dib, 32);
    putLe32(dib, 0);
    putLe32(dib, quint32(width * height * 4 + maskStride * height));
    for (int i = 0; i < 4; ++i)
        putLe32(dib, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            dib.append(char(qBlue(pixel)));
            dib.append(char(qGreen(pixel)));
            dib.append(char(qRed(pixel)));
            dib.append(char(qAlpha(pixel)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        dib.append(row);
    }
    return dib;
}

QByteArray icoOf(const QList<QImage> &images)
{
    QByteArray ico;
    putLe16(ico, 0);
    putLe16(ico, 1);
    putLe16(ico, quint16(images.size()));
    QList<QByteArray> dibs;
    for (const QImage &image : images)
        dibs.append(dibOf(image));
    quint32 offset = quint32(6 + 16 * images.size());
    for (int i = 0; i < images.size(); ++i) {
        ico.append(char(images[i].width() >= 256 ? 0 : images[i].width()));
        ico.append(char(images[i].height() >= 256 ? 0 : images[i].height()));
        ico.append('\0');
        ico.append('\0');
        putLe16(ico, 1);
        putLe16(ico, 32);
        putLe32(ico, quint32(dibs[i].size()));
        putLe32(ico, offset);
        offset += quint32(dibs[i].size());
    }
    for (const QByteArray &dib : dibs)
        ico.append(dib);
    return ico;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs no screen: render off-screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("usage: quill_icons <dir> <name> <size>..."));
    const QString dir = args.at(1);
    const QString name = args.at(2);

    const QIcon icon = Bitmaps::folderIcon();
    if (icon.isNull())
        return fail(QStringLiteral("Bitmaps::folderIcon() is empty"));

    QString error;
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024)
            return fail(QStringLiteral("not an icon size: ") + args.at(i));
        const QImage image = iconImage(icon, size);
        if (image.isNull())
            return fail(QStringLiteral("the folder icon gave no %1 pixel image").arg(size));
        if (!writePng(QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(dir).arg(size).arg(name), image, &error))
            return fail(error);
    }

    const QImage small = iconImage(icon, 16);
    const QImage medium = iconImage(icon, 32);
    const QImage large = iconImage(icon, 48);
    if (small.isNull() || medium.isNull() || large.isNull())
        return fail(QStringLiteral("the folder icon gave no 16, 32 or 48 pixel image"));
    if (!writeFile(QStringLiteral("%1/hicolor/scalable/apps/%2.svg").arg(dir, name), svgOf(medium), &error))
        return fail(error);
    if (!writeFile(QStringLiteral("%1/%2.ico").arg(dir, name), icoOf({small, medium, large}), &error))
        return fail(error);
    return 0;
}
