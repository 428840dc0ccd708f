// The island file: its path, its text, and the loading and saving of the island record.
#include "game/town/island/island_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>

#include "game/core/game.h"
#include "game/records/user_file.h"
#include "game/town/island/island_text.h"
#include "game/town/town_helpers.h"

namespace game {

namespace {

// fgets into a 256-byte buffer: at most 255 characters a line.
constexpr std::size_t kMaxLinePiece = 255;
constexpr std::string_view kUpgradePrefix = "ulepszenie_";
constexpr std::size_t kIslandFileMaxBytes = 1024 * 1024;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The line's "PREFIX%d" number; false when the line does not begin with the prefix or no number
// follows it.
bool scanKeyNumber(std::string_view line, std::string_view prefix, std::int32_t& out) {
    if (!startsWith(line, prefix)) return false;
    std::size_t at = prefix.size();
    return scanIslandNumber(line, at, out);
}

// Reads the file's lines into the record; false when it cannot be read. The largest file the game
// writes (every cell of the house filled) is about 250 KB; a larger one is not read at all.
bool readIslandFile(const std::string& path, Island& island) {
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    const UserFileRead read = readUserFile(path, kIslandFileMaxBytes, bytes, size);
    if (read == UserFileRead::TooLarge)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Wyspa: plik %s jest za duzy (%llu B, najwiecej %zu B)",
                    path.c_str(), static_cast<unsigned long long>(size), kIslandFileMaxBytes);
    if (read != UserFileRead::Read) return false;
    IslandLineReader reader(island);
    reader.feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    reader.finish();
    return true;
}

bool fileExists(const std::string& path) { return SDL_GetPathInfo(path.c_str(), nullptr); }

}  // namespace

// ---- The file's text ---------------------------------------------------------------------------

std::string islandFilePath(bool test) { return userFolder() + (test ? "wyspa_test.txt" : "wyspa.txt"); }

std::string islandFileText(const Island& island) {
    char head[64];
    std::snprintf(head, sizeof head, "wyspa=%d\nodwiedziny=%d\n", 3, island.visits);
    std::string text = head;
    for (int i = 0; i < kIslandUpgradeCount; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "ulepszenie_%s=%d\n", kIslandUpgrades[i].key, island.upgrades[i]);
        text += line;
    }
    text += island.house.toText();
    return text;
}

void IslandLineReader::feed(std::string_view bytes) {
    for (const char c : bytes) {
        line_.push_back(c);
        if (c == '\n' || line_.size() == kMaxLinePiece) {
            applyLine(line_);
            line_.clear();
        }
    }
}

void IslandLineReader::finish() {
    if (!line_.empty()) applyLine(line_);
    line_.clear();
}

void IslandLineReader::applyLine(std::string_view raw) {
    const std::string_view line = islandLineText(raw);
    std::int32_t number = 0;
    if (scanKeyNumber(line, "wyspa=", number)) {
        island_.version = number;
        return;
    }
    if (scanKeyNumber(line, "odwiedziny=", number)) {
        island_.visits = number < 1 ? 0 : number;
        return;
    }
    if (!startsWith(line, kUpgradePrefix)) {
        island_.house.parseLine(line);
        return;
    }
    const std::string_view rest = line.substr(kUpgradePrefix.size());
    for (int i = 0; i < kIslandUpgradeCount; ++i) {
        const std::string_view key = kIslandUpgrades[i].key;
        if (!startsWith(rest, key) || rest.size() <= key.size() || rest[key.size()] != '=') continue;
        // Not a number reads as 0; the level is held to what the upgrade has.
        std::size_t at = key.size() + 1;
        std::int32_t level = 0;
        if (!scanIslandNumber(rest, at, level)) level = 0;
        level = std::clamp(level, 0, kIslandUpgrades[i].maxLevel);
        island_.upgrades[i] = static_cast<std::uint8_t>(level);
    }
}

// ---- Loading and saving -------------------------------------------------------------------------

bool islandTestFile(const Game& game) { return game.testSwitches.autotest || game.testSwitches.islandTest; }

bool islandAvailable(const Game& game) { return game.netSession.netMode == NetMode::None; }

void loadIsland(Game& game) {
    game.island = Island{};
    game.island.loaded = true;  // a missing file counts as read: the defaults stand
    const std::string path = islandFilePath(islandTestFile(game));
    if (readIslandFile(path, game.island)) return;
    // A save cut off between putting the old file away and renaming the new one in its place
    // leaves only the new one, under the temporary name.
    const std::string temporary = path + ".tmp";
    if (!fileExists(path) && readIslandFile(temporary, game.island))
        SDL_Log("Wyspa: brak %s, wczytano %s", path.c_str(), temporary.c_str());
}

bool saveIsland(Game& game) {
    // A failed write leaves the old file as it was; the writer logs why. It is not tried again
    // every frame: the next change writes the whole record anew.
    game.island.saveDue = false;
    return writeUserFileAtomic(islandFilePath(islandTestFile(game)), islandFileText(game.island));
}

void markIslandChanged(Game& game) { game.island.saveDue = true; }

void saveIslandIfDue(Game& game) {
    if (game.island.saveDue) saveIsland(game);
}

void countIslandVisit(Game& game) {
    if (game.replays.replayPlayer.playing) return;
    if (!game.island.loaded) loadIsland(game);
    if (game.island.visits < INT32_MAX) game.island.visits += 1;
    markIslandChanged(game);
}

}  // namespace game
