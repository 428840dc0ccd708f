// The upload of finished reports and replay copies: one file at a time, oldest first, in chunks
// through the game-server client, deleted once the server has stored it. Runs once per frame and
// never blocks.
#include "game/records/telemetry_upload.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <SDL3/SDL_log.h>

#include "game/core/game.h"
#include "game/records/telemetry_json.h"
#include "game/records/telemetry_recorder.h"
#include "game/records/user_file.h"

namespace game {

namespace {

// Sends the files of the telemetry folder by a small state machine that uploadStep advances once
// per call. With no file pending, scanFolder lists the folder, trims it and loads the oldest file
// into memory. While pendingName is set, sendChunks passes that file on piece by piece and then
// waits for the server's answer. Acknowledgements are taken first in every call and delete files
// from the disk; a timeout only frees the memory, so the file is found again by a later scan.
constexpr float kScanInterval = 20.0f;
constexpr float kScanOffline = 60.0f;
constexpr float kRetryAfterTimeout = 300.0f;
constexpr float kAckTimeout = 30.0f;
// Two chunks of 3600 bytes are at most 7200 bytes a frame, so a report of 1500000 bytes, 417
// chunks, takes 209 frames.
constexpr int kChunksPerFrame = 2;

bool endsWith(const std::string& text, const char* tail) {
    // The length is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool isReplayCopy(const std::string& name) { return name.size() >= 5 && endsWith(name, ".qvr"); }

bool clientReady(const OnlineClient& client) {
    return client.state == online_state::NoProfile || client.state == online_state::LoggedIn;
}

void clearPending(TelemetryUpload& up) {
    up.pendingName.clear();
    up.data.clear();
    // clear alone keeps the memory, which for a replay copy can be 12 MB. The send counters are
    // left alone here; scanFolder resets them when it loads the next file.
    up.data.shrink_to_fit();
}

// Deletes the files an acknowledgement names, but only files this client found in its own folder:
// the name comes from the server.
void takeAcknowledgements(Game& game, std::string& folder) {
    TelemetryUpload& up = game.telemetry.upload;
    std::string name;
    while (game.online.popUploadAck(name)) {
        const auto listed = std::find(up.listed.begin(), up.listed.end(), name);
        // An answer that comes after the timeout still counts, since clearPending does not touch
        // the list of found names.
        if (!isSafeServerFileName(name) || listed == up.listed.end()) continue;
        if (folder.empty()) folder = telemetryFolderPath();
        SDL_RemovePath((folder + name + ".json").c_str());
        SDL_RemovePath((folder + name + ".qvr").c_str());
        up.listed.erase(listed);
        if (name == up.pendingName) {
            SDL_Log("Telemetria: serwer zapisal raport %s", name.c_str());
            clearPending(up);
        }
    }
}

void sendChunks(Game& game, float dt) {
    TelemetryUpload& up = game.telemetry.upload;
    if (!clientReady(game.online)) {
        // Started again from its first chunk once connected.
        up.bytesSent = 0;
        up.nextChunk = 0;
        up.ackWait = 0.0f;
        return;
    }
    // Holds the transfer during a run while sending is off. The position is kept, so it goes on
    // with the next chunk, and the wait for an answer stands still too.
    if (game.screen == Screen::InRun && !game.telemetry.send) return;
    const std::size_t size = up.data.size();
    // Rounds up: 7300 bytes make 3 chunks, of 3600, 3600 and 100 bytes. The largest file allowed,
    // 12000000 bytes, makes 3334, which fits the 16-bit count.
    const auto count = static_cast<std::uint16_t>((size + kTelemetryChunkBytes - 1) / kTelemetryChunkBytes);
    for (int sent = 0; up.bytesSent < size && sent < kChunksPerFrame; ++sent) {
        const std::size_t length = std::min<std::size_t>(size - up.bytesSent, kTelemetryChunkBytes);
        game.online.uploadChunk(up.pendingName, up.nextChunk, count, up.data.data() + up.bytesSent, length);
        up.nextChunk += 1;
        up.bytesSent += length;
    }
    if (up.bytesSent < size) return;
    // The wait is counted only once the last chunk has gone out, so a slow transfer cannot time
    // out halfway.
    up.ackWait += dt;
    if (up.ackWait > kAckTimeout) {
        SDL_Log("Telemetria: brak potwierdzenia raportu %s", up.pendingName.c_str());
        clearPending(up);
        up.scanTimer = kRetryAfterTimeout;
    }
}

std::int64_t modifiedAt(const std::string& path) {
    SDL_PathInfo info;
    // A file whose time cannot be read gets 0 and sorts as the oldest.
    if (!SDL_GetPathInfo(path.c_str(), &info)) return 0;
    return static_cast<std::int64_t>(info.modify_time);
}

void scanFolder(Game& game, std::string& folder) {
    TelemetryUpload& up = game.telemetry.upload;
    if (up.scanTimer > 0.0f) return;
    // Set before any work, so every early return below waits for the next interval instead of
    // listing the folder each frame.
    up.scanTimer = kScanInterval;
    if (folder.empty()) folder = telemetryFolderPath();
    std::vector<std::string> names;
    SDL_EnumerateDirectory(folder.c_str(), onTelemetryDirEntry, &names);
    if (names.empty()) return;

    // With telemetry switched off the waiting files are deleted, not just left unsent.
    if (!game.progress.settings.telemetry) {
        for (const std::string& name : names) SDL_RemovePath((folder + name).c_str());
        up.listed.clear();
        return;
    }

    std::vector<std::pair<std::int64_t, std::string>> files;
    files.reserve(names.size());
    // The name is moved only inside emplace_back, after modifiedAt has read it. The time comes
    // first in the pair so that the sort goes by age, then by name.
    for (std::string& name : names) files.emplace_back(modifiedAt(folder + name), std::move(name));
    std::sort(files.begin(), files.end());
    std::size_t first = 0;
    // Removes the oldest beyond 40: with 43 files three go and first ends at 3, the oldest file
    // kept.
    while (files.size() - first > kTelemetryFilesKept) {
        SDL_RemovePath((folder + files[first].second).c_str());
        first += 1;
    }
    up.listed.clear();
    for (std::size_t i = first; i < files.size(); ++i) up.listed.push_back(telemetryUploadName(files[i].second));

    if (!clientReady(game.online)) {
        game.online.allowReconnect();
        up.scanTimer = kScanOffline;
        return;
    }
    const std::string& name = files[first].second;
    const std::string path = folder + name;
    const std::size_t limit = isReplayCopy(name) ? kTelemetryReplayMaxBytes : kTelemetryReportMaxBytes;
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    const UserFileRead read = readUserFile(path, limit, bytes, size);
    // Must be tested before the empty check below: a failed read also leaves bytes empty, and the
    // file would be deleted instead of kept.
    if (read == UserFileRead::Unreadable) return;  // tried again at the next scan
    if (read == UserFileRead::TooLarge || bytes.empty()) {
        SDL_RemovePath(path.c_str());
        return;
    }
    up.pendingName = telemetryUploadName(name);
    up.data = std::move(bytes);
    up.bytesSent = 0;
    up.nextChunk = 0;
    up.ackWait = 0.0f;
}

}  // namespace

SDL_EnumerationResult onTelemetryDirEntry(void* names, const char*, const char* entry) {
    const std::string name = entry != nullptr ? entry : "";
    // The length tests refuse a bare ".json" or ".qvr", whose upload name would be empty and read
    // as no file pending.
    if ((name.size() > 5 && endsWith(name, ".json")) || (name.size() > 4 && endsWith(name, ".qvr")))
        static_cast<std::vector<std::string>*>(names)->push_back(name);
    return SDL_ENUM_CONTINUE;
}

std::string telemetryUploadName(const std::string& fileName) {
    if (endsWith(fileName, ".json")) return fileName.substr(0, fileName.size() - 5);
    if (endsWith(fileName, ".qvr")) return fileName.substr(0, fileName.size() - 4);
    return fileName;
}

void TelemetryRecorder::uploadStep(float dt) {
    TelemetryUpload& up = upload;
    // Runs down during a transfer as well, so once a file is acknowledged the next scan may start
    // in the same call.
    up.scanTimer -= dt;
    // The folder's path is asked for only when a file is to be touched: finding it makes the
    // system create the user folder's parents again, and most frames touch no file.
    std::string folder;
    takeAcknowledgements(game_, folder);
    // Giving up the pending file here lets the call go on to scanFolder, which deletes the files
    // once its timer has run out.
    if (!game_.progress.settings.telemetry && !up.pendingName.empty()) clearPending(up);
    if (!up.pendingName.empty()) {
        sendChunks(game_, dt);
        return;
    }
    scanFolder(game_, folder);
}

}  // namespace game
