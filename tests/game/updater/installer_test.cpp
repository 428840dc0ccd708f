// The installer's way from the verified archive to a running program: the private update folder,
// the extraction under the fixed name, the detached start with the silent switches and the
// game's process id, and what is left behind when a step fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "game/updater/installer.h"
#include "game/updater/update_files.h"
#include "game/updater/update_requests.h"
#include "game/updater/updater.h"
#include "support/temp_folders.h"
#include "support/zip_fixtures.h"

namespace {

namespace fs = std::filesystem;
using testsupport::makeZip;

// Takes the characters alone with no terminating zero, so an archived script is exactly as long as
// its string.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Replaces whatever the path held. An empty vector leaves an existing file of zero bytes, which
// the failure test uses as an unreadable archive.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// getline drops only the line feed, so a carriage return stays at the end of each line, and the
// log test expects it there. A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives the permission bits alone, without the file type. A path that cannot be read gives 0,
// which can never pass for the expected 0700.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

// gtest builds a fresh fixture for each test, so the preference folder, the scratch folder and the
// record with its last error never carry over. The update folder lies inside the folder held by
// pref, which therefore has to live as long as the test.
class InstallerStart : public ::testing::Test {
protected:
    testsupport::TempPreferenceFolder pref;
    testsupport::TempFolder scratch{"qv_installer"};
    game::UpdaterShared record;

    // Asks for the update folder on every call, so just naming the archive also creates that
    // folder and sets its mode.
    std::string archivePath() { return game::updateFolder() + "Quillmark_Instalator.zip"; }
};

TEST_F(InstallerStart, UpdateFolderIsPrivateStableAndNoPlantedLink) {
    const std::string folder = game::updateFolder();
    // The trailing slash is part of the result: callers append file names to it directly.
    EXPECT_EQ(folder, (pref.gameFolder() / "aktualizacja").string() + "/");
    EXPECT_EQ(game::updateFolder(), folder);  // an existing folder is no error
    EXPECT_EQ(modeOf(folder), 0700u);
    // Opened up by someone, it is closed again before use.
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(game::updateFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);

    // A link planted in its place is never followed: nothing is written through it.
    fs::remove_all(folder);
    // The old folder had to go first, since a link cannot be made over an existing name. The link
    // leads to a real directory, so a check that followed it would see nothing unusual.
    fs::create_symlink(scratch.path(), pref.gameFolder() / "aktualizacja");
    EXPECT_EQ(game::updateFolder(), "");
    const std::string archive = (scratch.path() / "a.zip").string();
    writeFile(archive, makeZip({{"setup.exe", bytesOf("#!/bin/sh\n"), 0}}));
    // This archive lies in the scratch folder and can be read, so the step that fails is placing
    // the installer, as the error text confirms.
    EXPECT_EQ(game::extractInstaller(record, archive), "");
    EXPECT_EQ(record.lastError, "nie moge zapisac instalatora w folderze tymczasowym");
    EXPECT_FALSE(fs::exists(scratch.path() / "Quillmark_Instalator.exe"));
}

TEST_F(InstallerStart, TheInstallerRunsDetachedInTheUpdateFolderWithItsSwitches) {
    const fs::path marker = scratch.path() / "uruchomiony.txt";
    // The script prints its working folder, its own path and each switch on separate lines. It
    // writes to a .tmp name and renames at the end, so once the marker exists it is complete and
    // the waiting loop cannot read half of it.
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$(pwd -P)\" \"$0\" \"$@\" > '" + marker.string() + ".tmp'\n"
                               "mv '" + marker.string() + ".tmp' '" + marker.string() + "'\n";
    // The installer is the second entry, with an upper-case extension and a version in its name.
    // It has to be picked by extension regardless of case and still end up under the fixed name.
    writeFile(archivePath(), makeZip({{"czytaj.txt", bytesOf("nie to"), 0}, {"Instalator-0.113.0.EXE", bytesOf(script), 8}}));

    ASSERT_TRUE(game::runInstaller(record, archivePath())) << record.lastError;
    EXPECT_FALSE(fs::exists(archivePath()));  // the archive never outlives the start
    const std::string installer = game::updateFolder() + "Quillmark_Instalator.exe";
    EXPECT_EQ(modeOf(installer), 0700u);

    // A detached program cannot be waited for here, so the test polls: 500 rounds of 10 ms, about
    // five seconds. After a timeout the list is empty and the comparison below fails.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> lines = readLines(marker);
    const std::string folder = game::updateFolder();
    // pwd prints no trailing slash, so it is cut from the folder before comparing.
    const std::vector<std::string> expected = {folder.substr(0, folder.size() - 1),
                                               installer,
                                               "/VERYSILENT",
                                               "/SUPPRESSMSGBOXES",
                                               "/NORESTART",
                                               "/SP-",
                                               "/GAMEPID=" + std::to_string(::getpid()),
                                               "/URUCHOM"};
    EXPECT_EQ(lines, expected);
}

TEST_F(InstallerStart, FailuresLeaveTheirReasonAndNoArchive) {
    // Not a program the system can start.
    writeFile(archivePath(), makeZip({{"setup.exe", bytesOf("MZ to nie jest program dla tego systemu"), 0}}));
    // The extraction succeeds here, so the error comes from the start itself, and the archive must
    // be gone all the same.
    EXPECT_FALSE(game::runInstaller(record, archivePath()));
    EXPECT_EQ(record.lastError, "nie moge uruchomic instalatora (blad 8)");
    EXPECT_FALSE(fs::exists(archivePath()));

    // A damaged archive.
    testsupport::ZipFixtureEntry broken{"setup.exe", bytesOf("#!/bin/sh\n"), 0};
    // Only the stored checksum is wrong; name and contents are those of a usable entry.
    broken.crc = 1;
    writeFile(archivePath(), makeZip({broken}));
    EXPECT_FALSE(game::runInstaller(record, archivePath()));
    EXPECT_EQ(record.lastError, "zip: zla suma CRC pliku w zipie");
    EXPECT_FALSE(fs::exists(archivePath()));

    // Nothing to read.
    EXPECT_EQ(game::extractInstaller(record, archivePath()), "");
    EXPECT_EQ(record.lastError, "nie moge odczytac pobranego pliku");
    // An empty file gets the same text as a missing one. It must still be there afterwards,
    // because resize_file below grows this very file to one byte past the limit.
    writeFile(archivePath(), {});
    EXPECT_EQ(game::extractInstaller(record, archivePath()), "");
    EXPECT_EQ(record.lastError, "nie moge odczytac pobranego pliku");

    // Larger than any installer archive (sparse: nothing is really written): refused unread.
    fs::resize_file(archivePath(), std::uintmax_t(game::kMaxArchiveBytes) + 1);
    EXPECT_EQ(game::extractInstaller(record, archivePath()), "");
    EXPECT_EQ(record.lastError, "nie moge odczytac pobranego pliku");
}

TEST_F(InstallerStart, LogLinesGoToTheLogFileWithTimeAndVersion) {
    EXPECT_EQ(game::updaterLogLine("2026-12-16 08:30:00", "pobieram 0.113.0 #42"),
              "2026-12-16 08:30:00 [0.112.3] pobieram 0.113.0 #42\r\n");
    game::updaterLog("pierwsza");
    game::updaterLog("druga");
    const std::vector<std::string> lines = readLines(game::updateFolder() + "aktualizacja.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" [0.112.3] pierwsza\r")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" [0.112.3] druga\r")) << lines[1];
    // The time of a real log call is unknown, so only the length is compared: any time in this
    // format takes 19 characters.
    EXPECT_EQ(lines[0].size(), std::string("2026-12-16 08:30:00 [0.112.3] pierwsza\r").size());
}

TEST(UpdateFiles, ACopyWithoutTheUninstallerBesideItIsNotInstalled) {
    const std::string folder = game::exeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::exists(folder + fs::path(game::executablePath()).filename().string()));
    // A precondition, not a result: with an uninstaller beside the test program the last check
    // would prove nothing.
    ASSERT_FALSE(fs::exists(folder + "unins000.exe"));
    EXPECT_FALSE(game::isInstalledCopy());
}

}  // namespace
