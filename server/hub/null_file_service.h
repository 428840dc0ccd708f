#pragma once
// The file side of a server that keeps no files: uploads are dropped unanswered, the stored-replay
// list is empty and shown without access, and every replay asked for is "not on the server".
#include "server/files/file_service.h"

namespace server {

class NullFileService final : public FileService {
public:
    void uploadChunk(const FileRequester& who, const std::uint8_t* payload, int length, const SendFn& send) override;
    void listReplays(const FileRequester& who, const SendFn& send) override;
    void downloadReplay(const FileRequester& who, const std::uint8_t* payload, int length, const SendFn& send) override;
    void connectionClosed(std::uint64_t connectionId) override;
};

}  // namespace server
