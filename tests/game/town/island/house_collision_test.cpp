// The house as heroes meet it: floors of every storey carry them from a step below, stairs are a
// ramp of 4 m rising 3 m, walls keep a circle at 0.65 r + 0.1 from their line from either side,
// doors let a walking hero through, and a hero who falls below the island is put back on it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"
#include "support/island_town.h"
#include "support/temp_folders.h"

namespace {

using game::Game;
using game::HouseLayer;
using game::PropContact;

constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kWallZ = static_cast<int>(HouseLayer::WallZ);
constexpr int kStairs = static_cast<int>(HouseLayer::Stairs);

class HouseCollision : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        testsupport::startIslandTown(*game, 5353);
        g = game::islandGroundHeight(*game);
        origin = game::houseGridOrigin();
    }
    void set(int layer, int f, int a, int b, std::uint8_t v) {
        *game->sim.islandRun.liveHouse.cell(layer, f, a, b) = v;
        game->rebuildHouse();
    }
    // Collides a circle at a local point with the given feet; returns the contact and the moved
    // local point.
    PropContact collide(glm::vec2 local, float radius, float feet, glm::vec2& moved) {
        glm::vec2 p = origin + local;
        PropContact contact;
        game->collideHouse(p, radius, feet, contact);
        moved = p - origin;
        return contact;
    }

    testsupport::TempPreferenceFolder prefs;
    std::unique_ptr<Game> game;
    float g = 0.0f;
    glm::vec2 origin{0.0f};
};

TEST_F(HouseCollision, TheIslandLiesWhereTheTownPutsIt) {
    const glm::vec2 c = game::islandCentre();
    EXPECT_NEAR(c.x, 75.0f, 1e-3f);
    EXPECT_NEAR(c.y, -129.9038f, 1e-3f);
    EXPECT_EQ(game->sim.world.terrain.isleAt(c), 4);
    EXPECT_FLOAT_EQ(game->houseFloorHeight(2), g + 6.12f);
}

TEST_F(HouseCollision, AnEmptyHouseChangesNothing) {
    glm::vec2 moved;
    const PropContact contact = collide({10.0f, 10.0f}, 0.5f, g, moved);
    EXPECT_EQ(moved, glm::vec2(10.0f, 10.0f));
    EXPECT_EQ(contact.pushed, 0);
    EXPECT_EQ(contact.standTop, PropContact{}.standTop);
    EXPECT_EQ(game->sim.islandRun.hasHouse, 0);
    EXPECT_GT(game->sim.islandRun.houseMin.x, game->sim.islandRun.houseMax.x);
}

TEST_F(HouseCollision, FloorsAndRampsCarryFromAStepBelow) {
    set(kFloor, 0, 5, 5, 1);
    set(kFloor, 1, 5, 5, 2);
    set(kStairs, 0, 10, 10, 1);  // +z over cells z 10..13
    set(kStairs, 1, 20, 10, 2);  // +x over cells x 20..23 on storey 1
    struct Case {
        const char* what;
        glm::vec2 at;
        float feet;
        float stand;  // expected standTop, NAN for none
    };
    const float none = NAN;
    const std::vector<Case> cases = {
        {"ground tile underfoot", {5.5f, 5.5f}, g + 0.12f, g + 0.12f},
        {"storey-1 tile overhead ignored", {5.5f, 5.5f}, g + 2.7f, g + 0.12f},
        {"storey-1 tile within a step", {5.5f, 5.5f}, g + 2.75f, g + 3.12f},
        {"no feet given stands on the ground floor", {5.5f, 5.5f}, -1e9f, g + 0.12f},
        {"off the tiles", {6.5f, 5.5f}, g + 0.12f, none},
        {"ramp halfway", {10.5f, 12.0f}, g + 1.5f, g + 1.62f},
        {"ramp end within its slack", {10.5f, 14.04f}, g + 3.0f, g + 3.12f},
        {"ramp top out of a step's reach", {10.5f, 14.0f}, g + 0.12f, none},
        {"beside the ramp", {11.2f, 12.0f}, g + 1.5f, none},
        {"storey-1 ramp halfway", {22.0f, 10.5f}, g + 4.5f, g + 4.62f},
    };
    for (const Case& c : cases) {
        glm::vec2 moved;
        const PropContact contact = collide(c.at, 0.45f, c.feet, moved);
        if (std::isnan(c.stand))
            EXPECT_EQ(contact.standTop, PropContact{}.standTop) << c.what;
        else
            EXPECT_NEAR(contact.standTop, c.stand, 1e-4f) << c.what;
        EXPECT_EQ(contact.pushed, 0) << c.what;
    }
}

TEST_F(HouseCollision, WallsPushFromBothSidesAndDoorsLetAWalkerThrough) {
    set(kWallX, 0, 8, 4, 0x01);   // along x on z line 8, x 4..5
    set(kWallZ, 0, 14, 4, 0x02);  // along z on x line 14, z 4..5
    set(kWallX, 0, 8, 10, 0x11);  // a door on z line 8, x 10..11
    set(kWallX, 0, 8, 12, 0x21);  // a window on z line 8, x 12..13
    set(kWallX, 1, 20, 4, 0x01);  // a storey-1 wall on z line 20
    struct Case {
        const char* what;
        glm::vec2 at;
        float feet;  // above g
        glm::vec2 expected;
    };
    const float m = 0.65f * 0.45f + 0.1f;  // 0.3925
    const std::vector<Case> cases = {
        {"on a wall along x: to +z", {4.5f, 8.0f}, 0.12f, {4.5f, 8.0f + m}},
        {"on a wall along z: to +x", {14.0f, 4.5f}, 0.12f, {14.0f + m, 4.5f}},
        {"from the -z side", {4.5f, 7.8f}, 0.12f, {4.5f, 8.0f - m}},
        {"from the +z side", {4.5f, 8.2f}, 0.12f, {4.5f, 8.0f + m}},
        {"from the -x side", {13.9f, 4.5f}, 0.12f, {14.0f - m, 4.5f}},
        {"past the wall's end, at its corner", {3.8f, 8.1f}, 0.12f, {3.8f, 8.0f}},
        {"walking through a door", {10.5f, 8.1f}, 0.12f, {10.5f, 8.1f}},
        {"jumping into a door's lintel", {10.5f, 8.1f}, 0.7f, {10.5f, 8.0f + m}},
        {"a window blocks", {12.5f, 8.1f}, 0.12f, {12.5f, 8.0f + m}},
        {"storey-1 wall over a walker below", {4.5f, 20.0f}, 0.12f, {4.5f, 20.0f}},
        {"storey-1 wall meets a hero on storey 1", {4.5f, 20.1f}, 3.12f, {4.5f, 20.0f + m}},
        {"a jump on storey 0 reaching storey 1's walls", {4.5f, 20.1f}, 1.4f, {4.5f, 20.0f + m}},
    };
    for (const Case& c : cases) {
        glm::vec2 moved;
        const PropContact contact = collide(c.at, 0.45f, g + c.feet, moved);
        glm::vec2 expected = c.expected;
        if (std::string(c.what) == "past the wall's end, at its corner") {
            // Pushed radially from the wall's end point (4, 8).
            const glm::vec2 d = c.at - glm::vec2(4.0f, 8.0f);
            expected = glm::vec2(4.0f, 8.0f) + m * d / std::sqrt(d.x * d.x + d.y * d.y);
        }
        EXPECT_NEAR(moved.x, expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(moved.y, expected.y, 1e-4f) << c.what;
        EXPECT_EQ(contact.pushed, glm::distance(expected, c.at) > 1e-3f ? 1 : 0) << c.what;
    }
}

TEST_F(HouseCollision, RebuildListsTheStairsAndBoxesWhatIsBuilt) {
    set(kStairs, 0, 10, 10, 4);  // -x: covers x 7..10
    set(kStairs, 1, 3, 20, 3);   // -z: covers z 17..20
    set(kWallX, 2, 25, 6, 1);
    ASSERT_EQ(game->sim.islandRun.houseStairs.size(), 2u);
    EXPECT_EQ(game->sim.islandRun.houseStairs[0].direction, 3);
    EXPECT_EQ(game->sim.islandRun.houseStairs[1].floor, 1);
    EXPECT_EQ(game->sim.islandRun.houseMin, glm::ivec2(3, 10));
    EXPECT_EQ(game->sim.islandRun.houseMax, glm::ivec2(11, 25));
    EXPECT_TRUE(isStairCell(*game, 0, 7, 10));
    EXPECT_FALSE(isStairCell(*game, 0, 6, 10));
    EXPECT_FALSE(isStairCell(*game, 1, 7, 10));
    EXPECT_TRUE(isStairCell(*game, 1, 3, 17));
    // Far from the box nothing is looked at; the town without its isles has no house at all.
    glm::vec2 moved;
    EXPECT_EQ(collide({30.0f, 30.0f}, 0.45f, g, moved).standTop, PropContact{}.standTop);
    game->sim.world.terrain.isles.resize(4);
    EXPECT_EQ(collide({10.5f, 11.0f}, 0.45f, g + 0.5f, moved).standTop, PropContact{}.standTop);
}

// A hero walks from the ground floor up the stairs and out onto the first floor, through the
// world's own prop collision and movement.
TEST_F(HouseCollision, AHeroWalksUpTheStairsToTheFirstFloor) {
    std::vector<game::HouseEdit> edits;
    for (int z = 4; z < 22; ++z)
        for (int x = 8; x < 13; ++x)
            edits.push_back({0, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(z), 1});
    for (int z = 14; z < 21; ++z)
        for (int x = 8; x < 13; ++x)
            edits.push_back({0, 1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(z), 3});
    edits.push_back({3, 0, 10, 10, 1});  // stairs +z from (10, 10) to the first floor at z 14
    for (int x = 8; x < 13; ++x) edits.push_back({1, 1, 21, static_cast<std::uint8_t>(x), 2});  // a wall at the far end
    game->island.loaded = true;
    game::applyHouseEdits(*game, edits);

    const glm::vec2 start = origin + glm::vec2(10.5f, 8.0f);
    testsupport::placeHero(*game, start, g + 0.12f);
    game::InputCommand walk;
    walk.moveY = -1.0f;  // along +z with the aim at 0
    float highest = -1e9f;
    for (int step = 0; step < 240 && game->sim.heroes[0].position.y - origin.y < 18.0f; ++step) {
        game->moveHero(0, walk, 1.0f / 60.0f);
        highest = std::max(highest, game->sim.heroes[0].height);
    }
    game::InputCommand stand;
    for (int step = 0; step < 60; ++step) game->moveHero(0, stand, 1.0f / 60.0f);
    const game::HeroState& h = game->sim.heroes[0];
    EXPECT_GT(h.position.y - origin.y, 15.0f) << "walked off the ramp onto the first floor";
    EXPECT_LT(h.position.y - origin.y, 21.0f - 0.3f) << "the first floor's wall stops him";
    EXPECT_NEAR(h.height, g + 3.12f, 1e-3f);
    EXPECT_NEAR(h.floorHeight, g + 3.12f, 1e-3f);
    EXPECT_TRUE(h.grounded);
    EXPECT_LT(highest, g + 3.3f) << "no jump onto the first floor";
}

TEST_F(HouseCollision, AHeroWhoFallsBelowTheIslandIsPutBackFacingItsCentre) {
    const glm::vec2 c = game::islandCentre();
    game::HeroState& h = game->sim.heroes[0];
    ASSERT_TRUE(h.joined);
    testsupport::placeHero(*game, c + glm::vec2(3.0f, 30.0f), -7.0f);
    h.verticalSpeed = -20.0f;
    game::rescueFallenFromIsland(*game);
    const glm::vec2 q = 130.5f * game::islandDirection();
    EXPECT_NEAR(h.position.x, q.x, 1e-3f);
    EXPECT_NEAR(h.position.y, q.y, 1e-3f);
    EXPECT_EQ(h.verticalSpeed, 0.0f);
    EXPECT_FLOAT_EQ(h.height, game->groundHeight(q));
    const glm::vec2 toCentre = glm::normalize(c - q);
    EXPECT_NEAR(h.facing.x, toCentre.x, 1e-4f);
    EXPECT_NEAR(h.facing.y, toCentre.y, 1e-4f);

    // Just above the line, or anywhere else in the town, he is left to fall.
    testsupport::placeHero(*game, c, -6.9f);
    game::rescueFallenFromIsland(*game);
    EXPECT_EQ(h.position, c);
    testsupport::placeHero(*game, glm::vec2(0.0f, 60.0f), -30.0f);
    game::rescueFallenFromIsland(*game);
    EXPECT_EQ(h.position, glm::vec2(0.0f, 60.0f));
    // Behind the menus nothing of the island is rescued.
    game->sim.menuBackdrop = 1;
    testsupport::placeHero(*game, c + glm::vec2(3.0f, 30.0f), -7.0f);
    game::rescueFallenFromIsland(*game);
    EXPECT_EQ(h.position, c + glm::vec2(3.0f, 30.0f));
}

}  // namespace
