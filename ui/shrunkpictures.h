#pragma once

#include <QPainter>
#include <QStringView>

#include <span>

// The window's pictures shrunk at build time (by shrinkpictures, with
// StretchedBitmap) to the size of their boxes on a screen of scale 1. Showing
// a picture at that size then inflates some 15 kB instead of shrinking a
// whole picture file.
struct ShrunkPicture {
    const char *resourcePath;
    int width;
    int height;
    const uchar *packed; // the QImage::Format_RGB32 rows, as qCompress() packs them
    std::size_t packedSize;
};

// Made at build time.
extern const std::span<const ShrunkPicture> shrunkPictures;

// Paints the picture the build made of a resource at exactly size (in device
// pixels) with its top left corner at the painter's origin, a strip of rows
// at a time as they inflate, so that the whole picture (200 kB) is never held.
// Returns false, having painted nothing or part of it, when the build made
// no such picture or it does not inflate.
bool paintShrunkPicture(QPainter &painter, QStringView resourcePath, QSize size, qreal devicePixelRatio);
