/*
 * Packs each request into a byte record at the end of a page, and later unpacks the records and
 * calls the file service for them. A single mutex guards the waiting pages, the spare pages and
 * the job flag; the service itself is called with the mutex released, so appending goes on
 * meanwhile. Answers are gathered during the run and returned together at its end. Nothing here
 * keeps two runs apart, so order across runs holds only if the caller never lets them overlap.
 */
#include "server/hub/file_inbox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/wire/message_types.h"

namespace server {

namespace {

// A closed connection's entry: no message has type 0.
constexpr std::uint8_t kClosed = 0;
// The room of one page, and how many empty pages are kept: what a flood took beyond them is
// given back once run.
constexpr std::size_t kPageBytes = 256u << 10;
// At 256 KiB a page, the spares hold at most 4 MiB.
constexpr std::size_t kSparePages = 16;

// Copies the raw bytes of the value, so T must be trivially copyable.
template <class T>
void put(std::vector<std::uint8_t>& to, const T& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    to.insert(to.end(), bytes, bytes + sizeof value);
}

void putText(std::vector<std::uint8_t>& to, const std::string& text) {
    put(to, static_cast<std::uint32_t>(text.size()));
    to.insert(to.end(), text.begin(), text.end());
}

// Reads back what put and putText wrote, in the same process.
struct Cursor {
    // Nothing here checks bounds: reads must follow the order and types of the writes in append.
    const std::uint8_t* at;
    template <class T>
    T get() {
        T value;
        // Fields lie unaligned after texts of any length, hence a copy rather than a cast pointer.
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }
    std::string text() {
        const auto size = get<std::uint32_t>();
        std::string value(reinterpret_cast<const char*>(at), size);
        at += size;
        return value;
    }
};

}  // namespace

bool FileInbox::add(const FileRequester& who, std::uint8_t type, const std::uint8_t* payload, int length) {
    // A negative length is stored as an empty payload.
    return append(who, type, payload, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool FileInbox::addClose(std::uint64_t connection) {
    FileRequester who;
    who.connectionId = connection;
    // Queued like a message, so that it cannot overtake chunks of the same connection.
    return append(who, kClosed, nullptr, 0);
}

FileInbox::Page& FileInbox::room(std::size_t bytes) {
    // An entry never straddles two pages; the tail too small for it stays unused.
    if (!waiting_.empty() && waiting_.back().capacity() - waiting_.back().size() >= bytes) return waiting_.back();
    if (spare_.empty()) {
        waiting_.emplace_back();
        waiting_.back().reserve(std::max(bytes, kPageBytes));
    } else {
        waiting_.push_back(std::move(spare_.back()));
        spare_.pop_back();
    }
    return waiting_.back();
}

bool FileInbox::append(const FileRequester& who, std::uint8_t type, const std::uint8_t* payload, std::size_t length) {
    // Must match what is written below: a 10-byte profile, a 9-byte address and 100 bytes of
    // payload take 8 + 2 + 4 + 10 + 4 + 9 + 4 + 100 = 141.
    const std::size_t bytes = sizeof who.connectionId + 2 + 4 + who.profileId.size() + 4 + who.address.size() + 4 + length;
    std::lock_guard lock(mutex_);
    Page& page = room(bytes);
    put(page, who.connectionId);
    put(page, type);
    // Bit 0 is loggedIn, bit 1 developer: both set give 3.
    put(page, static_cast<std::uint8_t>((who.loggedIn ? 1 : 0) | (who.developer ? 2 : 0)));
    putText(page, who.profileId);
    putText(page, who.address);
    put(page, static_cast<std::uint32_t>(length));
    if (length > 0) page.insert(page.end(), payload, payload + length);
    if (jobOnItsWay_) return false;
    jobOnItsWay_ = true;
    return true;
}

FileAnswers FileInbox::runAll(FileService& files) {
    std::deque<Page> running;
    {
        std::lock_guard lock(mutex_);
        running.swap(waiting_);
        // Cleared together with the swap: an entry added from now on lands in a new page and asks
        // for a new job.
        jobOnItsWay_ = false;
    }
    FileAnswers result;
    FileRequester who;
    // Reads `who` as runPage last filled it, so the service must answer before its call returns.
    const SendFn keep = [&](std::uint8_t type, const std::vector<std::uint8_t>& bytes) {
        result.answers.push_back({who.connectionId, type, bytes});
    };
    for (Page& page : running) {
        runPage(page, files, who, keep, result);
        page.clear();
    }
    std::lock_guard lock(mutex_);
    // A page that grew for an oversized entry has another capacity and is freed instead.
    for (Page& page : running)
        if (spare_.size() < kSparePages && page.capacity() == kPageBytes) spare_.push_back(std::move(page));
    return result;
}

void FileInbox::runPage(const Page& page, FileService& files, FileRequester& who, const SendFn& keep,
                        FileAnswers& result) {
    Cursor in{page.data()};
    const std::uint8_t* end = page.data() + page.size();
    while (in.at < end) {
        who.connectionId = in.get<std::uint64_t>();
        const auto type = in.get<std::uint8_t>();
        const auto flags = in.get<std::uint8_t>();
        who.loggedIn = (flags & 1) != 0;
        who.developer = (flags & 2) != 0;
        who.profileId = in.text();
        who.address = in.text();
        const auto length = static_cast<int>(in.get<std::uint32_t>());
        // Points into the page, which is cleared after the run.
        const std::uint8_t* payload = in.at;
        in.at += length;
        if (type == kClosed) {
            files.connectionClosed(who.connectionId);
            // A close is not counted in `handled`.
            continue;
        }
        if (type == engine::wire::type(engine::wire::ClientMessage::UploadChunk))
            files.uploadChunk(who, payload, length, keep);
        else if (type == engine::wire::type(engine::wire::ClientMessage::AskReplayList))
            files.listReplays(who, keep);
        else
            files.downloadReplay(who, payload, length, keep);
        // Only neighbours merge: messages from A, A, B, A give (A,2), (B,1), (A,1).
        if (!result.handled.empty() && result.handled.back().first == who.connectionId)
            ++result.handled.back().second;
        else
            result.handled.emplace_back(who.connectionId, 1);
    }
}

}  // namespace server
