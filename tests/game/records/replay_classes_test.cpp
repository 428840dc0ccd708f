// The classes a recorded run's heroes played, read from its header and stream: joins and changes of
// class at the fountain count, every kind of record is stepped over whole, and a stream cut short
// or holding an unknown record ends the reading without reading past it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/core/input_command.h"
#include "game/town/market/fountain.h"
#include "game/records/replay_classes.h"
#include "game/records/run_setup.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An 'I' record whose command carries the given extra byte; its other bytes are such extras too,
// so that reading a record at the wrong place would be seen.
Bytes input(std::uint8_t slot, std::uint8_t extra) {
    Bytes r = {'I', slot};
    for (int i = 0; i < game::kCommandBytes; ++i) r.push_back(extra);
    return r;
}

Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes cut(Bytes a) {
    a.pop_back();
    return a;
}

std::array<std::uint8_t, 4> played(const Bytes& stream) {
    game::RunSetup setup;
    setup.heroClasses[0] = 0;
    setup.heroClasses[1] = 1;
    setup.heroClasses[2] = 7;  // above 3 means 3, as the header reader has it
    return game::playedHeroClasses(setup, stream);
}

TEST(PlayedHeroClasses, TheHeaderThenEveryJoinAndFountainChange) {
    const std::uint8_t change = game::kHeroChangeExtra;
    struct Case {
        const char* what;
        Bytes stream;
        std::array<std::uint8_t, 4> classes;
    };
    const Case cases[] = {
        {"no stream", {}, {0, 1, 3, 0}},
        {"a change at the fountain", join({'D', 0, 'H', 1, 2, 3, 4}, input(0, change + 2)), {2, 1, 3, 0}},
        {"the last change counts", join(input(1, change + 3), join({'D', 1}, input(1, change + 0))), {0, 0, 3, 0}},
        {"a card pick's extra is no change", input(0, 3), {0, 1, 3, 0}},
        {"a slot joining later", {'J', 3, 2, 'P', 0, 1}, {0, 1, 3, 2}},
        {"a slot byte above 3 is slot 3", {'J', 9, 1}, {0, 1, 3, 1}},
        {"a network step", join({'T'}, join(input(0, 255), input(1, change + 2))), {0, 2, 3, 0}},
        {"island records are stepped over whole",
         join({'U', 4, 1, 66, 66, 66, 'S', 'W', 3, 0, 0, 66, 66, 66, 'B', 1, 0, 66, 66, 66, 66, 66},
              input(0, change + 1)),
         {1, 1, 3, 0}},
        {"debug panel records are stepped over whole",
         join({'G', 0x81, 'J', 0, 2, 0, 'G', 35, 'J', 1, 2, 0}, input(0, change + 1)),
         {1, 1, 3, 0}},
        {"the end record", join({'E', 66, 66, 66, 66, 66, 66, 66, 66}, input(0, change + 1)), {1, 1, 3, 0}},
        {"an unknown record ends the reading", join({'Z'}, input(0, change + 1)), {0, 1, 3, 0}},
        {"a record cut short is not read", cut(input(0, change + 1)), {0, 1, 3, 0}},
        {"an island record longer than the stream", join({'W', 255, 255, 0}, input(0, change + 1)), {0, 1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(played(c.stream), c.classes);
    }
}

}  // namespace
