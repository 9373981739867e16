#pragma once
// What a fuzz target does when the code under test breaks a promise: it names the promise and
// stops with a crash, which libFuzzer records together with the input that caused it.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void Fail(const char* promise) {
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

inline void Require(bool holds, const char* promise) {
    if (!holds)
        Fail(promise);
}

} // namespace fuzz
