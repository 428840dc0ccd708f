#pragma once
// The file side the program runs with: uploads and stored replays on disk below the data folder,
// and the update endpoints of the HTTPS port.
#include <cstdint>
#include <memory>
#include <string>

#include "server/files/file_limits.h"
#include "server/files/file_service.h"
#include "server/net/http_handler.h"

namespace server {

// `sharedNode`: this process's node number when other processes share the data folder (else 0).
std::unique_ptr<FileService> makeFileService(const std::string& dataFolder, const FileLimits& limits,
                                             std::uint16_t sharedNode = 0);
HttpHandler makeUpdateHandler(const std::string& dataFolder);

}  // namespace server
