// The teleporter in the fixed step: hidden at first, it awakens at the candidate site the party
// has left alone the longest; a hero starts it, the boss comes out and the heroes standing in its
// circle charge it; with the boss dead and the charge full the exit portal opens, and using the
// teleporter again takes the party on. Also the keep-out points it hands the world builders and
// the sink depth of its model.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/world/stage_setup.h"

namespace game {
namespace {

constexpr float kChargeRadiusSquared = 196.0f;  // heroes within 14 m charge it
constexpr float kUseRadiusSquared = 12.25f;     // a hero within 3.5 m may start or use it
constexpr float kChargeSecondsWithBoss = 60.0f;
constexpr float kChargeSecondsWithoutBoss = 10.0f;
constexpr float kSeenRadiusSquared = 2500.0f;   // a hero within 50 m has seen it
constexpr float kVisitRadiusSquared = 3600.0f;  // a hero within 60 m visits a site
constexpr float kCloseSiteDistance = 55.0f;     // a site this near a hero is not chosen...
constexpr float kCloseSitePenalty = 1000.0f;    // ...unless every site is
constexpr float kMapNoticeSeconds = 45.0f;      // an unseen teleporter shows on the map after this
constexpr float kSparkleRadius = 3.3f;

constexpr int kExitRings = 3;
constexpr int kExitDirections = 16;
constexpr float kExitRingRadius = 38.0f;  // the first ring; each next one 10 m farther
constexpr float kExitRingStep = 10.0f;
constexpr float kExitMinLandDepth = 14.0f;
constexpr float kExitClearRadius = 6.0f;
constexpr float kExitPropMargin = 4.0f;

bool alive(const HeroState& hero) { return hero.joined && !hero.down; }

float squaredDistance(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// The point 15 m from p toward the world centre (p itself at the centre).
glm::vec2 pulledTowardCentre(glm::vec2 p) {
    const float length = std::max(std::sqrt(p.x * p.x + p.y * p.y), 0.001f);
    return p - p / length * kExitPortalPull;
}

float smoothstep01(float x) { return (3.0f - 2.0f * x) * x * x; }

}  // namespace

void updateTeleporter(Game& game, float dt) {
    if (game.sim.world.finalStage) return;
    revealTeleporter(game, dt);
    if (game.sim.world.teleporterHidden) return;

    bool near = false;
    std::int32_t activator = -1;
    for (int j = 0; j < kHeroSlots; ++j) {
        const HeroState& hero = game.sim.heroes[j];
        if (!alive(hero)) continue;
        const float d = squaredDistance(hero.position, game.sim.world.teleporterPos);
        if (d < kChargeRadiusSquared) near = true;
        // The highest slot wins when several press at once; the result is the same.
        if (d < kUseRadiusSquared && game.sim.stepInputs[j].pressed(CommandButton::Use)) activator = j;
    }

    switch (static_cast<TeleporterState>(game.sim.world.teleporterState)) {
        case TeleporterState::Dormant:
            if (activator < 0) break;
            game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::Charging);
            game.showNotice("Teleporter uruchomiony! Zostań w kręgu");
            game.playSfxAt(engine::SfxId::Teleport, game.sim.world.teleporterPos.x, game.sim.world.teleporterPos.y,
                           1.0f, 0.0f);
            game.addCameraShake(-1, 0.3f);
            game.spawnBoss();
            break;
        case TeleporterState::Charging:
            if (near) {
                const float seconds = game.sim.boss.bossId != 0 ? kChargeSecondsWithBoss : kChargeSecondsWithoutBoss;
                game.sim.world.teleporterCharge = std::min(game.sim.world.teleporterCharge + dt / seconds, 1.0f);
            }
            if (game.sim.world.teleporterCharge >= 1.0f && game.sim.boss.bossId == 0) {
                game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
                if (!game.sim.world.inTown) placeExitPortal(game);
                game.showNotice("Portal otwarty! Przejdź przez niego do miasta");
                game.playSfxAt(engine::SfxId::Shrine, game.sim.world.teleporterPos.x, game.sim.world.teleporterPos.y,
                               1.0f, 0.0f);
            }
            break;
        case TeleporterState::PortalOpen:
            if (!game.sim.world.inTown && game.sim.world.portalOpenTime < kPortalSinkSeconds) {
                if (game.sim.world.portalOpenTime == 0.0f) game.addCameraShake(-1, 0.45f);  // the opening
                game.sim.world.portalOpenTime += dt;
                // Sparkles circling the sinking teleporter. They are effects, not simulation
                // state, so the render clock may place them.
                const float ground = game.groundHeight(game.sim.world.teleporterPos);
                for (int i = 0; i < 2; ++i) {
                    const float phi = static_cast<float>(i) * 3.14159f + game.frameState.renderTime * 3.1f +
                                      game.sim.world.portalOpenTime * 7.0f;
                    const glm::vec2 at =
                        game.sim.world.teleporterPos + polarPoint(static_cast<double>(phi), kSparkleRadius);
                    game.spawnParticles({at.x, ground + 0.2f, at.y}, 3, {0.36f, 0.32f, 0.36f}, 5.0f, 0.22f);
                    game.spawnParticles({at.x, ground + 0.3f, at.y}, 1, {0.8f, 0.45f, 1.0f}, 6.0f, 0.12f);
                }
            }
            if (activator < 0) break;
            // An active transition portal that leads somewhere and stands open takes the party
            // through instead. The arrival portal left open behind the party leads nowhere: its
            // other side is the world just left.
            if (game.sim.travel.portalTransition.phase != 0 &&
                game.sim.travel.portalTransition.kind != static_cast<std::uint8_t>(TransitionKind::ArrivalOpen) &&
                game.sim.travel.portalTransition.open > kPortalPullOpen) {
                executePortalTransition(game, -1);
            } else if (game.sim.world.inTown) {
                if (game.sim.travel.runWaiting != 0) {
                    game.returnToWaitingRun(false);
                } else {
                    game.nextStage();
                }
            } else {
                game.enterTown();
            }
            break;
    }
}

void revealTeleporter(Game& game, float dt) {
    if (game.sim.world.revealTime >= 0.0f) {
        game.sim.world.revealTime += dt;
        if (game.sim.world.teleporterState != static_cast<std::uint8_t>(TeleporterState::Dormant))
            game.sim.world.teleporterSeen = true;
        for (const HeroState& hero : game.sim.heroes) {
            if (alive(hero) && squaredDistance(hero.position, game.sim.world.teleporterPos) < kSeenRadiusSquared)
                game.sim.world.teleporterSeen = true;
        }
        if (!game.sim.world.teleporterSeen && game.sim.world.revealTime >= kMapNoticeSeconds &&
            game.sim.world.revealTime - dt < kMapNoticeSeconds)
            game.showNotice("Teleporter jest już widoczny na mapie");
    }
    if (!game.sim.world.teleporterHidden) return;

    game.sim.world.hiddenTime += dt;
    for (int i = 0; i < game.sim.world.siteCount; ++i) {
        for (const HeroState& hero : game.sim.heroes) {
            if (alive(hero) &&
                squaredDistance(hero.position, game.sim.world.teleporterSites[static_cast<std::size_t>(i)]) <
                    kVisitRadiusSquared)
                game.sim.world.siteVisitTimes[static_cast<std::size_t>(i)] = game.sim.world.hiddenTime;
        }
    }
    if (game.sim.world.hiddenTime < game.sim.world.revealDelay || game.sim.world.siteCount <= 0) return;

    // The site left alone the longest and far from the heroes wins.
    std::int32_t best = 0;
    float bestScore = -1e9f;
    for (int i = 0; i < game.sim.world.siteCount; ++i) {
        const glm::vec2 site = game.sim.world.teleporterSites[static_cast<std::size_t>(i)];
        float nearest = 1e9f;
        for (const HeroState& hero : game.sim.heroes) {
            if (alive(hero)) nearest = std::min(nearest, std::sqrt(squaredDistance(hero.position, site)));
        }
        float score = game.sim.world.hiddenTime - game.sim.world.siteVisitTimes[static_cast<std::size_t>(i)] +
                      std::min(nearest, 400.0f) * 0.5f;
        if (nearest < kCloseSiteDistance) score -= kCloseSitePenalty;
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }

    const glm::vec2 site = game.sim.world.teleporterSites[static_cast<std::size_t>(best)];
    game.sim.world.teleporterPos = site;
    game.sim.world.exitPortalPos = pulledTowardCentre(site);
    const float length = std::max(std::sqrt(site.x * site.x + site.y * site.y), 0.001f);
    game.sim.world.exitPortalYaw = engine::detAtan2(site.x / length, site.y / length);
    game.sim.world.teleporterHidden = false;
    game.sim.world.revealTime = 0.0f;

    game.showNotice("Teleporter przebudził się! Szukaj słupa światła");
    game.playSfx(engine::SfxId::Teleport, 0.8f, 1.0f);
    game.playSfxAt(engine::SfxId::Shrine, game.sim.world.teleporterPos.x, game.sim.world.teleporterPos.y, 1.0f, 0.0f);
    game.addCameraShake(-1, 0.25f);
}

void placeExitPortal(Game& game) {
    bool found = false;
    float bestScore = 0.0f;
    glm::vec2 best = game.sim.world.exitPortalPos;
    for (int i = 0; i < kExitRings; ++i) {
        const float ring = kExitRingRadius + kExitRingStep * static_cast<float>(i);
        for (int j = 0; j < kExitDirections; ++j) {
            const float angle = (static_cast<float>(j) + 0.5f * static_cast<float>(i)) * 6.2831855f * 0.0625f;
            const glm::vec2 p = game.sim.world.teleporterPos + polarPoint(static_cast<double>(angle), ring);
            if (p.x > kCaveZoneX) continue;
            const float depth = game.sim.world.terrain.landDepth(p);
            if (depth < kExitMinLandDepth || !game.isSpotFree(p, kExitClearRadius)) continue;
            bool onProp = false;
            for (const PropCollider& c : game.sim.world.propColliders) {
                const float reach = c.radius + kExitPropMargin;
                if (squaredDistance(p, {c.x, c.z}) < reach * reach) {
                    onProp = true;
                    break;
                }
            }
            if (onProp) continue;

            // A spot among enemies would drop the party into a fight.
            float crowd = 0.0f;
            for (const EnemyState& enemy : game.sim.enemies) {
                const float d = squaredDistance(p, enemy.position);
                if (d < 225.0f) {
                    crowd += 10.0f;
                } else if (d < 900.0f) {
                    crowd += 2.0f;
                }
            }
            const float slope = 1.0f - game.sim.world.terrain.normal(p).y;
            const float score = std::max(30.0f - depth, 0.0f) + (slope * 400.0f + crowd) + ring * 0.05f;
            if (!found || score < bestScore) {
                found = true;
                bestScore = score;
                best = p;
            }
        }
    }

    if (found) {
        game.sim.world.exitPortalPos = best;
        game.sim.world.exitPortalYaw = engine::detAtan2(
            game.sim.world.teleporterPos.x - best.x, game.sim.world.teleporterPos.y - best.y);  // facing the teleporter
    }
    if (game.testSwitches.autotest) {
        std::int32_t near = 0;
        for (const EnemyState& enemy : game.sim.enemies)
            if (squaredDistance(game.sim.world.exitPortalPos, enemy.position) < 225.0f) ++near;
        game.autotestLog("Portal wyjscia: %.0f m od teleportera, wrogow w 15 m %d (wszystkich %zu)%s",
                         std::sqrt(squaredDistance(game.sim.world.exitPortalPos, game.sim.world.teleporterPos)), near,
                         game.sim.enemies.size(), found ? "" : ", BRAK MIEJSCA: kopiec obok teleportera");
    }
}

std::vector<glm::vec2> Game::teleporterSiteList(bool pulledIn) const {
    std::vector<glm::vec2> list;
    if (sim.world.finalStage) return list;
    const int count = std::clamp(sim.world.siteCount, 0, kTeleporterSiteCount);
    list.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        const glm::vec2 site = sim.world.teleporterSites[static_cast<std::size_t>(i)];
        list.push_back(pulledIn ? pulledTowardCentre(site) : site);
    }
    if (!sim.world.teleporterHidden) {
        const glm::vec2 placed = pulledIn ? sim.world.exitPortalPos : sim.world.teleporterPos;
        if (std::find(list.begin(), list.end(), placed) == list.end()) list.push_back(placed);
    }
    return list;
}

glm::vec2 Game::teleporterMapPoint() const {
    return sim.world.teleporterPos == kTeleporterNowhere ? sim.world.exitPortalPos : sim.world.teleporterPos;
}

bool Game::teleporterOnMap() const {
    if (sim.world.finalStage || sim.world.teleporterHidden) return false;
    // Nothing points out of the world.
    if (teleporterMapPoint() == kTeleporterNowhere) return false;
    const bool dormant = sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Dormant);
    if (dormant && !sim.world.teleporterSeen && sim.world.siteCount > 0 && sim.world.revealTime < kMapNoticeSeconds)
        return false;
    return true;
}

float Game::teleporterSinkDepth() const {
    if (sim.world.teleporterHidden) return 50.0f;
    const double t = static_cast<double>(frameState.renderTime);
    const auto shake = static_cast<float>(engine::detSin(47.0 * t));
    if (sim.world.revealTime >= 0.0f && sim.world.revealTime < 3.0f) {
        // Rising out of the ground, shaking.
        const float b = 1.0f - sim.world.revealTime / 3.0f;
        return b * 0.08f * shake + b * b * 4.5f;
    }
    // Sinking once the portal opens.
    const float a = smoothstep01(std::clamp(sim.world.portalOpenTime / kPortalSinkSeconds, 0.0f, 1.0f));
    if (a <= 0.0f) return 0.0f;
    return (1.0f - a) * 0.06f * shake + a * a * 4.5f;
}

}  // namespace game
