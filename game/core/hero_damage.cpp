// Heroes taking hits, going down and coming back. Everything here runs inside the lockstep step;
// the one random draw (the pitch of the hurt sound) comes from the effect source, which no
// simulation decision reads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/combat/weapon_objects.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"

namespace game {

// Carries a hero from a hit to the fall and back. Game::damageHero shrinks the hit in stages,
// takes it from the health and, at zero, first lets phoenixRevive spend an item; if that fails the
// hero goes down with a spot from respawnPoint stored on him. The run ends there once nobody in
// the party stands or has a life left. Otherwise respawnHero later trades a life for a return at
// the stored spot, so it relies on the fall having been handled first.
static bool phoenixRevive(Game& game, int hero);
namespace {

// Matches the room Game::init reserves for combatEffects, so adding below this cap does not
// reallocate the list.
constexpr std::size_t kCombatEffectCap = 256;
constexpr std::uint8_t kRingEffect = 3;

float itemCount(const HeroState& hero, int row) { return static_cast<float>(hero.items[row]); }

// The power factor that scales every item and ability burst, in this order of operations.
float heroPowerFactor(const HeroState& hero) {
    // Two points in stats[0], a damageMult of 1 and one BloodPact give 1.3 * 1.4 = 1.82.
    return (1.0f + 0.15f * static_cast<float>(hero.stats[0])) * hero.damageMult *
           (1.0f + 0.4f * itemCount(hero, item::BloodPact)) * (1.0f + 0.6f * itemCount(hero, item::ShadowPact));
}

// Stores a translated notice of at most maxBytes bytes. A text that is too long is cut at a
// character boundary: the translations are UTF-8 and half a character would show as garbage.
void setNotice(std::string& out, const char* text, std::size_t maxBytes) {
    std::size_t n = 0;
    while (text[n] != '\0' && n < maxBytes) ++n;
    // Text left over means a cut. While the first dropped byte is a continuation byte (10xxxxxx)
    // the cut moves back: "Padłeś" limited to 4 bytes would split the two-byte "ł", so n drops to
    // 3 and "Pad" remains.
    if (text[n] != '\0') {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) --n;
    }
    out.assign(text, n);
}

bool isBoss(std::uint8_t kind) {
    return kind == static_cast<std::uint8_t>(EnemyKind::Necromancer) ||
           kind == static_cast<std::uint8_t>(EnemyKind::LordOfAshes);
}

}  // namespace

void Game::damageHero(int h, float x, const char* cause, std::int32_t sourceKind, std::int32_t sourceDetail) {
    if (h < 0 || h >= kHeroSlots) return;
    HeroState& hero = sim.heroes[h];
    // The invulnerable test also makes a second hit in the same step do nothing, because the first
    // one sets it to half a second below.
    if (!hero.joined || hero.down || hero.invulnerable > 0.0f || heroesInvulnerable || stressMode) return;

    // Armour has diminishing returns: with no class armour one BoneArmour leaves 100/115, about 87
    // % of the hit, and two leave 100/130, about 77 %.
    x = x * (100.0f / ((15.0f * itemCount(hero, item::BoneArmour) + 100.0f) + heroClassInfo(hero.heroClass).armour));
    if (testSwitches.autotest && !testSwitches.noAssists && !testSwitches.replayTestMode) x = x * 0.35f;
    const float cursed = ((0.4f * itemCount(hero, item::GlassCup) + 1.0f) + 0.35f * itemCount(hero, item::GreedPact)) +
                         0.2f * itemCount(hero, item::TreasurePact);
    const float bones = 0.33f * itemCount(hero, item::BonePact) + 1.0f;
    // Curses add up among themselves before BonePact divides them: one GlassCup and one BonePact
    // give 1.4 / 1.33, about 5 % more damage.
    x = x * (cursed / bones);
    if (hero.dog.active) {
        // A perk above its maximum (a damaged record or a peer's bad pet) must not turn hits
        // into healing.
        const int guard = std::clamp(static_cast<int>(hero.dog.talents[pet_talent::Guard]), 0, 3);
        x = x * (1.0f - 0.06f * static_cast<float>(guard));
    }

    // Soft cap on bursts: the window of recent damage drains at 35 % of maximum health per
    // second, and whatever a hit adds beyond the room left counts a quarter.
    const float c = hero.maxHp * 0.35f;
    // Clamped at zero so that a last hit stamped later than the current run time cannot enlarge
    // the window.
    const float elapsed = std::max(sim.runTime - hero.lastHitTime, 0.0f);
    const float d = std::max(hero.recentDamage - elapsed * c, 0.0f);
    const float cap = std::max(c - d, 0.0f);
    // With 100 maximum health and no recent damage the room is 35, so a hit of 55 becomes 35 + 20
    // * 0.25 = 40. One second later 5 of those 40 are still counted and the room is 30.
    if (x > cap) x = (x - cap) * 0.25f + cap;
    // Stores the damage after the cap plus what has not drained yet. The sum may exceed c, which
    // is why the room is clamped at zero above.
    hero.recentDamage = x + d;
    hero.hp = hero.hp - x;
    hero.lastHitTime = sim.runTime;

    if (testSwitches.autotest && h == 0) {
        RunStats& a = runStats;
        a.damageTaken += static_cast<double>(x);
        a.recentHitTimes[a.recentHitIndex] = sim.runTime;
        a.recentHitDamage[a.recentHitIndex] = x;
        a.recentHitIndex = (a.recentHitIndex + 1) % kRunStatsHitRing;
        float burst = 0.0f;
        for (int i = 0; i < kRunStatsHitRing; ++i) {
            const float age = sim.runTime - a.recentHitTimes[i];
            // The current hit is already in the ring and counts too. The age test drops entries
            // older than a second or stamped later than now.
            if (a.recentHitDamage[i] > 0.0f && age >= 0.0f && age <= 1.0f) burst += a.recentHitDamage[i];
        }
        const float health = std::max(hero.maxHp, 1.0f);
        a.worstBurst = std::max(a.worstBurst, burst / health);
        a.lowestHealth = std::min(a.lowestHealth, std::max(hero.hp, 0.0f) / health);
        if (hero.hp <= 0.0f)
            autotestLog("PADNIECIE;t=%.0f;etap=%d;poziom=%d;cios=%.0f", sim.runTime, sim.world.stage, hero.level, x);
    }

    hero.invulnerable = 0.5f;
    retaliationNova(*this, h);
    telemetry.knockdown(h, x, cause, sourceKind, sourceDetail);

    addCameraShake(h, 0.45f);
    frameState.heroCameras[h].hurtFlash = 1.0f;
    // Keeps a longer pause that is already running instead of shortening it.
    sim.hitStop = std::max(0.05f, sim.hitStop);
    addFloatingNumber(hero.position, 2.0f, x, FloatingNumberKind::HeroDamage, 0);
    const float u = fxRandomUnit(frameState.fxRandom);
    playSfx(engine::SfxId::Hurt, 0.8f, u * 0.1f + 0.95f);

    // The order matters: phoenixRevive consumes a heart, so it must not be reached while health
    // remains.
    if (hero.hp > 0.0f || phoenixRevive(*this, h)) return;

    hero.hp = 0.0f;
    hero.velocity = glm::vec2(0.0f, 0.0f);
    hero.down = true;
    hero.downTime = 0.0f;
    // Chosen at the moment of the fall, from where the hero and the enemies are now; respawnHero
    // reads the stored point.
    hero.respawnPoint = respawnPoint(*this, h);

    // The hero still goes down after the run is over, but endRun must not be called a second time.
    if (sim.simMode == SimMode::RunOver) return;
    bool anyoneLeft = false;
    for (const HeroState& other : sim.heroes) {
        // The hero who just fell is already marked down, so he counts here through his spare lives
        // alone.
        if (inParty(other) && (!other.down || other.lives >= 1)) anyoneLeft = true;
    }
    if (!anyoneLeft) {
        sim.simMode = SimMode::RunOver;
        requestMusic(engine::kMusicMenu, 2.0f);
        endRun();
        return;
    }
    // Nobody jumps for the hero of a player who left, nor gathers a life for him.
    if (hero.departed) return;

    const char* text;
    if (hero.lives >= 1) {
        text = joinedHeroCount() <= 1 ? "Padłeś! Skocz, żeby wrócić do strefy odrodzenia"
                                      : "Gracz padł! Skocz, żeby wrócić do strefy odrodzenia";
    } else {
        text = "Gracz padł bez zapasowego życia! Zbierzcie dla niego życie";
    }
    setNotice(frameState.noticeText, engine::tr(text), 111);
    frameState.noticeTimer = 3.0f;
}

// Returns true when a heart was spent. The caller then leaves before marking the hero down, and
// the 2.5 s set here replace the half second given by the hit.
static bool phoenixRevive(Game& game, int h) {
    if (h < 0 || h >= kHeroSlots) return false;
    HeroState& hero = game.sim.heroes[h];
    if (hero.items[item::PhoenixHeart] < 1) return false;
    hero.items[item::PhoenixHeart] -= 1;
    hero.invulnerable = 2.5f;
    hero.hp = hero.maxHp * 0.5f;
    game.frameState.itemFlash[h][item::PhoenixHeart] = 1.0f;
    game.spawnParticles(glm::vec3(hero.position.x, hero.height + 1.0f, hero.position.y), 30,
                        glm::vec3(1.0f, 0.5f, 0.15f), 8.0f, 0.25f);
    addPendingBlast(game,
                    makePendingBlast(hero.position, 5.0f, heroPowerFactor(hero) * 80.0f, h, 0.8f, {.fiery = true}),
                    BlastCap::Ignored);
    game.showNotice("Serce feniksa!");
    return true;
}

// Tries eight points on a circle and picks the one with the fewest living enemies within 7 m. The
// circle is 4.5 m around another hero if nearestHero finds one, else 9 m around the fallen hero
// himself.
glm::vec2 respawnPoint(const Game& game, int p) {
    if (p < 0 || p >= kHeroSlots) return glm::vec2(0.0f, 0.0f);
    glm::vec2 centre = game.sim.heroes[p].position;
    float r = 9.0f;
    const std::int32_t n = game.nearestHero(centre, true);
    if (n >= 0 && n != p) {
        centre = game.sim.heroes[n].position;
        r = 4.5f;
    }
    glm::vec2 best = centre;
    int fewest = 1 << 30;
    for (int i = 0; i < 8; ++i) {
        // Steps of an eighth of a turn, shifted by 0.3 rad per slot so that heroes falling at the
        // same place get different candidates.
        const float a = static_cast<float>(i) * 6.2831855f * 0.125f + static_cast<float>(p) * 0.3f;
        const float s = engine::detSinf(a);
        const float c = engine::detCosf(a);
        glm::vec2 candidate(centre.x + r * c, centre.y + r * s);
        // Corrected before counting, so the enemies are counted around the point that would really
        // be used.
        game.keepInWalkable(candidate, 5.0f);
        int count = 0;
        for (const EnemyState& e : game.sim.enemies) {
            if (e.hp <= 0.0f) continue;
            const float dx = e.position.x - candidate.x;
            const float dz = e.position.y - candidate.y;
            if (dx * dx + dz * dz < 49.0f) ++count;
        }
        // Strictly fewer, so the earliest candidate wins a tie; with no enemies around that is i =
        // 0.
        if (count < fewest) {
            best = candidate;
            fewest = count;
        }
    }
    return best;
}

// Takes a life without testing for one, so the caller must have checked that the hero is down and
// has a life to spend.
void respawnHero(Game& game, int p) {
    if (p < 0 || p >= kHeroSlots) return;
    HeroState& hero = game.sim.heroes[p];
    hero.lives -= 1;
    if (game.telemetry.run.open) game.telemetry.run.players[p].respawns += 1;
    game.telemetry.event("odrodzenie", p, std::string());

    hero.down = false;
    hero.downTime = 0.0f;
    hero.hp = hero.maxHp;
    hero.invulnerable = 3.0f;
    hero.position = hero.respawnPoint;
    // The previous position and height are set too, so the jump from the place of the fall does
    // not look like movement within one step.
    hero.prevPosition = hero.position;
    hero.velocity = glm::vec2(0.0f, 0.0f);
    hero.sliding = false;
    const float ground = game.groundHeight(hero.position);
    hero.height = ground + 6.0f;  // the hero drops in from above
    hero.prevHeight = hero.height;
    hero.verticalSpeed = 0.0f;
    // In the air, so moveHero applies gravity and lands him.
    hero.grounded = false;

    // Room to land: ordinary enemies close by are pushed out to 7 m.
    for (EnemyState& e : game.sim.enemies) {
        if (isBoss(e.kind)) continue;
        const float dx = e.position.x - hero.position.x;
        const float dz = e.position.y - hero.position.y;
        const float dist = std::sqrt(dx * dx + dz * dz);
        if (dist >= 7.0f) continue;
        glm::vec2 dir(1.0f, 0.0f);
        // An enemy standing on the very spot has no direction and would divide by zero; it goes
        // along +x instead. One 3 m away is moved 4 m outwards.
        if (dist >= 0.001f) dir = glm::vec2(dx / dist, dz / dist);
        e.position.x += (7.0f - dist) * dir.x;
        e.position.y += (7.0f - dist) * dir.y;
    }

    // With the list full the ring is simply left out; its size of 7 matches the push-out distance.
    if (game.sim.combatEffects.size() < kCombatEffectCap) {
        CombatEffect ring;
        ring.from = hero.position;
        ring.to = hero.position;
        ring.age = 0.0f;
        ring.life = 0.6f;
        ring.size = 7.0f;
        ring.kind = kRingEffect;
        ring.angle = 0.0f;
        game.sim.combatEffects.push_back(ring);
    }
    game.spawnParticles(glm::vec3(hero.position.x, ground + 1.0f, hero.position.y), 36, glm::vec3(1.0f, 0.85f, 0.45f),
                        9.0f, 0.3f);
    game.playSfx(engine::SfxId::Teleport, 0.8f, 1.2f);
    game.frameState.heroCameras[p].focus = glm::vec3(hero.position.x, hero.height + 1.4f, hero.position.y);

    char line[256];
    if (game.joinedHeroCount() < 2) {
        std::snprintf(line, sizeof(line), engine::tr("Wracasz do walki! Zostało żyć: %d"), hero.lives);
    } else {
        std::snprintf(line, sizeof(line), engine::tr("Gracz %d wraca do walki! Zostało żyć: %d"), p + 1, hero.lives);
    }
    // The 95-byte cut falls well inside the line buffer, so setNotice decides where a long
    // translation ends and keeps its last character whole.
    setNotice(game.frameState.noticeText, line, 95);
    game.frameState.noticeTimer = 3.0f;
}

}  // namespace game
