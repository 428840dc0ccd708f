// Squads and flanking. Every 0.2 s the squad pass places recruits into squads, recounts them,
// retargets each on the weakest nearby hero and runs its state machine: forming, a tactic (flank,
// ambush behind tall cover, encircle), a charge and a free fight. While a tactic runs the members
// walk to formation points instead of chasing their target. All random numbers come from the
// combat stream; every angle goes through the deterministic trigonometry.
#include "game/combat/squads.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "engine/math/spatial_grid.h"
#include "engine/math/vec2_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/spawn_director.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

static void chooseFlankPosition(Game& game, EnemySquad& squad);
namespace {

// Also the amount taken off every active squad's own timer in a pass, so those timers read as
// seconds only while both uses share this constant.
constexpr float kSquadPassPeriod = 0.2f;
// One gap in seconds shared by the ambush notice and the massed attack notice, so either of them
// silences both.
constexpr float kSquadNoticeGap = 18.0f;
constexpr float kFlankDistance = 19.0f;
constexpr float kEncircleRadius = 14.5f;
// Sits in the same byte as the squad number: 0 is no squad, 1 to kSquadCount is a slot plus one,
// so kSquadCount must stay below this mark.
constexpr std::uint8_t kRecruit = 255;
// Checked only when a recruit looks for a squad to join; nothing here expels members.
constexpr int kMaxSquadMembers = 12;

bool inState(const EnemySquad& squad, SquadState state) { return squad.state == static_cast<std::uint8_t>(state); }
void setState(EnemySquad& squad, SquadState state) { squad.state = static_cast<std::uint8_t>(state); }

// The squad slot an enemy's mark names, or -1 for none, a recruit or a damaged value.
int squadIndexOf(const EnemyState& e) { return e.squad >= 1 && e.squad <= kSquadCount ? e.squad - 1 : -1; }

// Squared metres, so the limits compared with it are squares too: 144 is 12 m, 100 is 10 m, 196 is
// 14 m.
float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// Angle 0 points along +x, the convention of detAtan2(y, x) in headingFrom; a squad's heading
// passes between the two, so they must change together.
glm::vec2 unitAt(float angle) { return {engine::detCosf(angle), engine::detSinf(angle)}; }

// The range test comes first, which lets callers pass a target of -1 without indexing the hero
// array.
bool livingHero(const Game& game, std::int32_t slot) {
    return slot >= 0 && slot < kHeroSlots && game.sim.heroes[slot].joined && !game.sim.heroes[slot].down;
}

// A hero without a maximum counts as full health, which avoids the division by zero and does not
// make him the preferred victim.
float healthShare(const HeroState& hero) { return hero.maxHp > 0.0f ? hero.hp / hero.maxHp : 1.0f; }

// The angle from the target hero toward the squad's centroid.
float headingFrom(glm::vec2 hero, glm::vec2 centroid) {
    return engine::detAtan2(centroid.y - hero.y, centroid.x - hero.x);
}

// The heading is retaken from where the squad stands now, because steerSquadMember opens the fan
// of chargers around it. Clearing the alert uses up the hit that may have triggered the charge.
void charge(EnemySquad& squad, glm::vec2 hero) {
    setState(squad, SquadState::Charging);
    squad.timer = 7.0f;
    squad.alerted = 0;
    squad.heading = headingFrom(hero, squad.centroid);
}

// The weakest living hero within 40 m of the centroid (health share weighs like 30 m), else the
// nearest living one; -1 when nobody lives.
std::int32_t weakestHeroNear(const Game& game, glm::vec2 centroid) {
    // Lower scores win and ties keep the lower slot. A hero at 20 % health 30 m away scores 6 + 30
    // = 36 and is chosen over a healthy one at 10 m, who scores 30 + 10 = 40.
    std::int32_t choice = -1;
    float best = 0.0f;
    for (int p = 0; p < kHeroSlots; ++p) {
        if (!livingHero(game, p)) continue;
        const float d = engine::distance2d(game.sim.heroes[p].position, centroid);
        if (d >= 40.0f) continue;
        const float score = 30.0f * healthShare(game.sim.heroes[p]) + d;
        if (choice < 0 || score < best) {
            choice = p;
            best = score;
        }
    }
    if (choice >= 0) return choice;
    // The fallback has no 40 m limit and can still find nobody, so the caller has to test the
    // result before using it as an index.
    return game.nearestHero(centroid, true);
}

// The perpendicular of a unit vector on the side the goal lies.
glm::vec2 sideToward(glm::vec2 unit, glm::vec2 toGoal) {
    // The unit vector turned a quarter turn; a goal exactly ahead or behind gives a dot product of
    // 0 and takes this side, so the choice is always defined.
    const glm::vec2 left{-unit.y, unit.x};
    return engine::dot2d(left, toGoal) >= 0.0f ? left : glm::vec2{-left.x, -left.y};
}

// A zero vector comes back unchanged instead of being divided by its length.
glm::vec2 normalised(glm::vec2 v) {
    const float len = engine::length2d(v);
    return len > 0.0f ? glm::vec2{v.x / len, v.y / len} : v;
}

}  // namespace

// Squads and marks are cleared together, since a mark left on an enemy would enrol it in whichever
// squad later takes that slot. The pass timer of 0 makes the next update run a pass, and the
// notice timer holds notices back for the first 8 s.
void Game::resetEnemyTactics() {
    for (EnemySquad& squad : sim.director.squads) squad = EnemySquad();
    sim.director.squadTimer = 0.0f;
    sim.director.squadNoticeTimer = 8.0f;
    for (EnemyState& e : sim.enemies) e.squad = 0;

    // Tall cover: colliders standing at least 1.2 m over the ground, well inland, merged with a
    // spot already found close by.
    sim.director.coverSpots.clear();
    // Low, thin or near-shore colliders are dropped. What remains depends on collider order,
    // because the first of a cluster fixes the centre of its spot.
    for (const PropCollider& c : sim.world.propColliders) {
        const glm::vec2 at{c.x, c.z};
        if (c.radius < 0.4f || c.top < groundHeight(at) + 1.2f || sim.world.terrain.landDepth(at) < 6.0f) continue;
        bool merged = false;
        for (CoverSpot& spot : sim.director.coverSpots) {
            const float d = engine::distance2d(spot.position, at);
            if (d < spot.radius + c.radius + 0.3f && d < 3.5f) {
                // The centre stays and the radius grows until the circle encloses the newcomer: a
                // spot of radius 1.0 and a collider of 0.8 standing 2.0 m apart (under 1.0 + 0.8 +
                // 0.3) give a radius of 2.8.
                spot.radius = std::max(c.radius + d, spot.radius);
                merged = true;
                break;
            }
        }
        if (!merged) sim.director.coverSpots.push_back({at, c.radius});
    }
}

// The notice timer runs on every call, the rest once per pass. The stages depend on their order:
// counts and centroids first, then recruits, who choose by them, then the state machine, which
// needs the final member counts, and last the clearing of marks.
void updateEnemySquads(Game& game, float dt) {
    game.sim.director.squadNoticeTimer = std::max(game.sim.director.squadNoticeTimer - dt, 0.0f);
    game.sim.director.squadTimer -= dt;
    if (game.sim.director.squadTimer > 0.0f) return;
    // Adding the period keeps the overshoot, so passes hold their average rate: a timer at -0.006
    // becomes 0.194. At most one pass runs per call.
    game.sim.director.squadTimer += kSquadPassPeriod;

    // Members and their centroid.
    std::int32_t memberCounts[kSquadCount] = {};
    glm::vec2 sums[kSquadCount] = {};
    for (const EnemyState& e : game.sim.enemies) {
        const int k = squadIndexOf(e);
        if (k < 0) continue;
        ++memberCounts[k];
        sums[k].x += e.position.x;
        sums[k].y += e.position.y;
    }
    for (int k = 0; k < kSquadCount; ++k) {
        EnemySquad& squad = game.sim.director.squads[k];
        // Clamped because the field is one byte; the centroid below divides by the unclamped
        // count.
        squad.members = static_cast<std::uint8_t>(std::min(memberCounts[k], 255));
        squad.inPosition = 0;
        // An empty squad keeps its previous centroid, which avoids dividing by zero; the state
        // machine retires it later in this pass.
        if (memberCounts[k] > 0) {
            const auto n = static_cast<float>(memberCounts[k]);
            squad.centroid = {sums[k].x / n, sums[k].y / n};
        }
    }

    // Members standing at their formation point.
    for (const EnemyState& e : game.sim.enemies) {
        const int k = squadIndexOf(e);
        if (k < 0) continue;
        EnemySquad& squad = game.sim.director.squads[k];
        // A squad without a valid target is skipped before its target is used as an index; its
        // count of members in place stays 0.
        if (squad.target < 0 || squad.target >= kHeroSlots) continue;
        const glm::vec2 hero = game.sim.heroes[squad.target].position;
        // Only flanking and ambushing are counted, the two states whose decisions below read
        // inPosition.
        if (inState(squad, SquadState::Flanking)) {
            const glm::vec2 out = unitAt(squad.heading);
            const glm::vec2 point{hero.x + out.x * kFlankDistance, hero.y + out.y * kFlankDistance};
            if (distanceSquared(e.position, point) < 4.5f * 4.5f) ++squad.inPosition;
        } else if (inState(squad, SquadState::Ambushing)) {
            const float reach = squad.ambushRadius + 3.0f;
            if (distanceSquared(e.position, squad.ambushPoint) < reach * reach) ++squad.inPosition;
        }
    }

    // Recruits join the nearest forming or manoeuvring squad, or found a new one.
    std::int32_t activeCount = 0;
    for (const EnemySquad& squad : game.sim.director.squads)
        if (squad.active) ++activeCount;
    // Limits the founding of squads, not the joining of existing ones. Two heroes on stage 2 allow
    // 4 + 4 + 1 = 9, or kSquadCount if that is smaller.
    const std::int32_t cap = std::min(2 * game.joinedHeroCount() + 2 * game.sim.world.stage + 1, kSquadCount);
    for (EnemyState& e : game.sim.enemies) {
        if (e.squad != kRecruit) continue;
        // Cleared before any test, so a recruit that is refused below becomes an ordinary enemy
        // and is not tried again on the next pass.
        e.squad = 0;
        const EnemyRole role = enemyRole(e.kind);
        if (role == kRoleShooter || role == kRoleBoss ||
            e.elite == static_cast<std::uint8_t>(EliteKind::GoldenSkeleton))
            continue;
        const std::int32_t h = game.nearestHero(e.position, true);
        // With no living hero, or with one already within 12 m, the recruit fights alone.
        if (h < 0 || distanceSquared(game.sim.heroes[h].position, e.position) < 144.0f) continue;

        int join = -1;
        // The squared reach of a join, 10 m from the squad's centroid; the strict comparison
        // leaves ties with the lower slot.
        float best = 100.0f;
        for (int k = 0; k < kSquadCount; ++k) {
            const EnemySquad& squad = game.sim.director.squads[k];
            // The member count is raised with each join below, so the limit of 12 also holds among
            // recruits placed in the same pass.
            if (!squad.active || squad.members >= kMaxSquadMembers) continue;
            if (!inState(squad, SquadState::Forming) && !inState(squad, SquadState::Flanking) &&
                !inState(squad, SquadState::Encircling))
                continue;
            const float d = distanceSquared(squad.centroid, e.position);
            if (d < best) {
                best = d;
                join = k;
            }
        }
        if (join < 0 && activeCount < cap) {
            for (int k = 0; k < kSquadCount; ++k) {
                if (game.sim.director.squads[k].active) continue;
                // Built from defaults, so the slot number counter, the alert and the ambush data
                // of the slot's previous squad do not carry over.
                EnemySquad founded;
                founded.active = 1;
                setState(founded, SquadState::Forming);
                founded.target = static_cast<std::int8_t>(h);
                founded.timer = 2.5f;
                // Later recruits of this pass measure their distance to the founder's position, as
                // centroids are not recomputed until the next pass.
                founded.centroid = e.position;
                game.sim.director.squads[k] = founded;
                ++activeCount;
                join = k;
                if (game.testSwitches.autotest) game.runStats.squadsFormed += 1;
                break;
            }
        }
        if (join < 0) continue;
        EnemySquad& squad = game.sim.director.squads[join];
        e.squad = static_cast<std::uint8_t>(join + 1);
        // Slot numbers come from a running counter and are not given back when a member is lost.
        // They fix the member's place in every formation, so the others keep theirs when one
        // falls.
        e.squadSlot = squad.nextSlot;
        squad.nextSlot = static_cast<std::uint8_t>(squad.nextSlot + 1);
        // Without this a squad founded in this pass would still count 0 members, and the state
        // machine would retire it at once.
        squad.members = static_cast<std::uint8_t>(squad.members + 1);
    }

    // Each squad's state machine.
    int charges = 0;                // charges begun in this pass
    std::int32_t chargers = 0;      // their members
    bool fromManoeuvre = false;     // one of them began from flanking or encircling...
    std::int32_t jointTarget = -1;  // ...on this hero (the last such squad's)
    for (int k = 0; k < kSquadCount; ++k) {
        EnemySquad& squad = game.sim.director.squads[k];
        if (!squad.active) continue;
        if (squad.members == 0) {
            squad.active = 0;
            continue;
        }
        // The cave number of the centroid; a target in a different zone is not kept.
        const std::int32_t zone = game.caveNumberAt(squad.centroid);
        // Forming and encircling squads choose their target afresh on every pass. The other states
        // hold theirs until it falls, leaves or changes zone, so a manoeuvre is not torn between
        // heroes.
        const bool keep = livingHero(game, squad.target) && !inState(squad, SquadState::Forming) &&
                          !inState(squad, SquadState::Encircling) &&
                          game.caveNumberAt(game.sim.heroes[squad.target].position) == zone;
        if (!keep) {
            const std::int32_t h = weakestHeroNear(game, squad.centroid);
            squad.target = static_cast<std::int8_t>(h);
            // With nobody to reach in its own zone the squad fights freely. The continue leaves
            // its timer untouched and, when the target is -1, keeps it from being used as an index
            // below.
            if (h < 0 || game.caveNumberAt(game.sim.heroes[h].position) != zone) {
                setState(squad, SquadState::Engaging);
                continue;
            }
        }

        // Remembered so that the code after the switch can tell a charge begun in this pass from
        // one already running.
        const SquadState before = static_cast<SquadState>(squad.state);
        const glm::vec2 hero = game.sim.heroes[squad.target].position;
        const float y = engine::distance2d(squad.centroid, hero);
        squad.timer -= kSquadPassPeriod;
        switch (before) {
            case SquadState::Forming:
                if (squad.timer <= 0.0f) {
                    // Fewer than four members, or a hero within 9 m, is not worth a manoeuvre.
                    if (squad.members < 4 || y < 9.0f) {
                        setState(squad, SquadState::Engaging);
                        squad.timer = 3.0f;
                    } else {
                        chooseFlankPosition(game, squad);
                    }
                }
                break;
            case SquadState::Engaging:
                if (squad.timer <= 0.0f) {
                    // Three members are enough to carry on, though Forming asks for four before it
                    // manoeuvres. The continue goes to the next squad, and the last loop of the
                    // pass clears the marks of the disbanded one.
                    if (squad.members < 3) {
                        squad.active = 0;  // too few to go on together
                        continue;
                    }
                    if (y > 13.0f) {
                        setState(squad, SquadState::Forming);
                        squad.timer = 0.6f;
                    } else {
                        squad.timer = 2.0f;
                    }
                }
                break;
            case SquadState::Flanking:
                // Seventy percent in whole numbers: of 7 members 5 suffice (50 >= 49) and 4 do not
                // (40 < 49). Time running out, a hero within 9 m or a hit on a member starts the
                // charge regardless.
                if (10 * squad.inPosition >= 7 * squad.members || squad.timer <= 0.0f || y < 9.0f || squad.alerted)
                    charge(squad, hero);
                break;
            case SquadState::Ambushing: {
                const float a = engine::distance2d(squad.ambushPoint, hero);
                if (a < squad.ambushRadius + 7.5f || squad.alerted) {
                    charge(squad, hero);
                    // An alert can start the charge with the hero far off or the members still
                    // walking, and then no ambush is announced. For cover of radius 1.5 the hero
                    // triggers it inside 9 m, and the notice needs him inside 11 m.
                    if (2 * squad.inPosition >= squad.members && a < squad.ambushRadius + 9.5f) {
                        // The ambush is sprung.
                        if (game.testSwitches.autotest) game.runStats.ambushesSprung += 1;
                        if (game.sim.director.squadNoticeTimer <= 0.0f) {
                            game.showNotice("Zasadzka!");
                            game.playSfx(engine::SfxId::Horde, 0.45f, 1.0f);
                            game.sim.director.squadNoticeTimer = kSquadNoticeGap;
                        }
                    }
                } else if (squad.timer <= 0.0f || a > 34.0f) {
                    // The hero did not come, so the squad flanks from the side it is on; the
                    // heading must be set here because choosing an ambush leaves it alone.
                    setState(squad, SquadState::Flanking);
                    squad.heading = headingFrom(hero, squad.centroid);
                    squad.timer = 7.0f;
                }
                break;
            }
            case SquadState::Charging:
                if (squad.timer <= 0.0f) {
                    setState(squad, SquadState::Engaging);
                    // 6 to 10 s of free fight. Draws are made in slot order, so reordering squads
                    // or adding a draw shifts all later values of the combat stream.
                    squad.timer = 6.0f + 4.0f * randomUnit(game.sim.combatRng);
                }
                break;
            case SquadState::Encircling: {
                const HeroState& h = game.sim.heroes[squad.target];
                const bool teleporterClose =
                    game.sim.world.teleporterState == 1 && distanceSquared(hero, game.sim.world.teleporterPos) < 196.0f;
                bool crowded = false;
                // The grid is searched only when neither the teleporter nor the hero's low health
                // has already decided on a charge.
                if (!teleporterClose && healthShare(h) >= 0.45f) {
                    int crowd = 0;
                    engine::CountCandidates counter{crowd};
                    game.sim.grid.enemyGrid.forEachNear(hero, 5.0f, counter);
                    crowded = crowd >= 14;
                }
                if (healthShare(h) < 0.45f || teleporterClose || crowded || squad.timer <= 0.0f || squad.alerted)
                    charge(squad, hero);
                break;
            }
        }
        if (squad.active && inState(squad, SquadState::Charging) && before != SquadState::Charging) {
            ++charges;
            chargers += squad.members;
            if (before == SquadState::Flanking || before == SquadState::Encircling) {
                fromManoeuvre = true;
                jointTarget = squad.target;
            }
            if (game.testSwitches.autotest) game.runStats.squadAssaults += 1;
        }
    }

    // Squads manoeuvring around the same hero join a charge that began from a manoeuvre.
    if (fromManoeuvre && livingHero(game, jointTarget)) {
        const glm::vec2 hero = game.sim.heroes[jointTarget].position;
        for (EnemySquad& squad : game.sim.director.squads) {
            if (!squad.active || squad.target != jointTarget) continue;
            if (!inState(squad, SquadState::Flanking) && !inState(squad, SquadState::Encircling)) continue;
            if (distanceSquared(squad.centroid, hero) >= 38.0f * 38.0f) continue;
            charge(squad, hero);
            ++charges;
            chargers += squad.members;
        }
    }
    // Needs two charges and at least ten chargers. An ambush announced earlier in this pass has
    // refilled the timer and suppresses this notice.
    if (charges > 1 && game.sim.director.squadNoticeTimer <= 0.0f && chargers > 9) {
        game.showNotice("Zmasowany atak!");
        game.playSfx(engine::SfxId::Horde, 0.6f, 1.0f);
        game.sim.director.squadNoticeTimer = kSquadNoticeGap;
    }

    // Releases the members of squads that ended in this pass; otherwise the next squad founded in
    // that slot would inherit them.
    for (EnemyState& e : game.sim.enemies) {
        if (e.squad == kRecruit) continue;  // recruits marked after this pass wait for the next
        const int k = squadIndexOf(e);
        if (e.squad != 0 && (k < 0 || !game.sim.director.squads[k].active)) e.squad = 0;
    }
}

// Chooses by a weighted draw between ambush, encircling and flanking, then sets the state, its
// timer and the fields steerSquadMember reads for it. The target must be a valid slot, which the
// state machine ensures before calling. The squad itself is still forming, so it is not among
// those counted.
static void chooseFlankPosition(Game& game, EnemySquad& squad) {
    const HeroState& hero = game.sim.heroes[squad.target];
    const glm::vec2 h = hero.position;
    // The direction from the hero to the squad; this default serves when the centroid lies on him
    // and no direction exists.
    glm::vec2 d{0.0f, 1.0f};
    const float toCentroid = engine::distance2d(squad.centroid, h);
    if (toCentroid >= 0.001f) d = {(squad.centroid.x - h.x) / toCentroid, (squad.centroid.y - h.y) / toCentroid};

    int ambushing = 0;
    int encircling = 0;
    for (const EnemySquad& other : game.sim.director.squads) {
        if (!other.active) continue;
        if (inState(other, SquadState::Ambushing)) ++ambushing;
        if (inState(other, SquadState::Encircling)) ++encircling;
    }

    // Cover 11 to 24 m from the hero on the squad's side, ideally 9 m from where he is heading.
    const CoverSpot* cover = nullptr;
    // A third simultaneous ambush is not set up.
    if (ambushing <= 1) {
        const float speed = engine::length2d(hero.velocity);
        glm::vec2 heading{0.0f, 0.0f};
        // Below 1 m/s the heading stays zero, and the term of the score that rewards cover in his
        // path drops out.
        if (speed > 1.0f) heading = {hero.velocity.x / speed, hero.velocity.y / speed};
        const glm::vec2 ahead{h.x + 2.5f * hero.velocity.x, h.y + 2.5f * hero.velocity.y};
        float best = 0.0f;
        for (const CoverSpot& spot : game.sim.director.coverSpots) {
            const float r = engine::distance2d(spot.position, h);
            // The lower bound also keeps the division by r below well defined.
            if (r < 11.0f || r > 24.0f) continue;
            const glm::vec2 q{(spot.position.x - h.x) / r, (spot.position.y - h.y) / r};
            if (engine::dot2d(d, q) < -0.15f) continue;  // on the far side of the hero
            const float fromCentroid = engine::distance2d(spot.position, squad.centroid);
            if (fromCentroid > 32.0f) continue;
            bool taken = false;
            for (const EnemySquad& other : game.sim.director.squads) {
                if (other.active && inState(other, SquadState::Ambushing) &&
                    distanceSquared(other.ambushPoint, spot.position) < 4.0f)
                    taken = true;
            }
            if (taken) continue;
            // Cover 12 m from the predicted point, 8 m from the centroid, straight along his path
            // and 1.5 m in radius scores -3 - 2 + 6 + 1.5 = 2.5.
            const float score = ((-std::fabs(engine::distance2d(spot.position, ahead) - 9.0f) - 0.25f * fromCentroid) +
                                 6.0f * engine::dot2d(q, heading)) +
                                std::min(spot.radius, 2.5f);
            if (cover == nullptr || score > best) {
                best = score;
                cover = &spot;
            }
        }
    }

    const float ambush = cover != nullptr ? 1.1f : 0.0f;
    // Encircling is favoured against a hero under half health and ruled out once three squads are
    // doing it.
    const float encircle = encircling > 2 ? 0.0f : (healthShare(hero) < 0.5f ? 2.5f : 0.8f);
    const float u = randomUnit(game.sim.combatRng);
    // Flanking has weight 1. With cover and a healthy hero the sum is 2.9: a draw of 0.3 gives
    // 0.87, an ambush; 0.5 gives 1.45, which is 0.35 past the ambush share and so encircles; 0.8
    // gives 2.32, 1.22 past it, and flanks.
    const float x = u * ((ambush + 1.0f) + encircle);
    // Without cover the ambush weight is 0, so a draw of 0 or more cannot enter here and the
    // pointer is set whenever it is read.
    if (x < ambush) {
        setState(squad, SquadState::Ambushing);
        if (game.testSwitches.autotest) game.runStats.ambushesSet += 1;
        squad.ambushPoint = cover->position;
        squad.ambushRadius = cover->radius;
        squad.timer = 16.0f;
        return;
    }
    // Both remaining tactics start from the side where the squad already stands.
    squad.heading = engine::detAtan2(d.y, d.x);
    if (encircle > x - ambush) {
        setState(squad, SquadState::Encircling);
        // Between 9.8 and 18.2 s; this second draw is made for encircling alone.
        squad.timer = 14.0f * (0.7f + 0.6f * randomUnit(game.sim.combatRng));
    } else {
        setState(squad, SquadState::Flanking);
        squad.timer = 7.0f;
    }
}

// True means the enemy was moved or held in place here and v was not written. False leaves the
// movement to the normal steering: the early returns touch neither target nor v, while a charge
// fills in both.
bool steerSquadMember(Game& game, EnemyState& e, std::int32_t& target, glm::vec2& v, float dt) {
    const int k = squadIndexOf(e);
    if (k < 0 || bossArenaRunning(game.sim.boss)) return false;
    EnemySquad& squad = game.sim.director.squads[k];
    if (!squad.active) return false;
    // Recorded before the remaining refusals, so a hit on a member that is dashing still alerts
    // the squad; the next pass acts on it.
    if (e.hitFlash > 0.05f) squad.alerted = 1;
    if (!livingHero(game, squad.target)) return false;
    if (inState(squad, SquadState::Forming) || inState(squad, SquadState::Engaging)) return false;
    // An enemy in any dash state other than Ready is left to its own movement.
    if (e.dashState != static_cast<std::uint8_t>(EnemyDashState::Ready)) return false;

    target = squad.target;
    const glm::vec2 hero = game.sim.heroes[target].position;
    const float h = engine::distance2d(e.position, hero);
    const int slot = e.squadSlot;
    const float g = squadSpread(slot);

    glm::vec2 goal;
    float factor;
    switch (static_cast<SquadState>(squad.state)) {
        case SquadState::Charging: {
            // Spread over a fan around the charge's heading until close; then straight in.
            if (h < 4.0f) {
                v = {hero.x - e.position.x, hero.y - e.position.y};
            } else {
                const glm::vec2 out = unitAt(squad.heading + 2.4f * g);
                // The fan narrows on the approach: at 20 m the aim point is 10 m to the hero's
                // side, at 10 m it is 6 m, and under 4 m it is the hero himself.
                const float reach = std::min(0.6f * h, 10.0f);
                v = {hero.x + out.x * reach - e.position.x, hero.y + out.y * reach - e.position.y};
            }
            return false;  // the normal steering moves it, at the charge's speed
        }
        case SquadState::Flanking: {
            // A small sunflower spiral around the flank point.
            const int j = slot % 12;
            const glm::vec2 out = unitAt(squad.heading);
            const glm::vec2 spiral = unitAt(2.4f * static_cast<float>(j));
            // The radius runs from 0.64 m for j = 0 to 3.05 m for j = 11, inside the 4.5 m within
            // which the pass counts a member as in place. Slots twelve apart share a point.
            const float r = 0.9f * std::sqrt(static_cast<float>(j) + 0.5f);
            goal = {hero.x + out.x * kFlankDistance + spiral.x * r, hero.y + out.y * kFlankDistance + spiral.y * r};
            factor = 1.1f;
            break;
        }
        case SquadState::Ambushing: {
            // Rows of four behind the cover, seen from the hero.
            const glm::vec2 w = dirOr(hero, squad.ambushPoint, glm::vec2{0.0f, 1.0f});
            // The integer divisions give rows 0, 1 and 2 and start over every twelve slots: slot 6
            // gives 1 - 0 = 1, slot 17 gives 4 - 3 = 1.
            const float depth = 0.9f * static_cast<float>(slot / 4 - 3 * (slot / 12)) + squad.ambushRadius + 0.8f;
            const float across = 2.0f * std::max(squad.ambushRadius, 1.0f) * g;
            goal = {squad.ambushPoint.x + depth * w.x + across * -w.y,
                    squad.ambushPoint.y + depth * w.y + across * w.x};
            factor = 1.15f;
            break;
        }
        case SquadState::Encircling: {
            // Each member turns the ring by its share, so the whole ring turns at 0.12 rad/s; odd
            // squad slots turn one way, even ones the other.
            const float turn = 0.12f * dt / static_cast<float>(std::max<int>(squad.members, 1));
            squad.heading += k % 2 != 0 ? turn : -turn;
            const glm::vec2 out = unitAt(squad.heading + 1.4f * g);
            goal = {hero.x + out.x * kEncircleRadius, hero.y + out.y * kEncircleRadius};
            factor = 0.95f;
            break;
        }
        // Forming and Engaging returned earlier, so this is reached by a state value the switch
        // does not know, before goal and factor are read.
        default: return false;
    }

    const float toGoal = engine::distance2d(e.position, goal);
    // A walking member stops within 0.4 m and a standing one sets off again only at 1 m, so a
    // slowly drifting goal does not make it stutter. It also keeps toGoal above zero for the
    // division below.
    if (toGoal < (e.idle ? 1.0f : 0.4f)) {
        e.facing = dirOr(e.position, hero, e.facing);
        e.idle = 1;
        return true;
    }
    e.idle = 0;
    const glm::vec2 goalOffset{goal.x - e.position.x, goal.y - e.position.y};
    glm::vec2 dir{goalOffset.x / toGoal, goalOffset.y / toGoal};

    if (inState(squad, SquadState::Ambushing)) {
        // Slide around the cover rather than into it.
        const float toCover = engine::distance2d(e.position, squad.ambushPoint);
        if (toCover < squad.ambushRadius + 1.6f && toCover > 0.0f) {
            const glm::vec2 c{(squad.ambushPoint.x - e.position.x) / toCover,
                              (squad.ambushPoint.y - e.position.y) / toCover};
            // Applies only when the way leads toward the cover, within about 78 degrees of its
            // centre; a member walking away is not diverted.
            if (engine::dot2d(dir, c) > 0.2f) {
                const glm::vec2 t = sideToward(c, goalOffset);
                dir = normalised({t.x + 0.3f * dir.x, t.y + 0.3f * dir.y});
            }
        }
    }
    if (h < 7.0f && h > 0.0f) {
        // Close to the hero: pass him by on the goal's side instead of walking into him.
        const glm::vec2 a{(hero.x - e.position.x) / h, (hero.y - e.position.y) / h};
        if (engine::dot2d(dir, a) > 0.0f) {
            const glm::vec2 p = sideToward(a, goalOffset);
            // Half of the direction to the hero is subtracted, so the member also backs off from
            // him while it goes round.
            dir = normalised({p.x - 0.5f * a.x, p.y - 0.5f * a.y});
        }
    }
    e.facing = dir;
    // The growth with run time reaches its limit of 20 % at 600 s. The last factor is the tactic's
    // own pace, from 0.95 for the ring to 1.15 for an ambush.
    const float speed = eliteInfo(e.elite).speedFactor * enemyKindInfo(e.kind).speed *
                        (e.slowTime > 0.0f ? 0.6f : 1.0f) * (1.0f + std::min(game.sim.runTime / 3000.0f, 0.2f)) *
                        factor;
    // Capped at the remaining distance so that a long step does not carry the member past its
    // goal.
    const float step = std::min(speed * dt, toGoal);
    e.position.x += dir.x * step;
    e.position.y += dir.y * step;
    return true;
}

}  // namespace game
