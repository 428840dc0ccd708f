/*
 * Checks how the engine finds and reads asset files, using real files on disk. The fixture writes
 * a small folder of files before each test and deletes it afterwards, and the tests reach them by
 * names relative to the asset folder. Between them they cover the path that is built, byte-exact
 * reading, and a missing file, which must leave the caller's buffer alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <SDL3/SDL.h>

#include "engine/files/assets.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder inside the real asset folder beside the test executable: assets are only
// ever looked up there. One per process, since CTest runs the tests side by side.
class AssetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        name = "test-scratch-" + std::to_string(::getpid());
        dir = fs::path(SDL_GetBasePath()) / "assets" / name;
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "empty.bin", std::ios::binary).close();
        // Streaming a C string stops at its first NUL, so the file holds four bytes: a, CR, LF, b.
        // Binary mode keeps the CR LF pair as written.
        std::ofstream(dir / "sub" / "text.txt", std::ios::binary) << "a\r\nb\0c";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string asset(const char* file) const { return name + "/" + file; }
    std::string name;
    fs::path dir;
};

TEST_F(AssetFiles, PathIsTheAssetFolderBesideTheExecutable) {
    EXPECT_EQ(engine::assetPath("fonts/Cinzel.ttf"), std::string(SDL_GetBasePath()) + "assets/fonts/Cinzel.ttf");
}

TEST_F(AssetFiles, ReadsWholeFilesUnchanged) {
    // Starts filled, so the empty result shows that a successful read replaces old contents.
    std::vector<unsigned char> bytes = {1, 2, 3};
    ASSERT_TRUE(engine::readAsset(asset("empty.bin").c_str(), bytes));
    EXPECT_TRUE(bytes.empty());

    std::string text;
    ASSERT_TRUE(engine::readAssetText(asset("sub/text.txt").c_str(), text));
    EXPECT_EQ(text, std::string("a\r\nb"));  // no line-ending conversion
    EXPECT_TRUE(engine::assetExists(asset("sub/text.txt").c_str()));
}

TEST_F(AssetFiles, MissingFileLogsOnceAndLeavesTheOutput) {
    testsupport::LogCapture log;
    std::vector<unsigned char> bytes = {7};
    std::string text = "keep";
    EXPECT_FALSE(engine::assetExists(asset("missing.png").c_str()));
    EXPECT_TRUE(log.messages().empty());  // the existence test never logs

    EXPECT_FALSE(engine::readAsset(asset("missing.png").c_str(), bytes));
    EXPECT_FALSE(engine::readAssetText(asset("missing.png").c_str(), text));
    EXPECT_EQ(bytes, std::vector<unsigned char>{7});
    EXPECT_EQ(text, "keep");
    // Only the part up to the colon is compared, leaving the reason after it free to vary.
    const std::string prefix = "Nie mozna wczytac " + engine::assetPath(asset("missing.png").c_str()) + ": ";
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages()[0].compare(0, prefix.size(), prefix), 0) << log.messages()[0];
}

}  // namespace
