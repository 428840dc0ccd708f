// The dog between the saved progress and the run: the record a run starts from, the reset of a
// hero's dog block (with the perks that act on the hero), its experience and levels, and the
// level and experience that go back into the progress at the run's end. A record may come from a
// peer or a replay header, so every value read from one is held to its range here.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kLevelGlowSeconds = 1.2f;

int localHeroSlot(const Game& game) { return game.netSession.netMode != NetMode::None ? game.netSession.localSlot : 0; }

std::uint8_t clampedLevel(std::uint8_t value, int row) {
    return static_cast<std::uint8_t>(std::min<std::int32_t>(value, kPetSkills[row].maxLevel));
}

}  // namespace

PetRecord Game::buildPetRecord() const {
    PetRecord record;
    record.hasDog = progress.petEnabled ? 1 : 0;
    record.level = static_cast<std::uint16_t>(std::clamp(progress.petLevel, 1, kPetMaxLevel));
    record.xp = static_cast<std::uint16_t>(std::clamp(progress.petXp, 0, 65535));
    for (int i = 0; i < PetRecord::kLevelCount; ++i)
        record.levels[i] = static_cast<std::uint8_t>(std::clamp(progress.petSkills[i], 0, 255));
    for (int part = 0; part < PetRecord::kColourPartCount; ++part) {
        record.colour[part] = cleanPetColourChoice(part, progress.petLook[part]);
        for (int c = 0; c < 3; ++c) record.custom[part][c] = progress.petRgb[part][c];
    }
    record.name = sanitizeName(progress.petName);
    return record;
}

void resetPet(Game& game, int slot) {
    if (slot < 0 || slot >= kHeroSlots) return;
    HeroState& hero = game.sim.heroes[slot];
    HeroDog& dog = hero.dog;
    dog = HeroDog{};
    dog.facing = glm::vec2(0.0f);
    dog.level = 1;
    dog.sinceBite = 10.0f;
    dog.rng = petRandomSeed(slot);

    PetRecord record;
    if (game.netSession.netMode != NetMode::None)
        record = game.netSession.netPets[slot];
    else if (slot == 0)
        record = game.buildPetRecord();
    else
        return;

    for (int i = 0; i < kPetPerkCount; ++i) dog.perks[i] = clampedLevel(record.levels[i], i);
    for (int i = 0; i < kPetTalentCount; ++i) {
        const int row = kPetRecordTalentOffset + i;
        dog.talents[i] = clampedLevel(record.levels[row], row);
    }

    hero.maxHp += 6.0f * static_cast<float>(dog.perks[pet_perk::Hide]);
    hero.hp = hero.maxHp;
    hero.xpMult += 0.03f * static_cast<float>(dog.perks[pet_perk::Nose]);
    hero.gold += 10 * static_cast<std::int32_t>(dog.perks[pet_perk::Paws]);

    if (record.hasDog == 0) return;
    dog.active = true;
    dog.level = std::clamp<std::int32_t>(record.level, 1, kPetMaxLevel);
    dog.xp = record.xp;
    for (int part = 0; part < PetRecord::kColourPartCount; ++part) {
        dog.look[part] = record.colour[part];
        for (int c = 0; c < 3; ++c) dog.look[PetRecord::kColourPartCount + 3 * part + c] = record.custom[part][c];
    }
    cleanPetLook(dog.look);
    dog.name = sanitizeName(record.name);
    const glm::vec2 f = hero.facing;
    dog.position = hero.position - 0.6f * f + 1.2f * glm::vec2(-f.y, f.x);
    dog.prevPosition = dog.position;
    dog.height = game.groundHeight(dog.position);
    dog.prevHeight = dog.height;
    dog.facing = f;
    dog.biteCooldown = 1.0f;
    dog.howlTimer = 4.0f;
}

void Game::givePetXp(int hero, std::int32_t amount) {
    if (hero < 0 || hero >= kHeroSlots) return;
    HeroDog& dog = sim.heroes[hero].dog;
    if (!dog.active || dog.level >= kPetMaxLevel) return;
    const std::int32_t before = dog.level;
    // A record from a peer may start with up to 65535 experience: the sum is taken wide.
    std::int64_t xp = std::int64_t{dog.xp} + amount;
    while (xp >= petXpNeed(dog.level)) {
        xp -= petXpNeed(dog.level);
        dog.level += 1;
        if (testSwitches.autotest) runStats.dogLevelUps += 1;
        if (dog.level >= kPetMaxLevel) {
            xp = 0;
            break;
        }
    }
    dog.xp = static_cast<std::int32_t>(xp);
    if (dog.level == before) return;

    dog.glow = kLevelGlowSeconds;
    const glm::vec3 above(dog.position.x, dog.height + 0.6f, dog.position.y);
    const bool newArmour = petArmourTier(dog.level) != petArmourTier(before);
    if (newArmour)
        spawnParticles(above, 40, glm::vec3(1.0f, 0.78f, 0.35f), 4.0f, 0.12f);
    else
        spawnParticles(above, 18, glm::vec3(0.45f, 0.95f, 0.9f), 3.0f, 0.09f);
    // Only the player at this screen hears about his own dog.
    if (hero != localHeroSlot(*this)) return;
    char line[160];
    std::snprintf(
        line, sizeof(line),
        engine::tr(newArmour ? "Pies awansował na poziom %d i dostał nową zbroję!" : "Pies awansował na poziom %d!"),
        dog.level);
    showNotice(line);
}

void storePetProgress(Game& game) {
    const HeroState& hero = game.sim.heroes[localHeroSlot(game)];
    if (!hero.joined || !hero.dog.active) return;
    game.progress.petLevel = hero.dog.level;
    game.progress.petXp = hero.dog.xp;
}

}  // namespace game
