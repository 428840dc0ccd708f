// The LAN test's frame driver: hosting or joining through the LAN screen's own actions, the host's
// start once everyone is in, the bot's card picks that a headless run has no screen for, two chat
// lines, and the state hash at the target step; and its step watch: the level-up windows and the
// departures step by step, and the scene of the departure case.
#include "tools/autotest/lan_test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include "game/core/core_helpers.h"
#include "game/core/experience.h"
#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/records/progress.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// Steps played after the logged hash before the process ends: every peer is within the command
// delay of the others, so all of them have passed the target step by then.
constexpr std::uint32_t kStepsAfterHash = 120;
// After a player left during the measured run, those who stayed play on this long past his
// departure, longer than a pending level waits for the others (a minute), so that a test sees the
// party's rules play out without him.
constexpr std::uint32_t kStepsAfterDeparture = 6000;
constexpr double kGiveUpSeconds = 150.0;
// Through the server the players first befriend and invite each other, and the run plays at
// twice real time at most (the invitation test paces the frames).
constexpr double kRelayGiveUpSeconds = 200.0;
// Drawn frames play the run in real time at most, and slower on a slow computer.
constexpr double kWindowedGiveUpSeconds = 900.0;
// Without a window frames follow each other at once. A frame outside play waits this long, so
// that a process in a room does not spin a core; a frame whose step waits for another player
// waits a little, so that the wait does not spin either and send a step packet every turn.
constexpr std::uint64_t kIdleFrameNs = 1'000'000;
constexpr std::uint64_t kStallFrameNs = 200'000;
// A headless run plays at eight times real time at most (a step a frame), not as fast as the
// computer goes: a test that acts on the run from outside (a killed game) meets it where it means
// to, on a fast computer as on a slow one. The relay form is paced by the invitation test.
constexpr std::uint64_t kRunFrameNs = 1'000'000'000 / 480;
// With a window, a moment worth a picture is held this long before it is photographed.
constexpr std::uint64_t kPictureWaitNs = 1'500'000'000;
// The host starts no sooner than this after the last player came in, as a player would: by then
// the newcomer has had the room's state, with the names of everyone in it.
constexpr std::uint64_t kStartWaitNs = 600'000'000;
// The chat: the second player speaks, the host answers, then opens the chat and types.
constexpr std::uint32_t kGuestLineStep = 600;
constexpr std::uint32_t kHostLineStep = 660;
constexpr std::uint32_t kChatOpenStep = 720;
constexpr std::uint32_t kChatPictureStep = 780;
constexpr std::uint32_t kChatCloseStep = 840;
constexpr std::uint32_t kProgressSteps = 600;  // a progress line every ten seconds of steps
// The departure case sets its scene from step 3000 on (about half a minute into the first stage);
// its last player goes silent no later than the step from which those who stay could still play on to
// kStepsAfterDeparture past the departure before the hash...
constexpr std::uint32_t kDepartureSceneStep = 3000;
constexpr std::uint32_t kLastSilentStep = 6600;
// ...and only while the others' levels would wait this long still: they play a few steps on the
// commands it already sent, and their levels must still wait for it when its departure comes.
constexpr float kSilentWaitLeft = 5.0f;
// Nor may its hero's own level or fall come in those steps: no crystal flies to it or lies this
// near it (the widest pull is 6.25 m), and it keeps at least this share of its health.
constexpr float kSilentCrystalDistance = 10.0f;
constexpr float kSilentHealthShare = 0.5f;
constexpr std::uint64_t kSilentPollNs = 50'000'000;
// Each game's bot generator: this seed plus the game's slot.
constexpr std::uint32_t kLanBotSeed = 12345u;

double secondsSince(std::uint64_t ns) { return static_cast<double>(SDL_GetTicksNS() - ns) / 1e9; }

void finish(TestTools& tools) { tools.game.quitRequest = true; }

// Without a window the moment passes at once; with one, it is held and photographed first. True
// once the moment may pass.
bool pictureTaken(TestTools& tools, const char* name) {
    LanTestState& t = tools.lanTest;
    if (!t.windowed) return true;
    const std::uint64_t now = SDL_GetTicksNS();
    if (t.waitNs == 0) {
        t.waitNs = now;
        return false;
    }
    if (now - t.waitNs < kPictureWaitNs) return false;
    if (t.waitNs != 1) {
        char file[64];
        std::snprintf(file, sizeof file, "%s_%s.png", name, t.hosting ? "host" : "gosc");
        tools.game.screenshotRequest = file;
        t.waitNs = 1;  // the picture goes at the end of this frame; the moment passes on the next
        return false;
    }
    t.waitNs = 0;
    return true;
}

// The host's room holds the players it waits for, and has for a moment.
bool everyoneIn(TestTools& tools) {
    LanTestState& t = tools.lanTest;
    if (tools.game.netPlayerCount() < t.players) {
        t.fullSinceNs = 0;
        return false;
    }
    const std::uint64_t now = SDL_GetTicksNS();
    if (t.fullSinceNs == 0) t.fullSinceNs = now;
    return now - t.fullSinceNs >= kStartWaitNs;
}

// The first room of this version that is not in play, as the LAN screen's list offers it.
const LanRoomEntry* firstJoinableRoom(const Game& game) {
    for (const LanRoomEntry& room : game.netSession.lan.rooms)
        if (lanRoomJoinable(room)) return &room;
    return nullptr;
}

void enterRoom(TestTools& tools) {
    Game& game = tools.game;
    LanTestState& t = tools.lanTest;
    // A player opens the LAN screen first; its list fills while it shows.
    if (game.screen != Screen::LanGame) game.setScreen(Screen::LanGame);
    openLanDiscovery(game);
    if (t.hosting) {
        if (!hostLanRoomOnFreePort(game)) {
            SDL_Log("BLAD: Test LAN: %s", game.netSession.netStatus.c_str());
            finish(tools);
            return;
        }
        SDL_Log("Test LAN: pokoj na porcie %u, czekam na %d graczy", game.netSession.roomSocket.boundPort, t.players);
    } else if (t.typedAddressGiven) {
        joinLanRoomFromScreen(game, t.typedAddress);
        SDL_Log("Test LAN: dolaczam do %s", t.typedAddress.toString(true).c_str());
    } else {
        const LanRoomEntry* room = firstJoinableRoom(game);
        if (room == nullptr || !pictureTaken(tools, "lan_pokoje")) return;
        const engine::net::Address address = room->address;
        SDL_Log("Test LAN: pokoj %s na liscie, dolaczam", address.toString(true).c_str());
        joinLanRoomFromScreen(game, address);
    }
    t.entered = 1;
    t.joinNs = SDL_GetTicksNS();
}

// The card screen is not drawn without a window: the first card goes out as the next command's
// extra byte, as a pick on the screen would.
void pickCard(Game& game) {
    NetSession& session = game.netSession;
    const int own = session.localSlot;
    if (game.sim.simMode != SimMode::LevelUpChoice || own < 0 || own >= kHeroSlots) return;
    const LevelUpOffers& offers = game.sim.levelUp.levelUpOffers[own];
    if (!offers.open || offers.count <= 0 || session.cardPickPending) return;
    handOverCardPick(game, own, 0);
}

void chatScript(TestTools& tools, std::uint32_t step) {
    Game& game = tools.game;
    const int own = game.netSession.localSlot;
    if (own == 1 && step == kGuestLineStep) game.sendChatMessage("Cześć! Idę do portalu.");
    if (own == 0 && step == kHostLineStep) game.sendChatMessage("Dobra, czekam przy fontannie.");
    if (own != 0 || !tools.lanTest.windowed) return;
    if (step == kChatOpenStep && game.isChatAvailable()) {
        game.menus.chatOpen = true;
        std::snprintf(game.netSession.chat.input, sizeof game.netSession.chat.input, "%s", "Biorę lewą stronę");
    }
    if (step == kChatPictureStep) game.screenshotRequest = "lan_czat_host.png";
    if (step == kChatCloseStep) {
        game.menus.chatOpen = false;
        game.netSession.chat.input[0] = '\0';
        // The pictures are taken: the host leaves, and the others end with the room.
        SDL_Log("Test LAN: zdjecia zrobione, koniec");
        finish(tools);
    }
}

// The game time, stage, own hero's level and level-up windows every ten seconds of steps, and each
// player who left, so that a test can tell whether the run went on for those who stayed.
void logProgress(Game& game, LanTestState& t) {
    const NetSession& session = game.netSession;
    const int own = session.localSlot;
    // A window stays open for a command delay at least, longer than a frame's steps.
    const bool choosing = game.sim.simMode == SimMode::LevelUpChoice;
    if (choosing && !t.choosing) t.levelUpWindows += 1;
    t.choosing = choosing ? 1 : 0;
    if (session.lockstepStep >= t.nextProgressStep) {
        t.nextProgressStep = (session.lockstepStep / kProgressSteps + 1) * kProgressSteps;
        SDL_Log("Test LAN: krok %u, czas gry %.1f s, etap %d, poziom %d, okna awansu %d, wrogow %d, graczy %d, "
                "na etapie %.1f s",
                session.lockstepStep, static_cast<double>(game.sim.runTime), game.sim.world.stage,
                game.sim.heroes[own].level, t.levelUpWindows, static_cast<int>(game.sim.enemies.size()),
                game.netPlayerCount(), static_cast<double>(t.stageSteps) / 60.0);
    }
    for (int p = 0; p < kHeroSlots; ++p) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << p);
        if (session.leftAtStep[p] == kStillPresent || (t.departuresLogged & bit) != 0) continue;
        t.departuresLogged = static_cast<std::uint8_t>(t.departuresLogged | bit);
        SDL_Log("Test LAN: gracz %d odszedl w kroku %u (krok %u, czas gry %.1f s, okna awansu %d)", p + 1,
                session.leftAtStep[p], session.lockstepStep, static_cast<double>(game.sim.runTime), t.levelUpWindows);
    }
}

// The hero of slot is the one living hero of the party without a pending level, and the others'
// levels wait for it more than spare seconds still.
bool levelsWaitForItAlone(const Game& game, int slot, float spare) {
    if (game.sim.simMode != SimMode::Running || game.isLevelUpDeferred()) return false;
    const LevelUpWait wait = levelUpWait(game);
    return wait.pending && !wait.urgent && wait.holders == (1u << slot) && wait.secondsLeft > spare;
}

// The highest slot whose hero joined the run; -1 none.
int lastJoinedSlot(const Game& game) {
    for (int p = kHeroSlots - 1; p >= 0; --p)
        if (game.sim.heroes[p].joined) return p;
    return -1;
}

// An experience crystal that flies to the hero of slot or lies near enough to be pulled to it.
bool crystalReaches(const XpGem& gem, const HeroState& hero, int slot) {
    const glm::vec2 d = gem.position - hero.position;
    const bool near = d.x * d.x + d.y * d.y < kSilentCrystalDistance * kSilentCrystalDistance;
    return gem.kind != 1 && (gem.owner == slot || near);
}

// Its hero can neither gain a level nor fall in the next few steps (see kSilentCrystalDistance).
bool holdsStill(const Game& game, int slot) {
    const HeroState& hero = game.sim.heroes[slot];
    if (hero.hp < kSilentHealthShare * hero.maxHp) return false;
    return std::none_of(game.sim.xpGems.begin(), game.sim.xpGems.end(),
                        [&](const XpGem& gem) { return crystalReaches(gem, hero, slot); });
}

// From kDepartureSceneStep on, at each step at which the last slot's hero stands in the party and
// no choice is open or held back, every other hero of the party without a pending level gains the
// experience it lacks for its next level (every peer at the same step): their levels then wait for
// the last slot's hero, unless it has a level of its own, when the window opens and a later step
// tries again. While they wait for it alone, its hero is kept from a level and a fall of its own
// (every peer at the same step): it is healed, and the crystals flying to it or lying near it are
// taken away, so that its game goes silent at once and the wait still holds when its departure is
// taken; a bot in a horde seldom stands clear of every crystal by itself.
void setDepartureScene(Game& game, std::uint32_t step, int last) {
    HeroState& leaver = game.sim.heroes[last];
    if (step < kDepartureSceneStep || game.sim.simMode != SimMode::Running || game.isLevelUpDeferred() ||
        !inParty(leaver) || leaver.down)
        return;
    if (levelsWaitForItAlone(game, last, kSilentWaitLeft)) {
        if (holdsStill(game, last)) return;
        leaver.hp = leaver.maxHp;
        std::erase_if(game.sim.xpGems, [&](const XpGem& gem) { return crystalReaches(gem, leaver, last); });
        SDL_Log("Test LAN: krok %u: bohater gracza %d uleczony, krysztaly przy nim zabrane", step, last + 1);
        return;
    }
    bool given = false;
    for (int p = 0; p < last; ++p) {
        HeroState& hero = game.sim.heroes[p];
        if (!inParty(hero) || hero.pendingLevelUps > 0) continue;
        addHeroXp(game, p, xpNeededForLevel(hero.level) - hero.xp);
        given = true;
    }
    if (given) SDL_Log("Test LAN: krok %u: poziom dla wszystkich procz gracza %d", step, last + 1);
}

// The game of the last slot goes silent at the first step from kDepartureSceneStep on at which the
// others' levels wait for its hero alone: it stops here, as a killed game would, before anything of
// this step leaves, and waits for the test to end it.
void goSilentWhenAwaited(TestTools& tools, std::uint32_t step, int last) {
    Game& game = tools.game;
    if (game.netSession.localSlot != last || step < kDepartureSceneStep) return;
    if (step == kLastSilentStep + 1)
        SDL_Log("BLAD: Test LAN: do kroku %u awans innych nie czekal tylko na mnie", kLastSilentStep);
    if (step > kLastSilentStep || !levelsWaitForItAlone(game, last, kSilentWaitLeft) || !holdsStill(game, last))
        return;
    SDL_Log("Test LAN: awans czeka tylko na mnie (gracz %d, krok %u), milkne", last + 1, step);
    while (secondsSince(tools.lanTest.startNs) < kGiveUpSeconds) SDL_DelayNS(kSilentPollNs);
    SDL_Log("BLAD: Test LAN: nikt nie zakonczyl milczacej gry");
    finish(tools);
}

// The step at which this peer ends: the same on every peer, since each takes a departure at the
// same step.
std::uint32_t lastStep(const LanTestState& t, const NetSession& session) {
    std::uint32_t last = t.targetStep + kStepsAfterHash;
    for (const std::uint32_t left : session.leftAtStep)
        if (left != kStillPresent && left <= t.targetStep) last = std::max(last, left + kStepsAfterDeparture);
    return last;
}

void followRun(TestTools& tools, std::uint32_t stepBefore) {
    Game& game = tools.game;
    LanTestState& t = tools.lanTest;
    AutotestState& a = tools.autotest;
    const NetSession& session = game.netSession;
    a.runClock = static_cast<float>(session.lockstepStep) / 60.0f;
    const bool inTown = game.sim.world.inTown;
    if (inTown && !t.wasInTown) a.stats.townEntryClock = a.runClock;
    t.wasInTown = inTown ? 1 : 0;
    if (game.sim.world.stage != t.lastStage) {
        t.lastStage = game.sim.world.stage;
        a.stageStartTime = game.sim.runTime;
    }
    pickCard(game);
    logProgress(game, t);
    for (std::uint32_t step = stepBefore + 1; step <= session.lockstepStep; ++step) chatScript(tools, step);

    if (!t.hashLogged && session.lastHashStep >= t.targetStep) {
        const HashRingEntry& entry = session.hashRing[(t.targetStep / 30) % kHashRingSize];
        if (entry.step != t.targetStep) {
            SDL_Log("BLAD: Test LAN: brak hasha kroku %u", t.targetStep);
            finish(tools);
            return;
        }
        SDL_Log("Test LAN: krok %u, hash %08x, graczy %d, etap %d, rozjazd %s, czas %.1f s", t.targetStep, entry.hash,
                game.netPlayerCount(), game.sim.world.stage, session.desyncDetected ? "TAK" : "nie",
                secondsSince(t.startNs));
        for (const ChatLine& line : session.chat.lines)
            SDL_Log("Test LAN: czat %d: %s: %s", line.kind, line.name.c_str(), line.text.c_str());
        t.hashLogged = 1;
    }
    if (t.hashLogged && session.lockstepStep >= lastStep(t, session)) finish(tools);
}

}  // namespace

bool parseLanTestArg(const std::string& value, LanTestState& out) {
    LanTestState t;
    constexpr std::string_view kDepartureCase = ",odejscie";
    std::string arg = value;
    if (arg.size() > kDepartureCase.size() && arg.ends_with(kDepartureCase)) {
        arg.resize(arg.size() - kDepartureCase.size());
        t.departureCase = 1;
    }
    if (arg.rfind("zaloz:", 0) == 0) {
        t.hosting = 1;
        t.players = std::atoi(arg.c_str() + 6);
        if (t.players < 2 || t.players > kHeroSlots) return false;
    } else if (arg.rfind("dolacz:", 0) == 0) {
        if (!lanTypedAddress(arg.c_str() + 7, t.typedAddress)) return false;
        t.typedAddressGiven = 1;
    } else if (arg == "przekaznik") {
        t.relay = 1;
    } else if (arg != "dolacz") {
        return false;
    }
    t.active = 1;
    out = t;
    return true;
}

void TestTools::startLanTest(const std::string& arg, bool headless) {
    if (!parseLanTestArg(arg, lanTest)) {
        SDL_Log("BLAD: Test LAN: nieznane polecenie \"%s\"", arg.c_str());
        game.quitRequest = true;
        return;
    }
    lanTest.windowed = headless ? 0 : 1;
    lanTest.startNs = SDL_GetTicksNS();
    // The invitation test gathers the room and starts the run; this test plays it to its end.
    if (lanTest.relay) inviteTest.runPlayedByLanTest = true;
    setProgressSaveEnabled(false);
}

void TestTools::lanTestStep() {
    LanTestState& t = lanTest;
    if (!t.active || !game.netSession.netRunActive) return;
    // The step just decided runs next, on the state the steps before it left.
    const std::uint32_t step = game.netSession.lockstepStep - 1;
    const bool open = game.sim.simMode == SimMode::LevelUpChoice;
    if (open && t.windowAtStep == 0) SDL_Log("Test LAN: okno awansu w kroku %u", step - 1);
    t.windowAtStep = open ? 1 : 0;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& hero = game.sim.heroes[p];
        if (!hero.joined || hero.departed || game.sim.stepInputs[p].extra != InputCommand::kPlayerLeft) continue;
        SDL_Log("Test LAN: krok %u bierze odejscie gracza %d (czas gry %.1f s, na etapie %.1f s), awans czeka "
                "tylko na niego: %s",
                step, p + 1, static_cast<double>(game.sim.runTime), static_cast<double>(t.stageSteps) / 60.0,
                levelsWaitForItAlone(game, p, 0.0f) ? "tak" : "nie");
    }
    if (!game.sim.world.inTown) t.stageSteps += 1;
    const int last = lastJoinedSlot(game);
    if (t.departureCase == 0 || last < 1) return;
    setDepartureScene(game, step, last);
    goSilentWhenAwaited(*this, step, last);
}

void TestTools::seedLanBot() {
    LanTestState& t = lanTest;
    const NetSession& session = game.netSession;
    if (t.botSeeded != 0 && t.botRunId == session.netRunId) return;
    t.botSeeded = 1;
    t.botRunId = session.netRunId;
    autotest.testRng.seed(kLanBotSeed + static_cast<std::uint32_t>(session.localSlot));
}

void TestTools::lanTestFrame(float) {
    LanTestState& t = lanTest;
    if (!t.active || game.quitRequest) return;
    NetSession& session = game.netSession;
    // The LAN test plays over the LAN alone: the game-server client stays off unless a server was
    // given, so the test's runs never reach for the built-in server's address.
    if (!session.customServer && game.online.enabled) game.online.setEnabled(false);
    const double giveUp = t.windowed ? kWindowedGiveUpSeconds : t.relay ? kRelayGiveUpSeconds : kGiveUpSeconds;
    if (secondsSince(t.startNs) > giveUp) {
        SDL_Log("BLAD: Test LAN: koniec czasu testu (krok %u)", session.lockstepStep);
        finish(*this);
        return;
    }
    const bool inRun = game.screen == Screen::InRun && session.netRunActive;
    if (!t.windowed && !inRun) SDL_DelayNS(kIdleFrameNs);
    if (!t.windowed && inRun && session.stopStepping) SDL_DelayNS(kStallFrameNs);
    if (!t.windowed && inRun && !t.relay) paceHeadlessFrame(t.frameNs, kRunFrameNs);

    if (!t.entered) {
        if (!t.relay) {
            enterRoom(*this);
        } else if (session.relayMode && session.netMode != NetMode::None) {
            t.entered = 1;
            t.joinNs = SDL_GetTicksNS();
        }
        return;
    }
    const bool inSession = session.netMode == NetMode::Host || session.netMode == NetMode::Client;
    if (!inSession) {
        // The room was left: a host that never answered, a lost connection, or the host gone.
        if (!t.hashLogged)
            SDL_Log("Test LAN: wyjscie z pokoju po %.1f s: %s (ekran %d)", secondsSince(t.joinNs),
                    session.netStatus.c_str(), static_cast<int>(game.screen));
        finish(*this);
        return;
    }
    if (t.hosting && !t.runStarted && game.screen == Screen::Lobby && everyoneIn(*this) &&
        pictureTaken(*this, "lan_lobby")) {
        SDL_Log("Test LAN: %d graczy w pokoju, start wyprawy", game.netPlayerCount());
        game.startNetRun();
        t.runStarted = 1;
    }
    if (inRun) followRun(*this, t.lastStep);
    t.lastStep = inRun ? session.lockstepStep : 0;
}

}  // namespace game
