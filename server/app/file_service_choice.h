#pragma once
// The file side the program runs with: uploads and stored replays on disk below the data folder,
// and the update endpoints of the HTTPS port.
#include <memory>
#include <string>

#include "server/files/file_service.h"
#include "server/net/http_handler.h"

namespace server {

std::unique_ptr<FileService> makeFileService(const std::string& dataFolder);
HttpHandler makeUpdateHandler(const std::string& dataFolder);

}  // namespace server
