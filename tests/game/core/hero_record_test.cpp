// The hero class table, the hero record's copies and moves, and filling a hero slot for a run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "game/core/game.h"

namespace {

using game::Game;
using game::HeroState;

// Expected values are written out by hand, so an accidental edit of the game's own table fails
// here instead of being compared with itself.
struct ClassRow {
    const char* name;
    const char* model;
    float baseHealth;
    float speedFactor;
    float armour;
    int startWeapon;
    int ability;
    const char* abilityName;
    float cooldown;
    int airJumps;
};

TEST(HeroClassTable, RowsHoldTheFourClasses) {
    const ClassRow expected[4] = {
        {"Łotrzyk", "models/player_rogue.glb", 100, 1.0f, 0, 0, 0, "Unik", 4, 1},
        {"Rycerz", "models/player_knight.glb", 140, 0.92f, 25, 4, 1, "Uderzenie tarczą", 6, 0},
        {"Mag", "models/player_mage.glb", 80, 1.0f, 0, 3, 2, "Nova mrozu", 9, 0},
        {"Barbarzyńca", "models/player_barbarian.glb", 120, 1.05f, 10, 26, 3, "Furia", 12, 0},
    };
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const game::HeroClassInfo& row = game::heroClassInfo(static_cast<std::uint8_t>(c));
        EXPECT_STREQ(row.name, expected[c].name);
        EXPECT_STREQ(row.model, expected[c].model);
        // The row's path and kHeroModelPaths are two lists that must keep the same class order; a
        // model changed in just one of them fails here.
        EXPECT_STREQ(row.model, game::kHeroModelPaths[c]) << "the drawing loads the same file";
        EXPECT_EQ(row.baseHealth, expected[c].baseHealth);
        EXPECT_EQ(row.speedFactor, expected[c].speedFactor);
        EXPECT_EQ(row.armour, expected[c].armour);
        EXPECT_EQ(row.startWeapon, expected[c].startWeapon);
        EXPECT_EQ(row.ability, expected[c].ability);
        EXPECT_STREQ(row.abilityName, expected[c].abilityName);
        EXPECT_EQ(row.abilityCooldown, expected[c].cooldown);
        EXPECT_EQ(row.airJumps, expected[c].airJumps);
        for (float f : row.factors) EXPECT_EQ(f, 1.0f);
    }
    EXPECT_STREQ(game::heroClassInfo(0).description, "Szybki strzelec z kuszą, jako jedyny ma podwójny skok");
    EXPECT_STREQ(game::heroClassInfo(3).abilityDescription, "Przez 5 s szybsze ataki i ruch, leczy 15% zdrowia");
    // Comparing addresses shows that 200, outside 0 to 3, yields the first row itself and not
    // merely one with equal values.
    EXPECT_EQ(&game::heroClassInfo(200), &game::heroClassInfo(0)) << "a damaged class value reads the first row";
}

TEST(HeroRecord, CopiesOwnTheirDogNameAndMovesHandItOver) {
    HeroState a;
    a.dog.name = "Burek, najwierniejszy pies calej krainy";  // longer than any short-string buffer
    a.gold = 77;
    HeroState copy(a);
    copy.dog.name[0] = 'C';
    EXPECT_EQ(a.dog.name[0], 'B');
    HeroState assigned;
    assigned = a;
    EXPECT_EQ(assigned.dog.name, a.dog.name);
    // Equal text alone could still mean shared storage, so the buffers are compared too.
    EXPECT_NE(assigned.dog.name.data(), a.dog.name.data());

    HeroState moved;
    moved = std::move(a);
    EXPECT_EQ(moved.dog.name, "Burek, najwierniejszy pies calej krainy");
    EXPECT_EQ(moved.gold, 77);
    // The standard leaves a moved-from string valid but unspecified, so this asks more of
    // HeroState: its move must leave the source's name empty.
    EXPECT_TRUE(a.dog.name.empty());  // NOLINT(bugprone-use-after-move): the source is left empty
}

class SpawnHero : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        // Rolling ground with a raised pad at the origin, so heights are not all zero.
        game->sim.world.terrain.reset(4242);
        game->sim.world.terrain.setHills({{0.0f, 0.0f, 4.0f, 2.0f, 0.0f}});
    }
    std::unique_ptr<Game> game;
};

TEST_F(SpawnHero, FirstHeroStandsAtTheOriginOnTheGround) {
    // spawnHero takes only the slot, so the class has to be in heroClasses before the call.
    game->sim.heroClasses[0] = 2;
    game->spawnHero(0);
    const HeroState& h = game->sim.heroes[0];
    EXPECT_TRUE(h.joined);
    EXPECT_EQ(h.heroClass, 2);
    EXPECT_EQ(h.position, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(h.prevPosition, h.position);
    const float ground = game->sim.world.terrain.height({0.0f, 0.0f});
    EXPECT_GT(ground, 1.0f) << "the pad raises the origin";
    EXPECT_EQ(h.height, ground);
    EXPECT_EQ(h.prevHeight, ground);
    // Ground positions are 2D while the focus is 3D: the height goes into the middle component,
    // 1.4 above the ground.
    EXPECT_EQ(game->frameState.heroCameras[0].focus, glm::vec3(0.0f, ground + 1.4f, 0.0f));
    EXPECT_EQ(h.maxHp, 80.0f);
    EXPECT_EQ(h.hp, 80.0f);
    EXPECT_EQ(h.weapons[3].level, 1);
    EXPECT_EQ(h.weapons[3].cooldown, 0.5f);
    EXPECT_TRUE(h.grounded);
}

// A repeated spawn must not cost the hero its progress, and a class choice changed in between has
// no effect on a hero already in the run.
TEST_F(SpawnHero, SpawningAJoinedSlotChangesNothing) {
    game->spawnHero(0);
    HeroState& h = game->sim.heroes[0];
    h.position = {12.0f, -3.0f};
    h.hp = 17.0f;
    h.gold = 9;
    h.weapons[5].level = 3;
    game->sim.heroClasses[0] = 3;
    game->spawnHero(0);
    EXPECT_EQ(h.position, glm::vec2(12.0f, -3.0f));
    EXPECT_EQ(h.hp, 17.0f);
    EXPECT_EQ(h.gold, 9);
    EXPECT_EQ(h.weapons[5].level, 3);
    EXPECT_EQ(h.heroClass, 0);
}

TEST_F(SpawnHero, LaterJoinerStandsBesideTheLivingHeroNearestTheOriginAndTakesItsCamera) {
    game->spawnHero(0);
    game->spawnHero(2);
    // Hero 0 is about 21.2 from the origin and hero 2 will be about 1.4, so distance alone would
    // choose hero 2. The newcomer stands 1.5 further along x than hero 0: 20 + 1.5 = 21.5, with y
    // kept at 7.
    game->sim.heroes[0].position = {20.0f, 7.0f};
    game->frameState.heroCameras[0].yaw = 1.25f;
    game->frameState.heroCameras[0].topView = 1;
    // Hero 2 is nearer the origin but down: it is passed over.
    game->sim.heroes[2].position = {1.0f, 1.0f};
    game->sim.heroes[2].down = true;
    game->frameState.heroCameras[2].yaw = -2.0f;

    game->sim.heroClasses[1] = 1;
    game->spawnHero(1);
    const HeroState& h = game->sim.heroes[1];
    EXPECT_EQ(h.position, glm::vec2(21.5f, 7.0f));
    const float ground = game->sim.world.terrain.height({21.5f, 7.0f});
    EXPECT_EQ(h.height, ground);
    // Yaw and view mode come from hero 0's camera, not from the -2 of hero 2; the focus is worked
    // out anew from the newcomer's own place.
    EXPECT_EQ(game->frameState.heroCameras[1].yaw, 1.25f);
    EXPECT_EQ(game->frameState.heroCameras[1].topView, 1);
    EXPECT_EQ(game->frameState.heroCameras[1].focus, glm::vec3(21.5f, ground + 1.4f, 7.0f));
}

TEST_F(SpawnHero, AtTheRunStartEachFurtherHeroStandsBesideTheFirst) {
    // Hero 2 picks hero 0 (distance 0) over hero 1 (distance 1.5), so heroes 1 and 2 end on the
    // same spot; the spawn does not spread them out.
    for (int slot = 0; slot < 3; ++slot) game->spawnHero(slot);
    EXPECT_EQ(game->sim.heroes[0].position, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(game->sim.heroes[1].position, glm::vec2(1.5f, 0.0f));
    EXPECT_EQ(game->sim.heroes[2].position, glm::vec2(1.5f, 0.0f)) << "hero 0 is still the nearest to the origin";
}

TEST_F(SpawnHero, RefillsTheSlotFromDefaults) {
    HeroState& h = game->sim.heroes[1];
    // The slot holds leftovers but is not joined, so the spawn goes ahead and must overwrite each
    // of them.
    h.level = 9;
    h.items[4] = 3;
    h.weapons[7].level = 2;
    h.down = true;
    h.verticalSpeed = -5.0f;
    game->sim.heroClasses[1] = 0;
    game->spawnHero(1);
    EXPECT_EQ(h.level, 1);
    EXPECT_EQ(h.items[4], 0);
    EXPECT_EQ(h.weapons[7].level, 0);
    EXPECT_FALSE(h.down);
    EXPECT_EQ(h.verticalSpeed, 0.0f);
    EXPECT_EQ(h.lives, 1);
}

// Per level the talents add, in array order: 10 health, 0.06 damage, 0.04 speed, 15 gold, 0.06 xp
// and one of item 11. A mage with {2, 5, 3, 4, 1, 2} gets 80 + 2 * 10 = 100 health and 4 * 15 = 60
// gold.
struct TalentCase {
    int heroClass;
    std::int32_t talents[6];
    float maxHp;
    float damageMult;
    float speedMult;
    std::int32_t gold;
    float xpMult;
    std::int32_t phoenixHearts;
};

TEST_F(SpawnHero, TalentsRaiseTheStartValues) {
    // Results are compared exactly, so the multipliers are spelled as base plus step times level;
    // a rounded literal such as 1.3f might differ in the last bit.
    const TalentCase cases[] = {
        {1, {5, 0, 0, 0, 0, 0}, 190.0f, 1.0f, 1.0f, 0, 1.0f, 0},
        {0, {0, 0, 0, 0, 0, 0}, 100.0f, 1.0f, 1.0f, 0, 1.0f, 0},
        {2, {2, 5, 3, 4, 1, 2}, 100.0f, 1.0f + 0.06f * 5.0f, 1.0f + 0.04f * 3.0f, 60, 1.0f + 0.06f * 1.0f, 2},
        {3, {1, 1, 5, 5, 5, 1}, 130.0f, 1.0f + 0.06f * 1.0f, 1.0f + 0.04f * 5.0f, 75, 1.0f + 0.06f * 5.0f, 1},
    };
    for (const TalentCase& c : cases) {
        SCOPED_TRACE(c.heroClass);
        // Clearing the slot also clears joined; otherwise the cases after the first would be
        // skipped as already spawned.
        game->sim.heroes[0] = HeroState{};
        game->sim.heroClasses[0] = static_cast<std::uint8_t>(c.heroClass);
        for (int i = 0; i < 6; ++i) game->progress.talents[i] = c.talents[i];
        game->spawnHero(0);
        const HeroState& h = game->sim.heroes[0];
        EXPECT_EQ(h.maxHp, c.maxHp);
        EXPECT_EQ(h.hp, c.maxHp);
        EXPECT_EQ(h.damageMult, c.damageMult);
        // speedMult holds the talent bonus alone: the knight gets 1.0 here although the speed
        // factor of the class is 0.92.
        EXPECT_EQ(h.speedMult, c.speedMult);
        EXPECT_EQ(h.gold, c.gold);
        EXPECT_EQ(h.xpMult, c.xpMult);
        EXPECT_EQ(h.items[11], c.phoenixHearts);
    }
}

TEST_F(SpawnHero, StartWeaponIsTheClassWeaponAtLevelOne) {
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        game->sim.heroes[0] = HeroState{};
        game->sim.heroClasses[0] = static_cast<std::uint8_t>(c);
        game->spawnHero(0);
        const HeroState& h = game->sim.heroes[0];
        const int start = game::heroClassInfo(static_cast<std::uint8_t>(c)).startWeapon;
        for (int w = 0; w < game::kWeaponCount; ++w) {
            if (w == start) {
                EXPECT_EQ(h.weapons[w].level, 1);
                EXPECT_FALSE(h.weapons[w].evolved);
                EXPECT_EQ(h.weapons[w].cooldown, 0.5f);
            } else {
                EXPECT_EQ(h.weapons[w].level, 0) << "weapon " << w;
            }
        }
    }
    EXPECT_EQ(game::heroClassInfo(3).startWeapon, 26);
}

TEST_F(SpawnHero, NetworkTalentsComeFromTheSlotAndAreHeldToTheirMaximum) {
    // Being host is enough to switch the talent source from progress to the slot's netTalents.
    game->netSession.netMode = game::NetMode::Host;
    game->progress.talents = {5, 5, 5, 5, 5, 2};  // the local progress does not count in a session
    // Each byte is limited by itself: 255, 200 and 9 become 5, 3 and 0 stay, and the last 255
    // becomes 2. Health is then 140 + 5 * 10 = 190 and gold 5 * 15 = 75.
    const std::uint8_t sent[6] = {255, 200, 3, 9, 0, 255};
    std::memcpy(game->netSession.netTalents[3], sent, sizeof sent);
    game->sim.heroClasses[3] = 1;
    game->spawnHero(3);
    const HeroState& h = game->sim.heroes[3];
    EXPECT_EQ(h.maxHp, 190.0f);
    EXPECT_EQ(h.damageMult, 1.0f + 0.06f * 5.0f);
    EXPECT_EQ(h.speedMult, 1.0f + 0.04f * 3.0f);
    EXPECT_EQ(h.gold, 75);
    EXPECT_EQ(h.xpMult, 1.0f);
    EXPECT_EQ(h.items[11], 2);
}

TEST_F(SpawnHero, AnUnknownClassBecomesTheFirstClass) {
    // The stored class itself is corrected to 0, so later lookups by heroClass stay within the
    // four rows.
    game->sim.heroClasses[0] = 7;
    game->spawnHero(0);
    EXPECT_EQ(game->sim.heroes[0].heroClass, 0);
    EXPECT_EQ(game->sim.heroes[0].maxHp, 100.0f);
    EXPECT_EQ(game->sim.heroes[0].weapons[0].level, 1);
}

}  // namespace
