// The updater's two requests answered from the data folder: the version document and the
// installer archive with their exact lengths, and plain refusals for everything else.
#include "server/http/update_request.h"

#include "server/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

// Serializes the answer as it would go on the wire and parses it back, so the test sees what the
// updater would receive.
http::response<http::string_body> answer(const fs::path& data, http::verb method, std::string target,
                                         bool keepAlive = true) {
    // 11 stands for HTTP/1.1, where connections persist by default and keep_alive(false) adds
    // "Connection: close".
    http::request<http::empty_body> request{method, target, 11};
    request.keep_alive(keepAlive);
    http::message_generator generator = server::handleUpdateRequest(data, request);
    std::string wire;
    boost::beast::error_code error;
    while (!generator.is_done()) {
        // The buffers are valid until consume, so their bytes are copied first. Consume then gets
        // the full size, or the next round would hand out the same bytes again.
        const auto buffers = generator.prepare(error);
        EXPECT_FALSE(error) << error.message();
        if (error) break;
        const std::size_t size = boost::asio::buffer_size(buffers);
        for (const auto& buffer : boost::beast::buffers_range(buffers))
            wire.append(static_cast<const char*>(buffer.data()), buffer.size());
        generator.consume(size);
    }
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    // Without eager the parser stops after the header, and the single put below would leave the
    // body unread.
    parser.eager(true);
    parser.put(boost::asio::buffer(wire), error);
    EXPECT_FALSE(error) << error.message();
    // The parser is done once the body has reached its Content-Length, so an answer cut short
    // fails here.
    EXPECT_TRUE(parser.is_done());
    return parser.release();
}

class UpdateRequestTest : public ::testing::Test {
protected:
    // An ofstream creates no folders, so without this publish would write nothing and report no
    // error.
    void SetUp() override { fs::create_directories(server::updateFolder(data.path())); }
    // Replaces any earlier content. The temporary stream is closed at the end of the statement, so
    // the file is complete before the next request reads it.
    void publish(const char* file, const std::string& content) {
        std::ofstream(server::updateFolder(data.path()) / file, std::ios::binary) << content;
    }
    // GoogleTest builds a new fixture object for each test, so nothing published by one test is
    // there for the next.
    testsupport::ScratchFolder data;
};

TEST_F(UpdateRequestTest, ServesTheVersionDocumentAndTheArchiveWithTheirLengths) {
    const std::string document =
        R"({"version":"0.112.4","sha256":")" + std::string(64, 'a') + R"(","size":1000001,"build":7})";
    std::string archive(1'000'001, '\0');
    // i * 13 alone repeats every 256 bytes and would hide a repeated or swapped block. The second
    // term shifts the pattern every 4093 bytes: byte 0 is 0 but byte 4096 is 1, so a 4096-byte
    // block sent twice is noticed.
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 13 + i / 4093);
    publish("wersja.json", document);
    publish("instalator.zip", archive);

    const auto version = answer(data.path(), http::verb::get, "/api/wersja");
    EXPECT_EQ(version.result(), http::status::ok);
    EXPECT_EQ(version.body(), document);
    EXPECT_EQ(version[http::field::content_length], std::to_string(document.size()));
    EXPECT_EQ(version[http::field::content_type], "application/json; charset=utf-8");
    EXPECT_TRUE(version.keep_alive());

    const auto download = answer(data.path(), http::verb::get, "/pobierz", false);
    EXPECT_EQ(download.result(), http::status::ok);
    EXPECT_EQ(download[http::field::content_length], "1000001");
    EXPECT_EQ(download[http::field::content_type], "application/zip");
    // Compared inside EXPECT_TRUE so that a mismatch does not print both million-byte bodies.
    EXPECT_TRUE(download.body() == archive);
    EXPECT_FALSE(download.keep_alive());

    // A query after the path changes nothing; a newly published document is served at once.
    publish("wersja.json", R"({"version":"0.112.5"})");
    EXPECT_EQ(answer(data.path(), http::verb::get, "/api/wersja?t=1").body(), R"({"version":"0.112.5"})");
}

TEST_F(UpdateRequestTest, NeverServesAVersionDocumentTheUpdaterWouldRefuse) {
    // The largest document served is 65535 bytes; one byte more gives a server error and not a
    // 404, since the file does exist. Spaces are enough because the size decides here, not the
    // JSON.
    publish("wersja.json", std::string(65535, ' '));
    EXPECT_EQ(answer(data.path(), http::verb::get, "/api/wersja").result(), http::status::ok);
    publish("wersja.json", std::string(65536, ' '));
    EXPECT_EQ(answer(data.path(), http::verb::get, "/api/wersja").result(), http::status::internal_server_error);
}

TEST_F(UpdateRequestTest, RefusesWhatIsNotPublishedOrNotAsked) {
    // Nothing published yet.
    EXPECT_EQ(answer(data.path(), http::verb::get, "/api/wersja").result(), http::status::not_found);
    EXPECT_EQ(answer(data.path(), http::verb::get, "/pobierz").result(), http::status::not_found);

    publish("wersja.json", R"({"version":"0.112.4"})");
    publish("instalator.zip", "PK");
    // This file lies in the data folder but outside the update folder, and its content is a marker
    // word that the loop below looks for in each refusal's body.
    std::ofstream(data.path() / "baza.sqlite") << "secret";
    struct Case {
        http::verb method;
        const char* target;
        http::status status;
    };
    // Paths must match exactly, including case and a trailing slash. "/pobierz/../../baza.sqlite"
    // begins with a served path, so matching by prefix would be wrong. A known path with another
    // method gives 405, not 404.
    const Case cases[] = {
        {http::verb::get, "/", http::status::not_found},
        {http::verb::get, "/api/wersja/", http::status::not_found},
        {http::verb::get, "/aktualizacja/wersja.json", http::status::not_found},
        {http::verb::get, "/api/../baza.sqlite", http::status::not_found},
        {http::verb::get, "/../baza.sqlite", http::status::not_found},
        {http::verb::get, "/pobierz/../../baza.sqlite", http::status::not_found},
        {http::verb::get, "/POBIERZ", http::status::not_found},
        {http::verb::post, "/api/wersja", http::status::method_not_allowed},
        {http::verb::put, "/pobierz", http::status::method_not_allowed},
    };
    for (const Case& c : cases) {
        const auto response = answer(data.path(), c.method, c.target);
        EXPECT_EQ(response.result(), c.status) << c.target;
        EXPECT_EQ(response.body().find("secret"), std::string::npos) << c.target;
    }
    EXPECT_EQ(answer(data.path(), http::verb::post, "/pobierz")[http::field::allow], "GET");
}

}  // namespace
