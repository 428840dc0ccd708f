// The prop kind table and the small pure helpers that read it.
#include <algorithm>

#include "engine/math/det_math.h"
#include "game/world/props.h"

namespace game {
namespace {

// Holds one constant row of model, size, shadow and collider data per prop kind, and the small
// stateless functions that answer questions about a prop, a stage or a world style. Rows are found
// by position alone, so their order must follow the PropKind values, and a row's circle count must
// match the circles it lists. The short name below stands for the height that can never be stepped
// on; rows with no circles leave their collider height at zero.
constexpr float kTall = kTallPropHeight;

// By PropKind value: model, size, footprint, collider height, roof slope, circles, circle count.
constexpr PropKindInfo kPropKinds[kPropKindCount] = {
    {"models/props/gravestone_round.glb", 0.6f, 0.45f, 1.1f, 0.0f, {{0.0f, 0.0f, 0.38f}}, 1},
    {"models/props/gravestone_cross.glb", 0.6f, 0.42f, 1.3f, 0.0f, {{0.0f, 0.0f, 0.36f}}, 1},
    {"models/props/gravestone_broken.glb", 0.6f, 0.42f, 0.8f, 0.0f, {{0.0f, 0.0f, 0.38f}}, 1},
    {"models/props/fence_segment.glb",
     1.0f,
     0.0f,
     1.45f,
     0.0f,
     {{0.0f, 0.0f, 0.24f}, {0.55f, 0.0f, 0.22f}, {1.0f, 0.0f, 0.22f}, {1.45f, 0.0f, 0.22f}},
     4},
    {"models/props/fence_post.glb", 0.3f, 0.0f, 1.5f, 0.0f, {{0.0f, 0.0f, 0.24f}}, 1},
    {"models/props/crypt.glb", 2.6f, 2.2f, 3.56f, 0.625f, {{0.0f, -0.75f, 1.5f}, {0.0f, 0.75f, 1.5f}}, 2},
    {"models/props/lantern_post.glb", 0.4f, 0.3f, kTall, 0.0f, {{0.0f, 0.0f, 0.26f}}, 1},
    {"models/props/dead_tree.glb", 0.8f, 0.7f, kTall, 0.0f, {{0.0f, 0.0f, 0.32f}}, 1},
    {"models/props/bone_pile.glb", 0.5f, 0.0f, 0.0f, 0.0f, {}, 0},
    {"models/props/candles.glb", 0.35f, 0.0f, 0.0f, 0.0f, {}, 0},
    {"models/props/coffin.glb", 0.9f, 0.5f, 0.45f, 0.0f, {{0.0f, -0.5f, 0.38f}, {0.0f, 0.45f, 0.38f}}, 2},
    {"models/props/statue.glb", 0.6f, 0.6f, 2.2f, 0.0f, {{0.0f, 0.0f, 0.5f}}, 1},
    {"models/props/rock_large.glb", 0.8f, 0.75f, 0.7f, 0.0f, {{0.0f, 0.0f, 0.7f}}, 1},
    {"models/props/rocks_small.glb", 0.4f, 0.0f, 0.0f, 0.0f, {}, 0},
    {"models/props/broken_column.glb", 0.6f, 0.45f, 1.6f, 0.0f, {{0.0f, 0.0f, 0.4f}}, 1},
    {"models/props/dead_bush.glb", 0.45f, 0.0f, 0.0f, 0.0f, {}, 0},
    {"models/props/burnt_house.glb",
     3.4f,
     3.0f,
     kTall,
     0.0f,
     {{-1.2f, -1.3f, 1.3f}, {1.2f, -1.3f, 1.3f}, {-1.2f, 1.3f, 1.3f}, {1.2f, 1.3f, 1.3f}},
     4},
    {"models/props/burnt_chapel.glb",
     4.2f,
     3.6f,
     kTall,
     0.0f,
     {{-2.3f, -1.2f, 1.6f}, {2.3f, -1.2f, 1.6f}, {-2.3f, 1.2f, 1.6f}, {2.3f, 1.2f, 1.6f}},
     4},
    {"models/props/charred_tree.glb", 1.6f, 1.2f, kTall, 0.0f, {{0.0f, 0.0f, 0.5f}}, 1},
    {"models/props/broken_cart.glb", 1.8f, 1.3f, 0.9f, 0.0f, {{-0.9f, 0.0f, 0.75f}, {0.9f, 0.0f, 0.75f}}, 2},
    {"models/props/raj_stragan_kowal.glb",
     2.8f,
     2.6f,
     kTall,
     0.0f,
     {{-1.4f, -0.5f, 1.3f}, {1.4f, -0.5f, 1.3f}, {0.0f, -0.9f, 1.3f}},
     3},
    {"models/props/raj_stragan_alchemik.glb",
     2.6f,
     2.5f,
     kTall,
     0.0f,
     {{-1.2f, -0.4f, 1.3f}, {1.2f, -0.4f, 1.3f}, {0.0f, -0.8f, 1.3f}},
     3},
    {"models/props/raj_stragan_czarodziej.glb",
     2.6f,
     2.5f,
     kTall,
     0.0f,
     {{-1.2f, -0.4f, 1.3f}, {1.2f, -0.4f, 1.3f}, {0.0f, -0.8f, 1.3f}},
     3},
    {"models/props/raj_stragan_jedzenie.glb",
     2.6f,
     2.5f,
     kTall,
     0.0f,
     {{-1.2f, -0.4f, 1.3f}, {1.2f, -0.4f, 1.3f}, {0.0f, -0.8f, 1.3f}},
     3},
    {"models/props/raj_fontanna.glb", 1.9f, 2.0f, kTall, 0.0f, {{0.0f, 0.0f, 1.75f}}, 1},
    {"models/props/raj_drzewo.glb", 2.0f, 2.6f, kTall, 0.0f, {{0.0f, 0.0f, 0.7f}}, 1},
};

}  // namespace

// Indexes the table without a range check, so the kind must be below kPropKindCount. The reference
// points into constant static data and stays valid for the whole run.
const PropKindInfo& propKindInfo(PropKind kind) { return kPropKinds[static_cast<int>(kind)]; }

// Yaw 0 gives (0, 1) and a quarter turn gives (1, 0). Sine comes first because yaw is measured
// from the z axis, which matches the detAtan2(-p.x, -p.y) that turns landmarks toward the origin.
glm::vec2 propForward(float yaw) { return {engine::detSinf(yaw), engine::detCosf(yaw)}; }

float propFootprintRadius(const PropInstance& prop) {
    // A crypt at scale 2 gives 2.2 * 2 = 4.4; kinds with a zero footprint give 0 at any scale.
    return propKindInfo(static_cast<PropKind>(prop.kind)).footprintRadius * prop.scale;
}

float stageWorldRadius(std::int32_t stage) {
    if (stage > 3) return 62.0f;
    // Stage 2 gives 2 * (105 + 5) = 220. The stage generator scales landmark and chasm distances
    // by this value, so changing it moves what every seed produces.
    return 2.0f * std::min(105.0f + 5.0f * static_cast<float>(stage - 1), 130.0f);
}

glm::vec3 propTint(std::uint8_t worldStyle, std::uint8_t kind) {
    if (worldStyle != 1) return glm::vec3(1.0f);
    // On the ash lands the burnt buildings, the town pieces and the candles keep their own colour,
    // the rocks darken a little and everything else turns to soot.
    const auto k = static_cast<PropKind>(kind);
    // The comparison relies on enum order: values 16 to 25 all pass, the charred tree and broken
    // cart among them. A kind added after them keeps its own colour too.
    if (k == PropKind::Candles || kind >= static_cast<std::uint8_t>(PropKind::BurntHouse)) return glm::vec3(1.0f);
    if (k == PropKind::RockLarge || k == PropKind::RocksSmall) return {0.55f, 0.5f, 0.5f};
    return {0.45f, 0.4f, 0.38f};
}

}  // namespace game
