// The installation id: kept when its file is valid, made anew when it is not, fixed for the
// process once asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "game/records/installation_id.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, so a missing id file shows up as a
    // failed comparison.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the id code reads it.
    std::ofstream(path, std::ios::binary) << text;
}

bool isId(const std::string& id) { return std::regex_match(id, std::regex("[0-9a-f]{16}")); }

TEST(InstallationId, AValidFileIsKeptAsItIs) {
    testsupport::TempFolder dir;
    const fs::path file = dir.path() / "id_instalacji.txt";
    writeText(file, "0123456789abcdef\n");
    EXPECT_EQ(game::readOrMakeInstallationId(dir.path().string() + "/"), "0123456789abcdef");
    EXPECT_EQ(readText(file), "0123456789abcdef\n");
}

TEST(InstallationId, ADamagedOrMissingFileGetsANewId) {
    // In turn: capital hex digits, 15 digits where 16 are needed, a line break after the eighth
    // digit, and an empty file.
    const char* damaged[] = {"0123456789ABCDEF", "0123456789abcde", "01234567\n9abcdef", ""};
    for (const char* text : damaged) {
        testsupport::TempFolder dir;
        const fs::path file = dir.path() / "id_instalacji.txt";
        writeText(file, text);
        const std::string id = game::readOrMakeInstallationId(dir.path().string() + "/");
        EXPECT_TRUE(isId(id)) << text;
        EXPECT_EQ(readText(file), id) << text;  // no line end
    }
    testsupport::TempFolder empty;
    const std::string made = game::readOrMakeInstallationId(empty.path().string() + "/");
    EXPECT_TRUE(isId(made));
    EXPECT_EQ(readText(empty.path() / "id_instalacji.txt"), made);
}

TEST(InstallationId, TheProcessKeepsItsIdWhenTheFileGoes) {
    testsupport::TempFolder dir;
    const std::string folder = dir.path().string() + "/";
    const std::string first = game::installationId(folder);
    ASSERT_TRUE(isId(first));
    // With the file gone, another look at the folder would have to make a new id, so an equal
    // answer shows that the first one was remembered. Removing a file that is not there is no
    // error, which matters if the process fixed its id before this test.
    fs::remove(dir.path() / "id_instalacji.txt");
    EXPECT_EQ(game::installationId(folder), first);
}

}  // namespace
