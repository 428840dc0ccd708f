/*
 * Checks how asset names become paths, that reads return a file's exact bytes, and that a failed
 * read logs and leaves the caller's buffer alone. Before each test the fixture writes an empty
 * file and a text file with a CRLF. The tests turn short names into asset names through the
 * fixture and hand those to the engine's functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/files/assets.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"

namespace {

// Assets are only ever looked up in the asset folder beside the executable, so the files are
// written into a scratch folder there.
class AssetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty file must read as a success with no bytes, unlike a missing one.
        files.write("empty.bin", std::vector<unsigned char>{});
        files.writeText("sub/text.txt", "a\r\nb");
    }
    std::string asset(const char* file) const { return files.name(file); }
    testsupport::ScratchAssets files;
};

TEST_F(AssetFiles, PathIsTheAssetFolderBesideTheExecutable) {
    EXPECT_EQ(engine::assetPath("fonts/Cinzel.ttf"), std::string(SDL_GetBasePath()) + "assets/fonts/Cinzel.ttf");
}

TEST_F(AssetFiles, ReadsWholeFilesUnchanged) {
    // Filled beforehand, so the read has to clear the old contents.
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
    const std::string prefix = "Nie mozna wczytac " + engine::assetPath(asset("missing.png").c_str()) + ": ";
    // One message for each of the two failed reads.
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages()[0].compare(0, prefix.size(), prefix), 0) << log.messages()[0];
}

}  // namespace
