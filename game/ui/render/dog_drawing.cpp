// The dogs on screen: the armour-tier model, the frame's pose (idle, run and bite clips blended
// on the CPU), the recolour of the dog's look, the town poses and the level-up glow.
// Presentation only: the frame reads the dog blocks and advances only their drawing clocks.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/dog_zones.h"
#include "engine/math/det_math.h"
#include "game/combat/pet_dog.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

constexpr float kDogScale = 0.85f;
// In world units, not model units: drawPets applies the scale to the vertices before the roll, so
// the pivot is not shrunk by kDogScale.
constexpr float kRollPivotHeight = 0.35f;
constexpr float kRollSeconds = 1.3f;
constexpr float kBiteBlendSeconds = 0.4f;
constexpr float kTwoPi = 6.28318530718f;
const char* const kZoneUniforms[PetRecord::kColourPartCount] = {"uPetFur", "uPetScarf", "uPetLeather", "uPetMetal",
                                                                "uPetEyes"};
static_assert(engine::kDogZoneFur == 0 && engine::kDogZoneEyes == PetRecord::kColourPartCount - 1,
              "a dog look's colour parts are the recolour zones in order");

// Mixes the matrices element by element and leaves the result in palette; weight 0 keeps it,
// weight 1 replaces it. The size checks matter because the scratch pose is not padded to the full
// bone count as the dog's palette is.
void blendPalette(std::vector<glm::mat4>& palette, const std::vector<glm::mat4>& other, std::size_t count,
                  float weight) {
    for (std::size_t i = 0; i < count && i < palette.size() && i < other.size(); ++i)
        palette[i] = (1.0f - weight) * palette[i] + weight * other[i];
}

// A part whose look value is 0 counts as unchanged and gets 0 in the fourth component, the others
// get 1. With no part changed, only the switch is written, and the zone uniforms keep their old
// values.
void setRecolour(const engine::Shader& program, const HeroDog& dog) {
    bool any = false;
    for (int part = 0; part < PetRecord::kColourPartCount; ++part) any = any || dog.look[part] != 0;
    program.setFloat("uRecolor", any ? 1.0f : 0.0f);
    if (!any) return;
    for (int part = 0; part < PetRecord::kColourPartCount; ++part) {
        const glm::vec3 c = petLookColour(dog.look, part);
        const glm::vec4 value(c, dog.look[part] != 0 ? 1.0f : 0.0f);
        program.setVec4(kZoneUniforms[part], glm::value_ptr(value));
    }
}

}  // namespace

// Searches downwards from the dog's own tier, then takes the first loaded model of any tier. If
// tier 2 is wanted and only 0 and 3 are loaded, the dog gets 0; with only 3 loaded it gets 3. Null
// means no dog model is available, and both callers skip the dog.
const DogModel* petModelForLevel(const Game& game, std::int32_t level) {
    for (int tier = petArmourTier(level); tier >= 0; --tier)
        if (game.gpu.dogModels[tier].loaded) return &game.gpu.dogModels[tier];
    for (const DogModel& model : game.gpu.dogModels)
        if (model.loaded) return &model;
    return nullptr;
}

// Must run before drawPets in a frame, since it fills the bone palettes drawn there.
void animatePets(Game& game, float dt) {
    const bool running = game.sim.simMode == SimMode::Running;
    std::vector<glm::mat4>& a = game.frameState.poseScratch[0];
    // The exponential form makes the easing independent of frame rate: a step of 0.1 s covers
    // about 63% of the remaining gap, the same as two steps of 0.05 s.
    const float blendRate = 1.0f - engine::detExp(-10.0f * dt);
    for (int i = 0; i < kHeroSlots; ++i) {
        HeroDog& dog = game.sim.heroes[i].dog;
        if (!game.sim.heroes[i].joined || !dog.active) continue;
        const DogModel* set = petModelForLevel(game, dog.level);
        if (set == nullptr) continue;
        // Outside the running mode the speed stays 0 and the clip clock stops, so a running dog
        // eases into a still idle pose while its glow goes on fading.
        float s = 0.0f;
        if (running) {
            dog.animClock += dt;
            s = dog.speed;
        }
        dog.glow = std::max(dog.glow - dt, 0.0f);
        dog.runBlend += ((s > 0.6f ? 1.0f : 0.0f) - dog.runBlend) * blendRate;

        const engine::Model& model = set->model;
        std::vector<glm::mat4>& palette = game.frameState.petBones[i];
        model.samplePose(set->idleClip, dog.animClock, true, palette);
        // Padding with identity comes after sampling and gives each palette the same fixed length
        // whatever the model's bone count.
        palette.resize(engine::kMaxModelBones, glm::mat4(1.0f));
        const std::size_t count = static_cast<std::size_t>(std::clamp(model.boneCount, 0, engine::kMaxModelBones));
        if (set->runClip >= 0 && dog.runBlend > 0.01f) {
            // The clip plays at its own rate at speed 6, and the rate is held between 0.8 and 1.5:
            // speed 3 would give 0.5 but plays at 0.8, and speeds from 9 up play at 1.5.
            model.samplePose(set->runClip, dog.animClock * std::clamp(s / 6.0f, 0.8f, 1.5f), true, a);
            blendPalette(palette, a, count, dog.runBlend);
        }
        // The bite goes on last so that it covers both idle and run. Its weight is full for the
        // first 0.3 s and falls to 0 over the last 0.1 s: at 0.35 s it is 0.5.
        if (set->biteClip >= 0 && dog.sinceBite < kBiteBlendSeconds) {
            model.samplePose(set->biteClip, dog.sinceBite, false, a);
            blendPalette(palette, a, count, std::min((kBiteBlendSeconds - dog.sinceBite) * 10.0f, 1.0f));
        }
    }
}

void drawPets(Game& game, float alpha) {
    const engine::Shader& program = game.gpu.shaders.skinned;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroDog& dog = game.sim.heroes[i].dog;
        if (!game.sim.heroes[i].joined || !dog.active) continue;
        const DogModel* set = petModelForLevel(game, dog.level);
        // An empty palette means the slot has not been posed yet, for instance when a dog becomes
        // active between posing and drawing.
        if (set == nullptr || game.frameState.petBones[i].empty()) continue;

        setRecolour(program, dog);
        // Position and height are blended between the last two simulation steps, so movement stays
        // smooth when frames and steps do not line up.
        const glm::vec2 at = dog.prevPosition + alpha * (dog.position - dog.prevPosition);
        const float y = dog.prevHeight + alpha * (dog.height - dog.prevHeight);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(at.x, y, at.y));
        m = glm::rotate(m, facingYaw(dog.facing), glm::vec3(0.0f, 1.0f, 0.0f));
        if (game.sim.world.inTown && dog.behaviour == pet_behaviour::RollOver) {
            // Once around its own length, about a point at the middle of its body.
            const float turn = kTwoPi * smoothstep01(std::clamp(1.0f - dog.behaviourTimer / kRollSeconds, 0.0f, 1.0f));
            // The last transform multiplied in acts on the vertices first: the pivot is lowered to
            // the origin, the body turns, and the pivot is raised again. The turn grows from none
            // to a full circle as the timer falls from 1.3 s to 0.
            m = glm::translate(m, glm::vec3(0.0f, kRollPivotHeight, 0.0f));
            m = glm::rotate(m, turn, glm::vec3(0.0f, 0.0f, 1.0f));
            m = glm::translate(m, glm::vec3(0.0f, -kRollPivotHeight, 0.0f));
        } else if (game.sim.world.inTown && dog.behaviour == pet_behaviour::Sniff) {
            // The nose down to the ground, bobbing.
            m = glm::rotate(m, 0.2f + 0.05f * std::sin(9.0f * dog.animClock), glm::vec3(1.0f, 0.0f, 0.0f));
        }
        m = glm::scale(m, glm::vec3(kDogScale));

        // A glow above 1 holds full brightness, and the last second fades out. At full strength
        // the tint is (2.4, 2.19, 1.7), so the dog brightens towards a warm colour.
        const float g = 1.4f * std::min(dog.glow, 1.0f);
        game.drawSkinned(set->model, m, game.frameState.petBones[i],
                         glm::vec3(1.0f + g, 1.0f + 0.85f * g, 1.0f + 0.5f * g), 0.0f);
        // The skinned program is shared, so the switch is turned off after each dog; otherwise the
        // next model drawn with it could take on this dog's colours.
        program.setFloat("uRecolor", 0.0f);
    }
}

}  // namespace game
