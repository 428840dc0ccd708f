// The island test ("--test-wyspy"): a script in the real game loop that walks hero 0 through the
// town's island portal, builds a test house and probes its walls, door, upper floor and stairs,
// reads it back from the island file and through the stream codec, buys every altar upgrade,
// trains the dog, flies the ship over the island and to a trader islet, drops the hero off the
// island's edge and walks him back to the town, then through the gate once more at a steeper
// angle, turning the camera round him where he stops on the town's side, and so back into the
// island. It logs what it finds, takes screenshots at the telling moments (unless headless),
// counts its errors and ends the program. It keeps to the test's island file and never writes
// the progress file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/math/det_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/town/island/house_codec.h"
#include "game/town/island/island_file.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"
#include "tools/autotest/island_test.h"

namespace game {
namespace {

constexpr std::uint8_t kFloor = static_cast<std::uint8_t>(HouseLayer::Floor);
constexpr std::uint8_t kWallX = static_cast<std::uint8_t>(HouseLayer::WallX);
constexpr std::uint8_t kWallZ = static_cast<std::uint8_t>(HouseLayer::WallZ);
constexpr std::uint8_t kStairs = static_cast<std::uint8_t>(HouseLayer::Stairs);
constexpr float kProbeRadius = 0.45f;
constexpr std::int32_t kTestSouls = 1000;
constexpr std::int32_t kUpgradesPrice = 510;
constexpr int kTargetIslet = 1;
constexpr float kCrossingAngle = 0.7853982f;  // the hero crosses the island's gates at 45 degrees
constexpr float kSteepCrossingAngle = 1.0471976f;  // and once more at 60 degrees, each way
// The steep crossings start this far before the gate's plane with this push, and the hero slides
// to a stop about 0.06 m past it.
constexpr float kSteepStart = 0.1f;
constexpr float kSteepPush = 4.0f;
constexpr float kCameraTurnStep = 0.5235988f;  // a turn of the camera by hand: 30 degrees
constexpr std::size_t kTownIslandGate = 8;     // the island's gates among the islet portals
constexpr std::size_t kIslandLandingGate = 9;

// The pictures of a steep crossing, seconds after the hero came through: into the town, into the
// island.
struct SteepShot {
    float at;
    const char* name;
};
const SteepShot kSteepShots[2][3] = {
    {{0.1f, "test_wyspy_miasto_skos_0_1s.png"}, {0.5f, "test_wyspy_miasto_skos_0_5s.png"},
     {1.5f, "test_wyspy_miasto_skos_stoi.png"}},
    {{0.1f, "test_wyspy_wyspa_skos_0_1s.png"}, {0.8f, "test_wyspy_wyspa_skos_0_8s.png"},
     {1.5f, "test_wyspy_wyspa_skos_stoi.png"}},
};
// The camera turned round the hero standing past the town's gate: 0 to 120 degrees.
const char* const kTurnShots[5] = {"test_wyspy_miasto_000.png", "test_wyspy_miasto_030.png",
                                   "test_wyspy_miasto_060.png", "test_wyspy_miasto_090.png",
                                   "test_wyspy_miasto_120.png"};

// A ground direction turned by an angle (radians).
glm::vec2 turned(glm::vec2 v, float angle) {
    const float c = engine::detCosf(angle);
    const float s = engine::detSinf(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Puts hero 0 at a point (and at its previous position), optionally with a velocity, on the
// ground when asked, facing and looking along facing.
void placeHero(Game& game, glm::vec2 point, glm::vec2 facing, glm::vec2 velocity = glm::vec2(0.0f),
               bool onGround = false) {
    HeroState& hero = game.sim.heroes[0];
    hero.position = point;
    hero.prevPosition = point;
    hero.velocity = velocity;
    if (onGround) {
        const float ground = game.groundHeight(point);
        hero.height = hero.prevHeight = hero.floorHeight = ground;
        hero.verticalSpeed = 0.0f;
        hero.grounded = true;
    }
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    if (length > 0.0f) hero.facing = facing / length;
    HeroCamera& camera = game.frameState.heroCameras[0];
    camera.yaw = engine::detAtan2(hero.facing.x, -hero.facing.y);
    camera.focus = glm::vec3(point.x, hero.height + 1.4f, point.y);
}

void shot(Game& game, const IslandTestState& t, const char* name) {
    if (!t.headless) game.screenshotRequest = name;
}

void mainError(Game& game, IslandTestState& t, const char* text) {
    const HeroState& h = game.sim.heroes[0];
    SDL_Log("Test wyspy: BLAD %s (gracz %.1f, %.1f, wys. %.1f, wyspa %d)", text, static_cast<double>(h.position.x),
            static_cast<double>(h.position.y), static_cast<double>(h.height),
            static_cast<int>(game.sim.world.terrain.isleAt(h.position)));
    t.errors += 1;
}

void shipError(Game& game, IslandTestState& t, const char* text) {
    const HeroState& h = game.sim.heroes[0];
    const ShipState& s = game.sim.islandRun.ship;
    SDL_Log("Test wyspy: BLAD %s (statek %.1f, %.1f, wys. %.1f, gracz %.1f, %.1f)", text,
            static_cast<double>(s.position.x), static_cast<double>(s.position.y), static_cast<double>(s.height),
            static_cast<double>(h.position.x), static_cast<double>(h.position.y));
    t.errors += 1;
}

// How far the hero stands past an islet gate's plane on the side the gate faces.
void logPastGate(Game& game, std::size_t gate) {
    const IsletPortal p = game.buildIsletPortals()[gate];
    const glm::vec2 n = propForward(p.yaw);
    const glm::vec2 off = game.sim.heroes[0].position - p.position;
    SDL_Log("Test wyspy: stoi %.2f m za brama %zu", static_cast<double>(off.x * n.x + off.y * n.y), gate);
}

float distance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The autopilot steers toward the target: the aim along the way there, full stick until 6 m away.
void steerToward(InputCommand& c, glm::vec2 from, glm::vec2 target) {
    const glm::vec2 d = target - from;
    c.aimAngle = engine::detAtan2(d.x, -d.y);
    c.moveX = 0.0f;
    c.moveY = std::min(distance(from, target) / 6.0f, 1.0f);
}

bool standsOn(const Game& game, std::int32_t isle) {
    const HeroState& h = game.sim.heroes[0];
    return h.grounded && !inCloudTravel(h) && game.sim.world.terrain.isleAt(h.position) == isle;
}

std::vector<HouseEdit> testHouseEdits() {
    std::vector<HouseEdit> edits;
    const auto add = [&](std::uint8_t layer, int f, int a, int b, int value) {
        edits.push_back({layer, static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(a),
                         static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(value)});
    };
    for (int f = 0; f < 2; ++f)
        for (int z = 8; z <= 15; ++z)
            for (int x = 8; x <= 15; ++x) {
                if (f == 1 && x == 14 && z <= 11) continue;  // the stairwell
                add(kFloor, f, x, z, f == 0 ? 1 : 3);
            }
    for (int f = 0; f < 2; ++f)
        for (int k = 8; k <= 15; ++k) {
            add(kWallX, f, 8, k, f == 0 && k == 11 ? 0x11 : k == 13 ? 0x21 : 1);
            add(kWallX, f, 16, k, k == 10 ? 0x21 : 1);
            add(kWallZ, f, 8, k, f == 0 ? 2 : 1);
            add(kWallZ, f, 16, k, k == 12 ? 0x21 : 1);
        }
    add(kStairs, 0, 14, 8, 1);
    return edits;
}

bool sameLayer(const HouseGrid& a, const HouseGrid& b, int layer) {
    return std::memcmp(a.layerCells(layer), b.layerCells(layer), kHouseLayerSizes[layer]) == 0;
}

}  // namespace

void runHouseTest(Game& game, IslandTestState& t) {
    applyHouseEdits(game, testHouseEdits());

    const glm::vec2 origin = houseGridOrigin();
    const float storey0 = game.houseFloorHeight(0);
    const float storey1 = game.houseFloorHeight(1);
    glm::vec2 a = origin + glm::vec2(15.9f, 13.5f);
    const PropContact wall = game.collideProps(a, kProbeRadius, storey0);
    const bool wallHolds = wall.pushed != 0 && a.x - origin.x < 15.7f;
    glm::vec2 b = origin + glm::vec2(11.5f, 8.0f);
    const PropContact door = game.collideProps(b, kProbeRadius, storey0);
    const bool doorPasses = door.pushed == 0;
    glm::vec2 c = origin + glm::vec2(10.5f, 12.5f);
    const float upper = game.collideProps(c, kProbeRadius, storey1 - 0.05f).standTop;
    const bool upperHolds = std::abs(upper - storey1) <= 0.01f;
    glm::vec2 d = origin + glm::vec2(14.5f, 10.0f);
    const float ramp = game.collideProps(d, kProbeRadius, storey0 + 1.5f).standTop;
    const bool rampHolds = ramp >= storey0 + 1.0f && ramp <= storey0 + 2.0f;

    // The file the edits leave, written as the frame writes it, read back; the record put back as
    // it was.
    saveIslandIfDue(game);
    const Island kept = game.island;
    loadIsland(game);
    bool fileOk = true;
    for (int layer = 0; layer < kHouseLayerCount; ++layer)
        fileOk = fileOk && sameLayer(game.island.house, game.sim.islandRun.liveHouse, layer);
    game.island = kept;

    const std::vector<std::uint8_t> bytes = encodeHouseGrid(game.sim.islandRun.liveHouse);
    HouseGrid decoded;
    const bool codecOk = decodeHouseGrid(decoded, bytes.data(), bytes.size()) &&
                         sameLayer(decoded, game.sim.islandRun.liveHouse, static_cast<int>(HouseLayer::Floor)) &&
                         sameLayer(decoded, game.sim.islandRun.liveHouse, static_cast<int>(HouseLayer::WallZ));

    SDL_Log(
        "Test wyspy: dom %d elementow, sciana %s, drzwi %s, pietro %.2f (chce %.2f), schody %.2f, plik %s, "
        "powtorka %s (%zu B)",
        game.sim.islandRun.liveHouse.countPieces(), wallHolds ? "zatrzymuje" : "BLAD",
        doorPasses ? "przepuszczaja" : "BLAD", static_cast<double>(upper), static_cast<double>(storey1),
        static_cast<double>(ramp - islandGroundHeight(game)), fileOk ? "OK" : "BLAD", codecOk ? "OK" : "BLAD",
        bytes.size());
    if (!(wallHolds && doorPasses && upperHolds && rampHolds && fileOk && codecOk)) {
        SDL_Log("Test wyspy: BLAD domu");
        t.errors += 1;
    }
}

bool runShipTest(Game& game, IslandTestState& test) {
    ShipTestState& t = test.ship;
    ShipState& ship = game.sim.islandRun.ship;
    HeroState& hero = game.sim.heroes[0];
    InputCommand& pilot = test.shipAutopilot;
    const auto next = [&](int step) {
        t.step = step;
        t.timer = 0.0f;
    };
    // The held buttons are set anew every frame; a use press waits for the step that takes it.
    pilot.set(CommandButton::JumpHeld, false);
    pilot.set(CommandButton::SlideHeld, false);
    pilot.set(CommandButton::JumpPressed, false);
    pilot.extra = InputCommand::kNoExtra;
    const glm::vec2 pier = shipHomePosition();
    const float pierGround = game.groundHeight(pier);

    switch (t.step) {
        case 0: {
            game.progress.isleSouls = kTestSouls;
            bool bought = !buyIslandUpgrade(game, 1);
            for (int i = 0; i < kIslandUpgradeCount; ++i) bought = buyIslandUpgrade(game, i) && bought;
            bought = bought && game.progress.isleSouls == kTestSouls - kUpgradesPrice &&
                     game.sim.islandRun.upgradesInEffect[0] == 1;
            if (bought)
                SDL_Log("Test wyspy: kupione statek, silnik, ogrod, kapliczka za %d dusz, bonus kapliczki %d / 100 xp",
                        kUpgradesPrice, game.shrineXpBonus(100));
            else
                shipError(game, test, "zakupy na oltarzu");

            const HeroDog& dog = hero.dog;
            bool trained = false;
            if (dog.active) {
                const std::int32_t before = dog.level;
                const std::int32_t cost = dogTrainingCost(game);
                const std::int32_t souls = game.progress.isleSouls;
                trained = trainDog(game) && dog.level == before + 1 && game.progress.petLevel == dog.level &&
                          game.progress.isleSouls == souls - cost;
                if (trained)
                    SDL_Log("Test wyspy: trening psa za %d dusz, poziom psa %d -> %d", cost, before, dog.level);
            }
            if (!trained) shipError(game, test, "trening psa");

            const float yaw = shipHomeYaw();
            const glm::vec2 beside = pier + 2.5f * glm::vec2(engine::detCosf(yaw), -engine::detSinf(yaw));
            // Facing the town, so that the ship flies back over the island.
            placeHero(game, beside, -islandDirection(), glm::vec2(0.0f), true);
            next(1);
            break;
        }
        case 1:
            if (t.timer >= 0.6f && !t.screenshotTaken && game.screenshotRequest.empty()) {
                shot(game, test, "test_wyspy_pomost.png");
                t.screenshotTaken = true;
            }
            if (t.timer < 1.2f) break;
            pilot = InputCommand{};
            pilot.set(CommandButton::Use, true);
            test.shipAutopilotOn = true;
            next(2);
            break;
        case 2:
            if (pilot.pressed(CommandButton::Use)) break;  // no step has taken the press yet
            if (ship.pilot != 0) {
                shipError(game, test, "nie wsiadl do statku");
                test.shipAutopilotOn = false;
                return true;
            }
            pilot.aimAngle = game.frameState.heroCameras[0].yaw;
            pilot.moveX = 0.0f;
            pilot.moveY = 1.0f;
            pilot.set(CommandButton::JumpHeld, t.timer < 2.0f);
            if (t.timer < 3.0f) break;
            {
                const float away = distance(ship.position, pier);
                const float up = ship.height - pierGround;
                if (up < 6.0f || away < 15.0f) {
                    shipError(game, test, "statek nie polecial");
                } else {
                    SDL_Log("Test wyspy: statek leci (%.1f m od pomostu, %.1f m nad pomostem, gracz na pokladzie %s)",
                            static_cast<double>(away), static_cast<double>(up),
                            distance(hero.position, ship.position) < 0.1f ? "tak" : "nie");
                }
                shot(game, test, "test_wyspy_statek.png");
            }
            next(3);
            break;
        case 3: {
            const glm::vec2 target = islandCentre() + glm::vec2(18.0f, 18.0f);
            if (distance(ship.position, target) > 1.0f) {
                steerToward(pilot, ship.position, target);
            } else {
                pilot.moveX = pilot.moveY = 0.0f;
            }
            pilot.set(CommandButton::SlideHeld, true);
            if (t.timer >= 7.0f) next(4);
            break;
        }
        case 4:
            pilot.moveX = pilot.moveY = 0.0f;
            pilot.set(CommandButton::Use, true);
            next(5);
            break;
        case 5:
            if (t.timer < 0.5f) break;
            test.shipAutopilotOn = false;
            if (ship.pilot < 0 && standsOn(game, kPlayerIslandIsle))
                SDL_Log("Test wyspy: wysiadl ze statku na wyspie (%.1f, %.1f)", static_cast<double>(hero.position.x),
                        static_cast<double>(hero.position.y));
            else
                shipError(game, test, "wysiadanie ze statku");
            next(6);
            break;
        case 6:
            pilot = InputCommand{};
            test.shipAutopilotOn = true;
            game.sim.islandRun.upgradesInEffect[1] = 0;
            placeHero(game, ship.position + glm::vec2(1.5f, 0.0f), hero.facing);
            pilot.set(CommandButton::Use, true);
            next(7);
            break;
        case 7: {
            if (pilot.pressed(CommandButton::Use)) break;
            if (ship.pilot != 0) {
                shipError(game, test, "nie wsiadl drugi raz");
                test.shipAutopilotOn = false;
                return true;
            }
            const glm::vec2 target = isletCentre(kTargetIslet);
            const float left = distance(ship.position, target);
            if (left > 2.0f) {
                steerToward(pilot, ship.position, target);
            } else {
                pilot.moveX = pilot.moveY = 0.0f;
            }
            pilot.set(CommandButton::SlideHeld, left < 20.0f);
            // About once a second of flight (a frame that runs several steps may pass one by).
            if (std::fmod(t.timer, 1.0f) < 1.0f / 60.0f)
                SDL_Log("Test wyspy: lot do wysepki, statek %.1f %.1f wys. %.1f, cel %.1f m",
                        static_cast<double>(ship.position.x), static_cast<double>(ship.position.y),
                        static_cast<double>(ship.height), static_cast<double>(left));
            const bool arrived = left <= 3.0f && ship.height - game.groundHeight(ship.position) <= 4.0f;
            if (!arrived && t.timer < 30.0f) break;
            next(8);
            break;
        }
        case 8:
            pilot.moveX = pilot.moveY = 0.0f;
            pilot.set(CommandButton::Use, true);
            next(9);
            break;
        case 9:
            if (t.timer < 0.5f) break;
            test.shipAutopilotOn = false;
            if (ship.pilot < 0 && standsOn(game, kTargetIslet))
                SDL_Log("Test wyspy: dolecial i wysiadl na wysepce handlarza (%.1f, %.1f)",
                        static_cast<double>(hero.position.x), static_cast<double>(hero.position.y));
            else
                shipError(game, test, "lot na wysepke handlarza");
            game.sim.islandRun.upgradesInEffect[1] = game.island.upgrades[1];
            placeHero(game, islandCentre() + glm::vec2(18.0f, 18.0f), hero.facing, glm::vec2(0.0f), true);
            next(10);
            break;
        default: return true;
    }
    return false;
}

void runIslandTest(Game& game, IslandTestState& t, float dt) {
    if (!game.testSwitches.islandTest || t.finished) return;
    setProgressSaveEnabled(false);
    // The step timers advance with the simulation (islandTestStep moves them on every step).
    if (game.screen == Screen::InRun && game.sim.simMode == SimMode::Paused) game.sim.simMode = game.sim.pausedSimMode;
    const auto next = [&]() {
        t.step += 1;
        t.timer = 0.0f;
    };
    const auto quit = [&]() {
        t.finished = true;
        game.quitRequest = true;
    };

    if (t.step == 0) {
        const std::string path = islandFilePath(true);
        SDL_RemovePath(path.c_str());
        SDL_RemovePath((path + ".tmp").c_str());
        game.island = Island{};
        if (game.screen != Screen::InRun) {
            game.startRun();
            game.sim.world.stage = 0;
            game.sim.startedInTown = true;
            game.enterTown();
        }
        SDL_Log("Test wyspy: miasto, wysepek w terenie %d, wyspa gracza %d",
                static_cast<int>(game.sim.world.terrain.isles.size()),
                static_cast<int>(playerIslandIslet(game.sim.world.terrain)));
        t.step = 1;
        t.timer = 0.0f;
        return;
    }
    if (playerIslandIslet(game.sim.world.terrain) < 0 || game.screen != Screen::InRun) {
        t.waitTimer += dt;
        if (t.waitTimer >= 5.0f) {
            mainError(game, t, "brak wyspy gracza");
            SDL_Log("Test wyspy: BLEDY %d", t.errors);
            quit();
        }
        return;
    }

    const glm::vec2 d = islandDirection();
    HeroState& hero = game.sim.heroes[0];
    switch (t.step) {
        case 1:
            if (t.timer < 1.5f) break;
            placeHero(game, 16.5f * d, d, glm::vec2(0.0f), true);
            shot(game, t, "test_wyspy_portal.png");
            next();
            break;
        case 2:
            if (t.timer < 0.5f) break;
            // Into the island at an angle, as a player holding a diagonal crosses, the camera
            // looking straight through the gate.
            placeHero(game, 19.3f * d, d, 9.0f * turned(d, kCrossingAngle));
            next();
            break;
        case 3:
            // Just through, and again once the hero stands on the far side.
            if (t.timer >= 0.3f && t.timer < 0.5f && game.screenshotRequest.empty())
                shot(game, t, "test_wyspy_wejscie.png");
            if (t.timer >= 1.8f && t.timer < 2.0f && game.screenshotRequest.empty())
                shot(game, t, "test_wyspy_wejscie_stoi.png");
            if (t.timer < 2.5f) break;
            if (heroOnIsland(game, 0))
                SDL_Log("Test wyspy: na wyspie (%.1f, %.1f), odwiedziny %d", static_cast<double>(hero.position.x),
                        static_cast<double>(hero.position.y), game.island.visits);
            else
                mainError(game, t, "portal nie przeniosl na wyspe");
            shot(game, t, "test_wyspy_dzialka.png");
            next();
            break;
        case 4:
            if (t.timer < 0.5f) break;
            runHouseTest(game, t);
            if (!t.headless) game.setBuildMode(true);
            next();
            break;
        case 5:
            if (t.timer < 1.5f) break;
            shot(game, t, "test_wyspy_budowa.png");
            next();
            break;
        case 6:
            if (t.timer < 1.0f) break;
            game.setBuildMode(false);
            placeHero(game, houseGridOrigin() + glm::vec2(10.5f, 12.0f), -d, glm::vec2(0.0f), true);
            shot(game, t, "test_wyspy_dom.png");
            next();
            break;
        case 7:
            if (runShipTest(game, t)) next();
            break;
        case 8:
            if (t.timer < 2.0f) break;
            hero.grounded = false;
            placeHero(game, islandCentre() + glm::vec2(0.0f, -38.0f), d);
            next();
            break;
        case 9: {
            const bool back = standsOn(game, kPlayerIslandIsle);
            if (!back && t.timer < 6.0f) break;
            if (heroOnIsland(game, 0))
                SDL_Log("Test wyspy: upadek z brzegu wrocil na wyspe po %.1f s", static_cast<double>(t.timer));
            else
                mainError(game, t, "upadek z wyspy nie wrocil na wyspe");
            next();
            break;
        }
        case 10:
            if (t.timer < 1.5f) break;
            // Back to the town at an angle, stopping soon after the gate.
            placeHero(game, islandLandingPoint() + 0.2f * d, -d, -4.0f * turned(d, kCrossingAngle));
            next();
            break;
        case 11:
            if (t.timer < 1.0f) break;
            if (game.sim.world.terrain.isleAt(hero.position) == -1)
                SDL_Log("Test wyspy: z powrotem w miescie (%.1f, %.1f)", static_cast<double>(hero.position.x),
                        static_cast<double>(hero.position.y));
            else
                mainError(game, t, "portal powrotny nie przeniosl do miasta");
            next();
            break;
        case 12:
            if (t.timer < 1.0f) break;
            shot(game, t, "test_wyspy_powrot_stoi.png");
            next();
            break;
        case 13:
            if (t.timer < 0.5f) break;
            // Back to the town once more, steeper: a push that crosses the gate at 60 degrees and
            // stops the hero just past it on the town's side.
            placeHero(game, islandLandingPoint() + kSteepStart * d, -d, -kSteepPush * turned(d, kSteepCrossingAngle),
                      true);
            next();
            break;
        case 14:
        case 21:
            // Until the hero is through (a push that fails to carry him is a fault, not a wait).
            if (standsOn(game, kPlayerIslandIsle) == (t.step == 21) || t.timer >= 2.0f) {
                if (standsOn(game, kPlayerIslandIsle) != (t.step == 21))
                    mainError(game, t, "stromy skos nie przeszedl przez brame");
                next();
            }
            break;
        case 15:
        case 22:
            // The frames just after the crossing, then the hero standing where he stopped.
            for (const SteepShot& s : kSteepShots[t.step == 22 ? 1 : 0])
                if (t.timer >= s.at && t.timer < s.at + 0.2f && game.screenshotRequest.empty()) shot(game, t, s.name);
            if (t.timer < 2.0f) break;
            logPastGate(game, t.step == 22 ? kIslandLandingGate : kTownIslandGate);
            next();
            break;
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
            // The camera turned round him by hand in 30 degree steps, each seen once it settled.
            if (t.timer >= 0.6f && t.timer < 0.8f && game.screenshotRequest.empty())
                shot(game, t, kTurnShots[t.step - 16]);
            if (t.timer < 1.0f) break;
            if (t.step < 20) game.frameState.heroCameras[0].yaw += kCameraTurnStep;
            if (t.step == 20) {
                // Into the island again at 60 degrees from the town's side.
                const IsletPortal gate = game.buildIsletPortals()[kTownIslandGate];
                const glm::vec2 n = propForward(gate.yaw);
                placeHero(game, gate.position + kSteepStart * n, -n, -kSteepPush * turned(n, kSteepCrossingAngle),
                          true);
            }
            next();
            break;
        default:
            if (t.errors == 0)
                SDL_Log("Test wyspy: OK");
            else
                SDL_Log("Test wyspy: BLEDY %d", t.errors);
            quit();
            break;
    }
}

void islandTestStep(IslandTestState& t, float dt) {
    t.timer += dt;
    t.ship.timer += dt;
}

bool islandTestShipCommand(IslandTestState& t, InputCommand& command) {
    if (!t.shipAutopilotOn) return false;
    command = t.shipAutopilot;
    t.shipAutopilot.set(CommandButton::Use, false);
    return true;
}

}  // namespace game
