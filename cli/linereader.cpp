#include "linereader.h"

#include "failure.h"
#include "quantity.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

LineReader::LineReader(Source source, BeforeReading beforeReading, bool mayReadAhead, std::size_t capacity)
    : source_(std::move(source)),
      beforeReading_(std::move(beforeReading)),
      mayReadAhead_(mayReadAhead),
      capacity_(capacity),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity))
{ }

std::optional<std::string_view> LineReader::nextLines()
{
    for (;;) {
        const std::string_view unread(buffer_.get() + begin_, end_ - begin_);
        const std::size_t lastBreak = unread.rfind('\n');
        if (lastBreak == std::string_view::npos && !atEnd_) {
            fill();
            continue;
        }
        if (unread.empty())
            return std::nullopt;
        std::string_view lines = atEnd_ ? unread : unread.substr(0, lastBreak + 1);
        begin_ += lines.size();
        if (std::exchange(atStart_, false) && lines.starts_with("\xEF\xBB\xBF"))
            lines.remove_prefix(3);
        return lines;
    }
}

// Moves the unfinished line to the front and reads after it.
void LineReader::fill()
{
    keepUnread(buffer_.get());
    readMore();
}

void LineReader::readAhead()
{
    if (!mayReadAhead_ || atEnd_)
        return;
    if (!spare_)
        spare_ = std::make_unique_for_overwrite<char[]>(capacity_);
    keepUnread(spare_.get());
    std::swap(buffer_, spare_);
    readMore();
}

// Moves the unfinished line to the front of to, this buffer or the spare.
void LineReader::keepUnread(char *to)
{
    std::memmove(to, buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
}

void LineReader::readMore()
{
    if (end_ == capacity_) {
        const std::string_view line(buffer_.get(), end_);
        throw LineTooLong("column " + std::to_string(columnOf(line, line.size())) + ": the line is too long ("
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

bool standardInputIsFile()
{
    struct stat status;
    return ::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
}

std::size_t columnOf(std::string_view line, std::size_t position)
{
    return 1 + quantity::characters(line.substr(0, position));
}
