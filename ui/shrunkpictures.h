#pragma once

#include <QImage>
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
    const uchar *packed; // zlib stream of the QImage::Format_RGB32 rows
    std::size_t packedSize;
};

// Made at build time.
extern const std::span<const ShrunkPicture> shrunkPictures;

// The picture of a resource at exactly that size; a null image when the
// build made none.
QImage shrunkPicture(QStringView resourcePath, QSize size);
