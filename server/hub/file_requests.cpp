// The file messages (uploads, the stored-replay list, downloads) on their way to the file worker
// and their answers on the way back.
#include <memory>

#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using CM = wire::ClientMessage;

namespace {

// File messages of one connection on the worker at once; past it the next waits with the
// connection's other messages. A whole replay sent in one burst (3,334 chunks) fits.
constexpr int kMaxFileJobs = 4096;

}  // namespace

bool Hub::isFileMessage(std::uint8_t type) {
    return type == wire::type(CM::UploadChunk) || type == wire::type(CM::AskReplayList) ||
           type == wire::type(CM::DownloadReplay);
}

bool Hub::waitsForFiles(const Client& c, std::uint8_t type) const {
    // A file message follows the connection's others on the worker at once: their answers come
    // back in order. Anything else is answered only after them.
    return c.fileJobs > 0 && (!isFileMessage(type) || c.fileJobs >= kMaxFileJobs);
}

FileRequester Hub::requester(const Client& c) const {
    FileRequester who;
    who.connectionId = c.id;
    who.loggedIn = c.stage == Stage::LoggedIn;
    who.developer = c.developer;
    who.profileId = c.profileId;
    // The link names its peer "address:port"; the quota of one address takes all its ports.
    const std::string& remote = c.link->remote();
    who.address = remote.substr(0, remote.rfind(':'));
    return who;
}

void Hub::onFileMessage(Client& c, std::uint8_t type, const std::uint8_t* p, int n) {
    ++c.fileJobs;
    if (fileInbox_.add(requester(c), type, p, n)) submitFiles();
}

void Hub::filesClosed(std::uint64_t connection) {
    // After the connection's messages still waiting: its upload under way is dropped only once its
    // last chunk has been taken.
    if (fileInbox_.addClose(connection)) submitFiles();
}

void Hub::submitFiles() {
    files_.submit([this](FileService& files) -> std::function<void()> {
        auto answers = std::make_shared<FileAnswers>(fileInbox_.runAll(files));
        if (answers->answers.empty() && answers->handled.empty()) return nullptr;
        return [this, answers] { filesAnswered(*answers); };
    });
}

void Hub::filesAnswered(const FileAnswers& answers) {
    for (const FileAnswers::Answer& a : answers.answers) {
        const auto it = clients_.find(a.connection);
        if (it != clients_.end()) send(it->second, a.type, a.payload);
    }
    for (const auto& [connection, count] : answers.handled) {
        const auto it = clients_.find(connection);
        if (it != clients_.end()) it->second.fileJobs -= count;
    }
    // Only now, with every answer sent, may what waited for them go on.
    for (const auto& [connection, count] : answers.handled) {
        const auto it = clients_.find(connection);
        if (it != clients_.end()) resume(it->second);
    }
}

}  // namespace server
