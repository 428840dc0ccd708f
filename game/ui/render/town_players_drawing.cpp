// The other online players in the town: each one's hero model in its look, posed from its own
// animation clock between standing and running, lifted while it jumps, and grown in as it fades in.
#include <glm/vec3.hpp>

#include "engine/gfx/draw_math.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

constexpr float kRunClipRate = 1.1f;

// a becomes a + (b - a) * w, bone by bone.
void blendInto(std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b, float w) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) a[i] += (b[i] - a[i]) * w;
}

}  // namespace

void drawTownPlayers(Game& game) {
    if (!game.sim.world.inTown || game.townPresence.players.empty()) return;
    const engine::Shader& program =
        game.gpu.shaders.activeSkinned ? *game.gpu.shaders.activeSkinned : game.gpu.shaders.skinned;
    program.setFloat("uUseTexture", 1.0f);
    program.setInt("uAlbedo", 0);
    std::vector<glm::mat4>& scratch = game.townPresence.scratchPose;
    for (TownPlayer& player : game.townPresence.players) {
        const HeroModelSet& set = heroModelSet(game, player.hero);
        const engine::Model& model = set.model;
        // The idle clip stands in for walking at a stroll; the run clip is blended in with speed.
        model.samplePose(set.idleClip, player.animPhase, true, player.pose);
        model.samplePose(set.runClip, player.animPhase * kRunClipRate, true, scratch);
        blendInto(player.pose, scratch, player.walkBlend);
        if (set.jumpClip >= 0 && player.airBlend > 0.01f) {
            model.samplePose(set.jumpClip, player.animPhase, true, scratch);
            blendInto(player.pose, scratch, player.airBlend);
        }
        float height = game.groundHeight(player.position);
        if (player.airborne) height += 0.6f * player.airBlend;
        setLookUniforms(game, player.hero, player.look);
        const float scale = (player.fade * 0.65f + 0.35f) * 0.8f;
        const glm::mat4 matrix = engine::modelMatrix(glm::vec3(player.position.x, height, player.position.y),
                                                     player.heading, glm::vec3(scale));
        game.drawSkinned(model, matrix, player.pose, glm::vec3(1.0f), 0.0f);
        program.setFloat("uRecolor", 0.0f);
    }
}

}  // namespace game
