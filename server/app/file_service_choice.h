#pragma once
// The file side the program runs with: the disk store and the update endpoints where they are
// built in; else the stand-in that keeps nothing, and no HTTPS handler (every request gets 404).
#include <memory>
#include <string>

#include "server/files/file_service.h"
#include "server/net/http_handler.h"

namespace server {

std::unique_ptr<FileService> makeFileService(const std::string& dataFolder);
HttpHandler makeUpdateHandler(const std::string& dataFolder);

}  // namespace server
