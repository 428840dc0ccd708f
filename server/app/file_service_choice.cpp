/*
 * Builds the disk-backed file service, which reports through the server's log, and the handler
 * that answers update requests from the data folder.
 */
#include "server/app/file_service_choice.h"

#include "server/base/log.h"
#include "server/files/disk_file_service.h"
#include "server/http/update_request.h"

namespace server {

std::unique_ptr<FileService> makeFileService(const std::string& dataFolder, const FileLimits& limits,
                                             std::uint16_t sharedNode) {
    auto files = std::make_unique<DiskFileService>(
        dataFolder, limits, [](const std::string& line) { logLine("%s", line.c_str()); },
        DiskFileService::Clock::now, sharedNode);
    // A service that is not ready is only reported; the caller still gets it.
    if (!files->ready()) logLine("Folder plikow %s niedostepny: przesylanie plikow nie dziala", dataFolder.c_str());
    return files;
}

HttpHandler makeUpdateHandler(const std::string& dataFolder) {
    // The handler keeps its own copy of the path, so it may outlive dataFolder.
    return [folder = std::filesystem::path(dataFolder)](HttpRequest&& request) {
        return handleUpdateRequest(folder, request);
    };
}

}  // namespace server
