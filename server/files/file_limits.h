#pragma once
// What uploads may cost the server's disk: per file, per connection, per address and profile over
// time, and for the data folder as a whole.
#include <cstdint>

namespace server {

struct FileLimits {
    std::uint64_t maxReportBytes = 1'500'000;
    std::uint64_t maxReplayBytes = 12'000'000;
    // Per connection, upload bytes: the sustained rate and the most at once (one whole replay, so
    // a client that sends a file as fast as it can is never cut off in the middle of it).
    double uploadBytesPerSecond = 1'000'000;
    double uploadBurstBytes = 12'000'000;
    // Per connection, uploads begun (chunk 0): the sustained rate and the most at once.
    double uploadsPerSecond = 0.1;
    double uploadBurst = 4;
    // Upload bytes one address, and one profile, may store in an hour, whatever connections they
    // use; past it new uploads are refused until the hour gives some back (0: no quota). A game
    // sends a report and a replay copy a run; players behind one router share an address.
    std::uint64_t uploadBytesPerHourPerAddress = 200'000'000;
    std::uint64_t uploadBytesPerHourPerProfile = 100'000'000;
    // Bytes of stored reports and replays in the data folder, uploads under way included; past it
    // new uploads are refused and nothing stored is removed (0: no bound).
    std::uint64_t maxStoredBytes = 20'000'000'000;
};

}  // namespace server
