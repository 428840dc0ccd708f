#pragma once
// The game's updater asks the server's HTTPS port for two things: "/api/wersja", the version
// document (JSON, always under 64 KiB), and "/pobierz", the installer archive. Both are files of
// the data folder's "aktualizacja/" ("wersja.json" and "instalator.zip"), read at the time of each
// request, so publishing a new version needs no restart (scripts/server-publish-update.sh).
#include <filesystem>

#include <boost/beast/http.hpp>

namespace server {

// The answer to one request of the HTTPS listener: the file with its length, 404 for an unknown
// path or a file not published, 405 for a method other than GET, 500 for a version document of
// 64 KiB or more. The answer keeps the connection open when keepAlive says so.
boost::beast::http::message_generator handleUpdateRequest(const std::filesystem::path& dataFolder,
                                                          const boost::beast::http::request_header<>& request,
                                                          bool keepAlive);

// The same for a whole request of any body type, keeping the connection as the request asks.
template <class Body>
boost::beast::http::message_generator handleUpdateRequest(const std::filesystem::path& dataFolder,
                                                          const boost::beast::http::request<Body>& request) {
    return handleUpdateRequest(dataFolder, request.base(), request.keep_alive());
}

std::filesystem::path updateFolder(const std::filesystem::path& dataFolder);

// The largest version document the game's updater takes is one byte less.
inline constexpr std::uintmax_t kVersionDocumentLimit = 65536;

}  // namespace server
