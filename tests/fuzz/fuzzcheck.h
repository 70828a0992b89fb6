#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Stops the fuzzer at an input that breaks a property, naming the property;
// libFuzzer then saves the input for replay.
inline void check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: violated: %s\n", program_invocation_short_name, property);
    std::abort();
}
