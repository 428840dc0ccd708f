// The training-dummy test ("--test-manekina"): a script that walks hero 0 through the islet
// gates, photographs the gates from several camera places (unless it runs headless), measures
// his weapons on the training dummy, writes "test_manekina.txt", comes back through the gate and
// ends the program. It drives the game only by placing the hero, his motion and his camera.
#include <algorithm>
#include <cstdio>
#include <string>

#include <SDL3/SDL.h>

#include "engine/files/screenshot.h"
#include "engine/math/det_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "tools/autotest/dummy_test.h"

namespace game {
namespace {

// Runs a timed script as a state machine: each call of runDummyTest adds dt to the timers, does
// the work of the current step and moves on when its wait or condition is met. Step numbers are
// labels, not an order; the path is 0, 1, 25, 26, then 50 to 57, 60 to 66 and 70 to 76 for
// photographs, then 2, 20, 23, 22, 21, 3, 30, 31, 4, 40, 41, 5 and 6. A headless run goes from 26
// straight to 2 and skips 30. The report is created in step 4 and gets its last line in step 40,
// after the way back has worked.
constexpr char kReportName[] = "test_manekina.txt";

// Filled by position in the steps below, so the order of the fields matters. A velocity given
// without setVelocity is ignored.
struct Placement {
    glm::vec2 point;
    glm::vec2 facing;
    bool setVelocity = false;
    glm::vec2 velocity{0.0f};
    bool moveCamera = false;
};

// Both the current and the previous position are set, so the jump does not look like a movement
// between two places. Velocity and camera focus stay as they were unless asked for, while the
// camera's yaw is turned to the facing each time.
void placeHero(Game& game, const Placement& place) {
    HeroState& hero = game.sim.heroes[0];
    hero.position = place.point;
    hero.prevPosition = place.point;
    hero.facing = place.facing;
    if (place.setVelocity) hero.velocity = place.velocity;
    HeroCamera& camera = game.frameState.heroCameras[0];
    // Yaw is measured from the negative second axis: facing (0, -1) gives 0, (1, 0) a quarter turn
    // and (0, 1) half a turn.
    camera.yaw = engine::detAtan2(place.facing.x, -place.facing.y);
    if (place.moveCamera) camera.focus = glm::vec3(place.point.x, hero.height + 1.4f, place.point.y);
}

// Leaves a name in the game's single request slot, so a second call before the first is taken
// replaces it. Headless runs ask for nothing, which lets the steps call this without a test of
// their own.
void shot(Game& game, const DummyTestState& t, const char* name) {
    if (!t.headless) game.screenshotRequest = name;
}

// Damage slots below kWeaponCount are weapon indices; the sources that are not weapons have slots
// of their own, and a slot without a case falls under the general name.
const char* sourceName(int slot) {
    if (slot < kWeaponCount) return kWeaponTable[slot].name;
    switch (slot) {
        case kTrainingSourcePet: return "Pies";
        case kTrainingSourceBurn: return "Podpalenie";
        case kTrainingSourcePoison: return "Trucizna";
        default: return "Inne";
    }
}

// Reads hero 0's meter, so it has to run before anything clears that. A source that did 300 of
// 1200 damage in 15 s is listed with a DPS of 20 and a share of 25%. Zero time or zero damage
// prints zeros instead of dividing.
std::string dummyReport(const Game& game) {
    const TrainingMeter& meter = game.sim.islandRun.training.meters[0];
    const double time = meter.measuredTime;
    std::string report = "Test manekina (wyspa treningowa)\n";
    char line[256];
    std::snprintf(line, sizeof(line), "Czas pomiaru: %.1f s, obrazenia: %.0f, DPS srednio: %.1f\n", time, meter.total,
                  time > 0.0 ? meter.total / time : 0.0);
    report += line;
    for (int slot = 0; slot < kTrainingSourceCount; ++slot) {
        const double damage = meter.bySource[slot];
        // Written as a negated comparison so that a NaN is left out as well as zero.
        if (!(damage > 0.0)) continue;
        std::snprintf(line, sizeof(line), "  %-22s DPS %7.1f  udzial %5.1f%%  obrazenia %8.0f\n", sourceName(slot),
                      time > 0.0 ? damage / time : 0.0, meter.total > 0.0 ? damage * 100.0 / meter.total : 0.0, damage);
        report += line;
    }
    std::snprintf(line, sizeof(line), "Wrogow w miescie po tescie: %d, zabici: %d, HP manekina: %.0f\n",
                  static_cast<int>(game.sim.enemies.size()), game.sim.kills,
                  static_cast<double>(game.sim.islandRun.training.dummy.hp));
    report += line;
    return report;
}

// Writes (mode "wb") or appends ("ab") to the report; a report that cannot be opened is skipped.
void writeReport(const std::string& text, const char* mode) {
    const std::string path = engine::screenshotsDir() + kReportName;
    if (std::FILE* file = std::fopen(path.c_str(), mode)) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

// A negative islet index means the hero stands on no islet; step 40 takes this as proof that the
// return gate moved him.
bool onMainLand(const Game& game) { return game.sim.world.terrain.isleAt(game.sim.heroes[0].position) < 0; }

}  // namespace

// Meant to be called once per frame with that frame's dt. It does nothing unless the test is
// switched on, and nothing more once finished is set.
void runDummyTest(Game& game, DummyTestState& t, float dt) {
    if (!game.testSwitches.dummyTest || t.finished) return;
    t.timer += dt;
    t.runTimer += dt;
    // Every change of step goes through here, because the waits below measure the timer from zero.
    // runTimer is left running.
    const auto next = [&](int step) {
        t.step = step;
        t.timer = 0.0f;
    };
    const auto quit = [&]() {
        t.finished = true;
        game.quitRequest = true;
    };
    // A pause is undone on every call: the step timers run on regardless, and a halted simulation
    // would make the gate steps time out.
    if (game.screen == Screen::InRun && game.sim.simMode == SimMode::Paused) game.sim.simMode = game.sim.pausedSimMode;

    const std::int32_t training = trainingIsletIndex();
    // From step 1 on the script needs a run on screen with a training islet in it. For the first 5
    // s after step 0 a lack of these is waited out by the return further down; later it ends the
    // test. The timers also count during that wait.
    if (t.step != 0 && (training < 0 || game.sim.world.terrain.isles.empty() || game.screen != Screen::InRun) &&
        t.runTimer > 5.0f) {
        SDL_Log("Test manekina: BLAD, brak wyspy treningowej (ekran %d, sklep %d, etap %d, wysepek %d, krok %d)",
                static_cast<int>(game.screen), game.sim.world.inTown ? 1 : 0, game.sim.world.stage,
                static_cast<int>(game.sim.world.terrain.isles.size()), t.step);
        quit();
        return;
    }
    if (t.step != 0 && (training < 0 || game.sim.world.terrain.isles.empty() || game.screen != Screen::InRun)) return;

    // In step 0 the training islet may not be known yet, and the positions below are worked out
    // before the switch. Index 0 stands in then; step 0 does not use them.
    const std::int32_t islet = std::max(training, 0);
    // Points from the square through the gate: subtracting d from the gate's position gives places
    // on the town side, adding it gives places behind the gate.
    const glm::vec2 d = isletDirection(islet);
    const glm::vec2 gate = isletGatePosition(islet);
    const glm::vec2 landing = isletLandingPosition(islet);
    const glm::vec2 d0 = isletDirection(0);
    const glm::vec2 gate0 = isletGatePosition(0);
    HeroState& hero = game.sim.heroes[0];
    const bool photos = !t.headless;

    switch (t.step) {
        case 0:
            // A run already on screen is used as it is; otherwise one is started and taken
            // straight to the town.
            if (game.screen != Screen::InRun) {
                game.startRun();
                game.sim.world.stage = 0;
                game.sim.startedInTown = true;
                game.enterTown();
            }
            SDL_Log("Test manekina: wchodze do miasta (wysepek: %d)",
                    static_cast<int>(game.sim.world.terrain.isles.size()));
            // Starts the 5 s allowance for the islets to appear.
            t.runTimer = 0.0f;
            next(1);
            break;
        case 1:
            if (t.timer < 2.0f) break;
            shot(game, t, "test_manekina_miasto.png");
            // Raises the first eight weapons to at least level 3, so that there is damage to
            // measure; higher levels and a larger purse are kept.
            for (int w = 0; w < 8; ++w) hero.weapons[w].level = std::max(hero.weapons[w].level, 3);
            hero.gold = std::max(hero.gold, 150);
            next(25);
            break;
        case 25:
            if (t.timer < 0.3f) break;
            placeHero(game, {{0.0f, 4.0f}, {0.0f, 1.0f}, false, {0.0f, 0.0f}, true});
            next(26);
            break;
        case 26:
            if (t.timer < 1.5f) break;
            shot(game, t, "test_manekina_portale_z_daleka.png");
            next(photos ? 50 : 2);
            break;
        case 50:
        case 52:
        case 54:
        case 56: {
            if (t.timer < 0.3f) break;
            // Even steps place the hero and the odd step after each takes the picture, which gives
            // the camera 1.2 s to settle. In steps 52 and 54 he stands on the town side with his
            // back to the gate, so the camera ends up on the side where the gate is.
            const glm::vec2 at = t.step == 50   ? gate0 - 4.5f * d0
                                 : t.step == 52 ? gate - 2.5f * d
                                 : t.step == 54 ? gate - 7.4f * d
                                                : gate + 2.0f * d;
            const glm::vec2 facing = t.step == 50 ? d0 : t.step == 56 ? d : -d;
            placeHero(game, {at, facing, true, {0.0f, 0.0f}, true});
            next(t.step + 1);
            break;
        }
        case 51:
        case 53:
        case 55:
        case 57: {
            if (t.timer < 1.2f) break;
            static const char* const kNames[] = {
                "test_manekina_portal_ikony.png", "test_manekina_kamera_za_portalem.png",
                "test_manekina_kamera_w_luku.png", "test_manekina_kamera_tyl_portalu.png"};
            // Steps 51, 53, 55 and 57 map to names 0 to 3: (55 - 51) / 2 = 2.
            shot(game, t, kNames[(t.step - 51) / 2]);
            next(t.step == 57 ? 60 : t.step + 1);
            break;
        }
        case 60:
        case 70:
            if (t.timer < 0.3f) break;
            placeHero(game, {gate0 - 0.2f * d0, d0, true, (t.step == 60 ? 6.0f : 5.0f) * d0, true});
            // Has to follow placeHero, which sets the yaw from the facing and would undo the turn.
            if (t.step == 70) game.frameState.heroCameras[0].yaw += 0.6f;
            next(t.step + 1);
            break;
        case 61:
        case 62:
        case 63:
        case 64:
        case 65:
        case 66:
        case 71:
        case 72:
        case 73:
        case 74:
        case 75:
        case 76: {
            // Set on every call, also while waiting, so that friction or steering cannot slow the
            // walk. At speed 5 and 0.35 s between pictures, an unhindered hero moves 1.75 from one
            // to the next.
            hero.velocity = 5.0f * d0;
            const bool angled = t.step > 70;
            if (t.timer < (angled ? 0.3f : 0.35f)) break;
            char name[64];
            std::snprintf(
                name, sizeof(name),
                angled ? "test_manekina_przejscie_kuznia_kat_%d.png" : "test_manekina_przejscie_kuznia_%d.png",
                t.step - (angled ? 70 : 60));
            shot(game, t, name);
            next(t.step == 66 ? 70 : t.step == 76 ? 2 : t.step + 1);
            break;
        }
        case 2:
            if (t.timer < 0.5f) break;
            placeHero(game, {gate - 7.0f * d, d});
            next(20);
            break;
        case 20:
            if (t.timer < 1.5f) break;
            shot(game, t, "test_manekina_portal.png");
            next(23);
            break;
        case 23:
            if (t.timer < 0.3f) break;
            placeHero(game, {gate + 2.6f * d, -d});
            next(22);
            break;
        case 22:
            if (t.timer < 1.5f) break;
            shot(game, t, "test_manekina_portal_tyl.png");
            next(21);
            break;
        case 21:
            if (t.timer < 0.5f) break;
            // Starts just short of the gate's plane with a speed of 9, so the hero crosses it
            // within a few hundredths of a second. Nothing here moves him to the islet; step 3
            // checks that the gate did.
            placeHero(game, {gate - 0.2f * d, d, true, 9.0f * d, true});
            next(3);
            break;
        case 3:
            if (!game.onTrainingIslet(hero)) {
                // The crossing gets 3 s; after that the test ends without a report, since nothing
                // has been measured yet.
                if (t.timer > 3.0f) {
                    SDL_Log("Test manekina: BLAD, portal nie przeniosl gracza (pozycja %.1f %.1f)",
                            static_cast<double>(hero.position.x), static_cast<double>(hero.position.y));
                    quit();
                }
                break;
            }
            if (photos && t.timer <= 10.0f) {
                shot(game, t, "test_manekina_przejscie1.png");
                next(30);
            } else {
                next(31);
            }
            break;
        case 30:
            if (t.timer < 0.45f) break;
            shot(game, t, "test_manekina_przejscie2.png");
            next(31);
            break;
        case 31:
            SDL_Log("Test manekina: gracz na wyspie treningowej (%.1f %.1f)", static_cast<double>(hero.position.x),
                    static_cast<double>(hero.position.y));
            // The velocity is cleared because the hero arrives with the speed of the crossing and
            // would otherwise slide away from his place 2 short of the islet's centre.
            placeHero(game, {isletCentre(islet) - 2.0f * d, d, true, {0.0f, 0.0f}});
            next(4);
            break;
        case 4: {
            // The window is wider than one frame so that an ordinary frame falls inside it, and
            // the request is made only while no other one is waiting.
            if (t.timer >= 12.0f && t.timer < 12.2f && game.screenshotRequest.empty())
                shot(game, t, "test_manekina_dps.png");
            // Ends after 16 s of measured time, or after 25 s in the step if the meter runs slowly
            // or not at all. The report can therefore hold a shorter measurement.
            if (game.sim.islandRun.training.meters[0].measuredTime < 16.0f && t.timer < 25.0f) break;
            const std::string report = dummyReport(game);
            // "wb" replaces the report of an earlier run. It is written before the way back, so
            // the results are kept even if the return gate fails.
            writeReport(report, "wb");
            SDL_Log("%s", report.c_str());
            placeHero(game, {landing + 0.2f * d, -d, true, -9.0f * d, true});
            next(40);
            break;
        }
        case 40: {
            if (!onMainLand(game)) {
                if (t.timer > 3.0f) {
                    SDL_Log("Test manekina: BLAD, portal powrotny nie przeniosl gracza (pozycja %.1f %.1f)",
                            static_cast<double>(hero.position.x), static_cast<double>(hero.position.y));
                    quit();
                }
                break;
            }
            SDL_Log("Test manekina: powrot przez portal na plac (%.1f %.1f)", static_cast<double>(hero.position.x),
                    static_cast<double>(hero.position.y));
            char line[160];
            std::snprintf(line, sizeof(line), "Przejscie przez portal na wyspe i z powrotem na plac: OK (%.1f %.1f)\n",
                          static_cast<double>(hero.position.x), static_cast<double>(hero.position.y));
            // Appended only after the return has worked; a report without this line belongs to a
            // run that stopped before it.
            writeReport(line, "ab");
            SDL_Log("%s", line);
            shot(game, t, "test_manekina_powrot.png");
            next(41);
            break;
        }
        case 41: {
            if (t.timer < 0.6f) break;
            // Before the forge's first good; before its stall when the forge offers none.
            const glm::vec2 stall = (kIslets[0].distance + 5.5f) * d0;
            glm::vec2 at = stall - 4.0f * d0;
            // The first good with place 0 decides where the hero stands, 1.6 short of it; with
            // none, the spot 4 short of the stall remains. In both cases he faces the stall.
            for (const ShopItem& good : game.sim.world.shopItems)
                if (good.place == 0) {
                    at = good.position - 1.6f * d0;
                    break;
                }
            teleportHero(game, 0, at, yawToward(at, stall));
            next(5);
            break;
        }
        case 5:
            if (t.timer < 2.0f) break;
            shot(game, t, "test_manekina_karta.png");
            next(6);
            break;
        case 6:
            // Leaves a second between the last screenshot request and the end of the program.
            if (t.timer < 1.0f) break;
            SDL_Log("Test manekina: koniec");
            quit();
            break;
        // A step number without a case starts the script over from step 0.
        default: next(0); break;
    }
}

}  // namespace game
