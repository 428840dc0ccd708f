// Loading the hero and enemy model sets and looking up what the posing and drawing need of them.
#include <SDL3/SDL.h>

#include "engine/files/assets.h"
#include "game/combat/enemy_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

// Bones an attack pose moves fully (the spine moves at 0.7); the legs keep running.
const char* const kUpperBodyBones[] = {"chest",  "head",       "upperarm.l", "lowerarm.l", "wrist.l",
                                       "hand.l", "handslot.l", "upperarm.r", "lowerarm.r", "wrist.r",
                                       "hand.r", "handslot.r", "board"};

// The range check drops a bone the model lacks, for which the index is negative, and one beyond
// the weight array, so a rig without a "board" or hand slot bone still gets its other weights.
void setWeight(HeroModelSet& record, std::int32_t bone, float weight) {
    if (bone >= 0 && bone < engine::kMaxModelBones) record.upperBodyWeights[bone] = weight;
}

}  // namespace

// Turns clip and bone names into indices once, so that posing needs no string lookups. The indices
// belong to the model now in the record, so loadHeroModels calls this after each successful load,
// and a reload needs it again.
void lookUpHeroModel(HeroModelSet& record) {
    const engine::Model& m = record.model;
    record.idleClip = m.findAnimation("Idle");
    record.runClip = m.findAnimation("Running_A");
    record.deathClip = m.findAnimation("Death_A");
    record.jumpClip = m.findAnimation("Jump_Idle");
    record.sitClip = m.findAnimation("Sit_Floor_Pose");
    const char* torso[3] = {"hips", "spine", "chest"};
    const char* arms[4] = {"upperarm.l", "upperarm.r", "lowerarm.l", "lowerarm.r"};
    const char* legs[4] = {"upperleg.l", "upperleg.r", "lowerleg.l", "lowerleg.r"};
    record.headBone = m.findNode("head");
    for (int i = 0; i < 3; ++i) record.torsoBones[i] = m.findNode(torso[i]);
    for (int i = 0; i < 4; ++i) record.armBones[i] = m.findNode(arms[i]);
    for (int i = 0; i < 4; ++i) record.legBones[i] = m.findNode(legs[i]);
    const std::int32_t upperLeg = m.findNode("upperleg.l");
    const std::int32_t foot = m.findNode("foot.l");
    // Leg height is the vertical gap between the top of the left leg and the left foot: nodes at y
    // 0.9 and 0.1 give 0.8. If either bone is missing it is 0, and users of the value have to cope
    // with that.
    record.legHeight = upperLeg >= 0 && foot >= 0 ? m.nodePosition(upperLeg).y - m.nodePosition(foot).y : 0.0f;
    record.attackClip = m.findAnimation("Attack");
    record.throwClip = m.findAnimation("Throw");
    record.surfClip = m.findAnimation("Surf");
    record.surfHopClip = m.findAnimation("Surf_Hop");
    record.boardBone = m.findNode("board");
    // Clearing comes first so that weights from a model loaded earlier into the same record do not
    // survive. Bones that get no weight below, such as the hips and legs, stay at 0.
    for (float& w : record.upperBodyWeights) w = 0.0f;
    for (const char* name : kUpperBodyBones) setWeight(record, m.findNode(name), 1.0f);
    setWeight(record, m.findNode("spine"), 0.7f);
}

namespace {

// The hero and enemy sets share these options, while the dogs load with the defaults.
engine::ModelLoadOptions bakedAt30() {
    engine::ModelLoadOptions options;
    options.sampleRate = 30.0f;
    return options;
}

}  // namespace

// Puts "_lod" before the last four characters, which are taken to be the extension: "models/a.glb"
// becomes "models/a_lod.glb". An extension of another length would be split in the wrong place; a
// path of four characters or fewer comes back unchanged.
std::string lodModelPath(const std::string& path) {
    if (path.size() <= 4) return path;
    return path.substr(0, path.size() - 4) + "_lod" + path.substr(path.size() - 4);
}

// Set 0 holds the full models and set 1 the simplified ones. The loaded flag is raised only after
// every class has succeeded, so a failure halfway leaves the set marked unusable and a later call
// starts again from class 0.
bool Game::loadHeroModels(int set) {
    if (set < 0 || set > 1) return false;
    if (gpu.heroModelsLoaded[set]) return true;
    for (int c = 0; c < kHeroClassCount; ++c) {
        HeroModelSet& record = gpu.heroModelSets[set][c];
        const std::string table = kHeroModelPaths[c];
        const std::string path = set == 0 ? table : lodModelPath(table);
        if (!record.model.load(path.c_str(), bakedAt30())) {
            record.model.destroy();  // a failed load may leave half-filled tables
            return false;
        }
        lookUpHeroModel(record);
        // Both sets share one mask per class, named after the full model even when set 1 is
        // loading. A nonzero id means the mask is already there, so the second set skips it. A
        // missing mask does not fail the load.
        if (gpu.heroMasks[c].id == 0) {
            const std::string mask = table.substr(0, table.size() - 4) + "_mask.png";
            if (engine::assetExists(mask.c_str()) && gpu.heroMasks[c].load(mask.c_str())) gpu.heroMasks[c].setNearest();
        }
    }
    gpu.heroModelsLoaded[set] = true;
    return true;
}

bool Game::loadEnemyModels(int set) {
    if (set < 0 || set > 1) return false;
    if (gpu.enemyModelsLoaded[set]) return true;
    EnemyModelSet& models = gpu.enemyModelSets[set];
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
        const std::string table = kEnemyTable[kind].model;
        const std::string path = set == 0 ? table : lodModelPath(table);
        engine::Model& model = models.models[kind];
        if (!model.load(path.c_str(), bakedAt30())) {
            model.destroy();
            return false;
        }
        models.walkClip[kind] = model.findAnimation(kEnemyTable[kind].clip);
        models.deathClip[kind] = model.findAnimation("Death_A");
        models.attackClip[kind] = model.findAnimation("Spellcast_Shoot");
    }
    // Baking waits until every kind has loaded, so a failure in the loop above returns before any
    // instancer is built from an incomplete set.
    for (int kind = 0; kind < kEnemyKindCount; ++kind) models.instancers[kind].bake(models.models[kind]);
    gpu.enemyModelsLoaded[set] = true;
    findHeadNodes(*this, set);
    attachLookParts(*this, set);
    return true;
}

// An unknown class falls back to class 0. The simplified set is chosen only when hero detail is
// off and that set loaded completely, so a failed load leaves the full models in use.
const HeroModelSet& heroModelSet(const Game& game, int heroClass) {
    const int c = heroClass >= 0 && heroClass < kHeroClassCount ? heroClass : 0;
    const int set = !game.progress.settings.heroDetail && game.gpu.heroModelsLoaded[1] ? 1 : 0;
    return game.gpu.heroModelSets[set][c];
}

void loadLodModels(Game& game) {
    // Models are GPU objects: nothing is loaded (or marked as tried) without a context.
    if (SDL_GL_GetCurrentContext() == nullptr) return;
    if (!game.progress.settings.heroDetail && !game.gpu.lowHeroModelsTried) {
        // The flag is set before the attempt, so missing files cost one try and one log line
        // instead of a new load on each call.
        game.gpu.lowHeroModelsTried = true;
        if (!game.loadHeroModels(1)) SDL_Log("Brak uproszczonych modeli bohaterow, zostaja pelne");
    }
    // Enemies do not depend on the hero detail setting: their simplified set is tried on the first
    // call that has a context.
    if (!game.gpu.lowEnemyModelsTried) {
        game.gpu.lowEnemyModelsTried = true;
        if (!game.loadEnemyModels(1)) SDL_Log("Brak uproszczonych modeli wrogow, zostaja pelne");
    }
}

void loadDogModels(DogModel (&dogs)[kDogModelCount]) {
    for (int i = 0; i < kDogModelCount; ++i) {
        DogModel& dog = dogs[i];
        char path[64];
        SDL_snprintf(path, sizeof(path), "models/pet_dog_%d.glb", i);
        dog.loaded = dog.model.load(path, engine::ModelLoadOptions{});
        // Only the idle clip is required. A negative run or bite index is kept, and animatePets
        // leaves out that layer.
        dog.idleClip = dog.model.findAnimation("Idle");
        dog.runClip = dog.model.findAnimation("Run");
        dog.biteClip = dog.model.findAnimation("Bite");
        if (dog.idleClip < 0) dog.loaded = false;  // a dog that cannot stand still is not drawn
        if (!dog.loaded) {
            // This also covers a model that loaded but has no idle clip: it is released, and the
            // slot keeps no clip index that could be used later.
            dog.model.destroy();
            dog.idleClip = dog.runClip = dog.biteClip = -1;
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak modelu psa (%s)", path);
        }
    }
}

}  // namespace game
