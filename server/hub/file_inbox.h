#pragma once
// The file messages on their way from the hub to the file worker. The hub appends each message
// (with who sent it) to pages of a fixed size; a job on the worker takes every page waiting at once
// and runs the messages in order. An upload floods in as thousands of chunks a second: so each
// costs the hub a copy into a page (pages the worker has run come back to be filled again), not an
// allocation and a handover of its own, and one job and one answer back carry as many chunks as
// came meanwhile.
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "server/files/file_service.h"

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
    // Appends one message (its type and payload); true when no job is on its way to take it, so the
    // caller must submit one.
    bool add(const FileRequester& who, std::uint8_t type, const std::uint8_t* payload, int length);
    // The connection closed: after its messages still waiting, the service drops what it holds of it.
    bool addClose(std::uint64_t connection);
    // On the worker: runs every message waiting, in the order they came.
    FileAnswers runAll(FileService& files);

private:
    using Page = std::vector<std::uint8_t>;
    bool append(const FileRequester& who, std::uint8_t type, const std::uint8_t* payload, std::size_t length);
    // The page the next entry of `bytes` goes to.
    Page& room(std::size_t bytes);
    static void runPage(const Page& page, FileService& files, FileRequester& who, const SendFn& keep,
                        FileAnswers& result);

    std::mutex mutex_;
    std::deque<Page> waiting_;
    std::vector<Page> spare_;  // empty pages with their room, to be filled again
    bool jobOnItsWay_ = false;
};

}  // namespace server
