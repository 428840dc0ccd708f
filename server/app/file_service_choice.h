#pragma once
// The file side the program runs with: the disk store where it is built in, else the stand-in
// that keeps nothing.
#include <memory>
#include <string>

#include "server/files/file_service.h"

namespace server {

std::unique_ptr<FileService> makeFileService(const std::string& dataFolder);

}  // namespace server
