// The island's records in the run stream. The island lives in a local file that a replay's viewer
// or a later session does not have, so everything it gives a run goes into the stream as it
// happens, and playback takes it from there:
//   'U' n level*n       the upgrade levels that act in the run (written with n = 4)
//   'S'                 a dog training: hero 0's dog rises one level
//   'W' L24 bytes*L     the whole house (the grid codec)
//   'B' n16 edit*n      house edits of 5 bytes: layer, storey, a, b, value
// Playback reads streams that other players made, so every record is checked against the end of
// the stream before a byte of it is read.
#include <algorithm>
#include <iterator>

#include "game/combat/pet_dog.h"
#include "game/core/game.h"
#include "game/records/replay_stream.h"
#include "game/town/island/house_codec.h"
#include "game/town/town_helpers.h"

namespace game {

namespace {

constexpr std::size_t kMaxEditsPerRecord = 65535;

// Island records go only into recordings of solo runs: network games have no island.
std::vector<std::uint8_t>* islandStream(Game& game) {
    ReplayRecorder& recorder = game.replays.replayRecorder;
    if (!recorder.recording || recorder.setup.networkGame != 0) return nullptr;
    return &recorder.stream;
}

// The 'U' record at `at` (the caller checked that its two first bytes are there).
bool applyUpgradeEvent(Game& game, const std::vector<std::uint8_t>& stream, std::size_t at, std::size_t& size) {
    const std::size_t count = stream[at + 1];
    if (stream.size() - at - 2 < count) return false;
    std::fill(std::begin(game.sim.islandRun.upgradesInEffect), std::end(game.sim.islandRun.upgradesInEffect),
              std::uint8_t{0});
    for (std::size_t i = 0; i < std::min<std::size_t>(count, kIslandUpgradeCount); ++i)
        game.sim.islandRun.upgradesInEffect[i] = stream[at + 2 + i];
    size = 2 + count;
    return true;
}

void applyDogTrainingEvent(Game& game) { givePetNextLevel(game, 0); }

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------

void recordIslandUpgrades(Game& game, const std::uint8_t levels[kIslandUpgradeCount]) {
    std::vector<std::uint8_t>* stream = islandStream(game);
    if (!stream) return;
    stream->push_back(replay_tag::kIslandUpgrades);
    stream->push_back(kIslandUpgradeCount);
    stream->insert(stream->end(), levels, levels + kIslandUpgradeCount);
}

void recordDogTraining(Game& game) {
    if (std::vector<std::uint8_t>* stream = islandStream(game)) stream->push_back(replay_tag::kDogTraining);
}

void recordHouse(Game& game, const HouseGrid& house) {
    std::vector<std::uint8_t>* stream = islandStream(game);
    if (!stream) return;
    // A full grid takes 37448 bytes, well within the 24-bit length.
    const std::vector<std::uint8_t> bytes = encodeHouseGrid(house);
    stream->push_back(replay_tag::kHouse);
    for (int i = 0; i < 3; ++i) stream->push_back(static_cast<std::uint8_t>(bytes.size() >> (8 * i)));
    stream->insert(stream->end(), bytes.begin(), bytes.end());
}

void recordHouseEdits(Game& game, const std::vector<HouseEdit>& edits) {
    std::vector<std::uint8_t>* stream = islandStream(game);
    if (!stream) return;
    for (std::size_t first = 0; first < edits.size(); first += kMaxEditsPerRecord) {
        const std::size_t count = std::min(kMaxEditsPerRecord, edits.size() - first);
        stream->push_back(replay_tag::kHouseEdit);
        stream->push_back(static_cast<std::uint8_t>(count & 0xFF));
        stream->push_back(static_cast<std::uint8_t>(count >> 8));
        for (std::size_t i = first; i < first + count; ++i) {
            const HouseEdit& e = edits[i];
            stream->insert(stream->end(), {e.layer, e.floor, e.a, e.b, e.value});
        }
    }
}

void givePetNextLevel(Game& game, int hero) {
    if (hero < 0 || hero >= kHeroSlots) return;
    const HeroDog& dog = game.sim.heroes[hero].dog;
    if (!dog.active || dog.level >= kPetMaxLevel) return;
    game.givePetXp(hero, std::max(petXpNeed(dog.level) - dog.xp, 1));
}

// ---- Playback -----------------------------------------------------------------------------------

bool Game::applyIslandEvent(const std::vector<std::uint8_t>& stream, std::uint64_t& readPosition) {
    if (readPosition >= stream.size()) return false;
    const std::size_t at = static_cast<std::size_t>(readPosition);
    const std::size_t left = stream.size() - at;
    std::size_t size = 0;
    switch (stream[at]) {
        case replay_tag::kIslandUpgrades:
            if (left < 2 || !applyUpgradeEvent(*this, stream, at, size)) return false;
            break;
        case replay_tag::kDogTraining:
            applyDogTrainingEvent(*this);
            size = 1;
            break;
        case replay_tag::kHouse: {
            if (left < 4) return false;
            const std::size_t length = static_cast<std::size_t>(stream[at + 1]) |
                                       (static_cast<std::size_t>(stream[at + 2]) << 8) |
                                       (static_cast<std::size_t>(stream[at + 3]) << 16);
            if (left - 4 < length) return false;
            // Into a scratch grid: a payload that does not decode leaves the live house as it was.
            HouseGrid scratch;
            if (!decodeHouseGrid(scratch, stream.data() + at + 4, length)) return false;
            sim.islandRun.liveHouse = std::move(scratch);
            rebuildHouse();
            size = 4 + length;
            break;
        }
        case replay_tag::kHouseEdit: {
            if (left < 3) return false;
            const std::size_t count =
                static_cast<std::size_t>(stream[at + 1]) | (static_cast<std::size_t>(stream[at + 2]) << 8);
            if ((left - 3) / 5 < count) return false;
            // Played edits only change the live house: no undo, no record, no island file.
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* e = stream.data() + at + 3 + 5 * i;
                if (std::uint8_t* cell = sim.islandRun.liveHouse.cell(e[0], e[1], e[2], e[3])) *cell = e[4];
            }
            if (count > 0) rebuildHouse();
            size = 3 + 5 * count;
            break;
        }
        default: return false;
    }
    readPosition += size;
    return true;
}

}  // namespace game
