// The invitation test against a fake game server, its turn reached through the game's online
// hook.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/translate.h"
#include "engine/wire/message_types.h"
#include "game/core/game.h"
#include "support/log_capture.h"
#include "support/online_harness.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using engine::wire::ClientMessage;
using engine::wire::ServerMessage;
using game::Game;
using testsupport::Payload;

constexpr float kFrame = 1.0f / 60.0f;

// The invitation test asks for its profile by the nick it was given; when the server refuses it
// (someone has that nick) the test says why and ends instead of waiting without a word.
TEST(InvitationTestProfile, ATakenNickEndsTheTestWithTheServersNoticeAndAnErrorLine) {
    testsupport::ProgressSaveSwitch saving{false};
    testsupport::FakeGameServer server{testsupport::ServerTransport::Plain};
    auto game = std::make_unique<Game>();
    game->netSession.profileName = "Ala";
    game::TestTools tools(*game);  // the test's turn comes through the game's online hook
    tools.inviteTest.names = "Ela";
    game->online.configure(server.address(), "", "0.112.3");
    game->online.setEnabled(true);
    testsupport::LogCapture log;
    const auto frame = [&] { game->updateOnline(kFrame); };
    const auto sent = [&](ClientMessage m) { return server.ofType(engine::wire::type(m)).size(); };
    ASSERT_TRUE(server.pumpUntil(frame, [&] { return sent(ClientMessage::Login) > 0; }));
    server.sendMessage(engine::wire::type(ServerMessage::NoProfile), {});
    ASSERT_TRUE(server.pumpUntil(frame, [&] { return sent(ClientMessage::CreateProfile) > 0; }));
    server.sendMessage(engine::wire::type(ServerMessage::Error), Payload().u8(1).bytes());
    ASSERT_TRUE(server.pumpUntil(frame, [&] { return game->quitRequest; }));
    EXPECT_EQ(log.count(std::string("Test online: ") + engine::tr("Ten nick jest już zajęty")), 1);
    EXPECT_EQ(log.count("Test online: BLAD nie mozna zalozyc profilu Ala"), 1);
}

}  // namespace
