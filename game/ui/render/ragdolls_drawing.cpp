// Drawing the ragdolls: each joint's frame is rebuilt from the points around it in closed form
// (the frame of its first two children, else the turn toward its first child on top of its
// parent's, else its parent's), so the skinned enemy model follows the points without any
// iterative solve. Drawn by the scene pass right after the enemy crowds.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/look_tables.h"
#include "engine/gfx/model.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/ui/render/ragdolls.h"
#include "game/ui/render/render_helpers.h"

namespace game {

void ragdollPalette(const Ragdoll& r, const engine::Model& model, std::vector<glm::mat4>& out) {
    const std::int32_t joints = std::min(r.jointCount, kRagdollJointSlots);
    const float sink = std::max(r.age - kRagdollSinkStart, 0.0f) * kRagdollSinkSpeed;
    const glm::vec3 down(0.0f, sink, 0.0f);
    out.assign(static_cast<std::size_t>(std::max(model.boneCount, joints)), glm::mat4(1.0f));

    glm::mat3 turn[kRagdollJointSlots];
    for (std::int32_t i = 0; i < kRagdollJointSlots; ++i) turn[i] = glm::mat3(1.0f);
    for (const std::int32_t g : model.jointOrder) {
        if (g < 0 || g >= joints) continue;
        const std::size_t at = static_cast<std::size_t>(g);
        const std::int32_t parent = at < model.jointParents.size() ? model.jointParents[at] : -1;
        const glm::mat3 parentTurn = parent >= 0 && parent < joints ? turn[parent] : glm::mat3(1.0f);
        const std::int32_t first = r.firstChild[g];
        const std::int32_t second = r.secondChild[g];
        glm::mat3 frame;
        if (second >= 0 && ragdollFrame(r.points[first] - r.points[g], r.points[second] - r.points[g], frame)) {
            turn[g] = frame * glm::transpose(r.restFrame[g]);
        } else if (first >= 0 && glm::length(r.points[first] - r.points[g]) >= 0.00001f) {
            const glm::vec3 carried = glm::normalize(parentTurn * r.restDir[g]);
            const glm::vec3 now = glm::normalize(r.points[first] - r.points[g]);
            turn[g] = rotationOnto(carried, now) * parentTurn;
        } else {
            turn[g] = parentTurn;
        }
        glm::mat4 frameNow(turn[g] * r.restRot[g]);
        frameNow[3] = glm::vec4(r.points[g] - down, 1.0f);
        const glm::mat4 inverseBind = at < model.inverseBind.size() ? model.inverseBind[at] : glm::mat4(1.0f);
        out[at] = frameNow * inverseBind;
    }
    // The extra root bone carries what hangs from no joint: it sinks with the body where it fell.
    const glm::mat4 rest = glm::translate(glm::mat4(1.0f), -down) * r.deathTransform;
    for (std::size_t i = static_cast<std::size_t>(joints); i < out.size(); ++i) out[i] = rest;
}

void drawRagdolls(Game& game) {
    if (game.sim.ragdolls.empty()) return;
    const engine::Shader& program = game.gpu.shaders.skinned;
    engine::Shader* previous = game.gpu.shaders.activeSkinned;
    game.gpu.shaders.activeSkinned = &game.gpu.shaders.skinned;
    program.use();
    program.setFloat("uUseTexture", 1.0f);
    program.setInt("uAlbedo", 0);
    program.setVec3("uGlowColor", glm::value_ptr(game.sim.world.lighting.skeletonEyeColor));

    const glm::mat4 identity(1.0f);
    std::vector<glm::mat4> palette;
    std::vector<glm::mat4> partBone(1);
    const std::vector<engine::Model>& headwear = game.gpu.lookPartModels[engine::kLookRowHeadwear];
    for (const Ragdoll& r : game.sim.ragdolls) {
        if (r.modelSet < 0 || r.modelSet > 1 || r.kind >= kEnemyKindCount) continue;
        const EnemyModelSet& set = game.gpu.enemyModelSets[r.modelSet];
        const engine::Model& model = set.models[r.kind];
        // A model set replaced since the death no longer matches the points.
        if (model.jointOrder.empty() || static_cast<std::int32_t>(model.jointParents.size()) != r.jointCount) continue;
        const EnemyKindInfo& info = enemyKindInfo(r.kind);
        if (!game.sphereVisible(r.points[model.jointOrder.front()], info.height * 1.5f + info.radius)) continue;

        ragdollPalette(r, model, palette);
        program.setFloat("uHue", r.hueShift);
        game.drawSkinned(model, identity, palette, r.tint, 0.0f);
        game.frameState.trianglesDrawn += static_cast<double>(model.indexCount) / 3.0;

        const EnemyKindHead& head = set.heads[r.kind];
        if (r.lookPart < 0 || r.lookPart >= 8 || !head.headPartReady[r.lookPart]) continue;
        if (head.headNode < 0 || head.headNode >= r.jointCount) continue;
        if (static_cast<std::size_t>(r.lookPart) >= headwear.size()) continue;
        const engine::Model& part = headwear[static_cast<std::size_t>(r.lookPart)];
        partBone[0] = palette[static_cast<std::size_t>(head.headNode)] * head.headBox;
        game.drawSkinned(part, identity, partBone, r.tint, 0.0f);
        game.frameState.trianglesDrawn += static_cast<double>(part.indexCount) / 3.0;
    }

    program.setVec3("uGlowColor", glm::value_ptr(game.sim.world.lighting.glowColor));
    program.setFloat("uHue", 0.0f);
    game.gpu.shaders.activeSkinned = previous;
}

}  // namespace game
