#include "server/hub/file_inbox.h"

#include "engine/wire/message_types.h"

namespace server {

namespace {

// Entries whose room is kept between runs: what a flood took beyond it is given back once run.
constexpr std::size_t kKeptRoom = 4096;

}  // namespace

bool FileInbox::add(std::shared_ptr<const FileRequester> who, std::uint8_t type, HeldBytes payload) {
    return append({std::move(who), 0, type, std::move(payload)});
}

bool FileInbox::addClose(std::uint64_t connection) { return append({nullptr, connection, 0, {}}); }

bool FileInbox::append(Entry entry) {
    std::lock_guard lock(mutex_);
    if (waiting_.capacity() == 0) waiting_.swap(spare_);
    waiting_.push_back(std::move(entry));
    if (jobOnItsWay_) return false;
    jobOnItsWay_ = true;
    return true;
}

FileAnswers FileInbox::runAll(FileService& files) {
    std::vector<Entry> running;
    {
        std::lock_guard lock(mutex_);
        running.swap(waiting_);
        jobOnItsWay_ = false;
    }
    FileAnswers result;
    std::uint64_t asker = 0;
    const SendFn keep = [&](std::uint8_t type, const std::vector<std::uint8_t>& bytes) {
        result.answers.push_back({asker, type, bytes});
    };
    for (Entry& e : running) {
        if (!e.who) {
            files.connectionClosed(e.closed);
            continue;
        }
        asker = e.who->connectionId;
        const std::uint8_t* payload = e.payload.data;
        const int length = e.payload.length;
        if (e.type == engine::wire::type(engine::wire::ClientMessage::UploadChunk))
            files.uploadChunk(*e.who, payload, length, keep);
        else if (e.type == engine::wire::type(engine::wire::ClientMessage::AskReplayList))
            files.listReplays(*e.who, keep);
        else
            files.downloadReplay(*e.who, payload, length, keep);
        // The chunk is written: the buffer it came in may go (and its connection be read again).
        e.payload = {};
        if (!result.handled.empty() && result.handled.back().first == asker)
            ++result.handled.back().second;
        else
            result.handled.emplace_back(asker, 1);
    }
    running.clear();
    std::lock_guard lock(mutex_);
    if (running.capacity() <= kKeptRoom && running.capacity() > spare_.capacity()) spare_.swap(running);
    return result;
}

}  // namespace server
