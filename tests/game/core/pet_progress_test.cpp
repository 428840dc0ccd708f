// The dog between progress and run: the experience curve and levels with their notices, the run
// record built from the progress, a hostile record from a peer held in range, the perks that act
// without the dog, the free talent points and the progress written back at the run's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/ui/menus/title_screen.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::HeroDog;
using game::PetRecord;

class PetProgress : public testsupport::FlatWorldTest {
protected:
    HeroDog& activeDog(int slot, int level, int xp) {
        testsupport::placeHero(*game, slot, {0.0f, 0.0f});
        HeroDog& dog = game->sim.heroes[slot].dog;
        dog = HeroDog{};
        dog.active = true;
        dog.level = level;
        dog.xp = xp;
        return dog;
    }
};

TEST(PetExperience, CurveAndArmourTiers) {
    const struct {
        int level;
        int need;
        int tier;
    } cases[] = {{1, 99, 0}, {2, 146, 0}, {4, 264, 0}, {5, 335, 1}, {11, 929, 1}, {12, 1056, 2}, {49, 11379, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(game::petXpNeed(c.level), c.need) << c.level;
        EXPECT_EQ(game::petArmourTier(c.level), c.tier) << c.level;
    }
}

TEST_F(PetProgress, ExperienceRaisesLevelsUpToFifty) {
    HeroDog& dog = activeDog(0, 1, 0);
    game->givePetXp(0, 99);
    EXPECT_EQ(dog.level, 2);
    EXPECT_EQ(dog.xp, 0);
    EXPECT_FLOAT_EQ(dog.glow, 1.2f);

    // Several levels at once carry the rest over.
    game->givePetXp(0, 146 + 201 + 10);
    EXPECT_EQ(dog.level, 4);
    EXPECT_EQ(dog.xp, 10);

    dog.level = 49;
    dog.xp = 11000;
    game->givePetXp(0, 1000);
    EXPECT_EQ(dog.level, 50);
    EXPECT_EQ(dog.xp, 0);
    game->givePetXp(0, 5000);
    EXPECT_EQ(dog.level, 50);
    EXPECT_EQ(dog.xp, 0);

    // A huge gift stops at 50 without overflowing.
    HeroDog& other = activeDog(1, 1, 65535);
    game->givePetXp(1, 2147483647);
    EXPECT_EQ(other.level, 50);
    EXPECT_EQ(other.xp, 0);

    // No dog along: nothing.
    HeroDog& none = activeDog(2, 1, 0);
    none.active = false;
    game->givePetXp(2, 500);
    EXPECT_EQ(none.level, 1);
    EXPECT_EQ(none.xp, 0);
}

TEST_F(PetProgress, NoticesNameTheNewArmourOnlyAtTierChangesAndOnlyForTheLocalDog) {
    const struct {
        int from;
        bool armour;
    } cases[] = {{3, false}, {4, true}, {10, false}, {11, true}, {12, false}};
    for (const auto& c : cases) {
        HeroDog& dog = activeDog(0, c.from, 0);
        game->frameState.noticeText.clear();
        game->givePetXp(0, game::petXpNeed(c.from));
        ASSERT_EQ(dog.level, c.from + 1);
        char expected[160];
        std::snprintf(
            expected, sizeof expected,
            engine::tr(c.armour ? "Pies awansował na poziom %d i dostał nową zbroję!" : "Pies awansował na poziom %d!"),
            c.from + 1);
        EXPECT_EQ(game->frameState.noticeText, expected) << c.from;
    }
    // Another player's dog levels in silence, new armour or not.
    for (const int from : {3, 4}) {
        HeroDog& dog = activeDog(1, from, 0);
        game->frameState.noticeText.clear();
        game->givePetXp(1, game::petXpNeed(from));
        EXPECT_EQ(dog.level, from + 1);
        EXPECT_TRUE(game->frameState.noticeText.empty());
    }
}

TEST_F(PetProgress, TheRunRecordIsTheProgressInRange) {
    game::Progress& p = game->progress;
    p.petEnabled = true;
    p.petLevel = 77;
    p.petXp = 70000;
    p.petSkills = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
    p.petLook = {9, 255, 11, 8, 6};
    p.petRgb[1] = {10, 20, 30};
    p.petName = "Burek\x01\x7f";
    const PetRecord r = game->buildPetRecord();
    EXPECT_EQ(r.hasDog, 1);
    EXPECT_EQ(r.level, 50);
    EXPECT_EQ(r.xp, 65535);
    for (int i = 0; i < PetRecord::kLevelCount; ++i) EXPECT_EQ(r.levels[i], p.petSkills[static_cast<std::size_t>(i)]);
    // Fur 9 is beyond its palette; 255 is the custom colour; 11, and the last metal and eye entries
    // are kept; metal 8 is one past its palette.
    EXPECT_EQ(r.colour[0], 0);
    EXPECT_EQ(r.colour[1], 255);
    EXPECT_EQ(r.colour[2], 11);
    EXPECT_EQ(r.colour[3], 0);
    EXPECT_EQ(r.colour[4], 6);
    EXPECT_EQ(r.custom[1][2], 30);
    EXPECT_EQ(r.name, game::sanitizeName(p.petName));

    p.petLevel = -4;
    p.petXp = -9;
    p.petEnabled = false;
    const PetRecord low = game->buildPetRecord();
    EXPECT_EQ(low.hasDog, 0);
    EXPECT_EQ(low.level, 1);
    EXPECT_EQ(low.xp, 0);
}

TEST_F(PetProgress, AHostileRecordFromAPeerStaysInRange) {
    game->netSession.netMode = game::NetMode::Client;
    PetRecord& r = game->netSession.netPets[2];
    r.hasDog = 1;
    r.level = 60000;
    r.xp = 65535;
    for (std::uint8_t& level : r.levels) level = 250;
    for (std::uint8_t& c : r.colour) c = 200;
    r.colour[4] = 255;
    r.custom[4][0] = 255;
    r.name = "Zly\x02pies\x7f";
    r.name.append(200, 'x');
    testsupport::placeHero(*game, 2, {5.0f, 5.0f});
    game->sim.heroes[2].facing = {1.0f, 0.0f};
    const float baseHp = game->sim.heroes[2].maxHp;
    resetPet(*game, 2);

    const game::HeroState& hero = game->sim.heroes[2];
    const HeroDog& dog = hero.dog;
    ASSERT_TRUE(dog.active);
    EXPECT_EQ(dog.level, 50);
    EXPECT_EQ(dog.xp, 65535);
    const int perkMax[4] = {5, 5, 5, 5};
    const int talentMax[6] = {5, 4, 3, 3, 3, 3};
    for (int i = 0; i < game::kPetPerkCount; ++i) EXPECT_EQ(dog.perks[i], perkMax[i]) << i;
    for (int i = 0; i < game::kPetTalentCount; ++i) EXPECT_EQ(dog.talents[i], talentMax[i]) << i;
    for (int part = 0; part < 4; ++part) EXPECT_EQ(dog.look[part], 0) << part;
    EXPECT_EQ(dog.look[4], 255);
    EXPECT_EQ(dog.look[5 + 3 * 4], 255);
    EXPECT_EQ(dog.name, game::sanitizeName(r.name));
    EXPECT_FLOAT_EQ(hero.maxHp, baseHp + 30.0f);
    EXPECT_FLOAT_EQ(hero.hp, hero.maxHp);
    // Placed 0.6 m behind and 1.2 m to the side of the hero, facing his way, ready to start.
    EXPECT_FLOAT_EQ(dog.position.x, 5.0f - 0.6f);
    EXPECT_FLOAT_EQ(dog.position.y, 5.0f + 1.2f);
    EXPECT_EQ(dog.prevPosition, dog.position);
    EXPECT_EQ(dog.facing, hero.facing);
    EXPECT_EQ(dog.biteCooldown, 1.0f);
    EXPECT_EQ(dog.howlTimer, 4.0f);
    EXPECT_EQ(dog.sinceBite, 10.0f);
    EXPECT_EQ(dog.rng, game::petRandomSeed(2));

    // One step with every talent at its height stays sane.
    game->updatePets(1.0f / 60.0f);
    EXPECT_TRUE(std::isfinite(dog.position.x) && std::isfinite(dog.position.y));
}

TEST_F(PetProgress, PerksActOnTheHeroWithoutTheDog) {
    game::Progress& p = game->progress;
    p.petEnabled = false;
    p.petSkills = {0, 2, 3, 3, 5, 0, 0, 0, 0, 0};
    testsupport::placeHero(*game, 0, {0.0f, 0.0f});
    game::HeroState& hero = game->sim.heroes[0];
    hero.gold = 7;
    hero.maxHp = 100.0f;
    hero.hp = 40.0f;
    hero.xpMult = 1.0f;
    resetPet(*game, 0);
    EXPECT_FALSE(hero.dog.active);
    EXPECT_EQ(hero.gold, 37);
    EXPECT_FLOAT_EQ(hero.maxHp, 112.0f);
    EXPECT_FLOAT_EQ(hero.hp, 112.0f);
    EXPECT_FLOAT_EQ(hero.xpMult, 1.09f);

    // Offline only the first slot has a saved dog: the others get neither dog nor perks.
    testsupport::placeHero(*game, 1, {0.0f, 0.0f});
    game->sim.heroes[1].gold = 0;
    resetPet(*game, 1);
    EXPECT_FALSE(game->sim.heroes[1].dog.active);
    EXPECT_EQ(game->sim.heroes[1].gold, 0);
    EXPECT_EQ(game->sim.heroes[1].dog.rng, game::petRandomSeed(1));
}

TEST_F(PetProgress, FreeTalentPointsAndTheProgressWrittenBack) {
    game::Progress& p = game->progress;
    p.petLevel = 1;
    p.petSkills = {};
    EXPECT_EQ(game::petFreeTalentPoints(p), 0);
    p.petLevel = 7;
    p.petSkills = {1, 0, 0, 0, 2, 1, 0, 0, 0, 0};
    EXPECT_EQ(game::petFreeTalentPoints(p), 2);
    p.petSkills = {5, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(game::petFreeTalentPoints(p), 0);

    HeroDog& dog = activeDog(0, 9, 321);
    storePetProgress(*game);
    EXPECT_EQ(p.petLevel, 9);
    EXPECT_EQ(p.petXp, 321);

    // In a session it is the local slot's dog.
    game->netSession.netMode = game::NetMode::Host;
    game->netSession.localSlot = 1;
    activeDog(1, 3, 12);
    dog.level = 30;
    storePetProgress(*game);
    EXPECT_EQ(p.petLevel, 3);
    EXPECT_EQ(p.petXp, 12);
}

}  // namespace
