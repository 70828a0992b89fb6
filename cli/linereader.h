#pragma once

#include "failure.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// Text lines from a stream read in large chunks, handed out as views into
// the reader's buffer, valid until the next call, so that no line is copied
// and the memory used does not depend on the length of the input.
class LineReader
{
public:
    // Fills the buffer given with up to size bytes and returns how many; 0
    // only at the end of the input. Throws Failure when it cannot read.
    using Source = std::function<std::size_t(char *, std::size_t)>;
    // Called before each read, which may wait for more input.
    using BeforeReading = std::function<void()>;

    static constexpr std::size_t defaultCapacity = 256 * 1024;

    // mayReadAhead: the source never makes a read wait (a file), see
    // readAhead().
    LineReader(Source source, BeforeReading beforeReading, bool mayReadAhead = false,
               std::size_t capacity = defaultCapacity);

    // All the whole lines that the buffer holds and that were not returned
    // yet, each with its line break (but the input's last, which may have
    // none), and without a byte order mark on the first line; reads when
    // there is none, and returns nothing after the last. Lines come in
    // stretches so that they can be split between threads. A line that fills
    // the buffer is a LineTooLong.
    std::optional<std::string_view> nextLines();
    // Reads what the next nextLines() will return into a second buffer,
    // leaving the lines returned last as they are, so that a caller still at
    // work on them can have the read done meanwhile. Does nothing unless the
    // reader may read ahead: from a pipe or a terminal a read can wait, and
    // the program on the other end may be waiting for results not yet
    // written.
    void readAhead();

private:
    void fill();
    void keepUnread(char *to);
    void readMore();

    Source source_;
    BeforeReading beforeReading_;
    bool mayReadAhead_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> spare_; // for readAhead()
    std::size_t begin_ = 0;         // of the lines not yet returned
    std::size_t end_ = 0;           // of what was read
    bool atEnd_ = false;
    bool atStart_ = true;
};

// A line that fills the reader's buffer: "column C: the line is too long
// (...)". The reader does not count lines, which would cost a pass over the
// input; its caller does, and says which line it was.
class LineTooLong : public Failure
{
public:
    explicit LineTooLong(const std::string &message)
        : Failure(Failure::data, message)
    { }
};

// Reads file descriptor 0.
LineReader::Source standardInput();
// Whether that is a file, which a reader may read ahead.
bool standardInputIsFile();

// Where a position in a line is for a person: 1 for the first character,
// counting UTF-8 characters rather than bytes.
std::size_t columnOf(std::string_view line, std::size_t position);
