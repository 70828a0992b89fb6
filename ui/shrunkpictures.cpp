/*
 * Looks a shrunk picture up by resource path and exact device size, then inflates its rows strip
 * by strip straight onto the painter.
 */
#include "shrunkpictures.h"

#include "bytesource.h"

#include <QImage>

#include <algorithm>

namespace {

const ShrunkPicture *find(QStringView resourcePath, QSize size)
{
    for (const ShrunkPicture &picture : shrunkPictures) {
        if (QSize(picture.width, picture.height) == size && resourcePath == QLatin1StringView(picture.resourcePath))
            return &picture;
    }
    return nullptr;
}

} // namespace

bool paintShrunkPicture(QPainter &painter, QStringView resourcePath, QSize size, qreal devicePixelRatio)
{
    const ShrunkPicture *picture = find(resourcePath, size);
    if (!picture)
        return false;
    ByteSource rows(QByteArrayView(picture->packed, static_cast<qsizetype>(picture->packedSize)), true);
    constexpr int stripRows = 16;
    QImage strip(size.width(), stripRows, QImage::Format_RGB32);
    strip.setDevicePixelRatio(devicePixelRatio);
    // One strip image is reused for every pass; at a height of 40 the passes start at rows 0, 16
    // and 32, and the last draws only its first 8 rows.
    for (int y = 0; y < size.height(); y += stripRows) {
        const int count = std::min(stripRows, size.height() - y);
        if (!rows.read(strip.bits(), static_cast<std::size_t>(strip.bytesPerLine()) * count))
            return false;
        // y counts device pixels; dividing by the ratio gives the painter's logical position.
        painter.drawImage(QPointF(0, y / devicePixelRatio), strip, QRectF(0, 0, size.width(), count));
    }
    return true;
}
