// Chat through the game server: which way an own line goes in the town, in a room through the
// server, in a LAN room and with nobody to hear it; the server's lines shown (cleaned) as town or
// team lines; and their translation: asked once per line in the chat language, put in place of
// the text, left alone when it is already in that language, and reported once when the server
// has no translation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "game/core/game.h"
#include "game/online/online_helpers.h"
#include "support/language_scope.h"
#include "support/online_harness.h"

namespace {

using engine::wire::ClientMessage;
using engine::wire::ServerMessage;
using game::ChatLine;
using game::Game;
using game::NetMode;
using game::Screen;
using testsupport::Bytes;
using testsupport::FakeGameServer;
using testsupport::Payload;
using testsupport::ServerTransport;

// The texts of the chat messages (20) the server received.
std::vector<std::string> chatSent(FakeGameServer& server) {
    server.poll();
    std::vector<std::string> out;
    for (const auto& m : server.ofType(engine::wire::type(ClientMessage::Chat))) {
        engine::wire::MessageReader r(m.payload.data(), static_cast<int>(m.payload.size()));
        out.push_back(r.readString());
    }
    return out;
}

struct TranslateRequest {
    std::uint32_t id = 0;
    std::string text;
    std::string language;
};

std::vector<TranslateRequest> translationsAsked(FakeGameServer& server) {
    server.poll();
    std::vector<TranslateRequest> out;
    for (const auto& m : server.ofType(engine::wire::type(ClientMessage::Translate))) {
        engine::wire::MessageReader r(m.payload.data(), static_cast<int>(m.payload.size()));
        TranslateRequest t;
        t.id = r.readU32();
        t.text = r.readString();
        t.language = r.readString();
        out.push_back(t);
    }
    return out;
}

// A game logged in to a stand-in server, in play in the town.
class ChatThroughServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::logInClient(server, g.online, "Ola"));
        g.screen = Screen::InRun;
        g.sim.world.inTown = true;
    }
    // Frames of the game's chat and client until the condition holds.
    template <class Pred>
    bool framesUntil(Pred pred) {
        return server.pumpUntil(
            [&] {
                g.online.tick(0.016f);
                g.pumpChat(0.016f);
            },
            pred);
    }
    void serverLine(bool team, const std::string& name, const std::string& text) {
        server.sendMessage(engine::wire::type(ServerMessage::Chat), Payload().u8(team ? 1 : 0).str(name).str(text));
    }
    void translation(std::uint32_t id, bool ok, const std::string& text, const std::string& language) {
        server.sendMessage(engine::wire::type(ServerMessage::Translation),
                           Payload().u32(id).u8(ok ? 1 : 0).str(text).str(language));
    }
    const std::vector<ChatLine>& lines() const { return g.netSession.chat.lines; }

    testsupport::PolishScope pl;
    FakeGameServer server{ServerTransport::Plain};
    Game g;
};

TEST_F(ChatThroughServer, AnOwnLineGoesToTheServerInTheTownAndInARelayRoomButNotFromALanRoom) {
    struct Case {
        const char* what;
        NetMode mode;
        bool relay;
        bool inTown;
        std::uint8_t state;
        bool toServer;
        bool ownLine;
    };
    namespace st = game::online_state;
    const Case cases[] = {
        {"the town alone", NetMode::None, false, true, st::LoggedIn, true, true},
        {"a relay room's host", NetMode::Host, true, false, st::LoggedIn, true, true},
        {"a relay room's guest", NetMode::Client, true, true, st::LoggedIn, true, true},
        {"a LAN room, also logged in", NetMode::Host, false, true, st::LoggedIn, false, true},
        {"a relay room without the server", NetMode::Client, true, false, st::RetryWait, false, false},
        {"the town without the server", NetMode::None, false, true, st::RetryWait, false, false},
        {"a stage alone", NetMode::None, false, false, st::LoggedIn, false, false},
    };
    std::size_t sentBefore = 0;
    for (const Case& c : cases) {
        g.netSession.chat.lines.clear();
        g.netSession.netMode = c.mode;
        g.netSession.relayMode = c.relay;
        g.sim.world.inTown = c.inTown;
        g.online.state = c.state;
        g.sendChatMessage(std::string("linia: ") + c.what);
        g.online.state = st::LoggedIn;
        // A line the server took arrives before the next one is said.
        if (c.toServer) {
            ASSERT_TRUE(server.pumpUntil([] {}, [&] { return chatSent(server).size() > sentBefore; })) << c.what;
        }
        const std::vector<std::string> sent = chatSent(server);
        EXPECT_EQ(sent.size(), sentBefore + (c.toServer ? 1u : 0u)) << c.what;
        if (c.toServer && !sent.empty()) {
            EXPECT_EQ(sent.back(), std::string("linia: ") + c.what);
        }
        sentBefore = sent.size();
        ASSERT_EQ(lines().size(), c.ownLine ? 1u : 0u) << c.what;
        if (c.ownLine) {
            EXPECT_EQ(lines()[0].kind, game::kChatOwnLine) << c.what;
            // Without a session the line carries the online nick; in one, the player's name there.
            EXPECT_FALSE(lines()[0].name.empty()) << c.what;
        }
    }
    g.netSession.netMode = NetMode::None;
}

TEST_F(ChatThroughServer, TheServersLinesAreShownAsTownOrTeamLinesCleanedAndEmptyOnesDropped) {
    g.progress.settings.chatTranslate = false;
    serverLine(false, "Ala", "cześć wszystkim");
    serverLine(true, "Bartek\x1b[31m", "idę\tdo portalu ");
    serverLine(false, "Celina", " \x01 ");  // nothing left once cleaned
    serverLine(false, "Dorota", "%s%n");
    ASSERT_TRUE(framesUntil([&] { return lines().size() >= 3; }));
    for (int i = 0; i < 5; ++i) g.pumpChat(0.016f);
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[0].kind, game::kChatTownLine);
    EXPECT_EQ(lines()[0].name, "Ala");
    EXPECT_EQ(lines()[0].text, "cześć wszystkim");
    EXPECT_EQ(lines()[1].kind, game::kChatTeamLine);
    EXPECT_EQ(lines()[1].name, "Bartek[31m");
    EXPECT_EQ(lines()[1].text, "idę do portalu");
    EXPECT_EQ(lines()[2].text, "%s%n");  // drawn as text, never as a format
    EXPECT_TRUE(translationsAsked(server).empty()) << "translation is off in the settings";
}

TEST_F(ChatThroughServer, AnotherPlayersLineIsTranslatedIntoTheChatLanguageUnlessAlreadyInIt) {
    g.progress.settings.chatLanguage = -1;  // automatic: the interface is Polish here
    serverLine(false, "Jean", "bonjour à tous");
    serverLine(false, "Ala", "dzień dobry");
    ASSERT_TRUE(framesUntil([&] { return translationsAsked(server).size() >= 2; }));
    const std::vector<TranslateRequest> asked = translationsAsked(server);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "bonjour à tous");
    EXPECT_EQ(asked[0].language, "pl");
    EXPECT_NE(asked[0].id, 0u);
    EXPECT_NE(asked[1].id, asked[0].id);

    translation(asked[1].id, true, "dzień dobry!", "pl");  // already Polish: left as it is
    translation(asked[0].id, true, "dzień dobry wszystkim", "fr");
    ASSERT_TRUE(framesUntil([&] { return lines()[0].translated; }));
    for (int i = 0; i < 5; ++i) g.pumpChat(0.016f);
    EXPECT_EQ(lines()[0].text, "dzień dobry wszystkim");
    EXPECT_EQ(lines()[0].sourceText, "bonjour à tous");
    EXPECT_EQ(lines()[0].sourceLanguage, "fr");
    EXPECT_EQ(lines()[0].translationId, 0u);
    EXPECT_FALSE(lines()[1].translated);
    EXPECT_EQ(lines()[1].text, "dzień dobry");
    EXPECT_EQ(lines()[1].translationId, 0u);

    // Own and system lines are never sent for translation; a chosen language wins over automatic.
    g.sendChatMessage("moja linia");
    g.progress.settings.chatLanguage = 2;
    serverLine(true, "Ivan", "dobar dan");
    ASSERT_TRUE(framesUntil([&] { return translationsAsked(server).size() >= 3; }));
    for (int i = 0; i < 5; ++i) g.pumpChat(0.016f);
    const std::vector<TranslateRequest> later = translationsAsked(server);
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[2].text, "dobar dan");
    EXPECT_EQ(later[2].language, "hr");
}

TEST_F(ChatThroughServer, AServerWithoutTranslationIsReportedOnceAndAnAnswerForALostLineIsIgnored) {
    serverLine(false, "Jean", "bonjour");
    ASSERT_TRUE(framesUntil([&] { return translationsAsked(server).size() == 1; }));
    const std::uint32_t first = translationsAsked(server)[0].id;
    // Forty more lines push the first one out of the list before its answer comes.
    for (int i = 0; i < 40; ++i) g.addChatLine(game::kChatTownLine, "Ala", "linia " + std::to_string(i));
    translation(first, true, "dzień dobry", "fr");
    ASSERT_TRUE(server.pumpUntil([&] { g.online.tick(0.016f); }, [&] { return !g.online.translationQueue.empty(); }));
    g.pumpChat(0.016f);
    for (const ChatLine& line : lines()) EXPECT_FALSE(line.translated) << line.text;

    ASSERT_TRUE(server.pumpUntil([] {}, [&] { return translationsAsked(server).size() == 41; }));
    const std::vector<TranslateRequest> asked = translationsAsked(server);
    translation(asked[1].id, false, "", "");
    translation(asked[2].id, false, "", "");
    ASSERT_TRUE(framesUntil([&] { return lines().back().kind == game::kChatSystemLine; }));
    for (int i = 0; i < 5; ++i) {
        g.online.tick(0.016f);
        g.pumpChat(0.016f);
    }
    int notices = 0;
    for (const ChatLine& line : lines())
        if (line.kind == game::kChatSystemLine) {
            ++notices;
            EXPECT_EQ(line.text, "Tłumaczenie niedostępne. Wiadomości są w oryginale.");
        }
    EXPECT_EQ(notices, 1);
}

TEST(ChatLanguage, AutomaticFollowsTheInterfaceAndAChoiceIsItsCode) {
    Game g;
    struct Case {
        std::int32_t chosen;
        int interface;
        const char* code;
    };
    const Case cases[] = {
        {-1, engine::kLanguagePolish, "pl"}, {-1, engine::kLanguageEnglish, "en"}, {0, engine::kLanguageEnglish, "pl"},
        {1, engine::kLanguagePolish, "en"},  {2, engine::kLanguagePolish, "hr"},
    };
    for (const Case& c : cases) {
        testsupport::LanguageScope scope(c.interface);
        g.progress.settings.chatLanguage = c.chosen;
        EXPECT_EQ(chatTranslationLanguage(g), c.code) << c.chosen << " " << c.interface;
    }
}

}  // namespace
