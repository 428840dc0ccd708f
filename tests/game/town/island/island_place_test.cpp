// The player's island in the town: its geometry, its portal pair after the islets', the walk there
// and back, the posts, trees and lanterns set round it, who counts as standing on it, its labels,
// and a town without islets where none of it exists.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/core/version.h"
#include "game/records/records_helpers.h"
#include "game/town/island/island_labels.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"
#include "support/language_scope.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

using game::Game;
using game::IsletPortal;
using game::PropKind;

constexpr float kDt = 1.0f / 60.0f;

void expectNear(glm::vec2 actual, glm::vec2 expected, float tolerance, const char* what) {
    EXPECT_LT(engine::distance2d(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", " << expected.y << ")";
}

glm::vec2 normalOf(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }

// A town run in the market town (the stall model's index count is all that makes it one).
std::unique_ptr<Game> marketTown(std::int32_t seed) {
    auto g = std::make_unique<Game>();
    g->gpu.propModels[static_cast<std::size_t>(PropKind::BlacksmithStall)].indexCount = 36;
    g->sim.requestedSeed = seed;
    g->startTownRun();
    return g;
}

struct Label {
    glm::vec3 position;
    std::string title;
    std::string subtitle;
    float reach;
};

std::vector<Label> islandLabels(const Game& g, int hero) {
    std::vector<Label> labels;
    game::drawIslandLabels(
        g,
        [&](const glm::vec3& p, const char* title, const char* subtitle, const glm::vec3&, float reach) {
            labels.push_back({p, title, subtitle != nullptr ? subtitle : "", reach});
        },
        hero);
    return labels;
}

const Label* findLabel(const std::vector<Label>& labels, const std::string& title) {
    for (const Label& l : labels)
        if (l.title == title) return &l;
    return nullptr;
}

class IslandPlace : public ::testing::Test {
protected:
    testsupport::TempPreferenceFolder prefs;
    testsupport::ProgressSaveSwitch saving{false};
    testsupport::PolishScope polish;  // the texts as written
};

TEST_F(IslandPlace, EveryPointDerivesFromTheIslandsDirection) {
    expectNear(game::islandCentre(), {75.0f, -129.9038f}, 1e-2f, "centre");
    expectNear(game::townIslandPortalPosition(), {9.75f, -16.8875f}, 1e-2f, "town-side portal");
    expectNear(game::islandLandingPoint(), {61.0f, -105.655f}, 1e-2f, "landing point");
    const glm::vec2 d = game::islandDirection();
    const glm::vec2 s = game::islandSideDirection();
    expectNear(game::altarPosition(), game::islandCentre() - 22.0f * d + 6.0f * s, 1e-3f, "altar");
    expectNear(game::shipHomePosition(), game::islandCentre() + 25.0f * d, 1e-3f, "pier");
    expectNear(normalOf(game::shipHomeYaw()), s, 1e-3f, "the ship faces across");
    expectNear(normalOf(game::islandOutwardYaw()), d, 1e-3f, "outward");
    expectNear(normalOf(game::islandInwardYaw()), -d, 1e-3f, "inward");
}

TEST_F(IslandPlace, ItsPortalPairFollowsTheIsletsAndCarriesAHeroThereAndBack) {
    auto g = marketTown(41);
    const std::vector<IsletPortal> portals = g->buildIsletPortals();
    ASSERT_EQ(portals.size(), 10u);
    const IsletPortal& town = portals[8];
    const IsletPortal& landing = portals[9];
    EXPECT_EQ(town.partner, 9);
    EXPECT_EQ(landing.partner, 8);
    expectNear(town.position, game::townIslandPortalPosition(), 1e-4f, "town-side portal");
    expectNear(landing.position, game::islandLandingPoint(), 1e-4f, "landing point");
    EXPECT_EQ(town.colour, glm::vec3(1.0f, 0.78f, 0.42f));
    EXPECT_EQ(landing.colour, glm::vec3(1.0f, 0.86f, 0.55f));

    // Run through the town-side portal: on the island, one visit counted and saved.
    const glm::vec2 d = game::islandDirection();
    game::HeroState& hero = g->sim.heroes[0];
    const int visits = g->island.visits;
    hero.prevPosition = 19.3f * d;
    hero.position = 19.7f * d;
    hero.prevHeight = g->groundHeight(hero.prevPosition);
    hero.height = g->groundHeight(hero.position);
    hero.isletPortalCooldown = 0.0f;
    g->islePortalTick(kDt);
    EXPECT_TRUE(game::heroOnIsland(*g, 0)) << hero.position.x << ", " << hero.position.y;
    EXPECT_EQ(g->island.visits, visits + 1);

    // And back through the landing point to the town's main island.
    hero.isletPortalCooldown = 0.0f;
    hero.prevPosition = game::islandLandingPoint() + 0.2f * d;
    hero.position = game::islandLandingPoint() - 0.2f * d;
    hero.prevHeight = hero.height = g->groundHeight(hero.position);
    g->islePortalTick(kDt);
    EXPECT_EQ(g->sim.world.terrain.isleAt(hero.position), -1);
    EXPECT_LT(engine::distance2d(hero.position, game::townIslandPortalPosition()), 1.0f);

    // A network game turns the hero back at the town-side portal.
    g->netSession.netMode = game::NetMode::Host;
    hero.isletPortalCooldown = 0.0f;
    hero.prevPosition = 19.3f * d;
    hero.position = 19.7f * d;
    g->islePortalTick(kDt);
    EXPECT_FALSE(game::heroOnIsland(*g, 0));
    EXPECT_LT(engine::distance2d(hero.position, game::townIslandPortalPosition()), 0.5f);
    g->netSession.netMode = game::NetMode::None;
}

// Hero 0 runs through the town-side portal in one step.
void crossToIsland(Game& g) {
    const glm::vec2 d = game::islandDirection();
    game::HeroState& hero = g.sim.heroes[0];
    hero.prevPosition = 19.3f * d;
    hero.position = 19.7f * d;
    hero.prevHeight = g.groundHeight(hero.prevPosition);
    hero.height = g.groundHeight(hero.position);
    hero.isletPortalCooldown = 0.0f;
    g.islePortalTick(kDt);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The step counts a visit and the frame after it writes the file. A replay, or a saved run being
// re-simulated, walks through the same portal without counting the visit again or touching the
// file.
TEST_F(IslandPlace, AVisitReachesTheFileInTheNextFrameAndPlaybackCountsNone) {
    const std::filesystem::path file = prefs.gameFolder() / "wyspa.txt";
    engine::Input none;
    auto g = marketTown(41);
    crossToIsland(*g);
    ASSERT_TRUE(game::heroOnIsland(*g, 0));
    EXPECT_EQ(g->island.visits, 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written inside the step";
    g->frameUpdate(none, kDt);
    const std::string written = readFile(file);
    EXPECT_EQ(written.rfind("wyspa=3\nodwiedziny=1\n", 0), 0u) << written;

    auto play = std::make_unique<Game>();
    play->gpu.propModels[static_cast<std::size_t>(PropKind::BlacksmithStall)].indexCount = 36;
    game::RunSetup setup;
    setup.version = game::kGameVersion;
    setup.startedInTown = 1;
    setup.seed = 41;
    ASSERT_TRUE(game::startPlayback(*play, setup, {'I', 0, 0, 0, 0, 0, 0, 255, 'D', 0}));
    crossToIsland(*play);
    ASSERT_TRUE(game::heroOnIsland(*play, 0));
    play->frameUpdate(none, kDt);
    EXPECT_EQ(play->island.visits, 0);
    EXPECT_FALSE(play->island.saveDue);
    EXPECT_EQ(readFile(file), written);
}

TEST_F(IslandPlace, PostsTreesAndLanternsStandRoundTheIsland) {
    auto g = marketTown(43);
    const glm::vec2 c = game::islandCentre();
    int trees = 0;
    int lanterns = 0;
    for (const game::PropInstance& prop : g->sim.world.props) {
        const float r = engine::distance2d(prop.position, c);
        if (r > 34.0f) continue;
        if (prop.kind == static_cast<std::uint8_t>(PropKind::TownTree)) {
            ++trees;
            EXPECT_LE(r, 27.5f + 1e-3f);
            EXPECT_LE(r, g->sim.world.terrain.isleCoastRadius(game::kPlayerIslandIsle, prop.position) - 4.2f + 0.05f);
            // None on the side that faces the town.
            const glm::vec2 towardTown = -game::islandDirection();
            const glm::vec2 at = (prop.position - c) / r;
            EXPECT_LT(at.x * towardTown.x + at.y * towardTown.y, std::cos(30.0f * 3.14159265f / 180.0f));
        }
        if (prop.kind == static_cast<std::uint8_t>(PropKind::LanternPost)) {
            ++lanterns;
            EXPECT_NEAR(std::abs(prop.position.x - c.x), 17.2f, 1e-3f);
            EXPECT_NEAR(std::abs(prop.position.y - c.y), 17.2f, 1e-3f);
        }
    }
    EXPECT_EQ(trees, 8) << "two of the ten rim slots face the town";
    EXPECT_EQ(lanterns, 4);
}

TEST_F(IslandPlace, ATownWithoutIsletsHasNoIslandAtAll) {
    auto g = std::make_unique<Game>();
    g->sim.requestedSeed = 5;
    g->startTownRun();
    ASSERT_LT(game::playerIslandIslet(g->sim.world.terrain), 0) << "the merchant's camp";
    EXPECT_TRUE(g->buildIsletPortals().empty());
    EXPECT_TRUE(islandLabels(*g, 0).empty());
    g->sim.islandRun.upgradesInEffect[0] = 1;
    game::InputCommand use;
    use.set(game::CommandButton::Use, true);
    EXPECT_FALSE(g->updateShip(0, use, kDt));
    EXPECT_FALSE(g->sim.islandRun.ship.spawned);
    for (const game::PropInstance& prop : g->sim.world.props)
        EXPECT_GT(engine::distance2d(prop.position, game::islandCentre()), 40.0f);
}

TEST_F(IslandPlace, LabelsSayWhereTheyLeadAndWhatCanBeDoneThere) {
    auto g = marketTown(47);
    g->island.loaded = true;
    g->progress.isleSouls = 321;
    std::vector<Label> labels = islandLabels(*g, 0);
    const Label* town = findLabel(labels, "Twoja wyspa");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->subtitle, "Tylko dla ciebie: tu zbudujesz swój dom");
    EXPECT_FLOAT_EQ(town->reach, 34.0f);
    ASSERT_NE(findLabel(labels, "Powrót do miasta"), nullptr);
    EXPECT_EQ(findLabel(labels, "Ołtarz wyspy"), nullptr) << "not seen from the town";
    EXPECT_EQ(findLabel(labels, "Działka pod budowę"), nullptr);

    // On the island: the altar with the souls, the plot, and the waiting ship once it is placed.
    game::HeroState& hero = g->sim.heroes[0];
    hero.position = hero.prevPosition = game::islandCentre() + glm::vec2(0.0f, 20.0f);
    g->sim.islandRun.upgradesInEffect[0] = 1;
    game::InputCommand none;
    g->updateShip(0, none, kDt);
    labels = islandLabels(*g, 0);
    const Label* altar = findLabel(labels, "Ołtarz wyspy");
    ASSERT_NE(altar, nullptr);
    EXPECT_EQ(altar->subtitle, "[E] Ulepszenia, dusze: 321");
    ASSERT_NE(findLabel(labels, "Działka pod budowę"), nullptr);
    const Label* ship = findLabel(labels, "Latający statek");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->subtitle, "[E] Wsiądź");

    // The open panel hides the altar's label; build mode hides the plot's.
    g->menus.altarPanelOpen = true;
    g->houseBuild.on = 1;
    labels = islandLabels(*g, 0);
    EXPECT_EQ(findLabel(labels, "Ołtarz wyspy"), nullptr);
    EXPECT_EQ(findLabel(labels, "Działka pod budowę"), nullptr);
    g->menus.altarPanelOpen = false;
    g->houseBuild.on = 0;

    // In a network game the portal says the island waits, and the altar offers nothing.
    g->netSession.netMode = game::NetMode::Client;
    labels = islandLabels(*g, 0);
    EXPECT_EQ(findLabel(labels, "Twoja wyspa")->subtitle, "W grze z drużyną: wkrótce");
    EXPECT_EQ(findLabel(labels, "Ołtarz wyspy")->subtitle, "");
    g->netSession.netMode = game::NetMode::None;

    // A hero in the cloud travel above the island is not on it.
    hero.cloudRise = true;
    EXPECT_FALSE(game::heroOnIsland(*g, 0));
    hero.cloudRise = false;
    EXPECT_TRUE(game::heroOnIsland(*g, 0));
}

}  // namespace
