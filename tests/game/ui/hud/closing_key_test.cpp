// One key press does one thing: a screen, a panel or a popup that closes on a key has that press
// to itself. Each row opens its screen in an online town run (where Enter opens the chat), closes
// it with its key in whole frames as the runner makes them (the keys go to Dear ImGui and to the
// input record, then the frame update, a step and the interface), and checks the close frame and
// the next: the chat stays shut, the hero's next command carries no press, and no other screen
// opened.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runner/input.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/level_up.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/fountain.h"
#include "game/town/market/shop_card.h"
#include "game/town/market/shop_stock.h"
#include "game/town/town_helpers.h"
#include "game/ui/menus/menu_screens.h"
#include "support/imgui_frame.h"
#include "support/island_town.h"
#include "support/net_peers.h"
#include "support/online_town.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

using game::FountainAction;
using game::Game;
using game::SimMode;

constexpr float kDt = 1.0f / 60.0f;

// A key as the runner hands it on: an SDL key for the input record, and Dear ImGui's own key. A
// pad's south button sets confirm and jump in the record at once.
struct Key {
    const char* name;
    SDL_Keycode sdl;
    ImGuiKey imgui;
    bool padSouth = false;
};
const Key kEnter{"Enter", SDLK_RETURN, ImGuiKey_Enter};
const Key kEscape{"Esc", SDLK_ESCAPE, ImGuiKey_Escape};
const Key kBackspace{"Backspace", SDLK_BACKSPACE, ImGuiKey_Backspace};
const Key kSpace{"Space", SDLK_SPACE, ImGuiKey_Space};
const Key kUse{"E", SDLK_E, ImGuiKey_E};
const Key kOne{"1", SDLK_1, ImGuiKey_1};
const Key kR{"R", SDLK_R, ImGuiKey_R};
const Key kB{"B", SDLK_B, ImGuiKey_B};
const Key kM{"M", SDLK_M, ImGuiKey_M};
const Key kTab{"Tab", SDLK_TAB, ImGuiKey_Tab};
const Key kUp{"Up", SDLK_UP, ImGuiKey_UpArrow};
const Key kPadA{"pad A", 0, ImGuiKey_GamepadFaceDown, true};

class ClosingKey : public ::testing::Test {
public:
    // The rows below drive the fixture from their own functions.
    void SetUp() override {
        keyState.fill(false);
        info.width = 1280;
        info.height = 720;
        info.alpha = 1.0f;
        info.dt = kDt;
    }

    // A new game with a new interface and nothing pressed.
    void fresh() {
        frames.reset();
        frames = std::make_unique<testsupport::ImGuiFrames>();
        peer.reset();
        g = std::make_unique<Game>();
        g->menus.menuHeroClass[0] = 0;
        input = engine::Input();
        held.clear();
        frames->next();
    }

    // One frame as the runner makes it, with these keys pressed (and let go in the next frame):
    // Dear ImGui gets each key, and the input record too unless a text field has the keyboard; the
    // frame update and one step run, then the interface is drawn. The mouse, when given, stands
    // there with its left button as given.
    void frame(const std::vector<Key>& keys = {}, ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool leftDown = false) {
        ImGuiIO& io = ImGui::GetIO();
        for (const ImGuiKey key : held) io.AddKeyEvent(key, false);
        held.clear();
        input.beginFrame();
        for (const Key& key : keys) {
            io.AddKeyEvent(key.imgui, true);
            held.push_back(key.imgui);
            if (io.WantCaptureKeyboard) continue;
            if (key.padSouth) {
                input.confirm = true;
                input.jumpPressed = true;
                continue;
            }
            SDL_Event event{};
            event.type = SDL_EVENT_KEY_DOWN;
            event.key.key = key.sdl;
            input.handleEvent(event);
        }
        input.endFrame(keyState.data(), static_cast<int>(keyState.size()), kDt);
        g->frameUpdate(input, kDt);
        g->fixedStep(kDt, input);
        if (peer) {
            engine::Input none;
            peer->frameUpdate(none, kDt);
            peer->fixedStep(kDt, none);
        }
        g->frameState.renderTime += kDt;
        frames->next(mouse, leftDown);
        g->drawUi(info);
    }
    void idle(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // The screens, panels and popups open now, by name; the screen on show when not in a run.
    std::string openScreens() const {
        std::string open;
        const auto add = [&open](bool on, const char* name) {
            if (on) open += std::string(open.empty() ? "" : ", ") + name;
        };
        add(g->screen == game::Screen::Title, "title");
        add(g->screen != game::Screen::Title && g->screen != game::Screen::InRun, "another menu screen");
        add(g->screen == game::Screen::HeroSelect && g->menus.classDetailOpen, "class page");
        add(g->screen == game::Screen::Pets && g->menus.petLookEditorOpen, "dog's look editor");
        add(g->sim.simMode == SimMode::Paused || g->netSession.netMenuOpen, "pause");
        add(g->sim.simMode == SimMode::LevelUpChoice, "cards");
        add(g->sim.simMode == SimMode::RunOver, "run over");
        add(g->menus.settingsOverlay, "settings");
        add(g->menus.soundtrackOverlay, "soundtrack");
        add(g->menus.pauseLeaveConfirm, "leave question");
        add(g->menus.fountainOpen != 0, "fountain");
        add(g->menus.fountainConfirmAbandon != 0, "abandon question");
        add(g->menus.lookEditorOpen, "look editor");
        add(g->menus.altarPanelOpen, "altar");
        add(g->houseBuild.on != 0, "builder");
        add(g->menus.mapOpen, "map");
        add(g->menus.chatOpen, "chat");
        add(game::invitationShown(*g), "invitation");
        bool atSpring = false;
        add(g->screen == game::Screen::InRun && g->sim.world.inTown &&
                game::shopCardGoodFor(g->sim.world.shopItems, g->sim.heroes[0], atSpring) >= 0,
            "purchase card");
        return open;
    }

    // The presses a command carries.
    static std::string presses(const game::InputCommand& command) {
        std::string text;
        if (command.pressed(game::CommandButton::JumpPressed)) text += "jump ";
        if (command.pressed(game::CommandButton::Use)) text += "use ";
        if (command.pressed(game::CommandButton::Ability)) text += "ability ";
        return text;
    }

    // The online town run in which Enter opens the chat.
    void townRun() {
        testsupport::startOnlineTownRun(*g);
        idle(3);
    }
    // A party of two on loopback: this game hosts a LAN room, a second one joins it, and the run
    // starts in the town. The second game plays a frame beside each of this one's.
    void partyRun() {
        peer = std::make_unique<Game>();
        for (Game* each : {g.get(), peer.get()}) each->netSession.lan.announceAddress = {testsupport::kLoopbackIp, 0};
        ASSERT_TRUE(game::hostLanRoomOnFreePort(*g, testsupport::kAnyRoomPort));
        ASSERT_TRUE(game::joinLanRoom(*peer, {testsupport::kLoopbackIp, g->netSession.roomSocket.boundPort}));
        for (int f = 0; f < 240 && g->netPlayerCount() < 2; ++f) idle(1);
        ASSERT_EQ(g->netPlayerCount(), 2);
        g->startNetRun();
        for (int f = 0; f < 240 && (g->screen != game::Screen::InRun || g->netSession.lockstepStep < 10); ++f) idle(1);
        ASSERT_EQ(g->screen, game::Screen::InRun);
        ASSERT_GE(g->netSession.lockstepStep, 10u);
    }
    void islandRun() {
        testsupport::startIslandTown(*g, 31);
        g->island.loaded = true;
        testsupport::logInAsOla(*g);
        idle(3);
    }
    void standAt(glm::vec2 at) { testsupport::placeHero(*g, at, g->groundHeight(at)); }
    // The screens of the table, each brought up as a player brings it up where that is short.
    void openPause() {
        townRun();
        frame({kEscape});
        ASSERT_EQ(g->sim.simMode, SimMode::Paused);
        idle(2);
    }
    void openPartyPause() {
        partyRun();
        if (HasFatalFailure()) return;
        frame({kEscape});
        ASSERT_TRUE(g->netSession.netMenuOpen);
    }
    // In a town between stages leaving loses the run, so the leave button asks first.
    void openLeaveQuestion() {
        townRun();
        g->sim.world.stage = 1;
        frame({kEscape});
        idle(1);
        frame({kUp});  // the cursor wraps round to the leave button
        idle(1);
        frame({kEnter});
        ASSERT_TRUE(g->menus.pauseLeaveConfirm);
    }
    // An entry of the pause menu that opens a page over it.
    void openPausePage(int entry, const bool& pageOpen) {
        openPause();
        if (HasFatalFailure()) return;
        g->menus.menuIndex = entry;
        frame({kEnter});
        ASSERT_TRUE(pageOpen);
        idle(1);
    }
    void openPauseSettings() { openPausePage(1, g->menus.settingsOverlay); }
    void openPauseSoundtrack() { openPausePage(2, g->menus.soundtrackOverlay); }
    void openMap() {
        townRun();
        frame({kM});
        ASSERT_TRUE(g->menus.mapOpen);
    }
    void openChat() {
        townRun();
        frame({kEnter});
        ASSERT_TRUE(g->menus.chatOpen);
        idle(1);
        ImGui::GetIO().AddInputCharactersUTF8("hej");
        idle(1);
    }
    void openCards() {
        townRun();
        game::LevelUpOffers& cards = g->sim.levelUp.levelUpOffers[0];
        cards.open = true;
        cards.count = 3;
        for (int i = 0; i < 3; ++i) cards.offers[i] = {game::level_up::StatUpgrade, static_cast<std::uint8_t>(i)};
        g->sim.levelUp.levelUpCursor[0] = 0;
        g->sim.heroes[0].pendingLevelUps = 1;
        g->sim.simMode = SimMode::LevelUpChoice;
        idle(2);
    }
    // Past the screen's first second, with the cursor on its first button ("Back to town").
    void openRunOver() {
        townRun();
        g->sim.simMode = SimMode::RunOver;
        g->menus.runEndTime = g->frameState.renderTime - 5.0f;
        g->menus.menuIndex = 0;
        idle(2);
    }
    void openRunOverOnMainMenu() {
        openRunOver();
        g->menus.menuIndex = 1;
        idle(1);
    }
    void openFountain() {
        townRun();
        openFountainHere();
    }
    void openFountainHere() {
        for (const game::ShopItem& good : g->sim.world.shopItems)
            if (game::isHeroSpring(good)) standAt(good.position + glm::vec2(1.6f, 0.0f));
        frame({kUse});
        ASSERT_EQ(g->menus.fountainOpen, 1);
    }
    void fountainCursorOn(FountainAction action) {
        const std::vector<FountainAction> entries = g->fountainEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == action) g->menus.fountainCursor = static_cast<std::int32_t>(i);
        ASSERT_EQ(g->fountainEntries()[static_cast<std::size_t>(g->menus.fountainCursor)], action);
    }
    void openFountainOnClose() {
        openFountain();
        fountainCursorOn(FountainAction::Close);
    }
    void openLookEditor() {
        openFountain();
        fountainCursorOn(FountainAction::ChangeLook);
        frame({kEnter});
        ASSERT_TRUE(g->menus.lookEditorOpen);
        idle(2);
    }
    // On a stage's town the spring offers to abandon the run; the question stands on its "yes".
    void openAbandonQuestion() {
        townRun();
        g->sim.world.stage = 1;
        openFountainHere();
        if (HasFatalFailure()) return;
        fountainCursorOn(FountainAction::AbandonRun);
        frame({kEnter});
        ASSERT_NE(g->menus.fountainConfirmAbandon, 0);
        fountainCursorOn(FountainAction::ConfirmAbandon);
        idle(1);
    }
    // The look editor of the hero's class page, opened from the title.
    void openClassLookEditor() {
        g->setScreen(game::Screen::HeroSelect);
        g->menus.classDetailOpen = true;
        g->menus.lookEditorOpen = true;
        idle(2);
    }
    void openDogLookEditor() {
        g->setScreen(game::Screen::Pets);
        g->menus.petLookEditorOpen = true;
        idle(2);
    }
    void openAltar() {
        islandRun();
        standAt(game::altarPosition() + glm::vec2(3.0f, 0.0f));
        frame({kUse});
        ASSERT_TRUE(g->menus.altarPanelOpen);
    }
    // B is read from Dear ImGui before the frame's interface, so it acts a frame later.
    void openBuilder() {
        islandRun();
        frame({kB});
        frame();
        ASSERT_NE(g->houseBuild.on, 0);
    }
    // At a good of the square, with gold enough for it.
    void openPurchaseCard() {
        townRun();
        g->sim.heroes[0].gold = 100000;
        for (const game::ShopItem& good : g->sim.world.shopItems) {
            if (good.kind == 0 && good.place == 255 && !game::isHeroSpring(good)) {
                standAt(good.position);
                break;
            }
        }
        idle(2);
    }
    void openInvitation() {
        testsupport::logInAsOla(*g);
        g->online.invitations = {{"5", "Ala", 12.0f}};
        idle(3);
    }

    // A click on the popup's second button, at the right of its last row.
    void clickDecline() {
        const ImGuiWindow* popup = ImGui::FindWindowByName("##invite");
        ASSERT_NE(popup, nullptr);
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImVec2 at(popup->Pos.x + style.WindowPadding.x + 180.0f + style.ItemSpacing.x + 90.0f,
                        popup->Pos.y + popup->Size.y - style.WindowPadding.y - 20.0f);
        frame({}, at, false);
        frame({}, at, true);
        frame({}, at, false);
    }

    testsupport::TempPreferenceFolder prefs;
    testsupport::ProgressSaveSwitch saves{false};
    std::unique_ptr<testsupport::ImGuiFrames> frames;
    std::unique_ptr<Game> g;
    std::unique_ptr<Game> peer;
    engine::Input input;
    engine::FrameInfo info;
    std::array<bool, SDL_SCANCODE_COUNT> keyState{};
    std::vector<ImGuiKey> held;
};

// A screen or panel, how it is brought up, the key that closes it, and what stays open after.
// A popup's button is closed by a click instead of a key; outside a run there is no chat. The
// chat's own rows close it; a text field has the keyboard, so its keys reach Dear ImGui alone.
struct Row {
    using Step = std::function<void(ClosingKey&)>;
    Row(const char* screenName, Step openIt, Key closingKey, const char* openAfter = "", Step clickIt = {})
        : screen(screenName), open(std::move(openIt)), key(closingKey), after(openAfter), click(std::move(clickIt)) {}
    const char* screen;
    Step open;
    Key key;
    const char* after;
    Step click;
};

TEST_F(ClosingKey, ThePressThatClosesAScreenReachesNothingElse) {
    using T = ClosingKey;
    const std::vector<Row> rows = {
        {"pause menu, Resume", &T::openPause, kEnter},
        {"pause menu", &T::openPause, kEscape},
        {"pause menu", &T::openPause, kBackspace},
        {"pause menu, Resume", &T::openPause, kSpace},
        {"pause menu, Resume", &T::openPause, kPadA},
        {"the session's pause menu, Resume", &T::openPartyPause, kEnter},
        {"pause menu's leave question, Back to town", &T::openLeaveQuestion, kEnter},
        {"pause menu's leave question", &T::openLeaveQuestion, kEscape},
        {"pause menu's settings", &T::openPauseSettings, kEscape, "pause"},
        {"pause menu's soundtrack", &T::openPauseSoundtrack, kEscape, "pause"},
        {"the session's pause menu", &T::openPartyPause, kEscape},
        {"the session's pause menu, Resume", &T::openPartyPause, kSpace},
        {"level-up cards", &T::openCards, kEnter},
        {"level-up cards", &T::openCards, kOne},
        {"level-up cards", &T::openCards, kPadA},
        {"run over, Back to town", &T::openRunOver, kEnter},
        {"run over", &T::openRunOver, kR},
        {"run over, Main menu", &T::openRunOverOnMainMenu, kEnter, "title"},
        {"fountain panel", &T::openFountain, kEscape},
        {"fountain panel", &T::openFountain, kUse},
        {"fountain panel", &T::openFountain, kBackspace},
        {"fountain panel, Close", &T::openFountainOnClose, kEnter},
        {"fountain's look editor", &T::openLookEditor, kEscape, "fountain"},
        {"fountain's look editor", &T::openLookEditor, kBackspace, "fountain"},
        {"fountain's abandon question, Yes", &T::openAbandonQuestion, kEnter},
        {"fountain's abandon question", &T::openAbandonQuestion, kEscape, "fountain"},
        {"class page's look editor", &T::openClassLookEditor, kEscape, "another menu screen, class page"},
        {"dog's look editor", &T::openDogLookEditor, kEscape, "another menu screen"},
        {"altar panel", &T::openAltar, kUse},
        {"altar panel", &T::openAltar, kEscape},
        {"house builder", &T::openBuilder, kEscape},
        {"purchase card", &T::openPurchaseCard, kUse},
        {"map", &T::openMap, kM},
        {"map", &T::openMap, kTab},
        {"chat, sending a line", &T::openChat, kEnter},
        {"chat", &T::openChat, kEscape},
        {"invitation popup on the title, Decline", &T::openInvitation, {"a click", 0, ImGuiKey_None}, "title",
         &T::clickDecline},
    };

    // Failures so far in this test; a row that adds one counts as failing, and the next row goes on.
    const auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    int failing = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.screen) + " + " + row.key.name);
        const int failuresBefore = failures();
        fresh();
        row.open(*this);
        if (failures() != failuresBefore) {
            ++failing;
            continue;
        }
        idle(1);  // the key that opened it is let go
        if (g->screen == game::Screen::InRun) {
            EXPECT_TRUE(g->isChatAvailable()) << "Enter would open the chat here";
        }
        if (std::string_view(row.screen).substr(0, 4) != "chat") {
            EXPECT_FALSE(g->menus.chatOpen) << "the key that opened it opened the chat as well";
        }
        if (failures() != failuresBefore) {
            ++failing;
            continue;
        }
        const std::string before = openScreens();

        if (row.click)
            row.click(*this);
        else
            frame({row.key});
        EXPECT_NE(openScreens(), before) << "the key closed nothing";
        EXPECT_EQ(openScreens(), row.after) << "after the close frame";
        EXPECT_EQ(presses(game::takeHeroInput(*g, 0)), "") << "the hero's next command";

        frame();
        EXPECT_EQ(openScreens(), row.after) << "a frame later";
        if (failures() != failuresBefore) ++failing;
    }
    EXPECT_EQ(failing, 0) << "rows that failed";
}

// The training islet's panel starts its measurement again on R or a click on its button. Under
// the pause menu that press belongs to the menu: the meter keeps what it measured. Once the run
// is played again, R starts it anew.
TEST_F(ClosingKey, RUnderThePauseMenuLeavesTheTrainingMeterAlone) {
    fresh();
    islandRun();
    standAt(game::isletCentre(game::trainingIsletIndex()));
    idle(2);  // the step that sees the hero arrive starts his meter afresh
    ASSERT_TRUE(g->onTrainingIslet(g->sim.heroes[0]));
    game::TrainingMeter& meter = g->sim.islandRun.training.meters[0];
    meter.active = 1;
    meter.total = 500.0;
    meter.measuredTime = 10.0f;
    frame({kEscape});
    ASSERT_EQ(g->sim.simMode, SimMode::Paused);
    idle(1);
    const double measured = meter.total;
    ASSERT_GT(measured, 0.0);
    frame({kR});
    idle(1);
    EXPECT_EQ(meter.total, measured) << "R under the pause menu started the measurement again";
    EXPECT_EQ(g->sim.simMode, SimMode::Paused);

    frame({kEscape});
    idle(2);
    ASSERT_EQ(g->sim.simMode, SimMode::Running);
    ASSERT_TRUE(g->onTrainingIslet(g->sim.heroes[0]));
    meter.total = 500.0;
    frame({kR});
    EXPECT_EQ(meter.total, 0.0) << "R in the played run starts the measurement again";
}

}  // namespace
