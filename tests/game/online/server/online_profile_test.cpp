// The online profile: its file read piece by piece and written whole for the player alone, the
// friend code's display form, the names allowed into file names, and the nick that creates a
// profile now or once the server says there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "engine/text/translate.h"
#include "engine/wire/message_types.h"
#include "game/online/server/online_client.h"
#include "support/online_harness.h"
#include "support/temp_folders.h"

namespace {

namespace state = game::online_state;
namespace wire = engine::wire;
using testsupport::Bytes;
using testsupport::Payload;
using testsupport::ServerTransport;
using wire::ClientMessage;
using wire::ServerMessage;

// Opened in binary so that the comparisons see the exact bytes of the file. A file that can't be
// opened gives an empty string, which no comparison with profileFileText can match.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream closes on return, so a client that reads the path
// right afterwards finds the text complete.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(OnlineProfileFile, LinesAreReadAsKeyAndValue) {
    struct Case {
        const char* what;
        std::string text;
        game::OnlineProfile expected;
    };
    // The key "nick=" takes 5 characters of the first 255-character piece, which leaves room for
    // 250 of these 300. The remaining 50 arrive as the next piece.
    const std::string longNick(300, 'n');
    // The expected fields stand in the order id, token, nick, code, and a key that never appears
    // leaves its field empty. In the case with the skipped lines, "ID=9" fails on its capitals and
    // " id=8" on its leading space, so id goes from 1 to the last line's 2, which counts even
    // without a line end.
    const Case cases[] = {
        {"as written", game::profileFileText({"17", "tajny", "Ola", "ABCD1234"}), {"17", "tajny", "Ola", "ABCD1234"}},
        {"a value with '='", "token=a=b=\nid=1\n", {"1", "a=b=", "", ""}},
        {"CR LF line ends", "id=1\r\ntoken=t\r\nnick=Ala\r\ncode=C\r\n", {"1", "t", "Ala", "C"}},
        {"a later line wins, unknown keys and lines without '=' are skipped",
         "# komentarz\nid=1\n\nID=9\nfoo=bar\nsmiec\n id=8\nid=2",
         {"2", "", "", ""}},
        // A line longer than 255 characters is read as several pieces: the rest of the nick has
        // no '=' and is skipped.
        {"a long line", "nick=" + longNick + "\ncode=C\n", {"", "", longNick.substr(0, 250), "C"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const game::OnlineProfile p = game::parseProfileFile(c.text);
        EXPECT_EQ(p.id, c.expected.id) << c.what;
        EXPECT_EQ(p.token, c.expected.token) << c.what;
        EXPECT_EQ(p.nick, c.expected.nick) << c.what;
        EXPECT_EQ(p.code, c.expected.code) << c.what;
    }
    // The exact text is fixed here because the other tests compare files with profileFileText
    // itself. The heading has no '=', so parseProfileFile skips it when the file is read back.
    EXPECT_EQ(game::profileFileText({"1", "t", "N", "C"}),
              "# Profil gracza do gry przez internet. Nie udostepniaj tego pliku (token to haslo profilu).\n"
              "id=1\ntoken=t\nnick=N\ncode=C\n");
}

TEST(OnlineProfileFile, SavedWholeForThePlayerAloneAndLoadedBack) {
    testsupport::TempFolder folder;
    const std::filesystem::path path = folder.path() / "profil_ala.txt";
    writeText(path, "id=stary\ntoken=stary\n");
    // Opens the old file to everybody (0777), so the 0600 checked below can't be something the
    // save merely inherited from it.
    std::filesystem::permissions(path, std::filesystem::perms::all);

    game::OnlineClient client;
    // configure() reads the profile at the given path by itself: the old id is there without a
    // call to loadProfile().
    client.configure("", path.string(), "0.112.3");
    EXPECT_EQ(client.profile.id, "stary");
    client.profile = {"17", "tajny", "Ola", "ABCD1234"};
    client.saveProfile();
    EXPECT_EQ(readText(path), game::profileFileText(client.profile));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the nine permission bits; 0600 is
    // reading and writing for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    // A second client with nothing in memory, so the code it shows must have come from the file.
    // Its path is set directly, not through configure(), to leave the reading to the loadProfile()
    // call whose result is checked.
    game::OnlineClient again;
    again.profilePath = path.string();
    EXPECT_TRUE(again.loadProfile());
    EXPECT_EQ(again.profile.code, "ABCD1234");

    // A file that cannot be written is not, and a missing one gives an empty profile.
    again.profilePath = (folder.path() / "nie_ma" / "profil.txt").string();
    // The folder "nie_ma" does not exist and saving does not create it. The client still holds
    // profile 17 from the load above, so the empty id at the end shows that a failed load clears
    // the old fields instead of keeping them.
    again.saveProfile();
    EXPECT_FALSE(std::filesystem::exists(again.profilePath));
    EXPECT_FALSE(again.loadProfile());
    EXPECT_TRUE(again.profile.id.empty());
}

TEST(OnlineProfileFile, CodesAndNames) {
    // The hyphen goes in for a code of exactly eight characters; three or nine come back
    // unchanged.
    EXPECT_EQ(game::formatFriendCode("ABCD1234"), "ABCD-1234");
    EXPECT_EQ(game::formatFriendCode("K7Q"), "K7Q");
    EXPECT_EQ(game::formatFriendCode("ABCD12345"), "ABCD12345");
    // A single dot inside a name is allowed, and so is the empty name. Two dots in a row are
    // refused even at the end, as in "x..", and so are both kinds of slash.
    for (const char* name : {"ala", "Ala_2", "a.b", "gracz-1", ""}) EXPECT_TRUE(game::isSafeProfileName(name)) << name;
    for (const char* name : {"../x", "..", "a/b", "a\\b", "/etc/passwd", "x.."})
        EXPECT_FALSE(game::isSafeProfileName(name)) << name;
}

TEST(OnlineProfileFile, TheServerAcceptingOrForgettingAProfileWritesTheFile) {
    testsupport::TempFolder folder;
    const std::filesystem::path path = folder.path() / "profil.txt";
    game::OnlineClient client;
    client.profilePath = path.string();
    testsupport::handle(client,
                        testsupport::serverMessage(ServerMessage::LoginAccepted,
                                                   testsupport::loginAccepted("17", "tajny", "Ola", "ABCD1234")));
    EXPECT_EQ(client.state, state::LoggedIn);
    EXPECT_EQ(readText(path), game::profileFileText({"17", "tajny", "Ola", "ABCD1234"}));
    EXPECT_EQ(client.notice, engine::tr("Profil gotowy! Podaj znajomym swój kod."));

    // The same profile again: no notice.
    client.noticeTimer = 0.0f;
    testsupport::handle(client,
                        testsupport::serverMessage(ServerMessage::LoginAccepted,
                                                   testsupport::loginAccepted("17", "tajny", "Ola", "ABCD1234")));
    EXPECT_EQ(client.noticeTimer, 0.0f);

    // A profile the server does not know is forgotten, in memory and in the file.
    testsupport::handle(client, testsupport::serverMessage(ServerMessage::NoProfile, {}));
    EXPECT_EQ(client.state, state::NoProfile);
    EXPECT_TRUE(client.profile.id.empty());
    // The file stays in place and is rewritten with empty values, so the next start finds no id or
    // token to log in with.
    EXPECT_EQ(readText(path), game::profileFileText({}));
}

TEST(OnlineProfileNick, ANickIsSentAtOnceWhenTheServerWaitsForIt) {
    testsupport::OnlineHarness h(ServerTransport::Plain);
    h.start();
    ASSERT_TRUE(h.waitForLogin());
    h.server.sendMessage(wire::type(ServerMessage::NoProfile), {});
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::NoProfile; }));
    // The server has already said NoProfile, so the nick goes out directly and pendingNick stays
    // empty. Of the 300 characters 255 are sent, as the payload below shows.
    h.client.setNick(std::string(300, 'a'));
    EXPECT_TRUE(h.client.pendingNick.empty());
    ASSERT_TRUE(h.tickUntil([&] { return !h.server.ofType(wire::type(ClientMessage::CreateProfile)).empty(); }));
    EXPECT_EQ(h.server.ofType(wire::type(ClientMessage::CreateProfile))[0].payload,
              Bytes(Payload().str(std::string(255, 'a'))));

    // The server refuses the nick: it is not sent again.
    h.client.pendingNick = "Zly";
    h.server.sendMessage(wire::type(ServerMessage::Error), Payload().u8(2));
    ASSERT_TRUE(h.tickUntil([&] { return h.client.noticeTimer > 0.0f; }));
    EXPECT_TRUE(h.client.pendingNick.empty());
}

TEST(OnlineProfileNick, ANickConfirmedWhileDisconnectedWaitsForTheServersNoProfile) {
    for (bool storedProfile : {false, true}) {
        testsupport::OnlineHarness h(ServerTransport::Plain);
        h.client.configure(h.server.address(), "", "0.112.3");
        // Filled in after configure(), which reads a profile of its own and could replace this
        // one.
        if (storedProfile) h.client.profile = {"17", "tajny", "Ola", "C"};
        h.client.setEnabled(true);
        h.client.state = state::RetryWait;
        // With 30 seconds of waiting left, the login awaited below has to come from setNick()
        // cutting the wait short, not from the timer running out.
        h.client.retryTimer = 30.0f;
        h.client.setNick("Nowy");  // reconnects at once and keeps the nick
        EXPECT_TRUE(h.client.autoReconnect);
        EXPECT_EQ(h.client.retryTimer, 0.0f);
        EXPECT_EQ(h.client.pendingNick, "Nowy");
        ASSERT_TRUE(h.waitForLogin());
        if (storedProfile) {
            // The stored profile logs in: the nick is not sent.
            h.server.sendMessage(wire::type(ServerMessage::LoginAccepted),
                                 testsupport::loginAccepted("17", "tajny", "Ola", "C"));
            ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::LoggedIn; }));
            // That a message was not sent can be checked only after some more rounds, in which a
            // wrongly sent CreateProfile would reach the server.
            h.settle(5);
            EXPECT_TRUE(h.server.ofType(wire::type(ClientMessage::CreateProfile)).empty());
        } else {
            h.server.sendMessage(wire::type(ServerMessage::NoProfile), {});
            ASSERT_TRUE(
                h.tickUntil([&] { return !h.server.ofType(wire::type(ClientMessage::CreateProfile)).empty(); }));
            EXPECT_EQ(h.server.ofType(wire::type(ClientMessage::CreateProfile))[0].payload,
                      Bytes(Payload().str("Nowy")));
            // Sending uses the nick up, so it can't create a second profile on a later NoProfile.
            EXPECT_TRUE(h.client.pendingNick.empty());
        }
    }
}

}  // namespace
