// server/files/file_service.h
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
namespace server {
// Sends one server message (type byte + payload) to the connection that asked.
using SendFn = std::function<void(std::uint8_t type, const std::vector<std::uint8_t>& payload)>;
struct FileRequester {
    std::uint64_t connectionId = 0;   // for per-connection rate limits and partial uploads
    bool loggedIn = false;
    bool developer = false;           // may list stored replays ('v' access byte)
    std::string profileId;            // empty when not logged in
    std::string address;              // the peer's address, for the upload quota of one address
};
// The hub calls it from its file worker's thread (file_worker.h), one call at a time; `send` is
// called during the call, and what it is given goes to the connection on the hub's thread later.
class FileService {
public:
    virtual ~FileService() = default;
    virtual void uploadChunk(const FileRequester& who, const std::uint8_t* payload, int length, const SendFn& send) = 0;  // message 21
    virtual void listReplays(const FileRequester& who, const SendFn& send) = 0;                                          // message 22
    virtual void downloadReplay(const FileRequester& who, const std::uint8_t* payload, int length, const SendFn& send) = 0;  // message 23
    virtual void connectionClosed(std::uint64_t connectionId) = 0;  // drop partial uploads and rate state
};
}  // namespace server
