// The run header block ("QVR1") that replays and run saves begin with, read by the game and by the
// game server's own reader of uploaded replays. The two readers must agree on every block the game
// accepts, the reader never consumes more than it was given, and a header the game read is
// written back to a block that reads again to the same bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "game/records/run_setup_codec.h"
#include "server/files/run_header.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::RunSetup setup;
    std::size_t consumed = 0;
    const bool read = game::readRunSetup(data, size, setup, consumed);
    server::RunHeaderSummary summary;
    const bool serverRead = server::readRunHeaderSummary(data, size, summary);
    if (!read) return 0;
    if (consumed > size) fuzzsupport::fail("run header: consumed more bytes than given");

    if (!serverRead) fuzzsupport::fail("run header: the server refuses a header the game reads");
    bool same = summary.version == setup.version && summary.playerMask == setup.playerMask &&
                summary.localPlayer == setup.localPlayer && summary.startTime == setup.startTime &&
                summary.nick == setup.nick && summary.replayId == setup.replayId && summary.result == setup.result &&
                summary.steps == setup.steps && summary.stage == setup.stage && summary.kills == setup.kills &&
                std::bit_cast<std::uint32_t>(summary.runTime) == std::bit_cast<std::uint32_t>(setup.runTime);
    for (int slot = 0; slot < 4; ++slot) same = same && summary.heroClasses[slot] == setup.heroClasses[slot];
    if (!same) fuzzsupport::fail("run header: the game and the server read different fields");

    // Written back (texts cut to their limit), the block is a fixed point of read and write.
    const std::vector<std::uint8_t> block = game::writeRunSetup(setup);
    game::RunSetup again;
    std::size_t againConsumed = 0;
    if (!game::readRunSetup(block.data(), block.size(), again, againConsumed) || againConsumed != block.size())
        fuzzsupport::fail("run header: a written block does not read back");
    if (game::writeRunSetup(again) != block) fuzzsupport::fail("run header: a written block reads back differently");
    return 0;
}
