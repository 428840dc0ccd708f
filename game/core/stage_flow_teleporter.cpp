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

void Game::updateTeleporter(float dt) {
    if (finalStage) return;
    revealTeleporter(dt);
    if (teleporterHidden) return;

    bool near = false;
    std::int32_t activator = -1;
    for (int j = 0; j < kHeroSlots; ++j) {
        const HeroState& hero = heroes[j];
        if (!alive(hero)) continue;
        const float d = squaredDistance(hero.position, teleporterPos);
        if (d < kChargeRadiusSquared) near = true;
        // The highest slot wins when several press at once; the result is the same.
        if (d < kUseRadiusSquared && stepInputs[j].pressed(CommandButton::Use)) activator = j;
    }

    switch (static_cast<TeleporterState>(teleporterState)) {
        case TeleporterState::Dormant:
            if (activator < 0) break;
            teleporterState = static_cast<std::uint8_t>(TeleporterState::Charging);
            showNotice("Teleporter uruchomiony! Zostań w kręgu");
            playSfxAt(engine::SfxId::Teleport, teleporterPos.x, teleporterPos.y, 1.0f, 0.0f);
            addCameraShake(-1, 0.3f);
            spawnBoss();
            break;
        case TeleporterState::Charging:
            if (near) {
                const float seconds = bossId != 0 ? kChargeSecondsWithBoss : kChargeSecondsWithoutBoss;
                teleporterCharge = std::min(teleporterCharge + dt / seconds, 1.0f);
            }
            if (teleporterCharge >= 1.0f && bossId == 0) {
                teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
                if (!inTown) placeExitPortal();
                showNotice("Portal otwarty! Przejdź przez niego do miasta");
                playSfxAt(engine::SfxId::Shrine, teleporterPos.x, teleporterPos.y, 1.0f, 0.0f);
            }
            break;
        case TeleporterState::PortalOpen:
            if (!inTown && portalOpenTime < kPortalSinkSeconds) {
                if (portalOpenTime == 0.0f) addCameraShake(-1, 0.45f);  // the opening
                portalOpenTime += dt;
                // Sparkles circling the sinking teleporter. They are effects, not simulation
                // state, so the render clock may place them.
                const float ground = groundHeight(teleporterPos);
                for (int i = 0; i < 2; ++i) {
                    const float phi = static_cast<float>(i) * 3.14159f + renderTime * 3.1f + portalOpenTime * 7.0f;
                    const glm::vec2 at = teleporterPos + polarPoint(static_cast<double>(phi), kSparkleRadius);
                    spawnParticles({at.x, ground + 0.2f, at.y}, 3, {0.36f, 0.32f, 0.36f}, 5.0f, 0.22f);
                    spawnParticles({at.x, ground + 0.3f, at.y}, 1, {0.8f, 0.45f, 1.0f}, 6.0f, 0.12f);
                }
            }
            if (activator < 0) break;
            // An active transition portal that leads somewhere and stands open takes the party
            // through instead. The arrival portal left open behind the party leads nowhere: its
            // other side is the world just left.
            if (portalTransition.phase != 0 &&
                portalTransition.kind != static_cast<std::uint8_t>(TransitionKind::ArrivalOpen) &&
                portalTransition.open > kPortalPullOpen) {
                executePortalTransition(-1);
            } else if (inTown) {
                if (runWaiting != 0) {
                    returnToWaitingRun(false);
                } else {
                    nextStage();
                }
            } else {
                enterTown();
            }
            break;
    }
}

void Game::revealTeleporter(float dt) {
    if (revealTime >= 0.0f) {
        revealTime += dt;
        if (teleporterState != static_cast<std::uint8_t>(TeleporterState::Dormant)) teleporterSeen = true;
        for (const HeroState& hero : heroes) {
            if (alive(hero) && squaredDistance(hero.position, teleporterPos) < kSeenRadiusSquared)
                teleporterSeen = true;
        }
        if (!teleporterSeen && revealTime >= kMapNoticeSeconds && revealTime - dt < kMapNoticeSeconds)
            showNotice("Teleporter jest już widoczny na mapie");
    }
    if (!teleporterHidden) return;

    hiddenTime += dt;
    for (int i = 0; i < siteCount; ++i) {
        for (const HeroState& hero : heroes) {
            if (alive(hero) &&
                squaredDistance(hero.position, teleporterSites[static_cast<std::size_t>(i)]) < kVisitRadiusSquared)
                siteVisitTimes[static_cast<std::size_t>(i)] = hiddenTime;
        }
    }
    if (hiddenTime < revealDelay || siteCount <= 0) return;

    // The site left alone the longest and far from the heroes wins.
    std::int32_t best = 0;
    float bestScore = -1e9f;
    for (int i = 0; i < siteCount; ++i) {
        const glm::vec2 site = teleporterSites[static_cast<std::size_t>(i)];
        float nearest = 1e9f;
        for (const HeroState& hero : heroes) {
            if (alive(hero)) nearest = std::min(nearest, std::sqrt(squaredDistance(hero.position, site)));
        }
        float score = hiddenTime - siteVisitTimes[static_cast<std::size_t>(i)] + std::min(nearest, 400.0f) * 0.5f;
        if (nearest < kCloseSiteDistance) score -= kCloseSitePenalty;
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }

    const glm::vec2 site = teleporterSites[static_cast<std::size_t>(best)];
    teleporterPos = site;
    exitPortalPos = pulledTowardCentre(site);
    const float length = std::max(std::sqrt(site.x * site.x + site.y * site.y), 0.001f);
    exitPortalYaw = engine::detAtan2(site.x / length, site.y / length);
    teleporterHidden = false;
    revealTime = 0.0f;

    showNotice("Teleporter przebudził się! Szukaj słupa światła");
    playSfx(engine::SfxId::Teleport, 0.8f, 1.0f);
    playSfxAt(engine::SfxId::Shrine, teleporterPos.x, teleporterPos.y, 1.0f, 0.0f);
    addCameraShake(-1, 0.25f);
}

void Game::placeExitPortal() {
    bool found = false;
    float bestScore = 0.0f;
    glm::vec2 best = exitPortalPos;
    for (int i = 0; i < kExitRings; ++i) {
        const float ring = kExitRingRadius + kExitRingStep * static_cast<float>(i);
        for (int j = 0; j < kExitDirections; ++j) {
            const float angle = (static_cast<float>(j) + 0.5f * static_cast<float>(i)) * 6.2831855f * 0.0625f;
            const glm::vec2 p = teleporterPos + polarPoint(static_cast<double>(angle), ring);
            if (p.x > kCaveZoneX) continue;
            const float depth = terrain.landDepth(p);
            if (depth < kExitMinLandDepth || !isSpotFree(p, kExitClearRadius)) continue;
            bool onProp = false;
            for (const PropCollider& c : propColliders) {
                const float reach = c.radius + kExitPropMargin;
                if (squaredDistance(p, {c.x, c.z}) < reach * reach) {
                    onProp = true;
                    break;
                }
            }
            if (onProp) continue;

            // A spot among enemies would drop the party into a fight.
            float crowd = 0.0f;
            for (const EnemyState& enemy : enemies) {
                const float d = squaredDistance(p, enemy.position);
                if (d < 225.0f) {
                    crowd += 10.0f;
                } else if (d < 900.0f) {
                    crowd += 2.0f;
                }
            }
            const float slope = 1.0f - terrain.normal(p).y;
            const float score = std::max(30.0f - depth, 0.0f) + (slope * 400.0f + crowd) + ring * 0.05f;
            if (!found || score < bestScore) {
                found = true;
                bestScore = score;
                best = p;
            }
        }
    }

    if (found) {
        exitPortalPos = best;
        exitPortalYaw = engine::detAtan2(teleporterPos.x - best.x, teleporterPos.y - best.y);  // facing the teleporter
    }
    if (testSwitches.autotest) {
        std::int32_t near = 0;
        for (const EnemyState& enemy : enemies)
            if (squaredDistance(exitPortalPos, enemy.position) < 225.0f) ++near;
        autotestLog("Portal wyjscia: %.0f m od teleportera, wrogow w 15 m %d (wszystkich %zu)%s",
                    std::sqrt(squaredDistance(exitPortalPos, teleporterPos)), near, enemies.size(),
                    found ? "" : ", BRAK MIEJSCA: kopiec obok teleportera");
    }
}

std::vector<glm::vec2> Game::teleporterSiteList(bool pulledIn) const {
    std::vector<glm::vec2> list;
    if (finalStage) return list;
    const int count = std::clamp(siteCount, 0, kTeleporterSiteCount);
    list.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        const glm::vec2 site = teleporterSites[static_cast<std::size_t>(i)];
        list.push_back(pulledIn ? pulledTowardCentre(site) : site);
    }
    if (!teleporterHidden) {
        const glm::vec2 placed = pulledIn ? exitPortalPos : teleporterPos;
        if (std::find(list.begin(), list.end(), placed) == list.end()) list.push_back(placed);
    }
    return list;
}

glm::vec2 Game::teleporterMapPoint() const {
    return teleporterPos == kTeleporterNowhere ? exitPortalPos : teleporterPos;
}

bool Game::teleporterOnMap() const {
    if (finalStage || teleporterHidden) return false;
    // Nothing points out of the world.
    if (teleporterMapPoint() == kTeleporterNowhere) return false;
    const bool dormant = teleporterState == static_cast<std::uint8_t>(TeleporterState::Dormant);
    if (dormant && !teleporterSeen && siteCount > 0 && revealTime < kMapNoticeSeconds) return false;
    return true;
}

float Game::teleporterSinkDepth() const {
    if (teleporterHidden) return 50.0f;
    const double t = static_cast<double>(renderTime);
    const auto shake = static_cast<float>(engine::detSin(47.0 * t));
    if (revealTime >= 0.0f && revealTime < 3.0f) {
        // Rising out of the ground, shaking.
        const float b = 1.0f - revealTime / 3.0f;
        return b * 0.08f * shake + b * b * 4.5f;
    }
    // Sinking once the portal opens.
    const float a = smoothstep01(std::clamp(portalOpenTime / kPortalSinkSeconds, 0.0f, 1.0f));
    if (a <= 0.0f) return 0.0f;
    return (1.0f - a) * 0.06f * shake + a * a * 4.5f;
}

}  // namespace game
