// The version document as the server sends it, the version comparison, the SHA-256 and the
// checks a finished download must pass.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "game/updater/sha256.h"
#include "game/updater/update_requests.h"
#include "game/updater/updater.h"
#include "game/updater/version_document.h"
#include "support/temp_folders.h"

namespace {

using game::jsonValue;

// The cases describe a text search, not a JSON parser. It finds the quoted key, passes the colon
// and blanks, then reads to the closing quote, or for a bare value to a space, comma, closing
// brace or the end of the text. An absent key, an unclosed string and an empty value all give the
// same empty result.
TEST(VersionDocument, JsonValueTakesQuotedAndBareValuesAsTheDocumentWritesThem) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {R"({"version":"0.113.0","size":1234567,"build":57})", "version", "0.113.0"},
        {R"({"version":"0.113.0","size":1234567,"build":57})", "size", "1234567"},
        {R"({"version":"0.113.0","size":1234567,"build":57})", "build", "57"},
        {R"({ "size" :	 42 , "x":1})", "size", "42"},
        {"{\"size\":42\n,\"x\":1}", "size", "42\n"},  // a line break stays part of a bare value
        {R"({"build":7)", "build", "7"},                // a bare value may end the text
        {R"({"sha256":"abc)", "sha256", ""},            // no closing quote
        {R"({"version":"0.113.0"})", "sha256", ""},     // absent
        {R"({"size":})", "size", ""},
        {R"({"size":)", "size", ""},                    // nothing after the colon
        {R"({"note":"see "size":5","size":9})", "size", "5\""},  // the first occurrence counts, even in a value
    };
    for (const Case& c : cases) EXPECT_EQ(jsonValue(c.text, c.key), c.value) << c.text << " / " << c.key;
}

TEST(VersionDocument, AcceptsOnlyAThreePartVersionAndFillsTheRest) {
    game::VersionDocument doc;
    std::string error;
    // The four-character hash is accepted: reading the document does not check the hash's length,
    // so a wrong one shows only when the download is compared with it.
    ASSERT_TRUE(game::readVersionDocument(
        200, "{\"version\":\"0.113.0\",\"sha256\":\"ab12\",\"size\":1000001\n,\"build\":57\n}", doc, error));
    EXPECT_EQ(doc.version, "0.113.0");
    EXPECT_EQ(doc.sha256, "ab12");
    EXPECT_EQ(doc.size, 1000001);  // read as atoll reads it: the line break ends the number
    EXPECT_EQ(doc.build, 57);

    game::VersionDocument bare;
    // Only the version is required. A missing size or build reads as 0 and a missing hash as
    // empty, which the download checks take as nothing to compare.
    ASSERT_TRUE(game::readVersionDocument(200, R"({"version":"1.0.0"})", bare, error));
    EXPECT_EQ(bare.size, 0);
    EXPECT_EQ(bare.build, 0);
    EXPECT_EQ(bare.sha256, "");

    // Too few parts, too many, a letter, and nothing at all. The last has three numeric parts and
    // is still refused, so the form alone is not enough.
    for (const char* version : {"1.2", "1.2.3.4", "1.2.x", "", "123456789.123456789.1"}) {
        const std::string body = std::string("{\"version\":\"") + version + "\"}";
        game::VersionDocument untouched;
        // Filled beforehand to show that a refused document leaves the caller's old values alone.
        untouched.version = "stara";
        EXPECT_FALSE(game::readVersionDocument(200, body, untouched, error)) << version;
        EXPECT_EQ(error, "brak numeru wersji w odpowiedzi: " + body) << version;
        EXPECT_EQ(untouched.version, "stara");
    }
    // An error page shows its first 200 bytes.
    const std::string page = "<html>" + std::string(400, 'x');
    EXPECT_FALSE(game::readVersionDocument(200, page, doc, error));
    EXPECT_EQ(error, "brak numeru wersji w odpowiedzi: " + page.substr(0, 200));

    EXPECT_FALSE(game::readVersionDocument(0, "", doc, error));
    EXPECT_EQ(error, "brak polaczenia ze strona gry (kod 0)");
    // The body holds a valid newer version, so the status alone refuses it: anything in an error
    // answer is ignored.
    EXPECT_FALSE(game::readVersionDocument(404, R"({"version":"9.9.9"})", doc, error));
    EXPECT_EQ(error, "brak polaczenia ze strona gry (kod 404)");
}

TEST(VersionDocument, NewerComparesMajorMinorPatchAsNumbers) {
    struct Case {
        const char* server;
        bool newer;
    };
    // The running version is 0.112.3. Comparing text would put 0.112.10 before it and 0.99.9 after
    // it; comparing numbers gives 10 > 3 and 99 < 112. An equal version and an empty one are both
    // not newer, so neither leads to an offer.
    const Case cases[] = {
        {"0.112.3", false}, {"0.112.10", true}, {"0.113.0", true}, {"1.0.0", true},
        {"0.99.9", false},  {"0.112.2", false}, {"0.0.0", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::isNewerVersion(c.server), c.newer) << c.server;
}

TEST(Sha256, StandardTestVectors) {
    // Builds a new object for each input, because a finished hash cannot take more data.
    const auto hexOf = [](std::string_view bytes) {
        game::Sha256 hash;
        hash.update(bytes.data(), bytes.size());
        return hash.finishHex();
    };
    EXPECT_EQ(hexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in one 64-byte block for the closing bit and the 8-byte length,
    // so the padding has to run into a second block.
    EXPECT_EQ(hexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million 'a' fed in uneven pieces, as a download arrives.
    game::Sha256 hash;
    // 9973 is no multiple of the 64-byte block, so pieces end inside blocks and the remainder must
    // be carried over. A hundred full pieces make 997300 bytes and the last one brings 2700.
    const std::string piece(9973, 'a');
    std::size_t left = 1000000;
    while (left > 0) {
        const std::size_t n = std::min(left, piece.size());
        ASSERT_TRUE(hash.update(piece.data(), n));
        left -= n;
    }
    EXPECT_EQ(hash.finishHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_FALSE(hash.ok());  // finished
}

TEST(DownloadChecks, FirstFailingCheckNamesTheFault) {
    const std::string hash(64, 'a');
    struct Case {
        int result;
        bool writeOk;
        std::int64_t bytes, expectedSize;
        std::string expectedHash, computedHash;
        const char* error;
    };
    // The rows also fix the order. The 404 row brought 0 bytes yet names the code, so the transfer
    // is judged before the size. The smallest accepted download is 1000000 bytes, as 999999
    // already fails with no size or hash given. Hashes are compared as text, so the document has
    // to write its hash in lower case, as finishHex does.
    const Case cases[] = {
        {200, true, 1000000, 1000000, hash, hash, ""},
        {200, true, 1000000, 0, "", "", ""},                                  // no size, no hash to check
        {0, true, 1000000, 1000000, hash, hash, "pobieranie przerwane (kod 0)"},
        {404, true, 0, 1000000, hash, hash, "pobieranie przerwane (kod 404)"},
        {200, false, 1000000, 1000000, hash, hash, "pobieranie przerwane (kod 200)"},
        {200, true, 999999, 0, "", "", "pobrany plik jest za maly (999999 B)"},
        {200, true, 1000001, 1000000, hash, hash, "zly rozmiar pliku"},
        {200, true, 1000000, 1000000, std::string(64, 'b'), hash, "zla suma kontrolna SHA-256"},
        {200, true, 1000000, 1000000, std::string(64, 'A'), hash, "zla suma kontrolna SHA-256"},  // uppercase
        {200, true, 1000000, 1000000, hash, "", "zla suma kontrolna SHA-256"},  // the hash itself failed
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::downloadError(c.result, c.writeOk, c.bytes, c.expectedSize, c.expectedHash, c.computedHash),
                  c.error)
            << c.result << " " << c.bytes;
}

// A download never brings more than the document's size, nor more than the largest archive: the
// piece that would pass it is not written and the transfer stops there.
TEST(DownloadChecks, ATransferStopsAtTheSizeItMayHave) {
    // A positive size is the limit until it passes kMaxArchiveBytes; zero and negative sizes count
    // as not given.
    EXPECT_EQ(game::downloadLimit(1000000), 1000000);
    EXPECT_EQ(game::downloadLimit(0), game::kMaxArchiveBytes) << "no size in the document";
    EXPECT_EQ(game::downloadLimit(-4), game::kMaxArchiveBytes);
    EXPECT_EQ(game::downloadLimit(game::kMaxArchiveBytes + 1), game::kMaxArchiveBytes);

    testsupport::TempFolder folder("qv_download");
    const std::string path = (folder.path() / "archiwum.zip").string();
    game::UpdaterShared record;
    game::DownloadSink sink;
    sink.file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(sink.file, 0);
    // With 1000 expected, pieces of 600 and 400 fill the limit exactly and progress reaches 1000 /
    // 1000 = 1. One more byte would make 1001 and is refused.
    sink.expectedSize = 1000;
    sink.record = &record;
    const std::string piece(600, 'x');
    EXPECT_TRUE(sink.take(piece.data(), 600, 0));
    EXPECT_TRUE(sink.take(piece.data(), 400, 0)) << "exactly the size";
    EXPECT_EQ(record.progress.load(), 1.0f);
    EXPECT_FALSE(sink.take(piece.data(), 1, 0));
    // overSize is kept apart from writeOk, so a transfer stopped for its length can be told from a
    // failed write. The refused byte is not counted either.
    EXPECT_TRUE(sink.overSize);
    EXPECT_TRUE(sink.writeOk);
    EXPECT_EQ(sink.bytes, 1000);

    // Without a size, the largest archive is the limit.
    game::DownloadSink unsized;
    unsized.file = sink.file;
    // The count is set by hand to 600 below the limit, so the edge is reached without writing a
    // file of that size. This sink has no record set, so take must also work without one to report
    // progress to.
    unsized.bytes = game::kMaxArchiveBytes - 600;
    EXPECT_TRUE(unsized.take(piece.data(), 600, 0));
    EXPECT_FALSE(unsized.take(piece.data(), 1, 0));
    EXPECT_TRUE(unsized.overSize);
    ::close(sink.file);
    // Both sinks wrote through one descriptor, one after the other: 600 + 400 + 600 = 1600. The
    // two refused single bytes are missing from the file.
    EXPECT_EQ(std::filesystem::file_size(path), 1600u) << "nothing past a limit was written";
}

}  // namespace
