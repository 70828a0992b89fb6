#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

#include <initializer_list>

// An icon from resources of raw RGBA bytes (row after row, not
// premultiplied), one resource a size. Reading a PNG or any other image file
// makes Qt load every image-format plugin it has until one claims the format,
// which costs a start more than the whole icon; raw pixels need no reader at
// all. Returns a null icon if a resource does not hold its size's pixels.
struct RawPixels {
    QString resourcePath;
    QSize size;
};
QIcon rawIcon(std::initializer_list<RawPixels> images);
