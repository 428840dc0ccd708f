/*
 * Answers requests for the version document and the installer archive. handleUpdateRequest checks
 * the path, then the method, and passes on to versionDocument or archive, which open their file
 * anew for each request. The document is read whole into memory because its size is limited, while
 * the archive is handed over as an open file. Failures become a short text answer, and
 * setCommonFields runs on each response built here.
 */
#include "server/http/update_request.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace server {

namespace http = boost::beast::http;

namespace {

constexpr std::string_view kVersionPath = "/api/wersja";
constexpr std::string_view kArchivePath = "/pobierz";

template <class Body>
void setCommonFields(http::response<Body>& response, bool keepAlive) {
    response.keep_alive(keepAlive);
    // The updater asks with "no-cache"; a proxy between must not keep an old version either.
    response.set(http::field::cache_control, "no-cache");
}

http::message_generator textResponse(const http::request_header<>& request, bool keepAlive, http::status status,
                                     std::string_view text) {
    http::response<http::string_body> response{status, request.version()};
    setCommonFields(response, keepAlive);
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    // HTTP requires an Allow field in a 405 answer.
    if (status == http::status::method_not_allowed) response.set(http::field::allow, "GET");
    response.body() = std::string(text) + "\n";
    // Sets the length from the body, so it must come after the body is assigned.
    response.prepare_payload();
    return response;
}

http::message_generator versionDocument(const std::filesystem::path& path, const http::request_header<>& request,
                                        bool keepAlive) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return textResponse(request, keepAlive, http::status::not_found, "brak dokumentu wersji");
    // The updater treats a document of 64 KiB or more as a broken connection: never send one.
    if (size >= kVersionDocumentLimit)
        return textResponse(request, keepAlive, http::status::internal_server_error, "dokument wersji za duzy");
    std::ifstream file(path, std::ios::binary);
    std::string body{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A file removed after the size check fails to open, which sets failbit without eofbit and so
    // ends in 404.
    if (!file.good() && !file.eof())
        return textResponse(request, keepAlive, http::status::not_found, "brak dokumentu wersji");
    // Checked again on the bytes actually read, as the file may have grown or been replaced since
    // file_size.
    if (body.size() >= kVersionDocumentLimit)
        return textResponse(request, keepAlive, http::status::internal_server_error, "dokument wersji za duzy");
    http::response<http::string_body> response{http::status::ok, request.version()};
    setCommonFields(response, keepAlive);
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

http::message_generator archive(const std::filesystem::path& path, const http::request_header<>& request,
                                bool keepAlive) {
    http::file_body::value_type file;
    boost::beast::error_code error;
    // Opens the file and learns its size without loading it. The handle then moves into the
    // response, which reads from it while being sent.
    file.open(path.c_str(), boost::beast::file_mode::scan, error);
    if (error) return textResponse(request, keepAlive, http::status::not_found, "brak archiwum instalatora");
    http::response<http::file_body> response{http::status::ok, request.version()};
    setCommonFields(response, keepAlive);
    response.set(http::field::content_type, "application/zip");
    response.body() = std::move(file);
    response.prepare_payload();
    return response;
}

}  // namespace

std::filesystem::path updateFolder(const std::filesystem::path& dataFolder) { return dataFolder / "aktualizacja"; }

http::message_generator handleUpdateRequest(const std::filesystem::path& dataFolder,
                                            const http::request_header<>& request, bool keepAlive) {
    std::string_view target = request.target();
    // Drops the query: "/pobierz?x=1" becomes "/pobierz". Without a '?', find gives npos and
    // substr keeps the whole target.
    target = target.substr(0, target.find('?'));
    const bool known = target == kVersionPath || target == kArchivePath;
    // The path is judged before the method: a POST to an unknown path gets 404, one to "/pobierz"
    // gets 405.
    if (!known) return textResponse(request, keepAlive, http::status::not_found, "nie ma takiej strony");
    if (request.method() != http::verb::get)
        return textResponse(request, keepAlive, http::status::method_not_allowed, "tylko GET");
    if (target == kVersionPath) return versionDocument(updateFolder(dataFolder) / "wersja.json", request, keepAlive);
    return archive(updateFolder(dataFolder) / "instalator.zip", request, keepAlive);
}

}  // namespace server
