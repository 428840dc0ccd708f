// The town's goods and stands, the camp fire and the glowing rings on the ground, drawn from the
// goods list and the render clock only: nothing here changes the simulation.
#include "game/town/market/town_drawing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/core/items.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/shop_stock.h"
#include "game/town/town_helpers.h"

namespace game {

namespace {

// Turns the goods list into meshes and ground discs, in two layouts: a market town with islets and
// floating goods, or a camp with stone stands around a fire. The entry points at the end ask the
// game for its layout and pass it to the layout-taking versions, which pick the drawing helper for
// each good. Motion comes from the render time, phase-shifted by a good's position so that
// neighbours do not move in step, and a good's flash briefly enlarges or brightens it. The
// greeting helper is the one piece that keeps state between frames, in the record its caller
// passes in.
constexpr glm::vec3 kStoneColour{0.3f, 0.28f, 0.33f};
constexpr float kQuarterTurn = 0.78539816f;  // pi / 4
constexpr float kFullTurn = 6.2831853f;

// The shape meshes the goods are built from.
const engine::Mesh& sphereMesh(const Game& game) { return game.gpu.shapeMeshes[0]; }
const engine::Mesh& cubeMesh(const Game& game) { return game.gpu.shapeMeshes[2]; }

// A shape translated to a point and scaled by a size.
void drawShape(Game& game, const engine::Mesh& mesh, const glm::vec3& at, const glm::vec3& size,
               const glm::vec3& colour, float emissive) {
    // The scale is applied to the vertices first, so the size does not stretch the distance to the
    // point.
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), at), size);
    game.drawMesh(mesh, model, colour, emissive, 0.0f);
}

// The spinning marker cube of a good: turned about the vertical axis, then tipped onto a corner.
void drawSpinningCube(Game& game, const ShopItem& good, const glm::vec3& at, float size, const glm::vec3& colour) {
    // The matrices act on the cube in reverse order of these lines: scaled, tipped by 45 degrees,
    // spun, then moved. Spinning before tipping would turn it about a slanted axis. At 1.4 rad/s a
    // full turn takes about 4.5 s.
    glm::mat4 model = glm::translate(glm::mat4(1.0f), at);
    model = glm::rotate(model, 1.4f * game.frameState.renderTime + good.position.y, glm::vec3(0.0f, 1.0f, 0.0f));
    model = glm::rotate(model, kQuarterTurn, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));
    model = glm::scale(model, glm::vec3(size));
    game.drawMesh(cubeMesh(game), model, colour, 1.0f, 0.0f);
}

void drawMarketGood(Game& game, const ShopItem& good, bool icons) {
    const float bob = shopGoodBob(good, game.frameState.renderTime);
    const glm::vec3 colour = shopGoodColour(good);
    // Tested before the potion branch, because the spring is a healing good too and would
    // otherwise be drawn as a flask. Its orb hangs over the town centre whatever position the good
    // holds.
    if (isHeroSpring(good)) {
        const float ground = game.groundHeight({0.0f, 0.0f});
        drawShape(game, sphereMesh(game), {0.0f, ground + 4.1f + 0.12f * bob, 0.0f},
                  glm::vec3(0.4f + 0.2f * good.flash), colour, 0.9f);
        return;
    }
    const float ground = game.groundHeight(good.position);
    const float x = good.position.x;
    // Ground positions are two-dimensional, and their y is the world's z.
    const float z = good.position.y;
    if (good.kind == 1) {
        // An islet potion: the flask, its neck and its cork.
        const float base = ground + 0.55f + 0.06f * bob;
        // The three parts are all placed from the bobbing base, so they rise and sink together.
        drawShape(game, sphereMesh(game), {x, base, z}, glm::vec3(0.3f), colour, 0.8f);
        drawShape(game, cubeMesh(game), {x, base + 0.33f, z}, {0.1f, 0.2f, 0.1f}, {0.85f, 0.9f, 0.95f}, 0.2f);
        drawShape(game, cubeMesh(game), {x, base + 0.47f, z}, {0.13f, 0.08f, 0.13f}, {0.5f, 0.33f, 0.2f}, 0.0f);
    } else if (icons) {
        // A glowing plate under the floating icon.
        drawShape(game, sphereMesh(game), {x, ground + 0.06f, z}, {0.32f, 0.06f, 0.32f}, colour,
                  0.8f + 0.3f * good.flash);
    } else {
        // Without the icon atlas there is nothing to float over a plate, so the cube marks the
        // good instead.
        drawSpinningCube(game, good, {x, ground + 1.5f + 0.12f * bob, z}, 0.34f, colour);
    }
}

void drawCampGood(Game& game, const ShopItem& good) {
    const float t = game.frameState.renderTime;
    const glm::vec3 colour = shopGoodColour(good);
    const glm::vec3 g(good.position.x, game.groundHeight(good.position), good.position.y);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Unlike in the market, the healing good is drawn at its own position here. It has no sold
    // look, since buying healing does not mark a good as sold.
    if (good.kind == 1) {
        drawShape(game, cubeMesh(game), g + 0.3f * up, {2.4f, 0.6f, 2.4f}, {0.255f, 0.238f, 0.2805f}, 0.0f);
        // The plate's glow swings between 0.4 and 1.0, and a fresh purchase with a flash of 1 adds
        // another 1.0.
        drawShape(game, cubeMesh(game), g + 0.62f * up, {2.0f, 0.06f, 2.0f}, colour,
                  0.7f + 0.3f * std::sin(2.5f * t) + good.flash);
        drawShape(game, cubeMesh(game), g + 1.1f * up, {0.35f, 1.0f, 0.35f}, kStoneColour, 0.0f);
        drawShape(game, sphereMesh(game), g + (1.9f + 0.12f * std::sin(1.8f * t)) * up,
                  glm::vec3(0.45f + 0.2f * good.flash), colour, 0.9f);
        return;
    }
    drawShape(game, cubeMesh(game), g + 0.15f * up, {1.5f, 0.3f, 1.5f}, {0.24f, 0.224f, 0.264f}, 0.0f);
    drawShape(game, cubeMesh(game), g + 0.75f * up, {0.7f, 1.0f, 0.7f}, kStoneColour, 0.0f);
    drawShape(game, cubeMesh(game), g + 1.3f * up, {1.1f, 0.14f, 1.1f}, {0.33f, 0.308f, 0.363f}, 0.0f);
    // A sold good keeps its stand, but the band turns to plain stone and the cube is gone.
    if (good.sold) {
        drawShape(game, cubeMesh(game), g + 0.85f * up, {0.72f, 0.1f, 0.72f}, kStoneColour, 0.0f);
        return;
    }
    // At 0.72 wide against the pillar's 0.7 the band shows around it; with equal widths their
    // faces would coincide.
    drawShape(game, cubeMesh(game), g + 0.85f * up, {0.72f, 0.1f, 0.72f}, colour, 0.6f);
    drawSpinningCube(game, good, g + (2.0f + 0.12f * shopGoodBob(good, t)) * up, 0.38f, colour);
}

// Six stones around a flickering flame at the town centre.
void drawCampFire(Game& game) {
    const float t = game.frameState.renderTime;
    const glm::vec3 centre(0.0f, game.groundHeight({0.0f, 0.0f}), 0.0f);
    for (int i = 0; i < 6; ++i) {
        // The stones stand 60 degrees apart on a circle of 0.8 m, each turned by its own angle.
        const float a = kFullTurn * float(i) / 6.0f;
        glm::mat4 model =
            glm::translate(glm::mat4(1.0f), centre + glm::vec3(0.8f * std::cos(a), 0.12f, 0.8f * std::sin(a)));
        model = glm::rotate(model, a, glm::vec3(0.0f, 1.0f, 0.0f));
        model = glm::scale(model, glm::vec3(0.35f, 0.24f, 0.3f));
        game.drawMesh(cubeMesh(game), model, {0.21f, 0.196f, 0.231f}, 0.0f, 0.0f);
    }
    // Multiplying two sines of different speeds breaks up the regular pulse. The factor stays
    // within 0.7 to 1.0, so the flame's height runs from 0.525 to 0.75.
    const float flicker = 0.85f + 0.15f * std::sin(13.0f * t) * std::sin(7.3f * t);
    drawShape(game, sphereMesh(game), centre + glm::vec3(0.0f, 0.45f, 0.0f), {0.55f, 0.75f * flicker, 0.55f},
              game.sim.world.lighting.warmColor, 1.2f);
}

}  // namespace

int shopGoodIcon(const ShopItem& good) { return good.kind == 1 ? 29 : passiveItemIcon(good.item); }

float shopGoodBob(const ShopItem& good, float renderTime) { return std::sin(2.2f * renderTime + good.position.x); }

float shopIconFade(float distance) {
    // A smoothstep, flat at both ends so the icon neither starts nor stops fading abruptly: at 33
    // m u is 0.25 and the strength about 0.84, at 36 m it is 0.5.
    const float u = std::clamp((distance - 30.0f) / 12.0f, 0.0f, 1.0f);
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

glm::vec2 traderStandPoint(const TownNpcSpot& spot) {
    const float s = std::sin(spot.yaw);
    const float c = std::cos(spot.yaw);
    // Forward is (sin, cos) and sideways (cos, -sin) in x and z. A yaw of 0 moves the figure by
    // (3, 1.6), and at any yaw it stands 3.4 m from its spot.
    return spot.position + 1.6f * glm::vec2(s, c) + 3.0f * glm::vec2(c, -s);
}

float stepTraderGreeting(TraderGreeting& greeting, float nearestSquared, float step, float waveDuration) {
    // The limits are squares, 5.5 and 9 m. The gap between them keeps a hero pacing near 5.5 m
    // from setting off wave after wave: at 7 m nothing changes either way.
    if (nearestSquared < 30.25f && greeting.greeted == 0) {
        greeting.greeted = 1;
        greeting.waveTime = 0.0f;
    }
    // This only rearms the greeting; a wave already running plays on to its end.
    if (nearestSquared > 81.0f) greeting.greeted = 0;
    if (greeting.waveTime < 0.0f || waveDuration <= 0.0f) return 0.0f;
    greeting.waveTime += step;
    if (greeting.waveTime >= waveDuration) {
        // Any negative time means not waving, which the test above relies on.
        greeting.waveTime = -10.0f;
        return 0.0f;
    }
    // The weight rises over the first quarter second and falls over the last: in a 2 s clip it is
    // 0.4 at both 0.1 s and 1.9 s. A clip shorter than half a second does not reach full weight;
    // one of 0.4 s peaks at 0.8.
    return std::min({1.0f, 4.0f * greeting.waveTime, 4.0f * (waveDuration - greeting.waveTime)});
}

void drawShopStallsFor(Game& game, bool marketTown) {
    if (!game.sim.world.inTown) return;
    if (!marketTown) {
        // Sold goods are passed on as well, because the camp keeps their empty stands; the market
        // loop below skips them.
        for (const ShopItem& good : game.sim.world.shopItems) drawCampGood(game, good);
        drawCampFire(game);
        return;
    }
    drawIslets(game);
    if (game.sim.menuBackdrop != 0) return;
    // The player's island with its house; behind the menus nothing of it is drawn.
    drawIsland(game);
    // A texture id of 0 stands for an atlas that is not there, and the goods then fall back to
    // cubes.
    const bool icons = game.gpu.uiAtlases.icons.id != 0;
    for (const ShopItem& good : game.sim.world.shopItems)
        if (!good.sold) drawMarketGood(game, good, icons);
}

void drawTownGroundRingsFor(Game& game, bool marketTown) {
    if (!game.sim.world.inTown) return;
    const float t = game.frameState.renderTime;
    for (const ShopItem& good : game.sim.world.shopItems) {
        // A purchase sets flash to 1, which widens the ring from 1.9 to 2.5 for sold goods too.
        // Sold ones keep a faint grey ring in both layouts, even where the market no longer draws
        // the good.
        const float radius = 1.9f + 0.6f * good.flash;
        if (good.sold) {
            game.drawGroundDisc(good.position.x, good.position.y, radius, glm::vec3(0.3f), 0.08f, 1.0f);
        } else {
            const float alpha = 0.22f + 0.06f * std::sin(2.0f * t + good.position.x) + 0.4f * good.flash;
            game.drawGroundDisc(good.position.x, good.position.y, radius, shopGoodColour(good), alpha, 1.0f);
        }
    }
    if (!marketTown) game.drawGroundDisc(0.0f, 0.0f, 4.0f, {0.7f, 0.55f, 0.3f}, 0.12f, 1.0f);
    if (game.sim.world.terrain.isles.empty() || game.sim.menuBackdrop != 0) return;
    drawIslandPortalRings(game);
    // A ring before each islet's gate on the square, and one before its gate on the islet.
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        // Runs between 0.25 and 0.40, shifted by the islet's index so the pairs pulse out of step.
        // Both rings of a pair share the value and brighten together.
        const float alpha = 0.25f + 0.15f * (0.5f + 0.5f * std::sin(2.0f * t + static_cast<float>(i)));
        const glm::vec2 gate = isletGatePosition(i);
        const glm::vec2 landing = isletLandingPosition(i);
        game.drawGroundDisc(gate.x, gate.y, 2.4f, kIslets[static_cast<std::size_t>(i)].colour, alpha, 1.0f);
        game.drawGroundDisc(landing.x, landing.y, 2.4f, {1.0f, 0.86f, 0.55f}, alpha, 1.0f);
    }
}

void drawShopStalls(Game& game) { drawShopStallsFor(game, game.isMarketTown()); }

void drawTownGroundRings(Game& game) { drawTownGroundRingsFor(game, game.isMarketTown()); }

}  // namespace game
