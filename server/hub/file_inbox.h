#pragma once
// The file messages on their way from the hub to the file worker. The hub appends each message
// with who sent it; a job on the worker takes every message waiting at once and runs them in
// order. An upload floods in as thousands of chunks a second: so the hub keeps no copy of a chunk,
// only where the connection's reader put it and what keeps that buffer alive (which the worker
// lets go of once it has run the chunk), and one job and one answer back carry as many chunks as
// came meanwhile.
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "server/files/file_service.h"
#include "server/hub/held_bytes.h"

namespace server {

// What one run of the waiting messages answered, for the hub to send in this order.
struct FileAnswers {
    struct Answer {
        std::uint64_t connection = 0;
        std::uint8_t type = 0;
        std::vector<std::uint8_t> payload;
    };
    std::vector<Answer> answers;
    // How many messages of each connection were handled (a connection may show more than once).
    std::vector<std::pair<std::uint64_t, int>> handled;
};

class FileInbox {
public:
    // Appends one message (its type, and its payload where it lies); true when no job is on its
    // way to take it, so the caller must submit one.
    bool add(std::shared_ptr<const FileRequester> who, std::uint8_t type, HeldBytes payload);
    // The connection closed: after its messages still waiting, the service drops what it holds of it.
    bool addClose(std::uint64_t connection);
    // On the worker: runs every message waiting, in the order they came.
    FileAnswers runAll(FileService& files);

private:
    struct Entry {
        std::shared_ptr<const FileRequester> who;  // null: the connection `closed` closed
        std::uint64_t closed = 0;
        std::uint8_t type = 0;
        HeldBytes payload;
    };
    bool append(Entry entry);

    std::mutex mutex_;
    std::vector<Entry> waiting_;
    std::vector<Entry> spare_;  // the last run's list, emptied, with its room
    bool jobOnItsWay_ = false;
};

}  // namespace server
