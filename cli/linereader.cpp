#include "linereader.h"

#include "failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

LineReader::LineReader(Source source, BeforeReading beforeReading, std::size_t capacity)
    : source_(std::move(source)),
      beforeReading_(std::move(beforeReading)),
      capacity_(capacity),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity))
{ }

std::optional<std::string_view> LineReader::next()
{
    for (;;) {
        const char *first = buffer_.get() + begin_;
        const char *last = buffer_.get() + end_;
        const char *lineBreak = std::find(first, last, '\n');
        if (lineBreak == last && !atEnd_) {
            fill();
            continue;
        }
        if (first == last && atEnd_)
            return std::nullopt;
        std::string_view line(first, static_cast<std::size_t>(lineBreak - first));
        begin_ += line.size() + (lineBreak != last ? 1 : 0);
        if (++lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        return line;
    }
}

// Moves the unfinished line to the front and reads after it.
void LineReader::fill()
{
    std::copy(buffer_.get() + begin_, buffer_.get() + end_, buffer_.get());
    end_ -= begin_;
    begin_ = 0;
    if (end_ == capacity_) {
        const std::string_view line(buffer_.get(), end_);
        throw Failure(Failure::data,
                      "line " + std::to_string(lineNumber_ + 1) + ", column "
                          + std::to_string(columnOf(line, line.size())) + ": the line is too long ("
                          + std::to_string(capacity_) + " bytes or more); is this a text file with one pair a line?");
    }
    beforeReading_();
    const std::size_t read = source_(buffer_.get() + end_, capacity_ - end_);
    end_ += read;
    atEnd_ = read == 0;
}

LineReader::Source standardInput()
{
    return [](char *buffer, std::size_t size) {
        for (;;) {
            const ssize_t read = ::read(STDIN_FILENO, buffer, size);
            if (read >= 0)
                return static_cast<std::size_t>(read);
            if (errno != EINTR)
                throw Failure(Failure::data, std::string("cannot read standard input: ") + std::strerror(errno));
        }
    };
}

std::size_t columnOf(std::string_view line, std::size_t position)
{
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    return 1 + position - static_cast<std::size_t>(std::count_if(line.begin(), line.begin() + position, continuation));
}
