#include "csvreader.h"

#include "entryrules.h"
#include "failure.h"
#include "numbertext.h"
#include "quantity.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

// The bytes of word that equal the byte that pattern holds in each of its
// eight, each marked by its high bit, exactly: no carry crosses from one
// byte into the next.
constexpr std::uint64_t bytesEqual(std::uint64_t word, std::uint64_t pattern)
{
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t x = word ^ pattern;
    return ~(((x & lows) + lows) | x | lows);
}

constexpr std::uint64_t everyByte(char byte)
{
    return 0x0101010101010101 * static_cast<unsigned char>(byte);
}

// The first delimiter or line break from p on, or stop. Fields are short,
// and a byte at a time costs a compare and a branch for each, so the bytes
// are looked at eight at a time while eight are left.
const char *unquotedFieldEnd(const char *p, const char *stop, char delimiter, char lineBreak, std::uint64_t delimiters,
                             std::uint64_t breaks)
{
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    for (; stop - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t found = bytesEqual(word, delimiters) | bytesEqual(word, breaks);
        if (found != 0)
            return p + (littleEndian ? std::countr_zero(found) : std::countl_zero(found)) / 8;
    }
    while (p != stop && *p != delimiter && *p != lineBreak)
        ++p;
    return p;
}

constexpr std::array<char, 3> delimiters{',', ';', '\t'};

std::string delimiterName(char delimiter)
{
    return delimiter == '\t' ? "tabs" : std::string("'") + delimiter + "'";
}

// How often each possible delimiter stands between the fields of a line,
// outside quotes.
std::array<std::size_t, delimiters.size()> delimiterCounts(std::string_view line)
{
    std::array<std::size_t, delimiters.size()> counts{};
    bool quoted = false;
    for (const char c : line) {
        quoted = quoted != (c == '"');
        for (std::size_t i = 0; i < delimiters.size(); ++i)
            counts[i] += !quoted && c == delimiters[i];
    }
    return counts;
}

} // namespace

CsvReader::CsvReader(std::FILE *file, std::string name, const Settings &settings)
    : file_(file),
      name_(std::move(name)),
      givenDelimiter_(settings.delimiter),
      following_(settings.following),
      buffer_(std::max<std::size_t>(settings.blockSize, 1))
{
    unquoted_.reserve(buffer_.size());
}

void CsvReader::fail(std::size_t column, const std::string &message) const
{
    std::string where = name_ + ": line " + std::to_string(line_);
    if (column > 0)
        where += ", column " + std::to_string(column);
    throw Failure(Failure::data, where + ": " + message);
}

void CsvReader::checkSurplus(std::size_t headerSize) const
{
    const auto digitsOnly = [](std::string_view field) {
        field = withoutBlanks(field);
        return !field.empty() && std::all_of(field.begin() + field.starts_with('-'), field.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
    };
    bool allDigits = true;
    for (std::size_t i = 0; i < size(); ++i)
        allDigits = allDigits && digitsOnly(field(i));
    for (std::size_t i = headerSize; i < size(); ++i) {
        if (withoutBlanks(field(i)).empty())
            continue;
        std::string message = std::to_string(size()) + " fields where the header has " + std::to_string(headerSize)
            + ": the values would not stand under their names";
        if (allDigits && dialect_.delimiter == ',')
            message += "; they look like numbers with decimal commas in a file whose fields are separated by "
                       "commas: save it with ';' between the fields";
        fail(i + 1, message);
    }
}

// Keeps the unread part at the front of the buffer and reads behind it,
// making room when one record fills the whole buffer.
bool CsvReader::fill()
{
    if (atEnd())
        return false;
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    dropped_ += begin_;
    end_ -= begin_;
    begin_ = 0;
    if (following_ && atEnd_) {
        // What was the end may not be any more.
        atEnd_ = false;
        std::clearerr(file_);
    }
    if (!readMore())
        return false;
    if (!started_) {
        // The mark is looked for once, at the start, however small the
        // blocks.
        started_ = true;
        while (end_ < bom.size() && readMore()) { }
        byteOrderMark_ = std::string_view(buffer_.data(), std::min(end_, bom.size())) == bom;
        if (byteOrderMark_)
            begin_ = bom.size();
    }
    return true;
}

bool CsvReader::readMore()
{
    if (end_ == buffer_.size()) {
        // A record that fills the buffer as it reaches the bound is over it:
        // the buffer doubles from a block up to the bound.
        if (end_ - begin_ >= longestRecord) {
            line_ = nextLine_;
            fail(0,
                 "a line longer than " + std::to_string(longestRecord >> 20)
                     + " MiB: is this a CSV file with one reading a line?");
        }
        buffer_.resize(buffer_.size() * 2);
        unquoted_.reserve(buffer_.size());
    }
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) {
        if (std::ferror(file_))
            throw Failure(Failure::data, name_ + ": cannot be read: " + std::strerror(errno));
        atEnd_ = true;
        finished_ = !following_;
        return false;
    }
    end_ += got;
    return true;
}

bool CsvReader::next()
{
    if (!skipped_.empty())
        skipped_.clear();
    for (;;) {
        switch (parse()) {
        case Parse::record:
            return true;
        case Parse::blank:
            // Kept as it was, for a copy of the file to have it too.
            skipped_.append(record_);
            skipped_.append(dialect_.lineEnd);
            continue;
        case Parse::needMore:
            if (!fill() && (following_ || begin_ == end_))
                return false;
            continue;
        case Parse::end:
            return false;
        }
    }
}

// The line end and the delimiter, from the header line, once it is whole.
bool CsvReader::findDialect()
{
    const std::string_view unread(buffer_.data() + begin_, end_ - begin_);
    const std::size_t firstBreak = unread.find_first_of("\r\n");
    const bool lastByte = firstBreak + 1 == unread.size();
    if (firstBreak == std::string_view::npos || (unread[firstBreak] == '\r' && lastByte)) {
        if (!atEnd())
            return false;
    }
    if (firstBreak != std::string_view::npos && unread[firstBreak] == '\r') {
        const bool crlf = !lastByte && unread[firstBreak + 1] == '\n';
        lineBreak_ = crlf ? '\n' : '\r';
        dialect_.lineEnd = crlf ? "\r\n" : "\r";
    }
    dialect_.delimiter = givenDelimiter_ != 0 ? givenDelimiter_ : foundDelimiter(unread);
    delimiters_ = everyByte(dialect_.delimiter);
    lineBreaks_ = everyByte(lineBreak_);
    dialectFound_ = true;
    return true;
}

// The one character that stands between the header's names. A header with
// several (a comma in a name of a file separated by semicolons) is settled
// by the next line, which has as many delimiters as the header; what that
// does not settle is refused rather than guessed.
char CsvReader::foundDelimiter(std::string_view unread)
{
    const std::size_t headerEnd = std::min(unread.find(lineBreak_), unread.size());
    const auto header = delimiterCounts(unread.substr(0, headerEnd));
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < delimiters.size(); ++i) {
        if (header[i] > 0)
            used.push_back(i);
    }
    if (used.empty())
        return ',';
    if (used.size() > 1 && headerEnd < unread.size()) {
        std::string_view second = unread.substr(headerEnd + 1);
        second = second.substr(0, std::min(second.find(lineBreak_), second.size()));
        const auto counts = delimiterCounts(second);
        std::erase_if(used, [&](std::size_t i) { return counts[i] != header[i]; });
    }
    if (used.size() == 1)
        return delimiters[used.front()];
    line_ = 1;
    std::string names;
    for (std::size_t i = 0; i < delimiters.size(); ++i) {
        if (header[i] > 0)
            names += (names.empty() ? "" : " and ") + delimiterName(delimiters[i]);
    }
    fail(0, "the header has " + names + " between its names: say which one separates the fields with --delimiter");
}

// One record from the unread part of the buffer. A record cut off by the
// end of the buffer is parsed again, whole, once more has been read.
CsvReader::Parse CsvReader::parse()
{
    if (!dialectFound_ && !findDialect())
        return Parse::needMore;
    const char *const start = buffer_.data() + begin_;
    const char *const stop = buffer_.data() + end_;
    if (start == stop)
        return atEnd() ? Parse::end : Parse::needMore;
    const char delimiter = dialect_.delimiter;
    const char lineBreak = lineBreak_;
    fields_.clear();
    unquoted_.clear(); // room for the whole buffer: fields point into it, it must not move
    line_ = nextLine_;
    long lines = 0;
    bool empty = true;
    const char *p = start;
    for (;;) {
        const char *fieldStart = p;
        if (p != stop && *p == '"') {
            const std::size_t from = unquoted_.size();
            for (++p;; ++p) {
                if (p == stop) {
                    if (!finished_)
                        return Parse::needMore;
                    fail(fields_.size() + 1, "a quoted field has no closing quote");
                }
                if (*p == lineBreak)
                    ++lines;
                if (*p != '"') {
                    unquoted_.push_back(*p);
                    continue;
                }
                if (p + 1 == stop && !finished_)
                    return Parse::needMore;
                if (p + 1 != stop && p[1] == '"') {
                    unquoted_.push_back(*++p);
                    continue;
                }
                ++p;
                break;
            }
            fields_.emplace_back(unquoted_.data() + from, unquoted_.size() - from);
            if (p != stop && *p == '\r' && lineBreak == '\n') {
                if (p + 1 == stop && !finished_)
                    return Parse::needMore;
                if (p + 1 == stop || p[1] == '\n')
                    ++p;
            }
            if (p == stop && !finished_)
                return Parse::needMore;
            if (p != stop && *p != delimiter && *p != lineBreak)
                fail(fields_.size(), "text after the closing quote of a field");
        } else {
            p = unquotedFieldEnd(p, stop, delimiter, lineBreak, delimiters_, lineBreaks_);
            const char *fieldEnd = p;
            if (fieldEnd != fieldStart && fieldEnd[-1] == '\r' && (p == stop || *p == '\n'))
                --fieldEnd;
            fields_.emplace_back(fieldStart, fieldEnd - fieldStart);
        }
        empty = empty && fields_.back().empty();
        if (p == stop && !finished_)
            return Parse::needMore;
        if (p == stop || *p == lineBreak)
            break;
        ++p; // the delimiter
    }
    const char *recordEnd = p;
    if (recordEnd != start && recordEnd[-1] == '\r' && lineBreak == '\n')
        --recordEnd;
    record_ = std::string_view(start, recordEnd - start);
    nextLine_ = line_ + lines + 1;
    begin_ = (p == stop ? p : p + 1) - buffer_.data();
    return empty ? Parse::blank : Parse::record;
}

namespace {

std::size_t digitsAfter(std::string_view text, std::size_t position)
{
    std::size_t end = position + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return end - position - 1;
}

} // namespace

[[gnu::noinline]] double CellNumbers::unusual(const CsvReader &csv, std::size_t index, std::string_view text)
{
    if (text.empty())
        csv.fail(index + 1, "no value");
    const std::string_view given = text;
    std::string withPoint;
    const std::size_t comma = text.find(',');
    const std::size_t point = text.find('.');
    if (comma != std::string_view::npos) {
        if (text.find_first_of(",.", comma + 1) != std::string_view::npos || point < comma)
            csv.fail(index + 1,
                     quantity::quoted(given) + ": a number with thousands separators; write it without them");
        if (digitsAfter(text, comma) == 3 && mark_ == Mark::point)
            csv.fail(index + 1,
                     quantity::quoted(given)
                         + ": a decimal comma or a thousands separator? Nothing in the file says: give "
                           "--decimal-comma, or write the number without the separator");
        mark_ = Mark::comma;
        withPoint = text;
        withPoint[comma] = '.';
        text = withPoint;
    } else if (point != std::string_view::npos) {
        if (digitsAfter(text, point) == 3 && mark_ == Mark::comma)
            csv.fail(index + 1,
                     quantity::quoted(given)
                         + ": a decimal point or a thousands separator? The file writes decimal commas: write the "
                           "number with a decimal comma, or without the separator");
        if (mark_ == Mark::presumedComma)
            mark_ = Mark::point;
    }
    const std::optional<double> value = numbertext::value(text);
    if (!value || std::isnan(*value))
        csv.fail(index + 1, quantity::quoted(given) + " is not a number");
    return *value;
}

std::vector<std::pair<std::size_t, std::size_t>> fieldSpans(std::string_view record, char delimiter)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t start = 0;;) {
        bool quoted = false;
        std::size_t end = start;
        while (end < record.size() && (quoted || record[end] != delimiter))
            quoted = quoted != (record[end++] == '"');
        spans.emplace_back(start, end);
        if (end == record.size())
            return spans;
        start = end + 1;
    }
}
