// The walk-through transition portal between a stage, the town and the next stage (or the run
// that waits): beginning it with the world behind already built, its phases in the fixed step,
// the posts, the one-way rule, the enemies kept out of its plane, the pull on airborne heroes,
// the crossing, and carrying the party through. It runs inside the simulation step, so its
// order, its sign tests and its arithmetic are part of what every peer, replay and resume must
// reproduce.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/combat/enemy_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/pickups.h"
#include "game/core/stage_flow.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/portal_geometry.h"

namespace game {

static void onEnteredTownThroughGate(Game& game);
namespace {

constexpr glm::vec2 kStageToTownArrival{0.0f, 9.5f};
constexpr glm::vec2 kNextStageArrival{0.0f, 5.0f};
constexpr float kPi = 3.14159265358979f;

constexpr float kPostPushMargin = 0.95f;            // a hero keeps this much beyond its radius from a post
constexpr float kPostCentreEpsilonSquared = 1e-8f;  // a hero at the very centre is left alone
constexpr float kOneWayStep = 0.02f;                // a hero walking back stops this far short of the plane
constexpr float kEnemyRadiusMargin = 0.2f;
constexpr float kPullDepth = 6.0f;
constexpr float kPullHalfWidth = 3.9975f;
constexpr float kPullHeight = 7.705f;
constexpr float kPullStrength = 30.0f;
constexpr float kPullCentring = 3.0f;
constexpr float kCrossBelow = -1.0f;   // the crossing height over the portal ground: from...
constexpr float kCrossAbove = 7.105f;  // ...to

constexpr float kCarryRadiusSquared = 6.25f;  // a hero within 2.5 m of the portal...
constexpr float kCarryPastPlane = 0.2f;       // ...already this far through is carried along
constexpr float kFanForward = 2.6f;
constexpr float kFanForwardStep = 0.9f;
constexpr float kFanSideways = 0.8f;
constexpr float kFanSidewaysStep = 0.6f;
constexpr float kLaunchSpeed = 13.0f;  // m/s out of the portal at least
constexpr float kLaunchLift = 8.5f;
constexpr float kArrivalInvulnerable = 2.0f;
constexpr float kReturnInvulnerable = 3.0f;
constexpr float kRevivedHealth = 0.3f;
constexpr float kDogBehind = 1.2f;
constexpr float kCameraFollowHeight = 1.4f;

constexpr std::size_t kNoticeBytes = 95;
constexpr int kTownMusic = 7;
constexpr float kTownMusicFade = 3.0f;
constexpr float kRunMusicFade = 2.5f;

float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

void Game::resetPortalTransition() {
    sim.travel.portalTransition = PortalTransition{};
    sim.travel.portalWorld_.ready = 0;
    // The world changes without a crossing: a camera eye's record of the old portal (its last
    // position lies in the old world) must not meet the next portal as if the eye had moved there.
    for (PortalEyeRecord& record : portalViews.portalEyeRecords) record = PortalEyeRecord{};
}

void beginPortalTransition(Game& game, TransitionKind kind, glm::vec2 position, float yaw) {
    if (kind == TransitionKind::ArrivalOpen) return;
    PortalTransition& portal = game.sim.travel.portalTransition;
    portal = PortalTransition{};
    portal.phase = static_cast<std::uint8_t>(PortalPhase::Opening);
    portal.kind = static_cast<std::uint8_t>(kind);
    portal.position = position;
    portal.yaw = yaw;
    portal.ground = game.groundHeight(position);
    portal.arrivalYaw = yaw + kPi;

    preparePortalWorld(game, kind);

    // Effects only: none of this is simulation state.
    game.playSfxAt(engine::SfxId::Teleport, position.x, position.y, 0.9f, 0.0f);
    game.addCameraShake(-1, 0.35f);
    game.spawnParticles({position.x, portal.ground + 0.3f, position.y}, 40, {0.36f, 0.32f, 0.36f}, 9.0f, 0.3f);
    game.spawnParticles({position.x, portal.ground + 2.3f, position.y}, 30, {0.7f, 0.35f, 1.0f}, 11.0f, 0.15f);
}

void preparePortalWorld(Game& game, TransitionKind kind) {
    PortalTransition& portal = game.sim.travel.portalTransition;
    if (kind == TransitionKind::TownToWaitingRun) {
        // The stashed stage already lies behind the portal: nothing is built.
        swapPortalWorld(game, game.sim.travel.portalWorld_);
        portal.arrival = game.sim.travel.waitGatePosition;
        portal.arrivalGround = game.groundHeight(portal.arrival);
    } else {
        if (kind != TransitionKind::GateToTown)
            game.sim.travel.townForStage = -1;  // the world held aside is no longer that town
        const std::int32_t fromStage = game.sim.world.stage;
        swapPortalWorld(game, game.sim.travel.portalWorld_);
        game.sim.world.stage = kind == TransitionKind::TownToNextStage ? fromStage + 1 : fromStage;
        if (kind == TransitionKind::StageToTown || kind == TransitionKind::GateToTown) {
            game.buildTown();
        } else if (kind == TransitionKind::TownToNextStage) {
            game.resetStage();
        }
        if (kind == TransitionKind::GateToTown) {
            // Goods bought on an earlier visit of this stage's town stay bought.
            if (game.sim.travel.shopCacheStage == game.sim.world.stage && !game.sim.travel.shopCache.empty()) {
                game.sim.world.shopItems = game.sim.travel.shopCache;
            } else {
                game.sim.travel.shopCache = game.sim.world.shopItems;
                game.sim.travel.shopCacheStage = game.sim.world.stage;
            }
        }
        if (kind == TransitionKind::StageToTown) {
            portal.arrival = kStageToTownArrival;
        } else if (kind == TransitionKind::GateToTown) {
            portal.arrival = townPortalPosition();
        } else {
            portal.arrival = kNextStageArrival;
        }
        game.sim.travel.portalWorldBuilds += 1;
        portal.arrivalGround = game.groundHeight(portal.arrival);
    }
    swapPortalWorld(game, game.sim.travel.portalWorld_);
    game.sim.travel.portalWorld_.ready = 1;
}

void setTownArrival(Game& game) {
    PortalTransition& portal = game.sim.travel.portalTransition;
    portal.arrival = townPortalPosition();
    portal.arrivalYaw = portal.yaw + kPi;
    swapPortalWorld(game, game.sim.travel.portalWorld_);
    portal.arrivalGround = game.groundHeight(portal.arrival);
    swapPortalWorld(game, game.sim.travel.portalWorld_);
}

bool portalBoxEmpty(const Game& game) {
    const PortalFrameGeometry frame =
        portalFrameAt(game.sim.travel.portalTransition.position, game.sim.travel.portalTransition.yaw);
    for (const HeroState& hero : game.sim.heroes) {
        if (!inParty(hero)) continue;
        if (std::abs(frame.signedDistance(hero.position)) < kPortalBoxDepth &&
            std::abs(frame.lateralOffset(hero.position)) < kPortalBoxHalfWidth)
            return false;
    }
    return true;
}

bool isTransitionPortalAt(const Game& game, glm::vec2 point) {
    if (game.sim.travel.portalTransition.phase == 0) return false;
    const glm::vec2 drawn = game.frameState.portalViewSwapped != 0 ? game.sim.travel.portalTransition.arrival
                                                                   : game.sim.travel.portalTransition.position;
    const glm::vec2 d = drawn - point;
    return d.x * d.x + d.y * d.y < 1.0f;
}

void Game::updatePortalTransition(float dt) {
    PortalTransition& portal = sim.travel.portalTransition;

    // 1. A portal opens by itself where the teleporter shows its exit portal.
    if (portal.phase == 0 && sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::PortalOpen) &&
        !sim.world.finalStage) {
        if (sim.world.inTown) {
            beginPortalTransition(
                *this, sim.travel.runWaiting != 0 ? TransitionKind::TownToWaitingRun : TransitionKind::TownToNextStage,
                townPortalPosition(), 0.0f);
        } else {
            beginPortalTransition(*this, TransitionKind::StageToTown, sim.world.exitPortalPos, sim.world.exitPortalYaw);
        }
    }
    if (portal.phase == 0) return;

    // 2, 3. The clock and the phases.
    portal.timer += dt;
    const auto phase = static_cast<PortalPhase>(portal.phase);
    const auto kind = static_cast<TransitionKind>(portal.kind);
    if (phase == PortalPhase::Opening) {
        portal.open = std::min(portal.timer / kPortalOpeningSeconds, 1.0f);
        if (portal.open >= 1.0f) {
            portal.phase = static_cast<std::uint8_t>(PortalPhase::Open);
            portal.timer = 0.0f;
        }
    } else if (phase == PortalPhase::Open && kind == TransitionKind::GateToTown) {
        if (!gatesUsable()) {
            portal.phase = static_cast<std::uint8_t>(PortalPhase::Closing);
            portal.timer = 0.0f;
        }
    } else if (phase == PortalPhase::Open && kind == TransitionKind::ArrivalOpen &&
               portal.timer > kPortalArrivalHoldSeconds) {
        if (sim.world.inTown && sim.travel.runWaiting != 0) {
            if (portalBoxEmpty(*this) || portal.timer > kPortalArrivalWaitSeconds) {
                // The way back: the stashed stage already lies in portalWorld_.
                portal.kind = static_cast<std::uint8_t>(TransitionKind::TownToWaitingRun);
                portal.timer = 0.0f;
                sim.travel.portalWorld_.ready = 1;
            }
        } else {
            // A portal standing at a usable gate stays open: the gates turn it into the gate portal.
            const bool heldByGate = gatesUsable() && gateAtTransitionPortal() >= 0;
            if (!heldByGate) {
                portal.phase = static_cast<std::uint8_t>(PortalPhase::Closing);
                portal.timer = 0.0f;
            }
        }
    } else if (phase == PortalPhase::Closing) {
        portal.open = std::max(portal.open - dt, 0.0f);
        if (portal.open <= 0.0f) {
            resetPortalTransition();
            return;
        }
    }

    const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);

    // 4. The posts push heroes out.
    for (HeroState& hero : sim.heroes) {
        if (!hero.joined) continue;
        const float reach = hero.radius + kPostPushMargin;
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec2 post = portal.position + side * kPortalPostOffset * frame.lateral;
            const glm::vec2 away = hero.position - post;
            const float squared = away.x * away.x + away.y * away.y;
            if (squared >= reach * reach || squared < kPostCentreEpsilonSquared) continue;
            hero.position = post + away * (reach / std::sqrt(squared));
        }
    }

    // 5. The one-way rule: an arrival portal cannot be walked back through.
    if (static_cast<TransitionKind>(portal.kind) == TransitionKind::ArrivalOpen) {
        for (HeroState& hero : sim.heroes) {
            if (!hero.joined) continue;
            const float before = frame.signedDistance(hero.prevPosition);
            const float now = frame.signedDistance(hero.position);
            if ((before >= 0.0f) == (now >= 0.0f)) continue;
            if (std::abs(frame.lateralOffset(hero.position)) > hero.radius + kPortalPostOffset) continue;
            const float target = before >= 0.0f ? kOneWayStep : -kOneWayStep;
            hero.position += (target - now) * frame.normal;
        }
    }

    // 6. Enemies can neither cross nor stand in the plane.
    for (EnemyState& enemy : sim.enemies) {
        const float r = enemyKindInfo(enemy.kind).radius + kEnemyRadiusMargin;
        const float d = frame.signedDistance(enemy.position);
        if (std::abs(frame.lateralOffset(enemy.position)) > r + kPortalPostOffset || std::abs(d) > r) continue;
        enemy.position += ((d >= 0.0f ? r : -r) - d) * frame.normal;
    }

    // 7. Only a portal that leads somewhere and stands open enough pulls and carries.
    if (static_cast<TransitionKind>(portal.kind) == TransitionKind::ArrivalOpen || portal.open < kPortalPullOpen)
        return;

    // 8. The pull on heroes in the air (not through a gate portal).
    if (static_cast<TransitionKind>(portal.kind) != TransitionKind::GateToTown) {
        for (HeroState& hero : sim.heroes) {
            if (!hero.joined || hero.down || hero.grounded) continue;
            const float d = frame.signedDistance(hero.position);
            const float s = frame.lateralOffset(hero.position);
            if (std::abs(d) > kPullDepth || std::abs(s) > kPullHalfWidth || hero.height - portal.ground > kPullHeight)
                continue;
            const float pull = (0.4f + 0.6f * (1.0f - std::abs(d) / kPullDepth)) * sign(d) * kPullStrength * dt;
            hero.velocity -= pull * frame.normal + kPullCentring * dt * s * frame.lateral;
        }
    }

    // 9. The crossing: the first hero in slot order whose path went through the opening.
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = sim.heroes[i];
        if (!hero.joined || hero.down) continue;
        const float before = frame.signedDistance(hero.prevPosition);
        const float now = frame.signedDistance(hero.position);
        if ((before > 0.0f) == (now > 0.0f)) continue;
        const float t = before / (before - now);
        const glm::vec2 at = hero.prevPosition + t * (hero.position - hero.prevPosition);
        if (std::abs(frame.lateralOffset(at)) > portal.open * kPortalHalfWidth) continue;
        const float height = (1.0f - t) * hero.prevHeight + t * hero.height - portal.ground;
        if (height < kCrossBelow || height > kCrossAbove) continue;
        executePortalTransition(*this, i);
        break;
    }
}

void executePortalTransition(Game& game, int hero) {
    PortalTransition& portal = game.sim.travel.portalTransition;
    const auto kind = static_cast<TransitionKind>(portal.kind);
    const float lift = portal.arrivalGround - portal.ground;
    const glm::vec2 shift = portal.arrival - portal.position;  // M(p) = p + shift
    const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);
    const PortalFrameGeometry arrivalFrame = portalFrameAt(portal.arrival, portal.arrivalYaw);
    const bool byHero = hero >= 0 && hero < kHeroSlots;

    // 1. The entities of the world left behind.
    if (kind == TransitionKind::GateToTown) {
        game.sim.travel.gateOpener = hero;
        suspendRunForTown(game);
    } else if (kind == TransitionKind::TownToWaitingRun) {
        game.sim.travel.shopCache = game.sim.world.shopItems;
        game.clearStageEntities();
        restoreWaitingRun(game);
    } else {
        game.collectLeftoverPickups();
        game.clearStageEntities();
        game.resetWorldEvents();
    }

    // 2. The side the party comes out of, and where the crossing hero passed the surface.
    glm::vec2 exit = arrivalFrame.normal;
    if (byHero) {
        const HeroState& h = game.sim.heroes[hero];
        const glm::vec2 out = h.position + shift - portal.arrival;
        if (out.x * exit.x + out.y * exit.y < 0.0f) exit = -exit;
        game.frameState.portalRipple = {-frame.lateralOffset(h.position),
                                        h.height - portal.ground - kPortalLowerEdge - kPortalHalfHeight + 1.0f};
        game.frameState.portalRippleAge = 0.0f;
    }

    // 3, 4. Who keeps his place, and where everybody else comes out (the fallen hero of a player
    // who left stays behind where it fell).
    bool carried[kHeroSlots] = {};
    glm::vec2 target[kHeroSlots] = {};
    int fan = 0;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& h = game.sim.heroes[i];
        if (!mayBeStoodUp(h)) continue;
        if (byHero) {
            const glm::vec2 near = h.position - portal.position;
            const glm::vec2 out = h.position + shift - portal.arrival;
            carried[i] = i == hero || (!h.down && near.x * near.x + near.y * near.y < kCarryRadiusSquared &&
                                       out.x * exit.x + out.y * exit.y > kCarryPastPlane);
        }
        if (carried[i]) {
            target[i] = h.position + shift;
        } else {
            const float forward = kFanForward + kFanForwardStep * static_cast<float>(fan / 2);
            const float sideways =
                (kFanSideways + kFanSidewaysStep * static_cast<float>(fan / 2)) * (fan % 2 == 0 ? 1.0f : -1.0f);
            target[i] = portal.arrival + forward * exit + sideways * arrivalFrame.lateral;
            ++fan;
        }
    }

    // 5. The world behind becomes the live one.
    swapPortalWorld(game, game.sim.travel.portalWorld_);

    // 6. The heroes come out.
    const glm::vec2 la = arrivalFrame.lateral;
    for (int i = 0; i < kHeroSlots; ++i) {
        HeroState& h = game.sim.heroes[i];
        if (!mayBeStoodUp(h)) continue;
        if (h.down) {
            h.down = false;
            h.downTime = 0.0f;
            h.hp = kRevivedHealth * h.maxHp;
        }
        h.position = target[i];
        HeroCamera& camera = game.frameState.heroCameras[i];
        if (carried[i]) {
            h.prevPosition += shift;
            h.height += lift;
            h.prevHeight += lift;
            h.floorHeight += lift;
            camera.focus += glm::vec3(shift.x, lift, shift.y);
        } else {
            const float ground = game.groundHeight(target[i]);
            h.prevPosition = target[i];
            h.height = ground;
            h.prevHeight = ground;
            h.floorHeight = ground;
            h.verticalSpeed = 0.0f;
            h.grounded = true;
            h.facing = exit;
            h.velocity = {0.0f, 0.0f};
            camera.focus = {target[i].x, ground + kCameraFollowHeight, target[i].y};
            game.frameState.portalArrivalFlash[i] = 1.0f;
        }
        const glm::vec2 v = h.velocity;
        h.velocity = 0.5f * (v.x * la.x + v.y * la.y) * la + std::max(kLaunchSpeed, v.x * exit.x + v.y * exit.y) * exit;
        h.grounded = false;
        h.coyoteTime = 0.0f;
        h.jumpBuffer = 0.0f;
        h.onProp = false;
        h.cloudRise = false;
        h.cloudTime = 0.0f;
        h.verticalSpeed = std::max(kLaunchLift, h.verticalSpeed);
        h.invulnerable = std::max(kArrivalInvulnerable, h.invulnerable);
        if (h.dog.active) {
            HeroDog& dog = h.dog;
            dog.position = h.position - kDogBehind * h.facing;
            dog.prevPosition = dog.position;
            dog.height = game.groundHeight(dog.position);
            dog.prevHeight = dog.height;
        }
    }

    // 7. A camera eye that followed its hero through is carried with it.
    for (int v = 0; v < kHeroSlots; ++v) {
        PortalEyeRecord& eye = game.portalViews.portalEyeRecords[v];
        const int viewed = std::clamp(game.frameState.viewHeroes[v], 0, kHeroSlots - 1);
        if (carried[viewed] && eye.active != 0 && game.frameState.heroCameras[viewed].topView == 0) {
            eye.lastEye += glm::vec3(shift.x, lift, shift.y);
            eye.passed = eye.passed != 0 ? 0 : 1;
            eye.side = 0.0f;
            // Only the first viewport is drawn, and its flag is the one the frame keeps.
            if (v == 0) game.frameState.eyeBeyondPortal = eye.passed;
        } else {
            eye = PortalEyeRecord{};
        }
    }

    // 8. The autotest counts the crossing.
    if (game.testSwitches.autotest) game.runStats.portalCrossings += 1;

    // 9. The portal now stands where the party came out, facing the other way, and leads nowhere.
    std::swap(portal.position, portal.arrival);
    std::swap(portal.yaw, portal.arrivalYaw);
    std::swap(portal.ground, portal.arrivalGround);
    portal.phase = static_cast<std::uint8_t>(PortalPhase::Open);
    portal.kind = static_cast<std::uint8_t>(TransitionKind::ArrivalOpen);
    portal.timer = 0.0f;
    portal.open = 1.0f;
    game.sim.travel.portalTransitions += 1;
    game.frameState.timeSincePortalTransition = 0.0f;

    // 10. The arrival.
    game.runStats.stepEvents |= kStepPortal;
    if (kind == TransitionKind::StageToTown) {
        onArrivedInTown(game);
    } else if (kind == TransitionKind::GateToTown) {
        onEnteredTownThroughGate(game);
    } else if (kind == TransitionKind::TownToWaitingRun) {
        onReturnedToRun(game);
    } else {
        game.announceStage();
    }
}

static void onEnteredTownThroughGate(Game& game) {
    game.sim.travel.gateTownVisits += 1;
    game.online.requestReconnect();  // so that the shared town can be joined
    game.sim.travel.townForStage = -1;  // the stage now lies in portalWorld_

    if (game.joinedHeroCount() < 2 || game.sim.travel.gateOpener < 0) {
        game.showNotice("Miasto: wyprawa czeka");
    } else {
        showNoticeFormatted(game, kNoticeBytes, engine::tr("Gracz %d otworzył drogę do miasta"),
                            game.sim.travel.gateOpener + 1);
    }
    game.playSfx(engine::SfxId::Teleport, 1.0f, 1.0f);
    game.requestMusic(kTownMusic, kTownMusicFade);
    game.telemetry.event("miasto_wejscie", -1, "\"brama\":" + std::to_string(game.sim.travel.waitGateIndex));
    if (game.testSwitches.autotest)
        game.autotestLog("Brama: druzyna w miescie (etap %d, czas wyprawy %.1f s)", game.sim.world.stage,
                         static_cast<double>(game.sim.runTime));
}

void onReturnedToRun(Game& game) {
    game.sim.travel.runWaiting = 0;
    game.sim.travel.townForStage =
        game.sim.world.stage;  // this stage's town now lies in portalWorld_ and can serve the next gate
    game.sim.travel.returnChecksum = waitingRunChecksum(game);
    game.sim.travel.openGateIndex = -1;
    for (HeroState& h : game.sim.heroes)
        if (h.joined) h.invulnerable = std::max(kReturnInvulnerable, h.invulnerable);

    showNoticeFormatted(game, kNoticeBytes, engine::tr("Powrót na wyprawę: etap %d"), game.sim.world.stage);
    game.playSfx(engine::SfxId::Teleport, 1.0f, 1.0f);
    game.requestMusic(game.areaTheme(), kRunMusicFade);
    game.requestMusicLoad(game.bossMusicCategory());  // the stage's boss track loads ahead
    game.telemetry.event("miasto_wyjscie", -1, std::string());
    if (game.testSwitches.autotest)
        game.autotestLog("Brama: powrot na etap %d (czas wyprawy %.1f s)", game.sim.world.stage,
                         static_cast<double>(game.sim.runTime));
}

}  // namespace game
