#pragma once
// One player's hero during a run, and the movement tuning shared by all heroes. Every field the
// fixed step writes is simulation state: lockstep peers, replays and resumed runs reproduce it.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "game/core/items.h"

namespace game {

inline constexpr int kHeroSlots = 4;
inline constexpr int kHeroClassCount = 4;  // rogue, knight, mage, barbarian
inline constexpr int kWeaponCount = 28;
inline constexpr int kStatUpgradeCount = 7;
inline constexpr int kUnionCount = 12;

// A hero's hold on one weapon.
struct WeaponSlot {
    std::int32_t level = 0;  // 0 = not owned, else 1..5
    bool evolved = false;
    float cooldown = 0.0f;  // seconds to the next attack
};

// The run state of a hero's dog: its motion, hunting, town play, progress and look. animClock,
// runBlend and glow serve only the drawing; everything else is simulation state.
struct HeroDog {
    bool active = false;  // the hero brings a dog into this run
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // at the start of the step
    float height = 0.0f;                 // world height of its feet
    float prevHeight = 0.0f;
    glm::vec2 facing{0.0f, -1.0f};  // unit
    std::int32_t level = 1;         // 1..50
    std::int32_t xp = 0;            // toward the next level
    std::int32_t kills = 0;         // enemies it killed in this run
    std::int32_t targetId = 0;      // the hunted enemy, 0 none
    float searchTimer = 0.0f;       // to the next enemy search
    float biteCooldown = 0.0f;
    float howlTimer = 0.0f;
    float sinceBite = 10.0f;     // seconds since the last bite; drives the bite pose
    std::uint8_t behaviour = 0;  // town behaviour 0..7 (PetBehaviour)
    float behaviourTimer = 0.0f;
    float circleAngle = 0.0f;  // circling, pouncing and tail chasing
    float hop = 0.0f;          // height of a pounce above the ground
    glm::vec2 wanderTarget{0.0f, 0.0f};
    std::uint32_t rng = 1;  // the dog's own generator (town play)
    // "Ostre kły", "Zew łowów", "Rozszarpanie", "Wycie", "Strażnik", "Kość ze szpikiem" (PetTalent)
    std::uint8_t talents[6] = {};
    // "Więź", "Gruba skóra", "Węch tropiciela", "Złote łapy" (PetPerk)
    std::uint8_t perks[4] = {};
    float animClock = 0.0f;  // animation time; advances only while the simulation runs
    float runBlend = 0.0f;   // 0 idle .. 1 running
    float speed = 0.0f;      // m/s moved in the last step
    float glow = 0.0f;       // level-up glow time
    // Colour choices of fur, scarf, leather, metal and eyes (255 = custom), then the five custom
    // colours as red, green, blue bytes.
    std::uint8_t look[20] = {};
    std::string name;
};

struct HeroState {
    bool joined = false;
    // The player left the run (their commands say so from that step on): the hero stays in the
    // world where it stood, on neutral commands, and nothing that waits for the party waits for it.
    bool departed = false;
    bool down = false;
    std::int32_t lives = 1;
    glm::vec2 respawnPoint{0.0f, 0.0f};
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // position at the start of the step
    float height = 0.0f;                 // of the feet
    float prevHeight = 0.0f;
    float floorHeight = 0.0f;  // the higher of the terrain and a prop top under the hero
    bool onProp = false;
    glm::vec2 velocity{0.0f, 0.0f};
    float verticalSpeed = 0.0f;
    bool grounded = true;
    bool sliding = false;
    bool cloudRise = false;     // lifted into the clouds for the travel to the next stage
    bool cloudLanding = false;  // the next landing ends a cloud travel
    float cloudTime = 0.0f;
    float portalCooldown = 0.0f;
    float isletPortalCooldown = 0.0f;  // no islet portal carries the hero while above 0 (s)
    float petStrayTime = 0.0f;         // how long the dog has stood on another isle than the hero (s)
    std::int32_t airJumps = 0;
    float coyoteTime = 0.0f;
    float jumpBuffer = 0.0f;
    float slideCooldown = 0.0f;
    float dashTime = 0.0f;
    glm::vec2 facing{0.0f, -1.0f};
    float hp = 100.0f;
    float maxHp = 100.0f;
    float invulnerable = 0.0f;
    float recentDamage = 0.0f;
    float lastHitTime = -100.0f;
    float radius = 0.5f;
    std::int32_t level = 1;
    std::int32_t xp = 0;
    std::int32_t pendingLevelUps = 0;
    std::int32_t levelUpsOffered = 0;
    float levelWaitTime = 0.0f;  // seconds the oldest pending level has waited for its cards
    WeaponSlot weapons[kWeaponCount];
    std::int32_t stats[kStatUpgradeCount] = {};
    std::uint8_t heroClass = 0;
    float abilityCooldown = 0.0f;
    float furyTime = 0.0f;
    std::int32_t items[kItemCount] = {};  // stack count per passive item
    std::int32_t shopPurchases = 0;
    float lifestealBudget = 0.0f;
    std::uint8_t unions[kUnionCount] = {};
    std::int32_t gold = 0;
    float damageMult = 1.0f;
    float speedMult = 1.0f;
    float xpMult = 1.0f;
    float stormTimer = 0.0f;
    float slowTime = 0.0f;
    float goldFlash = 0.0f;
    HeroDog dog;
    // Pose clocks and blends, written only by the hero posing.
    float runClock = 0.0f;
    float moveBlend = 0.0f;
    float airBlend = 0.0f;
    float slideBlend = 0.0f;
    float jumpClock = 0.0f;
    float slideClock = 0.0f;
    std::uint8_t wasSliding = 0;
    float downTime = 0.0f;  // seconds since the hero went down
    // The attack pose the weapons ask for (0 none, 1 attack, 2 throw) and its clock.
    float attackAnimTimer = 10.0f;
    std::uint8_t attackAnim = 0;
    // The plague aura's hit pulse (1 on a hit, fading by 3 per second) that the aura drawing shows.
    float auraPulse = 0.0f;
    // The orbiting shields' turn (radians, wrapped below 16 pi); their blocking of enemy shots reads it.
    float shieldPhase = 0.0f;
    // The spinning skulls' turn (radians, not wrapped), read by their drawing and by the skulls
    // that stop enemy shots.
    float skullPhase = 0.0f;
    // The moon beam's turn (radians, wrapped below 16 pi), the seconds it still shines, and the
    // time to the next radiant lance thrown along it.
    float moonbeamAngle = 0.0f;
    float moonbeamTime = 0.0f;
    float lanceTimer = 0.0f;

    // The bloody whirlwind: seconds of spin left, time to its next hit, and its blades' turn
    // (radians, wrapped below 16 pi; drawing only).
    float whirlTime = 0.0f;
    float whirlTick = 0.0f;
    float whirlAngle = 0.0f;

    // (1 - 0.08 Haste) / (1 + 0.07 hourglasses + 0.4 frenzy pacts), x 0.66 during the fury;
    // every weapon's cool-down is this times its own constant (game/combat/weapon_table.cpp).
    float weaponCooldownFactor() const;
};

// A hero whose player is still in the run: every rule that waits for the whole party counts it.
inline bool inParty(const HeroState& hero) { return hero.joined && !hero.departed; }

// A hero that a respawn, a line-up, a portal crossing or a cloud jump may stand up and carry along.
// The fallen hero of a player who left may not: nobody is left to bring it back, so it stays down
// where it fell (his hero standing is carried with the party as any other).
inline bool mayBeStoodUp(const HeroState& hero) { return hero.joined && !(hero.departed && hero.down); }

// The movement feel of every hero, editable in the debug panel.
struct MovementTuning {
    float acceleration = 60.0f;
    float airControl = 16.0f;
    float friction = 9.0f;
    float excessDrag = 2.0f;
    float slideFriction = 0.9f;
    float slideKick = 3.0f;
    float slideMinSpeed = 3.0f;
    float slideJumpFactor = 1.15f;
    float gravity = 32.0f;
    float jumpSpeed = 11.5f;
    std::int32_t extraAirJumps = 0;
    float coyoteTime = 0.12f;
    float jumpBuffer = 0.12f;
    float softLimit = 1.6f;
    float hardLimit = 2.2f;
    float absoluteLimit = 30.0f;
};

// One row of the hero class table. The texts are Polish and shown through the translation.
struct HeroClassInfo {
    const char* name;
    const char* description;
    const char* model;
    float baseHealth;
    float speedFactor;  // of the base run speed 6 m/s
    float armour;
    std::uint8_t startWeapon;  // WeaponId
    std::uint8_t ability;      // 0 dash, 1 shield bash, 2 frost nova, 3 fury
    const char* abilityName;
    const char* abilityDescription;
    float abilityCooldown;  // seconds
    float factors[3];
    std::int32_t airJumps;  // extra jumps in the air
};

// By HeroClass: rogue, knight, mage, barbarian.
extern const HeroClassInfo kHeroClassTable[kHeroClassCount];
// The row of a hero class; a value outside the table (a damaged record) reads row 0.
const HeroClassInfo& heroClassInfo(std::uint8_t heroClass);

// A hero's running speed from its stats, items, class, fury, talents and slow, m/s.
float heroRunSpeed(const HeroState& hero);
// Scales the horizontal velocity to min(max(speed, softLimit), limit); a hero below 0.01 m/s
// is left alone.
void clampHorizontalSpeed(HeroState& hero, float softLimit, float limit);

}  // namespace game
