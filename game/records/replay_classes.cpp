/*
 * Finds the hero class each of the four slots ends up with by walking a replay's bytes.
 * playedHeroClasses starts from the setup's classes and steps from record to record by the length
 * replayRecordLength returns, with later joins and hero changes replacing earlier ones. A length
 * of 0 ends the walk, be it at the stream's end, an unknown tag or a record cut short, and the
 * classes found so far are returned.
 */
#include "game/records/replay_classes.h"

#include <algorithm>

#include "game/core/hero_change_extra.h"
#include "game/core/input_command.h"
#include "game/records/replay_stream.h"

namespace game {
namespace {

constexpr std::uint8_t kLastClass = 3;  // a class value above it means this one, as in the header

}  // namespace

std::size_t replayRecordLength(const std::vector<std::uint8_t>& stream, std::size_t at) {
    if (at >= stream.size()) return 0;
    const std::size_t left = stream.size() - at;
    // A record counts only when it is wholly present, so callers may read inside the returned
    // length.
    const auto fits = [left](std::size_t length) { return length <= left ? length : 0; };
    switch (stream[at]) {
        case replay_tag::kNetStep:
        case replay_tag::kDogTraining: return 1;
        case replay_tag::kSame: return fits(kSameRecordBytes);
        case replay_tag::kInput: return fits(kInputRecordBytes);
        case replay_tag::kHash: return fits(kHashRecordBytes);
        case replay_tag::kCardPick:
        case replay_tag::kJoin: return fits(kEventRecordBytes);
        case replay_tag::kEnd: return fits(kEndRecordBytes);
        case replay_tag::kDebugEdit: return fits(kDebugEditRecordBytes);
        case replay_tag::kIslandUpgrades: return left < 2 ? 0 : fits(2 + std::size_t{stream[at + 1]});
        case replay_tag::kHouse:
            if (left < 4) return 0;
            // Three length bytes, lowest first, after the tag: 16, 1, 0 mean 16 + 256 = 272, so
            // the record takes 276 bytes.
            return fits(4 + (std::size_t{stream[at + 1]} | std::size_t{stream[at + 2]} << 8 |
                             std::size_t{stream[at + 3]} << 16));
        case replay_tag::kHouseEdit:
            if (left < 3) return 0;
            // The two bytes count entries of 5 bytes each: 2, 1 mean 258 entries, 3 + 1290 = 1293
            // bytes.
            return fits(3 + 5 * (std::size_t{stream[at + 1]} | std::size_t{stream[at + 2]} << 8));
        default: return 0;
    }
}

std::array<std::uint8_t, 4> playedHeroClasses(const RunSetup& setup, const std::vector<std::uint8_t>& stream) {
    std::array<std::uint8_t, 4> classes{};
    for (std::size_t slot = 0; slot < classes.size(); ++slot)
        classes[slot] = std::min(setup.heroClasses[slot], kLastClass);
    std::size_t at = 0;
    while (const std::size_t length = replayRecordLength(stream, at)) {
        const std::uint8_t tag = stream[at];
        // A one-byte record has no slot byte to read; a slot above 3 counts as 3.
        const std::size_t slot = length > 1 ? std::min<std::size_t>(stream[at + 1], classes.size() - 1) : 0;
        if (tag == replay_tag::kJoin) {
            classes[slot] = std::min(stream[at + 2], kLastClass);
        } else if (tag == replay_tag::kInput) {
            // The command follows the tag and slot bytes, so this is its last byte.
            const std::int32_t extra = stream[at + 2 + kCommandBytes - 1];
            if (isHeroChangeExtra(extra)) classes[slot] = static_cast<std::uint8_t>(extra - kHeroChangeExtra);
        }
        at += length;
    }
    return classes;
}

}  // namespace game
