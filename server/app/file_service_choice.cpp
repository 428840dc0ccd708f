#include "server/app/file_service_choice.h"

#include "server/hub/null_file_service.h"

namespace server {

std::unique_ptr<FileService> makeFileService(const std::string&) { return std::make_unique<NullFileService>(); }

}  // namespace server
