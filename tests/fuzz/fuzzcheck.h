#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// Stops the fuzzer at an input that breaks a property, naming the property;
// libFuzzer then saves the input for replay.
inline void check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: violated: %s\n", program_invocation_short_name, property);
    std::abort();
}

// The lines of a text, without their line ends.
inline std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}
