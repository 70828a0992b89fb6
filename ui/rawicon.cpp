/*
 * Builds an icon with one pixmap per raw RGBA resource; one wrong-sized resource makes the whole
 * result null.
 */
#include "rawicon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

QIcon rawIcon(std::initializer_list<RawPixels> images)
{
    QIcon icon;
    for (const RawPixels &image : images) {
        const QByteArray pixels = QResource(image.resourcePath).uncompressedData();
        const QSize size = image.size;
        // Each pixel takes four bytes, so a 16 x 16 resource must hold exactly 1,024 bytes.
        if (size.isEmpty() || pixels.size() != qsizetype(size.width()) * size.height() * 4)
            return {};
        const QImage rgba(reinterpret_cast<const uchar *>(pixels.constData()), size.width(), size.height(),
                          QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(rgba));
    }
    return icon;
}
