/*
 * Builds joint hierarchies for two-legged and four-legged figures from a few measurements. Joints
 * are stored in one list with positions in model space, and the makers keep each returned index
 * both as the parent of later joints and in the figure's named fields. Parents are therefore added
 * before their children.
 */
#include "tools/assetgen/models/rig.h"

namespace assetgen::models {

int Rig::add(const std::string& name, int parent, const glm::vec3& position) {
    joints.push_back({name, parent, position});
    return int(joints.size()) - 1;
}

// The first match wins if a name occurs twice. The result is -1 when there is none, which must be
// checked before it is used as an index, for example in local().
int Rig::find(const std::string& name) const {
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return int(i);
    return -1;
}

glm::vec3 Rig::local(int joint) const {
    const Joint& j = joints[std::size_t(joint)];
    // Plain subtraction is enough because joints have no rotation at rest; a root keeps its model
    // position.
    return j.parent < 0 ? j.position : j.position - joints[std::size_t(j.parent)].position;
}

Biped makeBiped(const BipedSpec& s) {
    Biped b;
    b.spec = s;
    Rig& r = b.rig;
    b.hips = r.add("hips", -1, {0, s.hipY, 0});
    b.spine = r.add("spine", b.hips, {0, s.spineY, 0});
    b.chest = r.add("chest", b.spine, {0, s.chestY, 0});
    b.neck = r.add("neck", b.chest, {0, s.neckY, 0});
    b.head = r.add("head", b.neck, {0, s.headY, 0});
    static const char* const suffix[2] = {".l", ".r"};
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left, on +x.
        const float x = side == 0 ? 1.0f : -1.0f;
        const std::string sfx = suffix[side];
        b.upperarm[side] = r.add("upperarm" + sfx, b.chest, {x * s.shoulderX, s.shoulderY, s.shoulderZ});
        b.lowerarm[side] = r.add("lowerarm" + sfx, b.upperarm[side], {x * s.shoulderX, s.elbowY, s.shoulderZ});
        b.wrist[side] = r.add("wrist" + sfx, b.lowerarm[side], {x * s.shoulderX, s.wristY, s.shoulderZ});
        b.hand[side] = r.add("hand" + sfx, b.wrist[side], {x * s.shoulderX, s.wristY - 0.03f, s.shoulderZ});
        b.handslot[side] =
            r.add("handslot" + sfx, b.hand[side], {x * s.shoulderX, s.wristY - s.handLength, s.shoulderZ});
    }
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 1.0f : -1.0f;
        const std::string sfx = suffix[side];
        b.upperleg[side] = r.add("upperleg" + sfx, b.hips, {x * s.legX, s.hipY - 0.06f, 0});
        b.lowerleg[side] = r.add("lowerleg" + sfx, b.upperleg[side], {x * s.legX, s.kneeY, 0});
        b.foot[side] = r.add("foot" + sfx, b.lowerleg[side], {x * s.legX, s.ankleY, 0});
        b.toes[side] = r.add("toes" + sfx, b.foot[side], {x * s.legX, 0.03f, s.toeZ});
    }
    return b;
}

Quadruped makeQuadruped(const QuadrupedSpec& s) {
    Quadruped q;
    q.spec = s;
    Rig& r = q.rig;
    q.hips = r.add("hips", -1, {0, s.hipY, s.hipZ});
    q.spine = r.add("spine", q.hips, {0, (s.hipY + s.chestY) * 0.5f, (s.hipZ + s.chestZ) * 0.5f});
    q.chest = r.add("chest", q.spine, {0, s.chestY, s.chestZ});
    q.neck = r.add("neck", q.chest, {0, s.neckY, s.neckZ});
    q.head = r.add("head", q.neck, {0, s.headY, s.headZ});
    // Scales the jaw's offset with the head and the animal: it is 1 at head size 1 and hip height
    // 0.45, and 2 at hip height 0.9, which puts the jaw 0.12 below and ahead of the head joint.
    const float js = s.headSize * s.hipY / 0.45f;
    q.jaw = r.add("jaw", q.head, {0, s.headY - 0.06f * js, s.headZ + 0.06f * js});
    int parent = q.hips;
    for (int i = 0; i < 3; ++i) {
        // Gives 0, 1/3 and 2/3, leaving the last third of the tail beyond the final joint. For a
        // length of 0.3 the joints step back by 0.09 and up by 0.012.
        const float f = float(i) / 3.0f;
        parent = q.tail[i] = r.add("tail." + std::to_string(i + 1), parent,
                                   {0, s.tailY + 0.12f * f * s.tailLength, s.tailZ - f * s.tailLength * 0.9f});
    }
    static const char* const names[4] = {".l", ".r", ".l", ".r"};
    // Order: front left, front right, hind left, hind right. The clips rely on it, treating
    // indices below 2 as front legs. Front legs hang from the chest and hind legs from the hips,
    // so they follow different parts of the body.
    for (int leg = 0; leg < 4; ++leg) {
        const bool front = leg < 2;
        const float x = (leg % 2 == 0) ? s.legX : -s.legX;
        const float top = front ? s.chestY - 0.05f : s.hipY - 0.02f;
        const float z = front ? s.chestZ + 0.02f : s.hipZ;
        const std::string sfx = names[leg];
        const int root = front ? q.chest : q.hips;
        q.upper[leg] = r.add((front ? "upperarm" : "upperleg") + sfx, root, {x, top, z});
        q.lower[leg] = r.add((front ? "lowerarm" : "lowerleg") + sfx, q.upper[leg], {x, top - s.kneeDrop, z});
        q.paw[leg] = r.add((front ? "hand" : "foot") + sfx, q.lower[leg], {x, s.pawY, z});
    }
    return q;
}

}  // namespace assetgen::models
