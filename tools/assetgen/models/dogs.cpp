// The pet dog in its three armour tiers, "models/pet_dog_0.glb" to "_2.glb", with the clips
// "Idle", "Run" and "Bite". Every colour lies in a recolour zone column of the atlas (fur,
// scarf, leather, metal, eyes; engine/gfx/dog_zones.h, shared with the world shader), which is
// how the dog look editor's colours find their parts: tier 0 wears a bandana and a collar with a tag, tier 1 adds a
// leather harness with a saddle pad and studs, tier 2 adds metal plates, a chest guard and a helmet.
#include "engine/gfx/dog_zones.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/canine.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/quad_clips.h"

namespace assetgen::models {
namespace {

const glm::vec3 kScarf{0.62f, 0.12f, 0.1f};
const glm::vec3 kLeather{0.42f, 0.27f, 0.15f};
const glm::vec3 kMetal{0.68f, 0.7f, 0.74f};

constexpr int Fur = engine::kDogZoneFur;
constexpr int Scarf = engine::kDogZoneScarf;
constexpr int Leather = engine::kDogZoneLeather;
constexpr int Metal = engine::kDogZoneMetal;
constexpr int Eyes = engine::kDogZoneEyes;
// The zone is the atlas column, so the atlas must have the shader's column count.
static_assert(Palette::kCells == engine::kDogAtlasCells, "the dog atlas must match the recolour zones");

void dogGear(Kit& k, const Quadruped& q, int tier, float bulk) {
    const float hs = q.spec.headSize;
    const glm::vec3 C = q.rig.pos(q.chest), S = q.rig.pos(q.spine), H = q.rig.pos(q.hips), Hd = q.rig.pos(q.head);
    // Collar, tag and bandana (every tier).
    k.zone(Leather, kLeather);
    const glm::mat4 neck = translate(C + glm::vec3(0.0f, 0.1f, 0.1f)) * rotX(0.75f);
    k.band(q.neck, neck, -0.02f, 0.092f * bulk, 0.02f, 0.09f * bulk, 8);
    k.zone(Metal, kMetal);
    k.box(q.neck, C + glm::vec3(0.0f, 0.03f, 0.13f + 0.06f * bulk), {0.022f, 0.022f, 0.008f}, {0.7f, 0.0f, 0.0f});
    k.zone(Scarf, kScarf);
    k.flat(q.chest, translate(C + glm::vec3(0.0f, 0.04f, 0.1f + 0.06f * bulk)) * rotX(-0.6f),
           {{-0.1f, 0.05f}, {0.1f, 0.05f}, {0.0f, -0.09f}}, 0.01f);
    if (tier >= 1) {
        // Harness: a strap around the chest and one around the belly, a saddle pad with studs.
        k.zone(Leather, kLeather);
        k.band(q.chest, translate(C + glm::vec3(0.0f, 0.0f, -0.03f)) * rotX(kPi * 0.5f) * scale({1.05f, 1.0f, 1.1f}),
               -0.025f, 0.155f * bulk, 0.025f, 0.155f * bulk, 8);
        k.band(q.spine, translate(S) * rotX(kPi * 0.5f) * scale({1.05f, 1.0f, 1.05f}), -0.02f, 0.132f * bulk, 0.02f,
               0.132f * bulk, 8);
        k.slab(q.spine, S.x, S.z, S.y + 0.09f * bulk, S.y + 0.135f * bulk, {0.11f * bulk, 0.16f},
               {0.09f * bulk, 0.14f});
        k.zone(Metal, kMetal);
        for (int i = 0; i < 3; ++i)
            k.box(q.spine, S + glm::vec3(0.0f, 0.138f * bulk, -0.1f + 0.1f * float(i)), {0.018f, 0.01f, 0.018f});
        k.ball(q.chest, C + glm::vec3(0.0f, -0.04f, 0.15f * bulk), {0.03f, 0.03f, 0.012f}, glm::vec3(0.0f), 3, 6);
    }
    if (tier >= 2) {
        // Plates over back and rump, a chest guard, a helmet with a crest; the scarf becomes a cape.
        k.zone(Metal, kMetal);
        k.shell(
            q.spine, S + glm::vec3(0.0f, 0.02f, 0.0f), glm::vec3(0.15f * bulk, 0.145f * bulk, 0.22f),
            [](float h, float) { return h > 0.25f; }, glm::vec3(0.0f), 6, 10);
        k.shell(
            q.hips, H + glm::vec3(0.0f, 0.02f, 0.02f), glm::vec3(0.155f * bulk, 0.155f * bulk, 0.17f),
            [](float h, float) { return h > 0.2f; }, glm::vec3(0.0f), 6, 10);
        k.shell(
            q.chest, C + glm::vec3(0.0f, -0.02f, 0.04f), glm::vec3(0.16f * bulk, 0.17f * bulk, 0.15f * bulk),
            [](float h, float a) { return a > -0.9f && a < 0.9f && h < 0.3f && h > -0.6f; }, glm::vec3(0.0f), 6, 10);
        k.shell(
            q.head, Hd + glm::vec3(0.0f, 0.06f, 0.02f) * hs, glm::vec3(0.125f, 0.115f, 0.13f) * hs,
            [](float h, float) { return h > 0.3f; }, glm::vec3(0.0f), 6, 10);
        k.flat(q.head, translate(Hd + glm::vec3(0.0f, 0.16f, -0.02f) * hs) * rotY(kPi * 0.5f) * scale(glm::vec3(hs)),
               {{-0.08f, 0.0f}, {0.07f, 0.0f}, {0.04f, 0.05f}, {-0.06f, 0.06f}}, 0.01f);
        k.zone(Scarf, kScarf);
        k.slab(q.chest, C.x, C.z - 0.06f, C.y + 0.05f * bulk, C.y + 0.175f * bulk, {0.17f * bulk, 0.1f},
               {0.13f * bulk, 0.09f});
    }
}

bool writeDog(const Context& ctx, int tier) {
    QuadrupedSpec spec;
    spec.hipY = 0.42f, spec.hipZ = -0.26f, spec.chestY = 0.45f, spec.chestZ = 0.2f, spec.neckY = 0.58f,
    spec.neckZ = 0.33f;
    spec.headY = 0.68f, spec.headZ = 0.4f, spec.legX = 0.1f, spec.kneeDrop = 0.17f, spec.tailY = 0.5f,
    spec.tailZ = -0.36f;
    spec.headSize = 1.35f;
    const Quadruped q = makeQuadruped(spec);
    QuadStyle st;
    st.tailWag = 1.0f;
    const std::vector<ClipDef> clips = {quadIdleClip(q, st, "Idle", 2.0f), quadRunClip(q, st, "Run", 0.48f),
                                        quadBiteClip(q, st, "Bite", 0.45f)};
    Coat c;
    c.zones = true;
    c.fur = {0.55f, 0.36f, 0.2f}, c.light = {0.8f, 0.66f, 0.46f}, c.eye = {0.85f, 0.55f, 0.12f};
    c.pointedEars = tier != 0;
    c.bulk = 1.3f;
    Palette pal;
    // Zone colours first, so row 0 of each zone column holds the zone's own colour.
    pal.cellInColumn(Fur, c.fur);
    pal.cellInColumn(Scarf, kScarf);
    pal.cellInColumn(Leather, kLeather);
    pal.cellInColumn(Metal, kMetal);
    pal.cellInColumn(Eyes, c.eye);
    return writeFigure(
        ctx, "models/pet_dog_" + std::to_string(tier), q.rig, clips,
        [&](Kit& k) {
            canineBody(k, q, c);
            dogGear(k, q, tier, c.bulk);
        },
        pal, false);
}

}  // namespace
}  // namespace assetgen::models

QV_ASSET_GENERATOR(models_dogs) {
    bool ok = true;
    for (int tier = 0; tier < 3; ++tier) ok = assetgen::models::writeDog(ctx, tier) && ok;
    return ok;
}
