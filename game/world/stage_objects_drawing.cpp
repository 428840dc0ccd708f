// Drawing of the stage objects: bridge, barrel, cave-mouth and landmark models after the props,
// stand-in shapes for shrines whose model is missing, and the ground glows of landmarks, cave
// mouths and lit barrels. Models that failed to load are simply not drawn; the objects keep
// their collisions and behaviour.
#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL3/SDL.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/world/caves.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

// Barrels are culled at this fixed distance, while bridges and cave mouths use the fog's detail
// range.
constexpr float kBarrelDrawDistance = 70.0f;
constexpr float kBridgeModelLength = 12.0f;  // along the model's local z axis
constexpr float kBarrelFuse = 1.6f;          // a hero's fuse; the pulse quickens towards its end

// Static models are drawn with the skinned program and a palette of identities.
const std::vector<glm::mat4>& identityBones() {
    // Built on the first call and then shared by reference, so callers must not expect a fresh
    // palette. It has kMaxModelBones entries, so a vertex bone index below that limit finds an
    // identity matrix.
    static const std::vector<glm::mat4> bones(engine::kMaxModelBones, glm::mat4(1.0f));
    return bones;
}

// The y of a ground vector is world z. The result is squared, so callers compare it with a squared
// range.
float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

bool loaded(const engine::Model& model) { return model.indexCount > 0; }

// Loads one model; a failure leaves it empty (not loaded) and logs the given warning.
void loadOrWarn(engine::Model& model, const char* path, const char* warning) {
    if (model.load(path, engine::ModelLoadOptions{})) return;
    model.destroy();
    // The warning text is itself the format string and the path its one argument. A text without
    // %s just leaves the path out; one with a conversion must take exactly one string.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, warning, path);
}

}  // namespace

void loadStageObjectModels(Game& game) {
    loadOrWarn(game.gpu.bridgeModel, "models/props/bridge.glb", "Brak modelu mostu");
    loadOrWarn(game.gpu.barrelModel, "models/props/fire_barrel.glb", "Brak modelu beczki");
    loadOrWarn(game.gpu.caveMouthModel, "models/props/cave_mouth.glb", "Brak modelu wejscia do jaskini");
    // The slot in landmarkModels equals the landmark kind, so the order of kLandmarkKinds decides
    // which model a stored kind shows.
    for (int kind = 0; kind < kLandmarkKindCount; ++kind)
        loadOrWarn(game.gpu.landmarkModels[kind], kLandmarkKinds[kind].model, "Brak modelu %s");
}

// Works through one object type after another, testing each object for distance or visibility
// before building its matrix. It only reads simulation state.
void drawStageObjects(Game& game, glm::vec2 viewPoint) {
    // Cave interiors are built far to the east of the surface, so a view point past this x is
    // underground and returning here skips every surface object.
    if (viewPoint.x > kCaveZoneX) {
        // Inside the cave zone only the cave interior around the view point: its rocks and the
        // treasure chamber's props.
        drawCaveInterior(game, viewPoint);
        return;
    }

    // World style 1 darkens bridges and cave mouths with this tint; barrels and landmarks are
    // drawn untinted below.
    const glm::vec3 tint = game.worldStyle() == 1 ? glm::vec3(0.72f, 0.62f, 0.58f) : glm::vec3(1.0f);
    const float range = game.fogParams().detailRange;
    const std::vector<glm::mat4>& bones = identityBones();
    const glm::vec3 yAxis(0.0f, 1.0f, 0.0f);
    const glm::vec3 xAxis(1.0f, 0.0f, 0.0f);

    // Bridges: the 12-unit model is stretched over the whole span and tilted from deck end to
    // deck end.
    if (loaded(game.gpu.bridgeModel)) {
        for (const Chasm& chasm : game.sim.world.terrain.chasms) {
            for (const Bridge& bridge : chasm.bridges) {
                if (distanceSquared(bridge.centre, viewPoint) > range * range) continue;
                const float a = bridge.startHeight;
                const float b = bridge.endHeight;
                const float middle = (a + b) * 0.5f;
                // The sphere must cover the deck from end to end, hence half the span plus 2 units
                // of margin.
                if (!game.sphereVisible(glm::vec3(bridge.centre.x, middle, bridge.centre.y), bridge.halfLength + 2.0f))
                    continue;
                const float length = 2.0f * bridge.halfLength;
                // Rise per unit of level distance. It divides by the span, so halfLength must be
                // above zero.
                const float slope = (b - a) / length;
                // The x component comes first because yaw 0 faces +z: along (0, 1) gives 0 and
                // along (1, 0) gives a quarter turn, which lays the model's long z axis on the
                // bridge.
                const float yaw = engine::detAtan2(bridge.along.x, bridge.along.y);
                glm::mat4 model =
                    glm::translate(glm::mat4(1.0f), glm::vec3(bridge.centre.x, middle - 0.08f, bridge.centre.y));
                model = glm::rotate(model, yaw, yAxis);
                // A positive turn about x tips +z downwards, so the angle is negated to raise the
                // far end when endHeight is the greater. It must follow the yaw here, so that the
                // tilt is about the bridge's own cross axis.
                model = glm::rotate(model, -std::atan2(b - a, length), xAxis);
                // The tilted deck is longer than its level span, and the square root makes up the
                // difference. With a span of 24 and a rise of 7 the deck is 25 long, so z is
                // scaled by 25 / 12, about 2.08.
                model = glm::scale(
                    model, glm::vec3(1.0f, 1.0f, length / kBridgeModelLength * std::sqrt(1.0f + slope * slope)));
                game.drawSkinned(game.gpu.bridgeModel, model, bones, tint, 0.0f);
            }
        }
    }

    // Barrels: a lit one rocks and flashes, faster as its fuse burns down.
    if (loaded(game.gpu.barrelModel)) {
        for (const Barrel& barrel : game.sim.world.barrels) {
            if (barrel.exploded) continue;
            if (distanceSquared(barrel.position, viewPoint) > kBarrelDrawDistance * kBarrelDrawDistance) continue;
            const float ground = game.groundHeight(barrel.position);
            if (!game.sphereVisible(glm::vec3(barrel.position.x, ground + 0.5f, barrel.position.y), 1.0f)) continue;
            glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(barrel.position.x, ground, barrel.position.y));
            model = glm::rotate(model, barrel.yaw, yAxis);
            float flash = 0.0f;
            // An unlit barrel holds -1, so zero still counts as lit.
            if (barrel.fuse >= 0.0f) {
                model = glm::rotate(model, 0.05f * std::sin(40.0f * game.frameState.renderTime), xAxis);
                // The clamp keeps this from going negative when igniteBarrels was given a fuse
                // longer than 1.6. A chained barrel starts at 0.35, so it begins at about 0.78 and
                // flashes fast at once.
                const float burnt = 1.0f - std::min(barrel.fuse / kBarrelFuse, 1.0f);
                // The flash swings between 0 and 0.7, and the factor on the render time grows from
                // 6 to 24 as the fuse runs out.
                flash = 0.35f + 0.35f * std::sin(game.frameState.renderTime * (6.0f + 18.0f * burnt));
            }
            game.drawSkinned(game.gpu.barrelModel, model, bones, glm::vec3(1.0f), flash);
        }
    }

    if (loaded(game.gpu.caveMouthModel)) {
        for (const Cave& cave : game.sim.world.caves) {
            for (const CaveEntrance& entrance : cave.entrances) {
                if (distanceSquared(entrance.position, viewPoint) > range * range) continue;
                const float ground = game.groundHeight(entrance.position);
                if (!game.sphereVisible(glm::vec3(entrance.position.x, ground + 2.5f, entrance.position.y), 6.0f))
                    continue;
                glm::mat4 model = glm::translate(glm::mat4(1.0f),
                                                 glm::vec3(entrance.position.x, ground - 0.25f, entrance.position.y));
                // The angle follows the same convention as the bridge yaw: 0 faces +z, and the
                // generator stores it as the arc tangent of x over z.
                model = glm::rotate(model, entrance.angle, yAxis);
                game.drawSkinned(game.gpu.caveMouthModel, model, bones, tint, 0.0f);
            }
        }
    }

    for (const Landmark& landmark : game.sim.world.landmarks) {
        // A kind outside the table is skipped to keep the array index valid, whereas
        // drawLandmarkGlows falls back to row 0 and still draws its glow. Landmarks have no
        // distance limit here, only the visibility test.
        if (landmark.kind >= kLandmarkKindCount || !loaded(game.gpu.landmarkModels[landmark.kind])) continue;
        if (!game.sphereVisible(glm::vec3(landmark.position.x, landmark.baseY + 8.0f, landmark.position.y), 12.0f))
            continue;
        glm::mat4 model =
            glm::translate(glm::mat4(1.0f), glm::vec3(landmark.position.x, landmark.baseY, landmark.position.y));
        model = glm::rotate(model, landmark.yaw, yAxis);
        game.drawSkinned(game.gpu.landmarkModels[landmark.kind], model, bones, glm::vec3(1.0f), 0.0f);
    }
}

void Game::drawShrineFallbacks() {
    const engine::Mesh& cube = gpu.shapeMeshes[2];
    const glm::vec3 stone(0.3f, 0.28f, 0.33f);
    for (const Shrine& shrine : sim.world.shrines) {
        // The same clamped row picks both the model to test and the colours, so an unknown kind
        // behaves as row 0 throughout.
        const int row = shrine.kind < kShrineKindCount ? shrine.kind : 0;
        if (loaded(gpu.shrineModels[row])) continue;
        const ShrineKindInfo& info = kShrineKinds[row];
        const glm::vec3 colour(info.colour[0], info.colour[1], info.colour[2]);
        const float x = shrine.position.x;
        const float z = shrine.position.y;
        const float g = groundHeight(shrine.position);
        const bool depleted = shrine.depleted != 0;

        // Each part is given by the height of its centre and its full size, and shares the
        // shrine's x and z.
        const auto box = [&](float centreY, const glm::vec3& size, const glm::vec3& boxColour, float emissive) {
            const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, centreY, z)), size);
            drawMesh(cube, model, boxColour, emissive, 0.0f);
        };
        box(g + 0.15f, glm::vec3(1.8f, 0.3f, 1.8f), glm::vec3(0.24f, 0.224f, 0.264f), 0.0f);               // plinth
        box(g + 0.9f, glm::vec3(0.6f, 1.3f, 0.6f), stone, 0.0f);                                           // pillar
        box(g + 1.6f, glm::vec3(1.1f, 0.18f, 1.1f), glm::vec3(0.33f, 0.308f, 0.363f), 0.0f);               // cap
        // The band is 0.02 wider than the pillar, so its sides stand clear of the pillar's faces.
        // On a depleted shrine it turns to plain stone and stops glowing.
        box(g + 1.0f, glm::vec3(0.62f, 0.12f, 0.62f), depleted ? stone : colour, depleted ? 0.0f : 0.6f);  // band
        if (depleted) continue;

        // The floating gem: a cube stood on its corner, spinning and bobbing.
        const float size = 0.42f + 0.25f * shrine.glow;
        // Adding x to the phase keeps shrines at different x from bobbing in unison.
        glm::mat4 gem =
            glm::translate(glm::mat4(1.0f), glm::vec3(x, g + 2.3f + 0.15f * std::sin(2.2f * frameState.renderTime + x), z));
        // The spin comes before the tilt so that it acts on the already tilted cube, which then
        // turns about the vertical.
        gem = glm::rotate(gem, 1.2f * frameState.renderTime, glm::vec3(0.0f, 1.0f, 0.0f));
        gem = glm::rotate(gem, 0.78539816f, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));
        gem = glm::scale(gem, glm::vec3(size));
        // A use sets glow to 1, so the gem jumps to size 0.67 and emission 1.9, then settles back
        // to 0.42 and 0.9.
        drawMesh(cube, gem, colour, shrine.glow + 0.9f, 0.0f);
    }
}

void Game::drawLandmarkGlows() {
    for (const Landmark& landmark : sim.world.landmarks) {
        const LandmarkKindInfo& info = landmarkKindInfo(landmark.kind);
        drawGroundDisc(landmark.position.x, landmark.position.y, info.clearRadius + 3.0f,
                       glm::vec3(info.glow[0], info.glow[1], info.glow[2]),
                       0.12f + 0.04f * std::sin(1.3f * frameState.renderTime + landmark.position.x), 0.2f);
    }

    // Each cave mouth glows in front of its opening, and the chamber it leads to glows inside.
    const std::size_t caveCount = std::min(sim.world.caves.size(), sim.world.terrain.caveAreas.size());
    // Caves and areas pair up by index, but clearStageObjects empties only the caves, so the
    // shorter list sets the limit.
    for (std::size_t i = 0; i < caveCount; ++i) {
        const CaveArea& area = sim.world.terrain.caveAreas[i];
        for (const CaveEntrance& entrance : sim.world.caves[i].entrances) {
            const float a = entrance.angle;
            // The sine and cosine of the angle give the facing direction, which puts the disc 1.6
            // units out in front of the mouth. This is display only, so the standard functions
            // will do.
            drawGroundDisc(entrance.position.x + 1.6f * std::sin(a), entrance.position.y + 1.6f * std::cos(a), 2.6f,
                           glm::vec3(0.45f, 1.0f, 0.85f), 0.08f + 0.04f * std::sin(2.0f * frameState.renderTime), 0.6f);
            // The negative test must come first, as the cast would turn -1 into a huge index.
            if (entrance.chamber < 0 || static_cast<std::size_t>(entrance.chamber) >= area.chambers.size()) continue;
            const CaveChamber& chamber = area.chambers[static_cast<std::size_t>(entrance.chamber)];
            // Chamber coordinates already include the eastward shift, so this disc lies in the
            // interior and not at the mouth.
            drawGroundDisc(chamber.x, chamber.z, 4.0f, glm::vec3(1.0f, 0.95f, 0.8f), 0.22f, 0.5f);
        }
    }

    for (const Barrel& barrel : sim.world.barrels) {
        if (barrel.exploded || barrel.fuse < 0.0f) continue;
        // The radius equals kBlastRadius in the barrel code, so the disc marks the ground the
        // explosion will reach; change the two together. Its strength pulses between 0.12 and
        // 0.30.
        drawGroundDisc(barrel.position.x, barrel.position.y, 6.5f, glm::vec3(1.0f, 0.4f, 0.1f),
                       (0.5f + 0.5f * std::sin(14.0f * frameState.renderTime)) * 0.18f + 0.12f, 1.0f);
    }
}

}  // namespace game
