#include "shrunkpictures.h"

#include <zlib.h>

namespace {

QImage unpacked(const ShrunkPicture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    auto size = static_cast<uLongf>(image.sizeInBytes());
    if (uncompress(image.bits(), &size, picture.packed, static_cast<uLong>(picture.packedSize)) != Z_OK
        || size != static_cast<uLongf>(image.sizeInBytes()))
        return {};
    return image;
}

} // namespace

QImage shrunkPicture(QStringView resourcePath, QSize size)
{
    for (const ShrunkPicture &picture : shrunkPictures) {
        if (QSize(picture.width, picture.height) == size && resourcePath == QLatin1StringView(picture.resourcePath))
            return unpacked(picture);
    }
    return {};
}
