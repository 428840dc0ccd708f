// The whole update as the title screen runs it, against our game server's HTTPS port on
// loopback with a certificate made for the test: the check on its worker thread finds the newer
// version, a download whose archive does not match the document's hash fails and leaves nothing,
// and the retry verifies the archive, extracts the installer and starts it with its switches.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "game/updater/sha256.h"
#include "game/updater/update_files.h"
#include "game/updater/updater.h"
#include "support/temp_folders.h"
#include "support/test_certificates.h"
#include "support/zip_fixtures.h"

// POSIX leaves this declaration to the program. It hands the server the test's own environment as
// it stands at the spawn, before SSL_CERT_FILE is set.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the log's CR LF endings. A file that does not exist yet reads as empty text,
// which lets the start-up loop poll before the server has written anything.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The game server program with its output in a file; ended by its id when the test ends.
class UpdateServer {
public:
    // Starts the server with port 0 throughout, so the system picks free ports, then learns the
    // HTTPS port from the server's own start message. If the spawn fails or no message comes
    // within 200 rounds of 50 ms, about ten seconds, the port stays 0 and the test has to check
    // for that.
    UpdateServer(const fs::path& data, const testsupport::PemPair& pem) {
        const std::string log = (data / "serwer.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Has to follow the open above: the actions run in order, and a copy made earlier would
        // send the errors to the test's own output.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // Kept in a named string because argv holds only a pointer into it, which must stay valid
        // until the spawn.
        const std::string dataArg = data.string();
        const char* argv[] = {QV_SERVER_PROGRAM, "--port", "0", "--tls-port", "0", "--https-port", "0",
                              "--cert", pem.certificate.c_str(), "--key", pem.key.c_str(), "--data", dataArg.c_str(),
                              nullptr};
        // posix_spawn returns the error instead of setting errno, and the id is not to be relied
        // on after a failure. Setting -1 skips the polling loop and the destructor's kill.
        if (posix_spawn(&pid_, QV_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        const std::regex started(R"(Serwer gry uruchomiony: .*HTTPS (\d+))");
        for (int i = 0; i < 200 && pid_ > 0 && httpsPort_ == 0; ++i) {
            const std::string text = readText(log);
            std::smatch m;
            if (std::regex_search(text, m, started)) httpsPort_ = std::stoi(m[1]);
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~UpdateServer() {
        // The guard matters: kill with -1 would signal every process this user may signal. waitpid
        // then holds the destructor until the server has ended, so it no longer uses the data
        // folder when that is removed.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int httpsPort() const { return httpsPort_; }

private:
    pid_t pid_ = -1;
    int httpsPort_ = 0;
};

// Tries every 10 ms, so 20 seconds are 2000 rounds, and asks once more after the last sleep so
// that a change during it still counts.
template <class Pred>
bool waitFor(Pred done, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(UpdateDownloadFlow, CheckFailedDownloadRetryAndInstallerStartAgainstOurServer) {
    testsupport::TempPreferenceFolder pref;
    testsupport::TempFolder data("qv_update_server");
    testsupport::TempFolder scratch("qv_update_flow");
    testsupport::TestCertificates certificates;
    // The certificate names the loopback address as an IP entry, because the updater is configured
    // with that address as its host.
    const testsupport::PemPair pem = certificates.serverFor("serwer", "127.0.0.1", {"IP:127.0.0.1"});

    // What the operator publishes: the archive with the installer, and the document naming it.
    const fs::path marker = scratch.path() / "instalator.txt";
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.string() + ".tmp'\nmv '" +
                               marker.string() + ".tmp' '" + marker.string() + "'\n";
    // The second entry brings the archive past a million bytes; a smaller download would be
    // refused as too small before its hash was compared.
    const std::vector<std::uint8_t> archive =
        testsupport::makeZip({{"Quillmark-0.113.0.exe", {script.begin(), script.end()}, 8},
                              {"dane.bin", testsupport::patternBytes(1200000), 0}});
    game::Sha256 archiveHash;
    archiveHash.update(archive.data(), archive.size());
    const std::string hash = archiveHash.finishHex();
    fs::create_directories(data.path() / "aktualizacja");
    std::ofstream(data.path() / "aktualizacja" / "wersja.json")
        << R"({"version":"0.113.0","sha256":")" << hash << R"(","size":)" << archive.size() << R"(,"build":57})";
    // Served first: the same size with one byte changed.
    std::vector<std::uint8_t> tampered = archive;
    // Flipping one bit always changes the byte and keeps the length, so the size check passes and
    // the hash alone must catch it.
    tampered[archive.size() / 2] ^= 0x01;
    writeBytes(data.path() / "aktualizacja" / "instalator.zip", tampered);

    UpdateServer server(data.path(), pem);
    ASSERT_NE(server.httpsPort(), 0) << readText(data.path() / "serwer.txt");
    // OpenSSL takes its trusted authorities from this file, so it must be set before the first
    // request for the test's certificate to be accepted.
    ASSERT_EQ(setenv("SSL_CERT_FILE", certificates.authorityFile().c_str(), 1), 0);

    game::UpdaterWork work = game::UpdaterWork::real();
    // The test program has no uninstaller beside it, so the real answer would be no and the check
    // would never start. The other steps stay real.
    work.installedCopy = [] { return true; };
    game::Updater updater(work);
    updater.configure("https://127.0.0.1:" + std::to_string(server.httpsPort()));

    updater.checkAsync();
    // checkAsync sets Checking before it returns, so this cannot pass on the earlier Idle.
    ASSERT_TRUE(waitFor([&] { return updater.state() != game::UpdaterState::Checking; }, 20));
    ASSERT_EQ(updater.state(), game::UpdaterState::UpdateAvailable) << updater.lastError();
    EXPECT_EQ(updater.newVersion(), "0.113.0");

    const std::string folder = game::updateFolder();
    updater.downloadAsync();
    // Waits for the worker slot and not for the state, since the retry below needs the slot free.
    ASSERT_TRUE(waitFor([&] { return !updater.shared()->busy.load(); }, 60));
    EXPECT_EQ(updater.state(), game::UpdaterState::Failed);
    EXPECT_EQ(updater.lastError(), "zla suma kontrolna SHA-256");
    EXPECT_FALSE(fs::exists(folder + "Quillmark_Instalator.zip"));
    // No installer either: the hash is judged before anything is extracted.
    EXPECT_FALSE(fs::exists(folder + "Quillmark_Instalator.exe"));

    // The operator puts the right archive in place; the player retries.
    writeBytes(data.path() / "aktualizacja" / "instalator.zip", archive);
    updater.downloadAsync();
    ASSERT_TRUE(waitFor([&] { return !updater.shared()->busy.load(); }, 60));
    ASSERT_EQ(updater.state(), game::UpdaterState::InstallerStarted) << updater.lastError();
    EXPECT_EQ(updater.progress(), 1.0f);
    EXPECT_FALSE(fs::exists(folder + "Quillmark_Instalator.zip"));

    ASSERT_TRUE(waitFor([&] { return fs::exists(marker); }, 10));
    // The process id is the test's own, because the updater runs inside it.
    EXPECT_EQ(readText(marker), "/VERYSILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/SP-\n/GAMEPID=" +
                                    std::to_string(::getpid()) + "\n/URUCHOM\n");
    const std::string log = readText(folder + "aktualizacja.log");
    EXPECT_NE(log.find("[0.112.3] pobieram 0.113.0 #57\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[0.112.3] BLAD: zla suma kontrolna SHA-256\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[0.112.3] instalator uruchomiony, gra zamyka sie i uruchomi ponownie\r\n"), std::string::npos);

    // The quit is due one and a half seconds after the installer started, well within the five
    // allowed.
    EXPECT_TRUE(waitFor([&] { return updater.shouldQuit(); }, 5));
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv("SSL_CERT_FILE");
}

}  // namespace
