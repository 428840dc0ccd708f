// Every panel and screen of the interface at 1280 x 720, drawn by the game's own drawing code in a
// real window: every screen of the game's list over a plain background, in the states a player
// meets it in, and the in-run panels over a full HUD on a stage, in the town and on the player's
// island with the world drawn behind them. After each picture the windows, the lines of text and
// the ornamental frames Dear ImGui rendered are read back together with the HUD's own record of
// its panels, and the test fails where two panels meet, a panel leaves the screen or runs past its
// own bottom, a line of text leaves its panel, runs under its frame or lies under a panel it does
// not belong to, or a label pinned to the world is cut by the screen's edge or hidden under the
// HUD; every panel of the HUD's record must have been shown by some picture. In English, whose
// texts are the longer ones here; the pictures go to the screenshots folder.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat4x4.hpp>

#include "engine/net/udp_socket.h"
#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/core/level_up.h"
#include "game/core/screen.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/online_helpers.h"
#include "game/records/replay_stream.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/fountain.h"
#include "game/town/market/shop_stock.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/combat_scene.h"
#include "support/game_scene_test.h"
#include "support/interface_screens.h"
#include "support/island_town.h"
#include "support/online_town.h"
#include "support/scene_picture.h"
#include "support/ui_cover.h"
#include "support/ui_frames.h"
#include "support/ui_probe.h"

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001u;

using game::UiRect;
using testsupport::insideRect;
using testsupport::rectText;
using testsupport::ProbeWindow;
using testsupport::UiProbe;

UiRect shrunk(const UiRect& r, float by) { return {r.x0 + by, r.y0 + by, r.x1 - by, r.y1 - by}; }

// The frame image (256 px, cut at 22 %) keeps its rails in the outer 22 of a corner's 56 px and
// its corner bosses in the outer 35: text under either is drawn over by the frame's art.
constexpr float kFrameRails = 22.0f / 56.32f;
constexpr float kFrameBoss = 35.0f / 56.32f;

// What the lines drawn behind every window are called where a scene allows them under a panel.
const std::string kBackground = "the background";

// A panel of the frame: a window, or a rectangle the HUD recorded for what it drew outside
// windows. A record whose rectangle is that of the windows lying in it stands for them.
struct Panel {
    std::string name;
    UiRect rect;
    bool window = false;
};

bool sameRect(const UiRect& a, const UiRect& b) {
    return std::abs(a.x0 - b.x0) <= 1.0f && std::abs(a.y0 - b.y0) <= 1.0f && std::abs(a.x1 - b.x1) <= 1.0f &&
           std::abs(a.y1 - b.y1) <= 1.0f;
}

class InterfaceLayout : public testsupport::EnglishSceneTest {
protected:
    // Frames of the interface, over the world when asked (else over a plain background); the last
    // one is read back, written under the name and probed.
    void show(const std::string& name, bool world, int frames = 3) {
        testsupport::ShownFrame shown =
            testsupport::showInterfaceFrames(*game, kSceneWidth, kSceneHeight, name, world, frames);
        probe = std::move(shown.probe);
        shownText = std::move(shown.text);
    }

    // The labels pinned to the world, alone: the world overlay of one more frame, drawn as the
    // HUD draws it, keeping clear of where the HUD stood in the frame shown last.
    UiProbe worldLabels() {
        engine::beginImGuiFrame();
        const bool pushed = game::pushInterfaceFont(game->gpu.fontSmall);
        game::drawWorldOverlay(*game);
        if (pushed) ImGui::PopFont();
        ImGui::Render();
        return testsupport::probeUi(0);
    }

    // A window over the whole display is a layer (the level-up cards' window): what it draws is
    // checked line by line, not by its rectangle.
    bool isLayer(const ProbeWindow& w) const { return !w.child && insideRect(w.rect, probe.display, 1.0f); }

    // The panels of the frame shown last: the HUD's record, walked through its own table (the
    // rectangles of the windows it drew stand for those windows), then the other windows.
    std::vector<Panel> panels() {
        const game::HudRects& hud = game->frameState.hudRects;
        std::vector<Panel> out;
        std::vector<bool> recorded(probe.windows.size(), false);
        for (const game::HudPanel& entry : game::kHudPanels) {
            const UiRect& rect = hud.*entry.rect;
            if (rect.empty()) continue;
            seenPanels.insert(entry.name);
            UiRect inside;
            std::vector<std::size_t> lying;
            for (std::size_t i = 0; i < probe.windows.size(); ++i) {
                const ProbeWindow& w = probe.windows[i];
                if (w.child || w.floating || isLayer(w) || !insideRect(rect, w.rect, 1.0f)) continue;
                inside = inside.joined(w.rect);
                lying.push_back(i);
            }
            const bool windows = !lying.empty() && sameRect(inside, rect);
            if (windows)
                for (const std::size_t i : lying) recorded[i] = true;
            out.push_back({entry.name, rect, windows});
        }
        for (std::size_t i = 0; i < probe.windows.size(); ++i) {
            const ProbeWindow& w = probe.windows[i];
            if (w.child || w.floating || recorded[i] || isLayer(w)) continue;
            out.push_back({w.name, w.rect, true});
        }
        return out;
    }

    // The faults of the frame shown last; `allowed` names pairs of panels that may meet (a
    // screen that dims the world may cover the HUD drawn with it; "*" stands for any panel,
    // kBackground for the lines drawn behind every window).
    void expectTidy(const std::string& scene, const std::vector<std::pair<std::string, std::string>>& allowed = {}) {
        const UiProbe& p = probe;
        for (const ProbeWindow& w : p.windows) {
            if (w.child) continue;
            if (!insideRect(p.display, w.rect, 1.0f))
                ADD_FAILURE() << scene << ": " << w.name << " " << rectText(w.rect) << " leaves the screen";
            if (w.scrollMaxY > 1.0f && !w.scrollbar)
                ADD_FAILURE() << scene << ": " << w.name << " runs " << int(w.scrollMaxY) << " px past its bottom";
        }
        const std::vector<Panel> all = panels();
        // The lines behind the windows that the world's overlay drew (its labels, checked by
        // expectLabelsClear where a scene asks) are told from the HUD's own (the boss bar's, the
        // minimap's, the map's) by drawing the overlay alone once more.
        std::vector<UiRect> worldLines;
        if (game->screen == game::Screen::InRun)
            for (const testsupport::ProbeText& t : worldLabels().texts)
                if (t.owner == testsupport::kBackgroundList) worldLines.push_back(t.rect);
        const auto fromWorld = [&](const UiRect& r) {
            return std::any_of(worldLines.begin(), worldLines.end(), [&](const UiRect& w) { return sameRect(w, r); });
        };
        const auto isAllowed = [&](const std::string& a, const std::string& b) {
            for (const auto& pair : allowed)
                if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a) ||
                    (pair.first == "*" && (pair.second == a || pair.second == b)) ||
                    (pair.second == "*" && (pair.first == a || pair.first == b)))
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (all[i].rect.overlaps(all[j].rect) && !isAllowed(all[i].name, all[j].name))
                    ADD_FAILURE() << scene << ": " << all[i].name << " " << rectText(all[i].rect) << " meets "
                                  << all[j].name << " " << rectText(all[j].rect);

        for (const testsupport::ProbeText& t : p.texts) {
            if (t.shadow) continue;
            if (t.owner == testsupport::kForegroundList) {
                for (const Panel& panel : all)
                    if (t.rect.overlaps(panel.rect))
                        ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " drawn over everything meets "
                                      << panel.name << " " << rectText(panel.rect);
                for (const testsupport::ProbeFrame& f : p.frames)
                    if (f.owner == testsupport::kBackgroundList && t.rect.overlaps(f.outer))
                        ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " drawn over everything meets "
                                      << "the framed picture " << rectText(f.outer);
            }
            if (t.owner < 0) {
                if (!insideRect(p.display, t.rect, 0.5f))
                    ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " is cut by the screen's edge";
            }
            // A line behind the windows is hidden by any window it meets, and belongs to the
            // recorded panel that holds it whole: any other it meets covers it or runs into it.
            if (t.owner == testsupport::kBackgroundList) {
                if (fromWorld(t.rect)) continue;
                for (const Panel& panel : all) {
                    if (!t.rect.overlaps(panel.rect) || isAllowed(kBackground, panel.name)) continue;
                    if (!panel.window && insideRect(panel.rect, t.rect, 0.5f)) continue;
                    ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " drawn behind the windows meets "
                                  << panel.name << " " << rectText(panel.rect);
                }
                continue;
            }
            if (t.owner < 0) continue;
            const ProbeWindow& w = p.windows[static_cast<std::size_t>(t.owner)];
            // A layer's lines keep clear of every panel but the recorded one that holds them.
            if (isLayer(w)) {
                for (const Panel& panel : all) {
                    if (!t.rect.overlaps(panel.rect) || isAllowed(w.name, panel.name)) continue;
                    if (!panel.window && insideRect(panel.rect, t.rect, 0.5f)) continue;
                    ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " of " << w.name << " meets "
                                  << panel.name << " " << rectText(panel.rect);
                }
            }
            UiRect room = w.inner;
            if (w.child) {
                room.y0 = -1e9f;
                room.y1 = 1e9f;
            }
            if (!insideRect(room, t.rect, 2.5f))
                ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " of " << w.name << " leaves its room "
                              << rectText(w.inner);
        }
        for (const testsupport::ProbeFrame& f : p.frames) {
            if (f.owner < 0) continue;
            const UiRect rails = shrunk(f.outer, kFrameRails * f.corner);
            const float b = kFrameBoss * f.corner;
            const UiRect bosses[] = {{f.outer.x0, f.outer.y0, f.outer.x0 + b, f.outer.y0 + b},
                                     {f.outer.x1 - b, f.outer.y0, f.outer.x1, f.outer.y0 + b},
                                     {f.outer.x0, f.outer.y1 - b, f.outer.x0 + b, f.outer.y1},
                                     {f.outer.x1 - b, f.outer.y1 - b, f.outer.x1, f.outer.y1}};
            const std::string& name = p.windows[static_cast<std::size_t>(f.owner)].name;
            for (const testsupport::ProbeText& t : p.texts) {
                if (t.owner != f.owner) continue;
                bool under = !insideRect(rails, t.rect, 0.0f);
                for (const UiRect& boss : bosses) under = under || t.rect.overlaps(boss);
                if (under)
                    ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " of " << name
                                  << " runs under its frame " << rectText(f.outer);
            }
        }
    }

    // The world's labels of one more frame: on the screen and clear of every panel of the frame
    // shown last; some drawn unless the scene may show none.
    void expectLabelsClear(const std::string& scene, bool someDrawn = true) {
        const std::vector<Panel> all = panels();
        const UiProbe labels = worldLabels();
        int count = 0;
        for (const testsupport::ProbeText& t : labels.texts) {
            if (t.owner != testsupport::kBackgroundList) continue;
            ++count;
            if (!insideRect(labels.display, t.rect, 0.5f))
                ADD_FAILURE() << scene << ": the world label " << rectText(t.rect) << " is cut by the screen's edge";
            for (const Panel& panel : all)
                if (t.rect.overlaps(panel.rect) && !(!panel.window && insideRect(panel.rect, t.rect, 0.5f)))
                    ADD_FAILURE() << scene << ": the world label " << rectText(t.rect) << " is hidden under "
                                  << panel.name << " " << rectText(panel.rect);
        }
        if (someDrawn) {
            EXPECT_GT(count, 0) << scene << ": no world label was drawn";
        }
    }

    // The invitation popup of the frame shown last: drawn, recorded where it stands, and seen
    // whole (nothing drawn over it).
    void expectInvitationSeen(const std::string& scene) {
        const int popup = probe.find("##invite");
        ASSERT_GE(popup, 0) << scene << ": the invitation popup is not drawn";
        EXPECT_TRUE(sameRect(probe.windows[std::size_t(popup)].rect, game->frameState.hudRects.invitation))
            << scene << ": the invitation popup " << rectText(probe.windows[std::size_t(popup)].rect)
            << " is recorded at " << rectText(game->frameState.hudRects.invitation);
        for (const std::string& cover : testsupport::coversOf(probe, popup))
            ADD_FAILURE() << scene << ": the invitation popup is covered by " << cover;
    }

    // The lines of a window, in the order drawn (the shadows left out).
    std::vector<UiRect> linesOf(const std::string& window) const {
        std::vector<UiRect> lines;
        const int index = probe.find(window);
        for (const testsupport::ProbeText& t : probe.texts)
            if (t.owner == index && index >= 0 && !t.shadow) lines.push_back(t.rect);
        return lines;
    }

    // The ground point under a screen point (display units) at which a label standing `lift`
    // above the ground shows, as the first view's camera sees it.
    glm::vec2 groundPointAt(glm::vec2 screen, float lift) const {
        const glm::mat4 inverse = glm::inverse(game->frameState.heroViewProj[0]);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const glm::vec2 ndc(2.0f * screen.x / display.x - 1.0f, 1.0f - 2.0f * screen.y / display.y);
        glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        nearPoint /= nearPoint.w;
        farPoint /= farPoint.w;
        glm::vec2 at = game->sim.heroes[0].position;
        for (int i = 0; i < 4; ++i) {
            const float height = game->groundHeight(at) + lift;
            const float t = (height - nearPoint.y) / (farPoint.y - nearPoint.y);
            at = {nearPoint.x + t * (farPoint.x - nearPoint.x), nearPoint.z + t * (farPoint.z - nearPoint.z)};
        }
        return at;
    }

    void titleCases();
    void menuScreenCases(game::Screen screen);
    void runCases();

    UiProbe probe;
    std::string shownText;             // what the windows of the last frame printed
    std::set<std::string> seenPanels;  // the HUD's panels some picture showed

};

// A hero well into a run, as the HUD pictures show one, with one more stat upgrade, weapons and a dog.
void equipHero(game::HeroState& hero) {
    testsupport::equipHero(hero, 2, 12);
    hero.stats[4] = 2;
    hero.weapons[0].level = 3;
    hero.weapons[7].level = 2;
    hero.dog.active = true;
    hero.dog.level = 7;
}

// The game-server client as the screens found it: off, with nothing of the cases' lists.
void goOffline(game::Game& g) {
    g.online.enabled = false;
    g.online.state = game::online_state::Idle;
    g.online.profile = {};
    g.online.relaySession = 0;
    g.online.roomName.clear();
    g.online.friends.clear();
    g.online.invitations.clear();
    g.online.incomingRequests.clear();
    g.online.servers.clear();
    g.online.noticeTimer = 0.0f;
}

game::FriendEntry friendOf(const char* id, const char* nick, std::uint8_t status) {
    game::FriendEntry f;
    f.id = id;
    f.nick = nick;
    f.status = status;
    f.version = game::gameVersion();
    return f;
}

// A saved run as the title's panel shows one: begun in the town, where the hero took another class
// at the fountain (the panel names it).
void saveRun(game::Game& g) {
    g.runSaveState.runSave.exists = true;
    g.runSaveState.runSave.compatible = true;
    g.runSaveState.runSave.setup.version = game::gameVersion();
    g.runSaveState.runSave.setup.heroClasses[0] = 2;
    g.runSaveState.runSave.setup.stage = 3;
    g.runSaveState.runSave.setup.runTime = 754.0f;
    g.runSaveState.runSave.heroLevel = 17;
    g.runSaveState.runSave.setup.startedInTown = 1;
    g.runSaveState.runSave.stream = {game::replay_tag::kInput, 0, 0, 0, 0, 0, 0,
                                     static_cast<std::uint8_t>(game::kHeroChangeExtra + 1)};
}

// The title in the states a player meets: a first start, a player with a record, a profile and a
// saved run, every line of information at once, and a game invitation over the saved run.
void InterfaceLayout::titleCases() {
    game::Game& g = *game;
    g.screen = game::Screen::Title;
    g.menus.menuIndex = 0;
    show("uklad_tytul_pierwszy.png", false);
    expectTidy("the title at a first start");
    const std::vector<UiRect> first = linesOf("##title");

    g.progress.runs = 3;
    g.progress.bestTime = 125.9f;
    g.progress.bestStage = 4;
    g.progress.bestKills = 812;
    g.online.profile = {"17", "token", "Ola"};
    saveRun(g);
    show("uklad_tytul.png", false);
    expectTidy("the title screen");
    EXPECT_NE(shownText.find(std::string(engine::tr(game::kHeroClassTable[1].name)) + ", "), std::string::npos)
        << shownText;

    // Every line at once: a session notice, the message of a saved-run action (the longest one),
    // the level, the record and the profile online. The menu stands where it stood at the first
    // start, so that a click meant for a button lands on it whatever lines show.
    testsupport::logInAsOla(g);
    g.netSession.netStatus = engine::tr("Host zamknął pokój");
    g.netSession.netStatusTimer = 3.0f;
    g.runSaveState.runSaveMessage = engine::tr(
        "Zapis wyprawy nie zgadza się z grą (rozjechanie) i nie da się go wznowić. Wyprawa została porzucona, "
        "doświadczenie postaci za postęp przyznane.");
    show("uklad_tytul_wszystko.png", false);
    expectTidy("the title with every line");
    for (const std::string& line : {std::string("The host closed the room"), std::string("Hero level: 1"),
                                    std::string("Record: 02:05, stage 4, 812 kills"),
                                    std::string("Profile: Ola (online)"), std::string("and cannot be resumed")})
        EXPECT_NE(shownText.find(line), std::string::npos) << "the title with every line does not show: " << line;
    const std::vector<UiRect> full = linesOf("##title");
    // The title, its subtitle and version and the nine buttons.
    constexpr std::size_t kMenuLines = 12;
    ASSERT_GE(first.size(), kMenuLines);
    ASSERT_GE(full.size(), kMenuLines);
    for (std::size_t i = 0; i < kMenuLines; ++i)
        EXPECT_TRUE(sameRect(first[i], full[i]))
            << "line " << i << " of the title's menu stands at " << rectText(full[i]) << " with every line shown, at "
            << rectText(first[i]) << " at a first start";

    // An invitation over the saved run: both readable, the popup with its buttons.
    g.netSession.netStatusTimer = 0.0f;
    g.runSaveState.runSaveMessage.clear();
    g.online.invitations = {{"5", "Ala", 12.0f}};
    show("uklad_tytul_zaproszenie.png", false);
    expectTidy("an invitation on the title");
    expectInvitationSeen("an invitation on the title");
    EXPECT_NE(shownText.find("Join"), std::string::npos) << shownText;
    EXPECT_NE(shownText.find("SAVED RUN"), std::string::npos) << shownText;
    goOffline(g);
    g.runSaveState.runSave = {};
}

// Each menu screen in a state that fills it.
void InterfaceLayout::menuScreenCases(game::Screen screen) {
    game::Game& g = *game;
    switch (screen) {
        case game::Screen::Title: titleCases(); break;
        case game::Screen::HeroSelect:
            g.screen = screen;
            g.menus.menuIndex = 0;
            show("uklad_bohater.png", false);
            expectTidy("the hero selection");
            break;
        case game::Screen::Talents:
            g.screen = screen;
            g.menus.menuIndex = 0;
            show("uklad_talenty.png", false);
            expectTidy("the talents");
            break;
        case game::Screen::Pets:
            g.progress.petEnabled = true;
            g.progress.petLevel = 14;
            g.progress.petXp = 420;
            g.progress.petName = "Burek";
            g.progress.petSkills = {2, 1, 0, 5, 3, 1, 0, 1, 0, 0};
            g.screen = screen;
            g.menus.menuIndex = 5;
            show("uklad_zwierzaki.png", false);
            expectTidy("the pets screen");
            break;
        case game::Screen::Settings:
            for (int section = -1; section < 4; ++section) {
                g.screen = screen;
                g.menus.settingsSection = section;
                g.menus.menuIndex = 1;
                show("uklad_ustawienia_" + std::to_string(section + 1) + ".png", false);
                expectTidy("the settings, section " + std::to_string(section));
            }
            g.menus.settingsSection = -1;
            break;
        case game::Screen::LanGame: {
            engine::net::UdpSocket port;
            ASSERT_TRUE(port.open(0, false, false));
            g.netSession.lan.announceAddress = {kLoopback, port.boundPort};
            g.netSession.lan.localAddressProbe = kLoopback;
            port.close();
            g.screen = screen;
            g.menus.menuIndex = 0;
            show("uklad_lan.png", false);
            expectTidy("the LAN screen");
            game::closeLanDiscovery(g);
            break;
        }
        case game::Screen::Lobby:
            // The host of a friends-only room through the game server, with a guest and friends to
            // invite.
            testsupport::logInAsOla(g);
            g.online.relaySession = 1;
            g.online.roomName = "Wieczorna wyprawa Oli";
            g.online.sessionFriendsOnly = 1;
            g.online.friends = {friendOf("1", "Kuba", 1), friendOf("2", "Zosia", 3), friendOf("3", "Marek", 1)};
            game::hostOnlineRoom(g);
            ASSERT_EQ(g.screen, game::Screen::Lobby);
            g.netSession.netSlots[1].used = true;
            g.netSession.netSlots[1].name = "Tomek";
            g.netSession.netClasses[1] = 2;
            g.menus.menuIndex = 2;
            show("uklad_pokoj.png", false);
            expectTidy("the lobby");
            g.leaveRoom(nullptr);
            goOffline(g);
            break;
        case game::Screen::Changelog:
            g.screen = screen;
            g.menus.menuIndex = 0;
            g.menus.changelogScroll = 0.0f;
            show("uklad_lista_zmian.png", false);
            expectTidy("the changelog");
            break;
        case game::Screen::Friends:
            testsupport::logInAsOla(g);
            g.online.friends = {friendOf("1", "Kuba", 1), friendOf("2", "Zosia", 3), friendOf("3", "Marek", 0),
                                friendOf("4", "Ewa", 2)};
            g.online.invitations = {{"5", "Ala", 12.0f}};
            g.online.incomingRequests = {{"7", "Jan"}};
            g.screen = screen;
            g.menus.menuIndex = 6;  // on a friend: the profile panel shows the friend
            show("uklad_znajomi.png", false);
            expectTidy("the friends screen");
            goOffline(g);
            break;
        case game::Screen::MultiplayerHub:
            g.screen = screen;
            g.menus.menuIndex = 0;
            show("uklad_multiplayer.png", false);
            expectTidy("the multiplayer hub");
            break;
        case game::Screen::ServerList: {
            testsupport::logInAsOla(g);
            g.online.serverListAge = 2.0f;
            game::OnlineServerEntry entry;
            entry.id = 1;
            entry.name = "Nocna wyprawa";
            entry.hostNick = "Kasia";
            entry.version = game::gameVersion();
            entry.players = 2;
            entry.maxPlayers = 4;
            g.online.servers = {entry, entry, entry};
            g.online.notice = "Serwer założony.";
            g.online.noticeTimer = 3.0f;
            g.screen = screen;
            g.menus.menuIndex = 1;
            show("uklad_lista_serwerow.png", false);
            expectTidy("the server list");
            goOffline(g);
            break;
        }
        case game::Screen::NewServer:
            testsupport::logInAsOla(g);
            g.screen = screen;
            g.menus.menuIndex = 0;
            g.menus.newServerVisibility = 1;
            show("uklad_nowy_serwer.png", false);
            expectTidy("the new server");
            goOffline(g);
            break;
        case game::Screen::Replays:
            g.screen = screen;
            g.menus.menuIndex = 0;
            show("uklad_powtorki.png", false);
            expectTidy("the replays");
            break;
        case game::Screen::InRun: runCases(); break;
    }
}

// One test for every picture: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(InterfaceLayout, EveryPanelAndScreenKeepsToItsPlace) {
    // Every screen of the game's list, so that a new one is drawn here too.
    for (int screen = 0; screen < game::kScreenCount; ++screen) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        menuScreenCases(static_cast<game::Screen>(screen));
        if (HasFatalFailure()) return;
    }
    // Every panel of the HUD's table was shown by some picture above.
    for (const game::HudPanel& panel : game::kHudPanels)
        EXPECT_EQ(seenPanels.count(panel.name), 1u) << panel.name << " was not shown by any picture";
}

// The in-run panels: a stage with a full HUD (and the panels a player meets there), the town and
// the player's island.
void InterfaceLayout::runCases() {
    game::Game& g = *game;

    // ---- A run on stage 1 with a full HUD ----
    g.sim.requestedSeed = 515151;
    g.screen = game::Screen::InRun;
    g.startRun();
    equipHero(g.sim.heroes[0]);
    g.sim.runTime = 437.6f;
    g.sim.kills = 1234;
    show("uklad_etap.png", true);
    expectTidy("a stage");
    // From above, shrines whose labels stand where the HUD is: under the minimap, on the weapon
    // strip, and at the screen's right edge.
    g.frameState.heroCameras[0].topView = 1;
    show("uklad_etap_z_gory.png", true, 2);
    {
        const game::HudRects& hud = g.frameState.hudRects;
        const glm::vec2 spots[] = {{0.5f * (hud.minimap.x0 + hud.minimap.x1), 0.5f * (hud.minimap.y0 + hud.minimap.y1)},
                                   {0.5f * (hud.weaponStrip.x0 + hud.weaponStrip.x1), hud.weaponStrip.y0 + 6.0f},
                                   {probe.display.x1 - 3.0f, 0.5f * probe.display.y1}};
        g.sim.world.shrines.clear();
        for (const glm::vec2& spot : spots) {
            game::Shrine shrine;
            shrine.kind = 1;
            shrine.position = groundPointAt(spot, 3.2f);
            g.sim.world.shrines.push_back(shrine);
        }
    }
    show("uklad_etap_kapliczki.png", true);
    expectTidy("shrines round the HUD");
    expectLabelsClear("shrines round the HUD");
    g.frameState.heroCameras[0].topView = 0;

    // The pause dims the world and covers the HUD's lower parts and the world's labels.
    const std::vector<std::pair<std::string, std::string>> underPause = {
        {"*", "the minimap"}, {"*", "the weapon strip"}, {kBackground, "*"}};
    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    show("uklad_pauza.png", true);
    expectTidy("the pause", underPause);
    g.menus.settingsOverlay = true;
    g.menus.settingsSection = 1;
    g.menus.menuIndex = 1;
    show("uklad_pauza_grafika.png", true);
    expectTidy("the graphics settings in a run", underPause);
    g.menus.settingsOverlay = false;
    g.menus.settingsSection = -1;
    g.menus.menuIndex = 0;
    g.sim.simMode = game::SimMode::Running;

    // The full map covers the world, the minimap and the weapon strip with its backdrop.
    const std::vector<std::pair<std::string, std::string>> underMap = {{"the map", "the minimap"},
                                                                       {"the map", "the weapon strip"},
                                                                       {kBackground, "the minimap"},
                                                                       {kBackground, "the weapon strip"}};
    g.menus.mapOpen = true;
    show("uklad_etap_mapa.png", true);
    expectTidy("the stage's map", underMap);
    g.menus.mapOpen = false;

    // An invitation during the run: the popup at the top right says it waits for the run's end,
    // takes no input and keeps clear of the HUD; over the pause and the map too.
    g.online.enabled = true;
    g.online.invitations = {{"5", "Ala", 12.0f}};
    show("uklad_etap_zaproszenie.png", true);
    expectTidy("an invitation in a run");
    expectInvitationSeen("an invitation in a run");
    EXPECT_NE(shownText.find("You can join from the menu after this run (Friends)."), std::string::npos) << shownText;
    EXPECT_EQ(shownText.find("Join"), std::string::npos) << shownText;
    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    show("uklad_pauza_zaproszenie.png", true);
    expectTidy("an invitation over the pause", underPause);
    expectInvitationSeen("an invitation over the pause");
    g.sim.simMode = game::SimMode::Running;
    g.menus.mapOpen = true;
    show("uklad_mapa_zaproszenie.png", true);
    expectTidy("an invitation over the map", underMap);
    expectInvitationSeen("an invitation over the map");
    g.menus.mapOpen = false;

    // The level-up cards, and then during a boss fight, with the boss bar under the top bar; the
    // cards dim the world and its minimap.
    const std::vector<std::pair<std::string, std::string>> underCards = {{kBackground, "the minimap"}};
    game::LevelUpOffers& offers = g.sim.levelUp.levelUpOffers[0];
    offers.open = true;
    offers.count = 3;
    offers.offers[0] = {game::level_up::WeaponLevel, 0};
    offers.offers[1] = {game::level_up::NewWeapon, 4};
    offers.offers[2] = {game::level_up::StatUpgrade, 2};
    g.sim.heroes[0].pendingLevelUps = 2;
    g.sim.simMode = game::SimMode::LevelUpChoice;
    show("uklad_awans_zaproszenie.png", true);
    expectTidy("the level-up cards with an invitation", underCards);
    expectInvitationSeen("the level-up cards with an invitation");
    g.online.invitations.clear();
    g.online.enabled = false;
    show("uklad_awans.png", true);
    expectTidy("the level-up cards", underCards);
    const glm::vec2 hero = g.sim.heroes[0].position;
    const int boss = testsupport::placeEnemy(g, game::EnemyKind::LordOfAshes, hero + glm::vec2(0.0f, -12.0f), 6000.0f);
    g.sim.boss.bossId = g.sim.enemies[std::size_t(boss)].id;
    g.sim.boss.bossMaxHp = 10000.0f;
    g.sim.boss.bossRaged = true;
    show("uklad_awans_boss.png", true);
    expectTidy("the level-up cards in a boss fight", underCards);
    offers = {};
    g.sim.heroes[0].pendingLevelUps = 0;
    g.sim.simMode = game::SimMode::Running;
    show("uklad_etap_boss.png", true);
    expectTidy("a boss fight");

    // The run is over.
    g.sim.simMode = game::SimMode::RunOver;
    g.menus.runEndTime = g.frameState.renderTime - 5.0f;
    g.menus.runXpReward = 41;
    g.menus.heroLevelBeforeRun = 1;
    show("uklad_koniec.png", true);
    expectTidy("the run's end", underPause);
    g.sim.simMode = game::SimMode::Running;
    g.sim.enemies.clear();
    g.sim.boss.bossId = 0;

    // Four players of a network game: the others' panels under the minimap, the team's chat.
    g.netSession.netMode = game::NetMode::Host;
    g.netSession.localSlot = 0;
    for (int slot = 1; slot < game::kHeroSlots; ++slot) {
        g.netSession.netSlots[slot].used = true;
        g.netSession.netSlots[slot].name = "Gracz";
        equipHero(g.sim.heroes[slot]);
        g.sim.heroes[slot].position = hero + glm::vec2(2.0f * float(slot), 1.0f);
    }
    g.addChatLine(game::kChatTeamLine, "Kuba", "Idę do teleportera, chodźcie!");
    g.addChatLine(game::kChatTeamLine, "Zosia", "Mam jeszcze dwie kapliczki po drodze.");
    show("uklad_druzyna.png", true);
    expectTidy("a party of four");
    // An invitation with no room left in the right column: it stands left of the column.
    g.online.enabled = true;
    g.online.invitations = {{"5", "Ala", 12.0f}};
    show("uklad_druzyna_zaproszenie.png", true);
    expectTidy("an invitation in a party of four");
    expectInvitationSeen("an invitation in a party of four");
    goOffline(g);
    g.netSession.chat.lines.clear();
    for (int slot = 1; slot < game::kHeroSlots; ++slot) {
        g.netSession.netSlots[slot] = {};
        g.sim.heroes[slot].joined = false;
    }
    g.netSession.netMode = game::NetMode::None;

    // ---- The town ----
    g.startTownRun();
    equipHero(g.sim.heroes[0]);
    ASSERT_TRUE(g.isMarketTown()) << "the stall models are in the assets";
    g.showNotice("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę");
    g.menus.fountainOpen = 1;
    g.menus.fountainHero = 0;
    g.menus.fountainClass = 2;
    show("uklad_fontanna.png", true);
    expectTidy("the fountain");
    g.menus.fountainOpen = 0;
    g.frameState.noticeTimer = 0.0f;

    g.menus.mapOpen = true;
    show("uklad_miasto_mapa.png", true);
    expectTidy("the town's map", underMap);
    g.menus.mapOpen = false;

    // Online in the shared town: the line of the other players over the weapon strip, the town's
    // chat at the lower left.
    testsupport::logInAsOla(g);
    g.addChatLine(game::kChatTownLine, "Kuba", "Ktoś idzie na czwarty etap?");
    g.addChatLine(game::kChatOwnLine, "Ola", "Ja idę, poczekaj przy fontannie!");
    show("uklad_miasto_online.png", true);
    expectTidy("the town online");
    EXPECT_FALSE(g.frameState.hudRects.onlineLine.empty()) << "no online line was drawn";
    g.netSession.chat.lines.clear();
    goOffline(g);

    // The hero at a good of the market: its purchase card at the bottom of the view.
    {
        int good = -1;
        for (std::size_t i = 0; i < g.sim.world.shopItems.size() && good < 0; ++i)
            if (!game::isHeroSpring(g.sim.world.shopItems[i]) && !g.sim.world.shopItems[i].sold) good = int(i);
        ASSERT_GE(good, 0) << "the market has goods";
        const glm::vec2 at = g.sim.world.shopItems[std::size_t(good)].position + glm::vec2(0.0f, 1.2f);
        testsupport::placeHero(g, at, g.groundHeight(at));
        g.townViews.shopCards[0].fade = 1.0f;
        show("uklad_karta_zakupu.png", true);
        expectTidy("a purchase card");
        EXPECT_FALSE(g.frameState.hudRects.purchaseCard.empty()) << "no purchase card was drawn";
    }

    // A replay of a run that waits behind a gate: the bar, the town's notice and its labels.
    g.sim.world.stage = 1;
    g.sim.travel.runWaiting = 1;
    g.replays.replayPlayer.playing = true;
    g.replays.replayPlayer.setup.nick = "Żaneta";
    g.showNotice("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę");
    // The hero near the square's middle, looking at the portal to his island.
    const glm::vec2 gate = game::townIslandPortalPosition();
    const glm::vec2 spot = 0.1f * gate;
    const float ground = g.groundHeight(spot);
    testsupport::placeHero(g, spot, ground);
    g.frameState.heroCameras[0].yaw = std::atan2(gate.x - spot.x, spot.y - gate.y);
    g.frameState.heroCameras[0].focus = {spot.x, ground + 1.4f, spot.y};
    show("uklad_miasto_powtorka.png", true);
    expectTidy("a replay in the town");
    expectLabelsClear("a replay in the town");
    g.replays.replayPlayer.playing = false;
    g.frameState.noticeTimer = 0.0f;

    // ---- The player's island ----
    testsupport::startIslandTown(g, 515151);
    equipHero(g.sim.heroes[0]);
    show("uklad_wyspa.png", true);
    expectTidy("the island");
    // The town's way-finding label does not show here: its portal lies across the void, through
    // the island's gate.
    expectLabelsClear("the island", false);
    // The top bar names the island, not the town.
    EXPECT_NE(shownText.find("Your island"), std::string::npos) << shownText;
    EXPECT_EQ(shownText.find("TOWN"), std::string::npos);

    g.menus.mapOpen = true;
    show("uklad_wyspa_mapa.png", true);
    expectTidy("the island's map", underMap);
    g.menus.mapOpen = false;

    g.menus.altarPanelOpen = true;
    show("uklad_oltarz.png", true);
    expectTidy("the altar");
    g.menus.altarPanelOpen = false;

    g.houseBuild.on = 1;
    show("uklad_budowa.png", true);
    expectTidy("the house builder");
    g.houseBuild.on = 0;

    // The hero on the training islet, his weapons measured on the dummy: the meter's panel.
    {
        const std::int32_t islet = game::trainingIsletIndex();
        ASSERT_GE(islet, 0);
        const glm::vec2 at = game::isletCentre(islet);
        testsupport::placeHero(g, at, g.groundHeight(at));
        ASSERT_TRUE(g.onTrainingIslet(g.sim.heroes[0]));
        game::TrainingMeter& meter = g.sim.islandRun.training.meters[0];
        meter.active = 1;
        meter.measuredTime = 42.0f;
        meter.bySource[0] = 5200.0;
        meter.bySource[7] = 2100.0;
        meter.bySource[game::kTrainingSourcePet] = 640.0;
        meter.total = 7940.0;
        show("uklad_trening.png", true);
        expectTidy("the training islet");
        EXPECT_FALSE(g.frameState.hudRects.trainingPanel.empty()) << "no training panel was drawn";
    }
}

}  // namespace
