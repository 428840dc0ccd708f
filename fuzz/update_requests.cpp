// The HTTPS port's update requests: bytes read as requests (several may follow one another on a
// kept connection) with the port's own limits, each answered by the update handler from a data
// folder that holds a version document and an installer archive. Every answer serializes whole, with
// the length it announces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "fuzz_support.h"
#include "server/http/update_request.h"
#include "server/net/http_handler.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;

fs::path g_dataFolder;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of one answer as the port writes them.
std::string serialize(http::message_generator& reply) {
    std::string bytes;
    beast::error_code ec;
    while (!reply.is_done()) {
        const auto buffers = reply.prepare(ec);
        if (ec) fuzzsupport::fail("update: an answer that cannot be written");
        for (const auto b : beast::buffers_range_ref(buffers)) bytes.append(static_cast<const char*>(b.data()), b.size());
        reply.consume(beast::buffer_bytes(buffers));
    }
    return bytes;
}

// An answer must read back as one whole response and nothing more: a length that disagrees with
// its body would leave the updater's next read out of step.
void expectWholeResponse(const std::string& bytes) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(1u << 20);
    parser.eager(true);
    beast::error_code ec;
    const std::size_t used = parser.put(boost::asio::buffer(bytes), ec);
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_done() || used != bytes.size()) fuzzsupport::fail("update: an answer that does not read back whole");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dataFolder = fs::path(fuzzsupport::prepareProcess()) / "serwer_dane";
    const fs::path updates = server::updateFolder(g_dataFolder);
    fs::create_directories(updates);
    writeFile(updates / "wersja.json", R"({"version":"0.113.0","build":7,"size":4096,"sha256":"ab"})");
    writeFile(updates / "instalator.zip", std::string(4096, 'Z'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    beast::flat_buffer buffer;
    auto in = buffer.prepare(size);
    std::memcpy(in.data(), data, size);
    buffer.commit(size);
    // One request after another, as long as each reads whole and asks to keep the connection.
    for (int requests = 0; requests < 8 && buffer.size() > 0; ++requests) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(server::kHttpHeaderLimit);
        parser.body_limit(server::kHttpBodyLimit);
        parser.eager(true);
        beast::error_code ec;
        const std::size_t used = parser.put(buffer.data(), ec);
        if (ec || !parser.is_done()) return 0;
        buffer.consume(used);
        server::HttpRequest request = parser.release();
        const bool keepAlive = request.keep_alive();
        http::message_generator reply = server::handleUpdateRequest(g_dataFolder, request);
        expectWholeResponse(serialize(reply));
        if (!keepAlive) return 0;
    }
    return 0;
}
