/*
 * Hands out bytes in exact counts from a block, either as given or inflated by zlib after a
 * four-byte length prefix that it passes over unread. A read fills all it asks for or returns
 * false; skip reads into scratch space and drops the bytes.
 */
#include "bytesource.h"

#include <cstring>

ByteSource::ByteSource(QByteArrayView data, bool zlibCompressed)
    : compressed_(zlibCompressed)
{
    constexpr qsizetype lengthPrefix = 4;
    if (!compressed_) {
        raw_ = data;
        return;
    }
    // With no bytes after the prefix the stream stays unopened, so every compressed read returns
    // false.
    if (data.size() <= lengthPrefix)
        return;
    stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data() + lengthPrefix));
    stream_.avail_in = static_cast<uInt>(data.size() - lengthPrefix);
    open_ = inflateInit(&stream_) == Z_OK;
}

ByteSource::~ByteSource()
{
    if (open_)
        inflateEnd(&stream_);
}

bool ByteSource::read(void *destination, std::size_t count)
{
    if (!compressed_) {
        if (static_cast<std::size_t>(raw_.size()) < count)
            return false;
        std::memcpy(destination, raw_.data(), count);
        raw_ = raw_.sliced(static_cast<qsizetype>(count));
        return true;
    }
    if (!open_)
        return false;
    stream_.next_out = static_cast<Bytef *>(destination);
    stream_.avail_out = static_cast<uInt>(count);
    while (stream_.avail_out > 0) {
        const int result = inflate(&stream_, Z_NO_FLUSH);
        // Stream end counts as success only if it filled the request exactly.
        if (result != Z_OK && !(result == Z_STREAM_END && stream_.avail_out == 0))
            return false;
    }
    return true;
}

bool ByteSource::skip(std::size_t count)
{
    char scratch[256];
    // skip(600) reads 256, 256, then 88.
    for (; count > sizeof scratch; count -= sizeof scratch) {
        if (!read(scratch, sizeof scratch))
            return false;
    }
    return read(scratch, count);
}
