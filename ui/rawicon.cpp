#include "rawicon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

QIcon rawIcon(const QString &resourcePath, QSize size)
{
    const QByteArray pixels = QResource(resourcePath).uncompressedData();
    if (size.isEmpty() || pixels.size() != qsizetype(size.width()) * size.height() * 4)
        return {};
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size.width(), size.height(),
                       QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(image));
}
