#pragma once
// Hand-held gear. Each piece is built around a grip point on a joint and points along +z from
// the fist (the way a hanging hand holds a handle); the clips tilt the hand to aim it.
#include "tools/assetgen/models/humanoid.h"

namespace assetgen::models {

struct Steel {
    glm::vec3 blade{0.72f, 0.74f, 0.78f};
    glm::vec3 dark{0.32f, 0.3f, 0.3f};
    glm::vec3 gold{0.85f, 0.66f, 0.22f};
};

void sword(Kit& k, int joint, const glm::vec3& grip, const Paint& blade, const Paint& hilt, float length = 0.72f);
void dagger(Kit& k, int joint, const glm::vec3& grip, const Paint& blade, const Paint& hilt);
void axe(Kit& k, int joint, const glm::vec3& grip, const Paint& haft, const Paint& head, float length, bool twoBlades);
void crossbow(Kit& k, int joint, const glm::vec3& grip, const Paint& stock, const Paint& prod, const Paint& string);
// A staff held at `grip`; it runs along +z, from `below` behind the fist to `above` in front.
void staff(Kit& k, int joint, const glm::vec3& grip, const Paint& shaft, float below, float above);
void mace(Kit& k, int joint, const glm::vec3& grip, const Paint& haft, const Paint& head, float length);
// A round or heater shield on the outside of a forearm; `side` 0 left (+x).
void shield(Kit& k, int joint, const glm::vec3& centre, int side, const Paint& face, const Paint& rim,
            const Paint& boss, float size, bool round);

}  // namespace assetgen::models
