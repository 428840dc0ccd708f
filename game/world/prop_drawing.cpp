// Drawing the props, the shrines and the teleporter with the skinned program: static models with
// identity bones, culled by distance first and by the frustum only beyond 20 units; props that
// hide the hero are drawn see-through after everything else.
#include <algorithm>

#include "engine/gfx/draw_math.h"
#include "engine/math/det_math.h"
#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/world/props.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

constexpr float kSmallPropSize = 0.7f;        // size x scale below which a prop is dropped far away
constexpr float kSmallPropRange2 = 4900.0f;   // 70 units
constexpr float kFrustumTestRange2 = 400.0f;  // 20 units
constexpr float kFadeThreshold = 0.02f;
constexpr float kTeleporterOpenSeconds = 2.6f;

// Static models are drawn by the skinned program with every bone left in place.
const std::vector<glm::mat4>& identityBones() {
    static const std::vector<glm::mat4> bones(engine::kMaxModelBones, glm::mat4(1.0f));
    return bones;
}

bool modelLoaded(const engine::Model& model) { return model.indexCount > 0; }

const engine::Shader& skinnedProgram(const Game& game) {
    return game.gpu.shaders.activeSkinned ? *game.gpu.shaders.activeSkinned : game.gpu.shaders.skinned;
}

void drawProp(Game& game, const PropInstance& prop, std::uint8_t style) {
    const glm::mat4 model =
        engine::modelMatrix({prop.position.x, prop.y, prop.position.y}, prop.rotation, glm::vec3(prop.scale));
    game.drawSkinned(game.gpu.propModels[prop.kind], model, identityBones(), propTint(style, prop.kind), 0.0f);
}

float smoothstep01(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void Game::drawProps(glm::vec2 viewPoint) {
    const engine::Shader& program = skinnedProgram(*this);
    program.use();
    program.setFloat("uGlowTexture", 1.0f);
    const float range = fogParams().detailRange;
    const float range2 = range * range;
    const std::uint8_t style = worldStyle();

    frameState.fadedProps.clear();
    for (std::size_t i = 0; i < sim.world.props.size(); ++i) {
        const PropInstance& prop = sim.world.props[i];
        if (prop.kind >= kPropKindCount) continue;
        const float dx = prop.position.x - viewPoint.x;
        const float dz = prop.position.y - viewPoint.y;
        const float d2 = dx * dx + dz * dz;
        if (d2 > range2) continue;
        const float size = propKindInfo(static_cast<PropKind>(prop.kind)).size * prop.scale;
        if (d2 > kSmallPropRange2 && size < kSmallPropSize) continue;
        if (d2 > kFrustumTestRange2 &&
            !sphereVisible({prop.position.x, prop.y + 2.0f * prop.scale, prop.position.y}, 5.0f * prop.scale))
            continue;
        if (!modelLoaded(gpu.propModels[prop.kind])) continue;
        const float fade = propOcclusionFade(*this, prop);
        if (fade > kFadeThreshold) {
            frameState.fadedProps.push_back({static_cast<std::uint32_t>(i), fade});
            continue;
        }
        drawProp(*this, prop, style);
    }

    drawStageObjects(*this, viewPoint);
    drawShrineModels(*this);

    if (!frameState.fadedProps.empty()) {
        program.use();
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        for (const FadedProp& faded : frameState.fadedProps) {
            program.setFloat("uAlpha", 1.0f - 0.75f * faded.fade);
            drawProp(*this, sim.world.props[faded.index], style);
        }
        program.setFloat("uAlpha", 1.0f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    program.setFloat("uGlowTexture", 0.0f);
}

void drawShrineModels(Game& game) {
    const engine::Shader& program = skinnedProgram(game);
    program.use();
    for (const Shrine& shrine : game.sim.world.shrines) {
        if (shrine.kind >= 3 || !modelLoaded(game.gpu.shrineModels[shrine.kind])) continue;
        const glm::vec2 p = shrine.position;
        // Facing the world's centre: its front (sin yaw, cos yaw) points along -p.
        const float yaw = engine::detAtan2(-p.x, -p.y);
        const glm::mat4 model =
            engine::modelMatrix({p.x, game.groundHeight(p), p.y}, yaw, glm::vec3(1.0f + 0.06f * shrine.glow));
        const glm::vec3 colour = shrine.depleted ? glm::vec3(0.45f, 0.45f, 0.5f) : glm::vec3(1.0f);
        game.drawSkinned(game.gpu.shrineModels[shrine.kind], model, identityBones(), colour, 0.0f);
    }

    if (!modelLoaded(game.gpu.teleporterModel) || game.sim.world.finalStage || game.sim.world.teleporterHidden) return;
    const float opened = smoothstep01(std::clamp(game.sim.world.portalOpenTime / kTeleporterOpenSeconds, 0.0f, 1.0f));
    if (opened >= 1.0f) return;  // sunk away once the exit portal is fully open
    // It rises out of the ground as it awakens and sinks away once the portal opens.
    const float height = game.groundHeight(game.sim.world.teleporterPos) - game.teleporterSinkDepth();
    const bool active =
        game.sim.world.teleporterState == 1 || game.sim.world.teleporterState == 2;  // charging or portal open
    const float grey = active ? 0.85f + 0.15f * std::min(game.sim.world.teleporterCharge, 1.0f) : 0.75f;
    const glm::mat4 model = engine::modelMatrix(
        {game.sim.world.teleporterPos.x, height, game.sim.world.teleporterPos.y}, 0.0f, glm::vec3(1.0f));
    game.drawSkinned(game.gpu.teleporterModel, model, identityBones(), glm::vec3(grey), 0.0f);
}

}  // namespace game
