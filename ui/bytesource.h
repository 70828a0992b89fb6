#pragma once

#include <QByteArrayView>

#include <zlib.h>

#include <cstddef>

// A file's bytes in order, inflated on the way when they are compressed as
// qCompress() and the resource compiler store them (a 4-byte length and a
// zlib stream), so that a large file is never held inflated.
class ByteSource
{
public:
    ByteSource(QByteArrayView data, bool zlibCompressed);
    ~ByteSource();

    ByteSource(const ByteSource &) = delete;
    ByteSource &operator=(const ByteSource &) = delete;

    // False when fewer bytes are left, or the stream is broken.
    bool read(void *destination, std::size_t count);
    bool skip(std::size_t count);

private:
    bool compressed_;
    QByteArrayView raw_;
    z_stream stream_{};
    bool open_ = false;
};
