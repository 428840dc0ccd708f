/*
 * Keeps an in-memory list of stored replays, keyed by upload name and filled from the first bytes
 * of each file. Loading a folder and finishing a single upload both describe a replay through
 * describeStoredReplay, so both follow the same rules. Lookups hand out copies, which stay valid
 * when the catalog is later changed or reloaded. It takes no lock itself, so callers must
 * serialise access.
 */
#include "server/files/replay_catalog.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/wire/server_messages.h"
#include "server/files/durable_file.h"
#include "server/files/run_header.h"
#include "server/files/upload_names.h"

namespace server {

namespace {

// Texts of an uploaded header are shown in other players' lists: control bytes go.
std::string cleanText(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        // A plain char may be signed: without the cast, bytes from 0x80 up, such as those of UTF-8
        // letters, could compare below 0x20 and be lost.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) clean.push_back(c);
    }
    return clean;
}

std::uint32_t wholeSeconds(float seconds) {
    // Also false for NaN.
    if (!(seconds > 0.0f)) return 0;
    // The float literal rounds to 4294967296, and converting a value that large would be
    // undefined. The next smaller float, 4294967040, still fits.
    if (seconds >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(seconds);
}

}  // namespace

std::optional<StoredReplay> describeStoredReplay(std::string_view name, const std::uint8_t* head, std::size_t headSize,
                                                 std::uint64_t size, std::uint32_t storedAt) {
    RunHeaderSummary header;
    if (uploadKindOf(name) != UploadKind::Replay || !readRunHeaderSummary(head, headSize, header)) return std::nullopt;
    StoredReplay replay;
    replay.name = std::string(name);
    replay.nick = cleanText(header.nick);
    replay.version = cleanText(header.version);
    replay.heroClass = heroClassName(header.heroClasses[header.localPlayer]);
    replay.result = cleanText(header.result);
    // Capped, not wrapped: stage 300 is listed as 255, where a bare cast would give 44.
    replay.stage = static_cast<std::uint8_t>(std::min<std::uint16_t>(header.stage, 255));
    replay.durationSeconds = wholeSeconds(header.runTime);
    replay.storedAt = storedAt;
    replay.size = size;
    return replay;
}

void ReplayCatalog::load(const std::filesystem::path& folder) {
    entries_.clear();
    // A folder that cannot be opened sets error and yields an empty range, so the catalog is left
    // empty.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = uploadNameOfFile(entry.path().filename().string());
        std::error_code fileError;
        if (uploadKindOf(name) != UploadKind::Replay || !entry.is_regular_file(fileError)) continue;
        const std::uint64_t size = entry.file_size(fileError);
        if (fileError) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> head(kReplayHeadBytes);
        file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        // A file shorter than the buffer leaves zeros at its end; cutting to what was read keeps
        // them from being parsed as header bytes.
        head.resize(static_cast<std::size_t>(file.gcount()));
        if (auto replay =
                describeStoredReplay(name, head.data(), head.size(), size, fileModificationTime(entry.path())))
            put(std::move(*replay));
    }
}

void ReplayCatalog::put(StoredReplay replay) {
    // Copied first because the same call moves replay, name included, into the map.
    std::string name = replay.name;
    entries_.insert_or_assign(std::move(name), std::move(replay));
}

std::optional<StoredReplay> ReplayCatalog::find(std::string_view name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
}

void ReplayCatalog::remove(std::string_view name) {
    const auto found = entries_.find(name);
    if (found != entries_.end()) entries_.erase(found);
}

std::vector<StoredReplay> ReplayCatalog::newestFirst(std::size_t limit) const {
    std::vector<const StoredReplay*> order;
    order.reserve(entries_.size());
    for (const auto& [name, replay] : entries_) order.push_back(&replay);
    const auto newer = [](const StoredReplay* a, const StoredReplay* b) {
        // Equal times fall back to the name, unique in the map, so the order is the same on every
        // call.
        return a->storedAt != b->storedAt ? a->storedAt > b->storedAt : a->name < b->name;
    };
    // The middle given to partial_sort must not pass the end: limit 50 with 3 entries gives 3.
    const std::size_t count = std::min(limit, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(), newer);
    std::vector<StoredReplay> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) list.push_back(*order[i]);
    return list;
}

std::vector<std::uint8_t> encodeReplayList(bool access, const std::vector<StoredReplay>& newestFirst) {
    // The encoder keeps the first entries that fit one message.
    engine::wire::StoredReplays list;
    list.access = access;
    // Without access the message is still built, with the flag false and no entries, whatever the
    // caller passed.
    if (access) {
        for (const StoredReplay& r : newestFirst) {
            if (list.replays.size() == kMaxListedReplays) break;
            list.replays.push_back({r.name, r.nick, r.version, r.heroClass, r.stage, r.result, r.durationSeconds,
                                    r.storedAt, {}});
        }
    }
    return engine::wire::payloadOf(list);
}

}  // namespace server
