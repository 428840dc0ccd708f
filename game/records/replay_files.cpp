#include "game/records/replay_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <random>
#include <utility>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/records/atomic_file.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_classes.h"
#include "game/records/run_setup_codec.h"
#include "game/records/telemetry_json.h"
#include "game/records/user_file.h"

namespace game {

namespace {

// The start times a replay's name may show: from 1970-01-01 to 9999-12-31 00:00 UTC, so that in
// every time zone the year keeps its four digits and the name still sorts by time.
constexpr std::int64_t kEarliestNamedStart = 0;
constexpr std::int64_t kLatestNamedStart = 253402214400LL;

SDL_EnumerationResult SDLCALL onReplayDirEntry(void* userdata, const char*, const char* fname) {
    collectReplayFileName(*static_cast<std::vector<std::string>*>(userdata), fname);
    return SDL_ENUM_CONTINUE;
}

std::string makeReplayId() {
    std::random_device device;
    const unsigned first = device();
    const unsigned second = device();
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", first, second);
    return id;
}

// Reads at most limit bytes from the start of the file. False when it cannot be opened or read.
bool readFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t chunk[4096];
    bool ok = true;
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof chunk, limit - out.size());
        const std::size_t got = std::fread(chunk, 1, want, f);
        out.insert(out.end(), chunk, chunk + got);
        if (got < want) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

// The telemetry folder's copy, "p" + replay id + ".qvr", published under its final name only once
// it was written whole.
void writeUploadCopy(const std::string& replayId, const std::vector<std::uint8_t>& bytes) {
    const std::string folder = telemetryFolderPath();
    SDL_CreateDirectory(folder.c_str());
    writeFileAtomically(folder + "p" + replayId + ".qvr", bytes);
}

void pruneReplayFolder(const std::string& folder) {
    std::vector<std::string> names = listReplayFileNames(folder);
    if (names.size() <= static_cast<std::size_t>(kReplayFilesKept)) return;
    std::sort(names.begin(), names.end());
    const std::size_t excess = names.size() - kReplayFilesKept;
    for (std::size_t i = 0; i < excess; ++i) SDL_RemovePath((folder + names[i]).c_str());
}

}  // namespace

std::string replayFolderPath() { return userFolder() + "powtorki/"; }

std::string replayFileName(const RunSetup& setup) {
    // The header may come from a damaged or crafted file: a far-off start time would overflow the
    // year.
    const auto start = static_cast<std::time_t>(std::clamp(setup.startTime, kEarliestNamedStart, kLatestNamedStart));
    std::tm local{};
    localtime_r(&start, &local);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d%02d%02d_%s.qvr", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, setup.replayId.c_str());
    return name;
}

bool collectReplayFileName(std::vector<std::string>& names, const char* name) {
    if (!name) return true;
    const std::string_view text(name);
    if (text.size() >= 5 && text.ends_with(".qvr")) names.emplace_back(text);
    return true;
}

std::vector<std::string> listReplayFileNames(const std::string& folder) {
    std::vector<std::string> names;
    SDL_EnumerateDirectory(folder.c_str(), onReplayDirEntry, &names);
    return names;
}

const char* runResultText(const std::string& resultId) {
    if (resultId == "zwyciestwo") return engine::tr("zwycięstwo");
    if (resultId == "smierc") return engine::tr("śmierć");
    return engine::tr("przerwana");
}

bool isSafeDownloadName(std::string_view name) { return isSafeServerFileName(name); }

bool isSafeReplayId(std::string_view id) { return id.size() <= kRunSetupTextMaxBytes && isSafeDownloadName(id); }

std::string downloadedReplayPath(std::string_view name) {
    if (!isSafeDownloadName(name)) return std::string();
    return replayFolderPath() + "graczy/" + std::string(name) + ".qvr";
}

void saveReplayFile(Game& game, const RunSetup& setup, const std::vector<std::uint8_t>& stream, bool uploadCopy) {
    RunSetup named = setup;
    // The id becomes part of the file name: one that could lead out of the folder, or that the
    // header would cut, is replaced like a missing one.
    if (!isSafeReplayId(named.replayId)) named.replayId = makeReplayId();

    std::vector<std::uint8_t> bytes = writeRunSetup(named);
    bytes.insert(bytes.end(), stream.begin(), stream.end());

    const std::string folder = replayFolderPath();
    SDL_CreateDirectory(folder.c_str());
    const std::string name = replayFileName(named);
    // Written whole or not at all: a failed write leaves an older file of that name as it was.
    if (writeFileAtomically(folder + name, bytes)) {
        SDL_Log("Powtorka: zapisana %s (%u krokow, %zu KB)", name.c_str(), static_cast<unsigned>(named.steps),
                bytes.size() / 1024);
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: nie udalo sie zapisac %s", name.c_str());
    }

    if (uploadCopy && game.telemetry.allowed()) writeUploadCopy(named.replayId, bytes);

    pruneReplayFolder(folder);
}

bool Game::openReplay(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    const UserFileRead read = readUserFile(path, kReplayFileMaxBytes, bytes, size);
    if (read == UserFileRead::Unreadable) {
        replays.replayListError = engine::tr("Nie udało się otworzyć powtórki");
        return false;
    }
    if (read == UserFileRead::TooLarge) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: plik %s jest za duzy (%llu B, najwiecej %zu B)",
                    path.c_str(), static_cast<unsigned long long>(size), kReplayFileMaxBytes);
        replays.replayListError = engine::tr("Uszkodzony plik powtórki");
        return false;
    }
    RunSetup setup;
    std::size_t headerBytes = 0;
    if (!readRunSetup(bytes.data(), bytes.size(), setup, headerBytes)) {
        replays.replayListError = engine::tr("Uszkodzony plik powtórki");
        return false;
    }
    if (setup.version != gameVersion()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      engine::tr("Ta powtórka jest z wersji %s. Da się ją obejrzeć tylko w tej samej wersji gry."),
                      setup.version.c_str());
        replays.replayListError = text;
        return false;
    }
    if (netSession.netMode != NetMode::None) return false;

    const std::string mode = setup.networkGame ? "siec" : "pojedynczo";
    const std::uint32_t seed = setup.seed;
    const std::uint32_t steps = setup.steps;
    std::vector<std::uint8_t> stream(bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes), bytes.end());
    if (!startPlayback(*this, std::move(setup), std::move(stream))) return false;
    SDL_Log("Powtorka: start %s (%s, seed %u, %u krokow)", path.c_str(), mode.c_str(), static_cast<unsigned>(seed),
            static_cast<unsigned>(steps));
    return true;
}

void Game::refreshReplayList() {
    replays.replayList.clear();
    const std::string folder = replayFolderPath();
    std::vector<std::string> names = listReplayFileNames(folder);
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<std::uint8_t> head;
    for (std::string& name : names) {
        ReplayListEntry entry;
        entry.path = folder + name;
        if (!readFileStart(entry.path, kReplayListReadBytes, head)) continue;
        std::size_t consumed = 0;
        if (!readRunSetup(head.data(), head.size(), entry.setup, consumed)) continue;
        // A run begun in the town may have changed a hero's class at the fountain before its first
        // stage: the list names the class played, which its stream holds. The entry's setup is
        // only shown (playing a replay reads its file again), so it takes the classes played.
        if (entry.setup.startedInTown != 0 && readFileStart(entry.path, kReplayFileMaxBytes, head) &&
            consumed <= head.size()) {
            head.erase(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(consumed));
            const std::array<std::uint8_t, 4> played = playedHeroClasses(entry.setup, head);
            std::copy(played.begin(), played.end(), std::begin(entry.setup.heroClasses));
        }
        entry.playable = entry.setup.version == gameVersion();
        entry.fileName = std::move(name);
        replays.replayList.push_back(std::move(entry));
    }
}

bool Game::storeDownloadedReplay(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                 std::string& outPath) {
    // The name comes from the game server: it must not lead the write out of "graczy/".
    const std::string path = downloadedReplayPath(name);
    if (path.empty()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: odrzucona nazwa pobranej powtorki");
        return false;
    }
    // An empty download means the replay is no longer on the server: there is nothing to keep.
    if (bytes.empty()) return false;
    SDL_CreateDirectory((replayFolderPath() + "graczy/").c_str());
    outPath = path;
    if (!writeFileAtomically(path, bytes)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: nie udalo sie zapisac pobranej %s", name.c_str());
        return false;
    }
    return true;
}

void openReplayAtStart(Game& game) {
    if (game.replays.replayToOpen.empty()) return;
    if (game.openReplay(game.replays.replayToOpen)) return;
    SDL_Log("Powtorka: %s", game.replays.replayListError.c_str());
    if (game.replays.quitAfterReplay) game.quitRequest = true;
}

}  // namespace game
