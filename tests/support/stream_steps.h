#pragma once
// How many outputs a run stream moved on: the tests of code that draws from the run streams
// compare a copy taken before with the stream after, without restating the draws.
#include <random>

namespace testsupport {

// The number of outputs that take `from` to `to`, or -1 when `to` is not within `limit` outputs
// of it.
inline int streamSteps(std::mt19937 from, const std::mt19937& to, int limit = 4096) {
    for (int n = 0; n <= limit; ++n) {
        if (from == to) return n;
        from();
    }
    return -1;
}

}  // namespace testsupport
