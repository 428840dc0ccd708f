// The town's islets: their isles, goods and colliders in the market town, the gate list, the
// carry through a gate (offset, speed and camera kept), the crossings that do not count, the dog
// left behind, walks through the gates that every run repeats exactly, the hero camera at the
// gates, the trader places, the labels' fade and the town behind the menus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/island/islet_labels.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::HeroState;
using game::IsletPortal;
using game::PropKind;

// One step at 60 per second, handed to the portal tick and the full step alike and used to turn a
// step's length into a speed.
constexpr float kDt = 1.0f / 60.0f;
// Half a turn, which is what a crossing from behind adds to the camera's yaw.
constexpr float kPi = 3.14159265f;

// Compares by distance, so the tolerance is a radius around the expected point and not a limit on
// each coordinate. The message prints both points, since a bare distance would not tell which way
// the result is off.
void expectNear(glm::vec2 actual, glm::vec2 expected, float tolerance, const char* what) {
    EXPECT_LT(engine::distance2d(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", " << expected.y << ")";
}

// A town run in the market town (the stall model's index count is all that makes it one).
std::unique_ptr<Game> isletTown(std::int32_t seed) {
    auto g = std::make_unique<Game>();
    // Has to be set before the run starts, because the town is laid out during the start and the
    // choice of town is made there.
    g->gpu.propModels[static_cast<std::size_t>(PropKind::BlacksmithStall)].indexCount = 36;
    g->sim.requestedSeed = seed;
    g->startTownRun();
    return g;
}

// The direction a gate or figure faces on the ground: yaw 0 looks along +y and a quarter turn
// along +x. The tests pair it with the lateral axis (cos, -sin), which is at right angles to it;
// at yaw 0 that is (1, 0).
glm::vec2 normalOf(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }

// Hero 0 moved in one step from a to b (both on the square's ground), as the movement leaves him.
void stepFromTo(Game& g, glm::vec2 a, glm::vec2 b, float lift = 0.0f) {
    // The portal tick judges a crossing by the segment from the previous to the current position,
    // so both ends, their heights and the speed must be in place before it runs. The lift raises
    // both ends above the ground, as in a jump. A 0.5 m step gives a speed of 30 m/s.
    HeroState& hero = g.sim.heroes[0];
    hero.prevPosition = a;
    hero.position = b;
    hero.prevHeight = g.groundHeight(a) + lift;
    hero.height = g.groundHeight(b) + lift;
    hero.velocity = (b - a) / kDt;
    g.islePortalTick(kDt);
}

// Checks the built town piece by piece: isles, goods, stalls, gate posts and the reach of the
// collider grid. The first four isles are the islets in table order and the fifth is the player's
// island.
TEST(TownIslets, TheMarketTownHoldsItsIsletsTheirGoodsAndTheirColliders) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(41);
    const std::vector<game::Isle>& isles = g->sim.world.terrain.isles;
    ASSERT_EQ(isles.size(), 5u);
    for (std::int32_t i = 0; i < game::kIsletCount; ++i) {
        expectNear({isles[i].x, isles[i].z}, game::isletCentre(i), 1e-3f, "islet isle");
        EXPECT_EQ(isles[i].radius, 15.0f);
        EXPECT_EQ(isles[i].height, game::kIslets[static_cast<std::size_t>(i)].height);
    }
    // This point is 150 m from the square's centre: 75 is half of 150 and 129.9038 is 150 x 0.866.
    expectNear({isles[4].x, isles[4].z}, {75.0f, -129.9038f}, 1e-2f, "the player's island");
    EXPECT_EQ(isles[4].radius, 34.0f);

    // Goods on the forge, the garden (with its potion last) and the tower; none on the training islet.
    int perIslet[game::kIsletCount] = {};
    bool potion = false;
    for (const game::ShopItem& good : g->sim.world.shopItems) {
        // Goods with a higher place belong to no islet; they are passed over before the place is
        // used as an index.
        if (good.place >= game::kIsletCount) continue;
        perIslet[good.place] += 1;
        if (good.place == 1 && good.kind == 1) potion = true;
    }
    EXPECT_GT(perIslet[0], 0);
    EXPECT_GT(perIslet[1], 0);
    EXPECT_TRUE(potion);
    EXPECT_EQ(perIslet[2], 0);
    EXPECT_GT(perIslet[3], 0);

    // Each islet stall stands beyond its islet's centre; the gate posts block whatever comes.
    for (const std::int32_t i : {0, 1, 3}) {
        // The stall is 5.5 m past the islet's centre on the line from the square, so someone
        // arriving through the landing gate has it ahead of him.
        const glm::vec2 stall = (game::kIslets[static_cast<std::size_t>(i)].distance + 5.5f) * game::isletDirection(i);
        bool found = false;
        // Kind and place must both match, as the same kind of stall elsewhere would prove nothing
        // about this islet.
        for (const game::PropInstance& prop : g->sim.world.props)
            if (prop.kind == game::kIslets[static_cast<std::size_t>(i)].stallProp &&
                engine::distance2d(prop.position, stall) < 0.01f)
                found = true;
        EXPECT_TRUE(found) << "the stall of islet " << i;
    }
    const std::vector<IsletPortal> portals = g->buildIsletPortals();
    int posts = 0;
    for (const IsletPortal& p : portals) {
        const glm::vec2 lateral(std::cos(p.yaw), -std::sin(p.yaw));
        // The posts stand 2.65 m to either side of the gate's middle. A collider counts as a post
        // when its centre, its radius of 0.55 m and its great height all fit.
        for (const float side : {-2.65f, 2.65f})
            for (const game::PropCollider& c : g->sim.world.propColliders)
                if (engine::distance2d({c.x, c.z}, p.position + side * lateral) < 1e-3f && c.radius == 0.55f &&
                    c.top >= g->groundHeight(p.position) + 59.0f)
                    ++posts;
    }
    // The count is exact: a missing post gives less than 20, and one entered twice gives more.
    EXPECT_EQ(posts, 20) << "two posts at each of the ten gates";
    // The collider grid reaches over the player's island.
    EXPECT_LT(g->sim.world.colliderGrid.origin, -188.0f);
}

// The list's order is a rule that other tests here lean on: islet i has its town gate at 2i and
// its landing gate at 2i + 1, each naming the other as its partner. Islet 2's town gate is
// therefore number 4.
TEST(IsletPortals, TheListPairsEachTownGateWithItsLandingGateFacingEachOther) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(41);
    const std::vector<IsletPortal> portals = g->buildIsletPortals();
    ASSERT_EQ(portals.size(), 10u) << "the four islets' pairs, then the player's island's";
    for (std::int32_t i = 0; i < game::kIsletCount; ++i) {
        const IsletPortal& town = portals[static_cast<std::size_t>(2 * i)];
        const IsletPortal& landing = portals[static_cast<std::size_t>(2 * i + 1)];
        const glm::vec2 d = game::isletDirection(i);
        EXPECT_EQ(town.partner, 2 * i + 1);
        EXPECT_EQ(landing.partner, 2 * i);
        // A town gate is 19.5 m from the square's centre, and its landing gate is 10.5 m short of
        // the islet's centre on the same line.
        expectNear(town.position, 19.5f * d, 1e-4f, "town gate");
        expectNear(landing.position, game::isletCentre(i) - 10.5f * d, 1e-3f, "landing gate");
        // The two faces look in opposite directions along that line. Whoever walks outward into
        // the town gate's face therefore comes out before the landing gate's face without being
        // turned.
        expectNear(normalOf(town.yaw), -d, 1e-3f, "the town gate faces the centre");
        expectNear(normalOf(landing.yaw), d, 1e-3f, "the landing gate faces the islet");
    }

    // A stage's world has no islets and so no gates; nothing carries anyone there.
    Game stage;
    // A game that never started a town run has no islets, so the list is empty rather than full of
    // gates that lead nowhere.
    EXPECT_TRUE(stage.buildIsletPortals().empty());
}

// One step through a gate, given in the gate's own axes so that a case reads the same whichever
// way its gate faces. A positive side is before the face and a negative one behind it; the change
// of sign from start to end is the crossing.
struct TransitCase {
    const char* name;
    std::int32_t portal;  // the gate walked through
    float startSide;      // signed distance along the gate's normal before the step
    float endSide;
    float lateral;        // offset along the gate's lateral axis
    bool mirrored;        // entered from behind: carried turned half a turn
};

// Compares the whole state after a transit with the step that led into it. From the front the
// offset, speed and view are carried over unchanged; from behind they are turned by half a turn,
// so that the hero again comes out before the partner's face.
TEST(IsletPortals, AWalkThroughAGateKeepsTheOffsetTheSpeedAndTheCameraOrTurnsThemWhenEnteredFromBehind) {
    testsupport::ProgressSaveSwitch saving{false};
    const TransitCase cases[] = {
        {"forge gate from the square", 0, 0.3f, -0.2f, 0.8f, false},
        {"forge landing back to the square", 1, 0.3f, -0.2f, -0.5f, false},
        {"training gate from behind", 4, -0.3f, 0.2f, 1.0f, true},
    };
    for (const TransitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new town for each case, so no cooldown or turned camera is left over from the case
        // before.
        auto g = isletTown(7);
        const std::vector<IsletPortal> portals = g->buildIsletPortals();
        const IsletPortal& from = portals[static_cast<std::size_t>(c.portal)];
        const IsletPortal& to = portals[static_cast<std::size_t>(from.partner)];
        const glm::vec2 n = normalOf(from.yaw);
        const glm::vec2 l(std::cos(from.yaw), -std::sin(from.yaw));
        const glm::vec2 a = from.position + c.startSide * n + c.lateral * l;
        const glm::vec2 b = from.position + c.endSide * n + c.lateral * l;
        g->frameState.heroCameras[0].yaw = 0.7f;
        stepFromTo(*g, a, b);

        const HeroState& hero = g->sim.heroes[0];
        // Half a turn on the ground just reverses a vector, so a factor of -1 stands for the
        // rotation.
        const float sign = c.mirrored ? -1.0f : 1.0f;
        // Example for the forge gate: the step ends 0.2 m behind the face and 0.8 m to the side,
        // and the hero arrives with that same world offset from the landing gate, which puts him
        // 0.2 m before its face. The expected point is taken from the end of the step, so the part
        // already walked past the gate is not lost.
        expectNear(hero.position, to.position + sign * (b - from.position), 1e-3f, "arrival");
        expectNear(hero.velocity, sign * (b - a) / kDt, 1e-2f, "velocity");
        // The height shifts by the difference between the ground at the two gates. It is not set
        // to the ground at the arrival point, so a hero in the air keeps his height above it.
        EXPECT_NEAR(hero.height, g->groundHeight(to.position) - g->groundHeight(from.position) + g->groundHeight(b), 1e-3f);
        // The pause of 0.25 s begins with the transit and keeps the partner gate from sending him
        // straight back.
        EXPECT_NEAR(hero.isletPortalCooldown, 0.25f, 1e-6f);
        const float yaw = g->frameState.heroCameras[0].yaw;
        // Angles a full turn apart are the same view; the remainder takes such turns out before
        // comparing. 0.7 plus half a turn is about 3.84, which equals -2.44.
        EXPECT_NEAR(std::remainder(yaw - (c.mirrored ? 0.7f + kPi : 0.7f), 2.0f * kPi), 0.0f, 1e-3f);
    }
}

// Repeats the same step through the forge gate and changes one condition at a time. The first case
// is the control that must carry him; without it the others could pass simply because the step
// never crossed.
TEST(IsletPortals, CrossingsBesideOrAboveTheOpeningDuringTheCooldownOrBehindTheMenuCarryNoOne) {
    testsupport::ProgressSaveSwitch saving{false};
    struct Case {
        const char* name;
        float lateral;
        float lift;
        float cooldown;
        bool backdrop;
        bool carried;
    };
    const Case cases[] = {
        {"inside the opening", 1.5f, 0.0f, 0.0f, false, true},
        {"1.9 m beside the centre", 1.9f, 0.0f, 0.0f, false, false},
        {"jumping through above 6.1 m", 0.0f, 6.5f, 0.0f, false, false},
        {"right after a transit", 0.0f, 0.0f, 0.1f, false, false},
        {"the town behind the menus", 0.0f, 0.0f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = isletTown(7);
        // The gate is copied, because the list it comes from is gone at the end of this line.
        const IsletPortal gate = g->buildIsletPortals()[0];
        const glm::vec2 n = normalOf(gate.yaw);
        const glm::vec2 l(std::cos(gate.yaw), -std::sin(gate.yaw));
        // The tick takes one step off the cooldown before it looks at the crossing, so a step is
        // added here. A case with 0 then meets an expired cooldown and the case with 0.1 still has
        // 0.1 s left.
        g->sim.heroes[0].isletPortalCooldown = c.cooldown + kDt;
        g->sim.menuBackdrop = c.backdrop ? 1 : 0;
        const glm::vec2 b = gate.position - 0.2f * n + c.lateral * l;
        stepFromTo(*g, gate.position + 0.3f * n + c.lateral * l, b, c.lift);
        // A hero who is not carried stays at the end of his step. The partner gate is far more
        // than 1 m away, so the distance tells the two outcomes apart.
        EXPECT_EQ(engine::distance2d(g->sim.heroes[0].position, b) > 1.0f, c.carried);
    }
}

// The hero goes through and his dog stays in the square. The dog must wait for 1.5 s of separation
// and then appear beside him in one go, with the count set back to 0.
TEST(IsletPortals, ADogLeftBehindIsPutBehindItsHeroAfterASecondAndAHalf) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(7);
    HeroState& hero = g->sim.heroes[0];
    hero.dog.active = true;
    const IsletPortal gate = g->buildIsletPortals()[0];
    const glm::vec2 n = normalOf(gate.yaw);
    hero.dog.position = gate.position + 6.0f * n;
    hero.dog.prevPosition = hero.dog.position;
    // He looks the way he walks, away from the square; the place where the dog reappears is
    // measured from this direction.
    hero.facing = -n;
    stepFromTo(*g, gate.position + 0.3f * n, gate.position - 0.2f * n);
    // Index 0 is the forge. If the transit had failed there would be no separation to time, so the
    // test ends here in that case.
    ASSERT_EQ(g->sim.world.terrain.isleAt(hero.position), 0);
    const glm::vec2 left = hero.dog.position;
    EXPECT_EQ(left, gate.position + 6.0f * n) << "a dog 6 m away does not go along";

    // The previous position and height are brought up to the current ones, so the ticks that
    // follow see a hero standing still and not another crossing.
    hero.prevPosition = hero.position;
    hero.prevHeight = hero.height;
    // These 80 ticks and the one of the transit make 81 / 60 = 1.35 s, just short of the limit.
    for (int i = 0; i < 80; ++i) g->islePortalTick(kDt);
    EXPECT_EQ(hero.dog.position, left) << "still waiting after 1.35 s";
    // 20 more make 101 / 60, about 1.68 s, so the limit of 1.5 s falls within this loop.
    for (int i = 0; i < 20; ++i) g->islePortalTick(kDt);
    expectNear(hero.dog.position, hero.position - 1.4f * hero.facing, 1e-4f, "the dog behind its hero");
    EXPECT_EQ(hero.petStrayTime, 0.0f);
}

// Hero 0 steered by his commands toward each point in turn: out through the forge gate, around
// on the forge, and back through the landing gate to the square.
std::uint32_t walkThroughTheForge(Game& g, bool& reachedForge, bool& cameBack) {
    // Steers through the command hook, so the walk runs through the full step with movement and
    // collisions instead of placing the hero by hand. The points are laid on the line through both
    // gates, some before and some behind them, which makes the way between them lead through the
    // openings.
    const glm::vec2 d = game::isletDirection(0);
    const glm::vec2 route[] = {game::isletGatePosition(0) - 3.0f * d, game::isletGatePosition(0) + 2.0f * d,
                               game::isletCentre(0) - 6.0f * d, game::isletLandingPosition(0) - 2.0f * d,
                               game::isletGatePosition(0) - 4.0f * d};
    std::size_t next = 0;
    // Returning false leaves a slot without a command from here, which is the case for other slots
    // and once the route is done. The hook keeps references to this function's locals.
    g.testHooks.botCommand = [&](int slot, game::InputCommand& command) {
        if (slot != 0) return false;
        const HeroState& hero = g.sim.heroes[0];
        // A point counts as reached within 1.2 m, and the index moves on by at most one for each
        // command.
        if (next < std::size(route) && engine::distance2d(hero.position, route[next]) < 1.2f) ++next;
        if (next >= std::size(route)) return false;
        const glm::vec2 to = route[next] - hero.position;
        command.moveX = 0.0f;
        // Full forward movement, with the direction given by the aim alone.
        command.moveY = 1.0f;
        // Angle 0 points along -y and a target at +x gives a quarter turn, which is why y is
        // negated.
        command.aimAngle = engine::detAtan2(to.x, -to.y);
        return true;
    };
    reachedForge = false;
    cameBack = false;
    // Always the full 2400 steps, 40 s, even when the walk is over sooner, so two runs are
    // compared after the same number of steps.
    for (int i = 0; i < 60 * 40; ++i) {
        g.fixedStep(kDt, g.commandLatch.input);
        const std::int32_t isle = g.sim.world.terrain.isleAt(g.sim.heroes[0].position);
        if (isle == 0) reachedForge = true;
        // The square lies on no isle and gives a negative index from the very start, so the return
        // counts only after the forge has been reached.
        if (reachedForge && isle < 0) cameBack = true;
    }
    // Has to be cleared before returning, since the hook would otherwise refer to locals that no
    // longer exist.
    g.testHooks.botCommand = nullptr;
    return g.stateHash();
}

// Two games of the same seed take the same walk and must end with equal hashes. The first walk's
// flags prove that it really went through the gates; two heroes standing still would match as
// well.
TEST(IsletPortals, AWalkOutToTheForgeAndBackIsTheSameInEveryRun) {
    testsupport::ProgressSaveSwitch saving{false};
    auto first = isletTown(1234);
    auto second = isletTown(1234);
    bool reached = false;
    bool back = false;
    const std::uint32_t a = walkThroughTheForge(*first, reached, back);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(back);
    const std::uint32_t b = walkThroughTheForge(*second, reached, back);
    EXPECT_EQ(a, b);
    // The exact positions are compared too, which on a mismatch says more than two differing
    // hashes.
    EXPECT_EQ(first->sim.heroes[0].position, second->sim.heroes[0].position);
}

// Two situations for the camera eye at a gate. In the first the stone pushes the eye forward and
// no gate is involved; in the second the hero has been carried and his eye has to follow through
// the pair in the other direction.
TEST(IsletEyeCamera, AnEyeBesideAPostIsKeptBeforeItAndAnEyeLeftBehindAGateIsCarriedThrough) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(7);
    g->screen = game::Screen::InRun;
    const IsletPortal gate = g->buildIsletPortals()[0];
    const IsletPortal landing = g->buildIsletPortals()[1];
    const glm::vec2 n = normalOf(gate.yaw);
    const glm::vec2 l(std::cos(gate.yaw), -std::sin(gate.yaw));
    const float ground = g->groundHeight(gate.position);

    // The hero stands 4 m before the gate, his eye 0.5 m from a post beyond the line to it.
    const glm::vec2 head = gate.position + 4.0f * n + 2.65f * l;
    g->frameState.heroDrawPos[0] = head;
    g->sim.heroes[0].position = g->sim.heroes[0].prevPosition = head;
    g->sim.heroes[0].height = g->sim.heroes[0].prevHeight = ground;
    const glm::vec2 post = gate.position + 2.65f * l;
    glm::vec3 eye(post.x - 0.5f * n.x, ground + 3.0f, post.y - 0.5f * n.y);
    glm::vec3 lookAt(head.x, ground + 1.4f, head.y);
    // (As the view places it: the eye kept out of the gates' stone, then the islet gates' turn.)
    game::keepEyeOutOfGateStone(*g, {head.x, ground + 1.4f, head.y}, eye, lookAt, 0.46f);
    EXPECT_FALSE(g->isletPortalEyeCamera(0, eye, lookAt));
    // The sum is the eye's distance from the post along the gate's normal. It starts at -0.5,
    // behind the post, and must end above 0.7 on the hero's side.
    EXPECT_GT((glm::vec2(eye.x, eye.z) - post).x * n.x + (glm::vec2(eye.x, eye.z) - post).y * n.y, 0.7f)
        << "the eye stays on the hero's side of the post";

    // The hero has just come out of the forge's landing gate; the camera eye, carried with him,
    // still hangs behind that gate, so the view is drawn from the square's side of the pair.
    const glm::vec2 d = game::isletDirection(0);
    const float landingGround = g->groundHeight(landing.position);
    const glm::vec2 out = landing.position + 0.5f * d;
    g->frameState.heroDrawPos[0] = out;
    g->sim.heroes[0].position = g->sim.heroes[0].prevPosition = out;
    g->sim.heroes[0].height = g->sim.heroes[0].prevHeight = landingGround;
    // The hero is 0.5 m before the landing gate's face and the eye 3 m behind it, so the line
    // between them passes through the opening.
    const glm::vec2 behind = landing.position - 3.0f * d;
    eye = glm::vec3(behind.x, landingGround + 2.0f, behind.y);
    lookAt = glm::vec3(out.x, landingGround + 1.4f, out.y);
    EXPECT_TRUE(g->isletPortalEyeCamera(0, eye, lookAt));
    // Carried over with its offset, 3 m behind the landing gate becomes 3 m before the town gate,
    // because the two faces look in opposite directions.
    expectNear({eye.x, eye.z}, gate.position + 3.0f * n, 0.05f, "the eye before the square's gate");
    EXPECT_EQ(g->townViews.islets.eyeThroughPortal[0], 1);
}

// The list holds the four figures of the square first and then the three islet traders, from index
// 4 on in the order of their islets.
TEST(TownFigures, TheIsletTradersStandAtTheirStallsButTheTrainingIsletHasNone) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(7);
    const std::vector<game::TownNpcSpot> spots = game::townNpcSpots(*g);
    ASSERT_EQ(spots.size(), 7u);
    const std::int32_t islets[] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t i = islets[k];
        const game::TownNpcSpot& spot = spots[static_cast<std::size_t>(4 + k)];
        // The same 5.5 m past the centre as the stall, so trader and stall have to be moved
        // together.
        expectNear(spot.position, (game::kIslets[static_cast<std::size_t>(i)].distance + 5.5f) * game::isletDirection(i),
                   1e-3f, "trader");
        expectNear(normalOf(spot.yaw), -game::isletDirection(i), 1e-3f, "facing the town");
        EXPECT_EQ(spot.traderModel, game::kIslets[static_cast<std::size_t>(i)].traderModel);
    }
    // Without a town run the four figures of the square remain and the islet ones are missing.
    Game stage;
    EXPECT_EQ(game::townNpcSpots(stage).size(), 4u);
}

// The cases give w, the depth before the camera, and the reach. The fade is (reach - w) / 8, held
// to 1: at 30 it is 4 / 8 = 0.5, at 20 it would be 1.75 and stays 1, and 35 is out of reach.
TEST(IsletLabels, ALabelFadesInOverTheLastEightMetresOfItsReachAndNeverShowsBehindTheCamera) {
    struct Case {
        float w;
        float reach;
        bool shown;
        float alpha;
    };
    const Case cases[] = {{35.0f, 34.0f, false, 0.0f}, {30.0f, 34.0f, true, 0.5f}, {20.0f, 34.0f, true, 1.0f},
                          {0.1f, 34.0f, false, 0.0f},  {-5.0f, 34.0f, false, 0.0f}};
    for (const Case& c : cases) {
        const game::IsletLabelPlace place = game::isletLabelPlace({0.0f, 0.0f, 0.0f, c.w}, c.reach);
        EXPECT_EQ(place.shown, c.shown) << "w " << c.w;
        // A hidden label's fade has no meaning, so it is not compared.
        if (c.shown) {
            EXPECT_NEAR(place.alpha, c.alpha, 1e-5f) << "w " << c.w;
        }
    }
    // 40 / 20 = 2 lies beyond the view's edge at 1, though the distance alone would show the
    // label.
    EXPECT_FALSE(game::isletLabelPlace({40.0f, 0.0f, 0.0f, 20.0f}, 34.0f).shown) << "outside the view";
    // The text shrinks with distance, from 26 at a depth of 8 to half of that at 32.
    EXPECT_EQ(game::isletLabelPlace({0.0f, 0.0f, 0.0f, 8.0f}, 34.0f).size, 26.0f);
    EXPECT_EQ(game::isletLabelPlace({0.0f, 0.0f, 0.0f, 32.0f}, 34.0f).size, 13.0f);
}

// The backdrop is a town to look at: it keeps its gates and figures, but the teleporter and the
// colliders are taken away and the gates carry nobody.
TEST(MenuTown, TheHeroesStandInARowWithTheirDogsAndNothingOfTheTownActs) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(7);
    for (int i = 0; i < game::kHeroSlots; ++i) {
        g->sim.heroes[i].joined = true;
        g->sim.heroes[i].dog.active = true;
    }
    g->setupMenuTownScene();
    EXPECT_EQ(g->sim.menuBackdrop, 1);
    EXPECT_EQ(g->sim.world.teleporterPos, game::kTeleporterNowhere);
    EXPECT_TRUE(g->sim.world.propColliders.empty());
    // The grid must be emptied along with the list, since its cells would otherwise still name
    // colliders that are gone.
    for (const std::vector<std::uint32_t>& cell : g->sim.world.colliderGrid.cells) EXPECT_TRUE(cell.empty());
    for (int i = 0; i < game::kHeroSlots; ++i) {
        const HeroState& hero = g->sim.heroes[i];
        // Each further hero stands 1.7 m to the side and 0.6 m farther along y. The fourth is at
        // -1.7 x 3 = -5.1 and 6 + 0.6 x 3 = 7.8.
        const glm::vec2 at(-1.7f * static_cast<float>(i), 6.0f + 0.6f * static_cast<float>(i));
        EXPECT_EQ(hero.position, at);
        EXPECT_EQ(hero.facing, glm::vec2(0.0f, 1.0f));
        EXPECT_EQ(hero.dog.position, at + glm::vec2(1.3f, 0.5f));
    }
    expectNear(g->sim.heroes[3].position, {-5.1f, 7.8f}, 1e-5f, "the last of four");

    // A hero walking into a gate of the backdrop stays where he walked.
    const IsletPortal gate = g->buildIsletPortals()[0];
    const glm::vec2 n = normalOf(gate.yaw);
    // This same step carries a hero in a played town, so it is the backdrop that stops it here.
    stepFromTo(*g, gate.position + 0.3f * n, gate.position - 0.2f * n);
    expectNear(g->sim.heroes[0].position, gate.position - 0.2f * n, 1e-5f, "not carried");
}

// Goes through the screen change itself instead of calling the scene's setup, and then checks that
// starting a run takes the backdrop flag away again.
TEST(MenuTown, LeavingPlayPutsTheTownWithTheHeroBehindTheMenus) {
    testsupport::ProgressSaveSwitch saving{false};
    Game g;
    // Set before the screen change, because that already builds the town; the five isles below
    // show that it is the market town.
    g.gpu.propModels[static_cast<std::size_t>(PropKind::BlacksmithStall)].indexCount = 36;
    g.sim.requestedSeed = 5;
    g.setScreen(game::Screen::Title);
    EXPECT_TRUE(g.sim.world.inTown);
    EXPECT_EQ(g.sim.menuBackdrop, 1);
    EXPECT_TRUE(g.sim.heroes[0].joined);
    EXPECT_EQ(g.sim.heroes[0].position, glm::vec2(0.0f, 6.0f));
    EXPECT_EQ(g.sim.world.terrain.isles.size(), 5u);

    // A run started from the menus is rid of the backdrop.
    g.startTownRun();
    EXPECT_EQ(g.sim.menuBackdrop, 0);
}

}  // namespace
