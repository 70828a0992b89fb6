// Feeds fuzzer-made standard input through aet's batch path, the same line
// reader, pair reading and conversion, on two threads, that `aet to-aet` and
// `aet from-aet` run, and checks what must hold whatever the input:
//   - it ends normally or with one data Failure of one line,
//     "line N, column C: ...", N a line of the input;
//   - one result a line for every non-blank line before the bad one (or
//     every one), each a number and a unit, or a JSON object;
//   - a line of two plain numbers is read as exactly those numbers.
//
// Input layout:
//   byte 0  bit 0: from-aet instead of to-aet; bit 1: JSON instead of text;
//           bits 2-3: profile window, astm, api, or window with K 13.5;
//           bits 4-7: decimals of the text results
//   byte 1  size of the chunks the input arrives in, less one, so that
//           lines break across reads in every way
//   byte 2  the reader's buffer: 16 bytes more than this, so that the
//           too-long line is reached
//   rest    standard input

#include "batch.h"
#include "conversion.h"
#include "failure.h"
#include "fuzzcheck.h"
#include "linereader.h"
#include "output.h"
#include "worker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool blank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Digits with at most one point and an optional leading minus, decided
// apart from the code under test.
bool plainNumber(std::string_view text)
{
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    const bool minus = !text.empty() && text.front() == '-';
    return digits > 0 && points <= 1 && digits + points + (minus ? 1 : 0) == std::ssize(text);
}

// The two numbers of a line that holds nothing else, or nothing.
std::optional<std::pair<double, double>> twoPlainNumbers(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : std::string(line) + ' ') {
        if (static_cast<unsigned char>(c) <= ' ' || c == ',') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (words.size() != 2 || !plainNumber(words[0]) || !plainNumber(words[1]))
        return std::nullopt;
    return std::pair(std::strtod(words[0].c_str(), nullptr), std::strtod(words[1].c_str(), nullptr));
}

// "line N, column C: ..." with N from 1 to lineCount and C from 1; returns N.
std::size_t failedLine(const std::string &message, std::size_t lineCount)
{
    check(message.find('\n') == std::string::npos, "a message is one line");
    unsigned long line = 0;
    unsigned long column = 0;
    int consumed = 0;
    check(std::sscanf(message.c_str(), "line %lu, column %lu: %n", &line, &column, &consumed) == 2 && consumed > 0,
          "a message names the line and the column");
    check(line >= 1 && line <= std::max<std::size_t>(lineCount, 1) && column >= 1, "the line and column exist");
    return line;
}

void checkResult(std::string_view result, std::string_view line, bool json, int digits)
{
    if (json) {
        const auto object = nlohmann::json::parse(result, nullptr, false);
        check(object.is_object() && object["value"].is_number(), "a JSON result has a number for its value");
        check(std::isfinite(object["value"].get<double>()), "a result is finite");
        if (const auto numbers = twoPlainNumbers(line)) {
            check(object["temperature"]["value"].get<double>() == numbers->first, "the temperature is read as written");
            check(object["pressure"]["value"].get<double>() == numbers->second, "the pressure is read as written");
        }
        return;
    }
    const std::size_t blank = result.find(' ');
    check(blank != std::string_view::npos, "a text result has a number and a unit");
    const std::string_view number = result.substr(0, blank);
    const std::string_view unit = result.substr(blank + 1);
    check(plainNumber(number), "a text result's number is plain");
    const std::size_t point = number.find('.');
    check(digits == 0 ? point == std::string_view::npos : number.size() - point - 1 == static_cast<std::size_t>(digits),
          "a text result has the decimals asked for");
    check(unit == "\u00B0C" || unit == "\u00B0F" || unit == "K" || unit == "\u00B0R",
          "a text result has a temperature unit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t settings = data[0];
    const std::size_t chunk = data[1] + 1u;
    const std::size_t capacity = data[2] + 16u;
    const std::string_view input(reinterpret_cast<const char *>(data + 3), size - 3);

    const auto profile = static_cast<profiles::Profile>(((settings >> 2) & 3) % 3);
    const std::optional<double> k = ((settings >> 2) & 3) == 3 ? std::optional(13.5) : std::nullopt;
    const Conversion conversion{settings & 1 ? Conversion::Direction::fromAet : Conversion::Direction::toAet,
                                {profile, k},
                                std::nullopt,
                                settings >> 4,
                                (settings & 2) != 0};

    std::string_view unread = input;
    LineReader lines(
        [&](char *buffer, std::size_t room) {
            const std::size_t n = std::min({room, chunk, unread.size()});
            std::memcpy(buffer, unread.data(), n);
            unread.remove_prefix(n);
            return n;
        },
        [] {}, true, capacity);
    std::string written;
    // A small buffer, so that it fills and flushes many times over.
    Output out([&](std::string_view text) { written += text; }, 512);

    const std::vector<std::string_view> inputLines = splitLines(input);
    std::size_t goodLines = inputLines.size();
    // Even the reads of a few lines are split between the threads, so that
    // both halves' paths are fuzzed; one worker serves every input, as it
    // serves every read of a run.
    constexpr std::size_t splitFrom = 128;
    static Worker worker;
    try {
        batch::convertLines(lines, conversion, units::TemperatureUnit::celsius, units::PressureUnit::torr, out, worker,
                            splitFrom);
        out.flush();
    } catch (const Failure &failure) {
        check(failure.status() == Failure::data, "a bad line is a data error");
        goodLines = failedLine(failure.what(), inputLines.size()) - 1;
    }

    std::vector<std::string_view> expectedLines;
    for (std::size_t i = 0; i < goodLines; ++i) {
        std::string_view line = inputLines[i];
        if (i == 0 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (!blank(line))
            expectedLines.push_back(line);
    }
    const std::vector<std::string_view> results = splitLines(written);
    check(written.empty() || written.back() == '\n', "every result ends its line");
    check(results.size() == expectedLines.size(), "one result for every non-blank line before the bad one");
    for (std::size_t i = 0; i < results.size(); ++i)
        checkResult(results[i], expectedLines[i], conversion.json, conversion.digits);
    return 0;
}
