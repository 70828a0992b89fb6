#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// An icon from a resource of raw RGBA bytes (row after row, not
// premultiplied). Reading a PNG or any other image file makes Qt load every
// image-format plugin it has until one claims the format, which costs a
// start more than the whole icon; raw pixels need no reader at all.
// Returns a null icon if the resource does not hold size's pixels.
QIcon rawIcon(const QString &resourcePath, QSize size);
