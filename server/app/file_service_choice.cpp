#include "server/app/file_service_choice.h"

#include "server/app/log.h"
#include "server/hub/null_file_service.h"

#if __has_include("server/files/disk_file_service.h")
#include "server/files/disk_file_service.h"
#define QV_SERVER_HAS_DISK_FILES 1
#endif
#if __has_include("server/http/update_request.h")
#include "server/http/update_request.h"
#define QV_SERVER_HAS_UPDATES 1
#endif

namespace server {

std::unique_ptr<FileService> makeFileService(const std::string& dataFolder) {
#ifdef QV_SERVER_HAS_DISK_FILES
    auto files = std::make_unique<DiskFileService>(dataFolder, FileLimits{},
                                                   [](const std::string& line) { logLine("%s", line.c_str()); });
    if (!files->ready()) logLine("Folder plikow %s niedostepny: przesylanie plikow nie dziala", dataFolder.c_str());
    return files;
#else
    (void)dataFolder;
    return std::make_unique<NullFileService>();
#endif
}

HttpHandler makeUpdateHandler(const std::string& dataFolder) {
#ifdef QV_SERVER_HAS_UPDATES
    return [folder = std::filesystem::path(dataFolder)](HttpRequest&& request) {
        return handleUpdateRequest(folder, request);
    };
#else
    (void)dataFolder;
    return {};
#endif
}

}  // namespace server
