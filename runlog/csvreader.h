#pragma once

#include "entryrules.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads a CSV file one record at a time, as spreadsheets and data loggers
// write them: a byte-order mark; LF, CRLF or CR-only line ends; commas,
// semicolons (with decimal commas, as most of Europe saves CSV) or tabs
// between fields, found from the header line; fields in double quotes (with
// "" for a quote, and separators and line ends inside); blank lines and
// lines of empty fields skipped. The file is read in blocks, never whole; a
// record stays valid until the next call of next().
//
// Its own reader rather than a library's: the header's columns are found by
// what their names contain and the count of columns is known only then, and
// every message must point at the line and column of the file.
class CsvReader
{
public:
    static constexpr std::size_t defaultBlockSize = 1 << 18;
    // No line of a log comes near this; a longer record is a file that is
    // not one (a binary, /dev/zero), which must end with a message rather
    // than fill the memory.
    static constexpr std::size_t longestRecord = 1 << 20;

    // How the file writes its records, so that a copy of it with a column
    // added reads as the original does.
    struct Dialect {
        char delimiter = ',';
        std::string_view lineEnd = "\n"; // "\n", "\r\n" or "\r"
    };

    struct Settings {
        // 0: found from the header line.
        char delimiter = 0;
        // The file may still grow: a last record without its line end is
        // kept back, and next() may be called again once more was written.
        bool following = false;
        // The bytes read at a time, the buffer growing beyond them only for
        // a longer record.
        std::size_t blockSize = defaultBlockSize;
    };

    // name is the file's name as messages give it.
    CsvReader(std::FILE *file, std::string name, const Settings &settings);

    // Moves to the next record; false at the end of the file (when
    // following: of what was written so far).
    bool next();

    std::size_t size() const { return fields_.size(); }
    // The field's text, its quotes taken away; an empty text past the last.
    std::string_view field(std::size_t index) const
    {
        return index < fields_.size() ? fields_[index] : std::string_view();
    }
    // The record as it stands in the file, without its line end.
    std::string_view record() const { return record_; }
    // The blank lines, or lines of empty fields, that came before the record
    // (or, once next() is false, after the last), as they stand in the file,
    // each with its line end.
    std::string_view skipped() const { return skipped_; }
    // The line on which the record starts, from 1.
    long line() const { return line_; }
    bool byteOrderMark() const { return byteOrderMark_; }
    const Dialect &dialect() const { return dialect_; }
    const std::string &name() const { return name_; }
    // The bytes of the file that whole records (and the blank lines between)
    // took up so far: less than the file's size once it was cut short.
    std::uint64_t consumed() const { return dropped_ + begin_; }

    // Throws a data Failure "NAME: line L, column C: message" for the
    // current record, or "NAME: line L: message" without a column (0).
    [[noreturn]] void fail(std::size_t column, const std::string &message) const;
    // Refuses a record with fields beyond the header's headerSize, unless
    // they are empty, as some spreadsheets add: its values would stand under
    // other columns than the file meant.
    void checkFieldCount(std::size_t headerSize) const
    {
        if (fields_.size() > headerSize) [[unlikely]]
            checkSurplus(headerSize);
    }

private:
    enum class Parse { record, blank, needMore, end };

    void checkSurplus(std::size_t headerSize) const;
    Parse parse();
    bool findDialect();
    char foundDelimiter(std::string_view unread);
    bool fill();
    bool readMore();
    // Nothing more will come: the end of a file that is not followed.
    bool atEnd() const { return finished_; }

    std::FILE *file_;
    std::string name_;
    char givenDelimiter_;
    bool following_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // the unread part of the buffer
    std::size_t end_ = 0;
    std::uint64_t dropped_ = 0; // bytes before the buffer's start
    bool atEnd_ = false;        // of what was written so far
    bool finished_ = false;
    bool byteOrderMark_ = false;
    bool started_ = false;
    bool dialectFound_ = false;
    Dialect dialect_;
    char lineBreak_ = '\n'; // the byte that ends a line: '\r' in CR-only files
    // The delimiter and the line break in each byte of a word, for finding
    // the end of a field eight bytes at a time.
    std::uint64_t delimiters_ = 0;
    std::uint64_t lineBreaks_ = 0;
    std::string unquoted_;
    std::string skipped_;
    std::vector<std::string_view> fields_;
    std::string_view record_;
    long line_ = 0;
    long nextLine_ = 1;
};

// Where each field stands in a record as the file writes it, its quotes
// included: [first, second).
std::vector<std::pair<std::size_t, std::size_t>> fieldSpans(std::string_view record, char delimiter);

// A field without the blanks around it, as people pad names and numbers in
// a text file; other control characters stay, for a message to show.
[[gnu::always_inline]] inline std::string_view withoutBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The numbers in a CSV file's fields as spreadsheets write them: plain
// decimals, a sign, an exponent, or a decimal comma. A comma is read as a
// decimal comma only where it cannot be a thousands separator ("150,5"), or
// where the file is known to write decimal commas (it is separated by
// semicolons, or a number before had one); "1,050" in a file that says
// neither could mean 1.05 or 1050, and is refused. Likewise a point: "1.013"
// in a file whose numbers have decimal commas may be a thousands separator,
// and is refused.
class CellNumbers
{
public:
    // decimalComma: the user says the file writes decimal commas.
    CellNumbers(char delimiter, bool decimalComma)
        : mark_(decimalComma           ? Mark::comma
                    : delimiter == ';' ? Mark::presumedComma
                                       : Mark::point)
    { }

    // The number in a field of the current record; a data Failure at its
    // line and column for anything else.
    [[gnu::always_inline]] double read(const CsvReader &csv, std::size_t index)
    {
        const std::string_view text = withoutBlanks(csv.field(index));
        // Plain decimals, what logs hold, in the entry rules' one pass;
        // anything else (a sign, an exponent, a decimal comma, a point where
        // commas may be the decimal mark, no number) on a slower path.
        const entryrules::NumberPrefix plain = entryrules::numberPrefix(text);
        if (plain.hasDigits() && plain.size == text.size()
            && (mark_ == Mark::point || text.find('.') == std::string_view::npos)) [[likely]]
            return plain.value;
        return unusual(csv, index, text);
    }
    // Whether numbers added to the file are to be written with a decimal
    // comma: its numbers have one, or it is separated by semicolons and no
    // number so far had a decimal point.
    bool decimalComma() const { return mark_ != Mark::point; }

private:
    // presumedComma: what a file separated by semicolons says until a
    // number shows its mark.
    enum class Mark { point, presumedComma, comma };

    double unusual(const CsvReader &csv, std::size_t index, std::string_view text);

    Mark mark_;
};
