// The hero look on the game object: loading the look parts, the body sliders and model matrix of
// a hero, the recolour and head-cut uniforms of the skinned programs, the head parts drawn on
// the hero's head bone, and the headwear lent to enemy skeletons. Presentation only.
#include <algorithm>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/draw/hero_look.h"
#include "game/records/look_sanitize.h"
#include "game/ui/render/render_helpers.h"

namespace game {

// Declared ahead because drawPlayerLook calls it before its definition at the end.
static void drawLookPart(Game& game, int row, int option, const glm::mat4& local, const LookPartDraw& draw);
namespace {

constexpr int kMaxBones = engine::kMaxModelBones;

// The model record a hero class is drawn and posed with: the low-detail one only when the hero
// detail setting is off and those models are loaded. Null for a class outside 0..3.
const HeroModelSet* heroRecord(const Game& game, int heroClass) {
    if (heroClass < 0 || heroClass >= engine::kLookClassCount) return nullptr;
    // The low-detail request falls back to set 0 while set 1 is not loaded.
    const int set = !game.progress.settings.heroDetail && game.gpu.heroModelsLoaded[1] ? 1 : 0;
    return &game.gpu.heroModelSets[set][heroClass];
}

// The class a player slot plays; 4 (no class) for a slot outside 0..3.
int slotClass(const Game& game, int slot) {
    // The class count fails the range check in heroRecord, so a bad slot ends as a null record
    // there.
    if (slot < 0 || slot >= 4) return engine::kLookClassCount;
    return game.sim.heroClasses[slot];
}

// The uniforms of this file are written to this one program, so a pass that sets activeSkinned
// gets the look in its own program.
engine::Shader& skinnedProgram(Game& game) {
    return game.gpu.shaders.activeSkinned ? *game.gpu.shaders.activeSkinned : game.gpu.shaders.skinned;
}

// Binds a recolour mask on unit 9 and makes unit 0 active again for the model textures.
void bindLookMask(const engine::Texture& mask) {
    mask.bind(9);
    glActiveTexture(GL_TEXTURE0);
}

// Writes one recolour channel as three array uniforms. Channels count from 1 and the look's arrays
// from 0, so i = 4 writes uLookOn[4] from data the callers read at index 3.
void setChannel(const engine::Shader& program, int i, float on, const glm::vec3& colour, const glm::vec3& ref) {
    char name[24];
    std::snprintf(name, sizeof(name), "uLookOn[%d]", i);
    program.setFloat(name, on);
    std::snprintf(name, sizeof(name), "uLookColor[%d]", i);
    program.setVec3(name, glm::value_ptr(colour));
    std::snprintf(name, sizeof(name), "uLookRef[%d]", i);
    program.setVec3(name, glm::value_ptr(ref));
}

// The head models' recolouring: hair always, skin as chosen, the rest (parts only) as chosen;
// an unchosen channel keeps the hero class's own colour, so the new head matches the body.
void setHeadUniforms(const engine::Shader& program, const engine::Texture& mask, int heroClass, const Look& look,
                     bool parts) {
    program.setFloat("uLookCut", 0.0f);
    // Without a mask there is nothing to tell the channels apart, so recolouring is switched off
    // and the channel uniforms are left alone.
    if (mask.id == 0) {
        program.setFloat("uRecolor", 0.0f);
        return;
    }
    program.setFloat("uRecolor", 1.0f);
    bindLookMask(mask);
    program.setInt("uLookMask", 9);
    const bool classKnown = heroClass >= 0 && heroClass < engine::kLookClassCount;
    for (int i = 1; i <= engine::kLookChannelCount; ++i) {
        const int j = i - 1;
        const bool chosen = look.colour[j] != 0;
        bool on;
        // Channel 4 is on in both cases. Channel 5 is always on for the parts but needs a choice
        // on the base head, and channels 1 to 3 can be on only for the parts.
        if (parts)
            on = i == 4 || i == 5 || (i <= 3 && chosen);
        else
            on = i == 4 || (i == 5 && chosen);
        // A channel that is on without a choice takes the class's reference colour; an unknown
        // class has none and falls back to black.
        glm::vec3 colour = chosen ? engine::lookChoiceColour(j, look.colour[j], look.custom[j])
                                  : (classKnown ? engine::kLookReference[heroClass][j] : glm::vec3(0.0f));
        // The parts show channel 5 at 78 percent of its colour, so a component of 0.5 becomes
        // 0.39; the base head takes it undimmed.
        if (parts && i == 5) colour *= 0.78f;
        // The reference belongs to the mesh being drawn, not to the hero class, hence the extra
        // rows of the table; setLookUniforms uses the class's row for the body.
        const int refSet = parts ? engine::kLookRefHeadParts : engine::kLookRefBaseHead;
        setChannel(program, i, on ? 1.0f : 0.0f, colour, engine::kLookReference[refSet][j]);
    }
}

// One head model (base head or part) on the head bone: every bone of the model takes head x local.
void drawHeadModel(Game& game, const engine::Model& model, const glm::mat4& local, const LookPartDraw& draw) {
    const engine::Shader& program = skinnedProgram(game);
    glm::mat4 bones[kMaxBones];
    // At least one matrix is sent, even for a model that reports no bones, and never more than the
    // local array holds.
    const int count = std::clamp(model.boneCount, 1, kMaxBones);
    // The local placement acts first, in the head bone's space, and the posed bone then carries
    // the piece along. With the same matrix in every entry the piece moves rigidly, whichever bone
    // its vertices name.
    const glm::mat4 placed = draw.head * local;
    for (int i = 0; i < count; ++i) bones[i] = placed;
    program.setMat4("uModel", glm::value_ptr(draw.model));
    program.setVec3("uColor", glm::value_ptr(draw.colour));
    program.setFloat("uEmissive", 0.0f);
    program.setFloat("uFlash", draw.flash);
    program.setMat4Array("uBones", glm::value_ptr(bones[0]), count);
    model.texture.bind(0);
    model.draw();
    ++game.frameState.drawCalls;
}

void setBaseHeadLookUniforms(Game& game, int heroClass, const Look& look) {
    setHeadUniforms(skinnedProgram(game), game.gpu.baseHeadMask, heroClass, look, false);
}

void setPartsLookUniforms(Game& game, int heroClass, const Look& look) {
    setHeadUniforms(skinnedProgram(game), game.gpu.lookPartsMask, heroClass, look, true);
}

}  // namespace

// Loads what exists and records each success in a flag, so one absent part only makes its own
// option undrawable. lookAssetsLoaded starts true and is taken back below if no hair model was
// loaded.
void Game::loadLookAssets() {
    releaseLookAssets(*this);  // a second load starts from nothing
    gpu.lookAssetsLoaded = true;
    // Nearest filtering keeps neighbouring mask values from being mixed at their borders.
    if (gpu.lookPartsMask.load("models/look/czesci_mask.png")) gpu.lookPartsMask.setNearest();
    gpu.baseHeadLoaded = gpu.baseHead.load("models/look/glowa_bazowa.glb", engine::ModelLoadOptions{});
    if (gpu.baseHeadLoaded) {
        if (gpu.baseHeadMask.load("models/look/glowa_bazowa_mask.png")) gpu.baseHeadMask.setNearest();
    } else {
        gpu.baseHead.destroy();
    }

    for (int row = 0; row < engine::kLookPartRowCount; ++row) {
        const engine::LookPartInfo& info = engine::kLookParts[row];
        // Options below firstModelOption have no model. With 6 options and a first model option of
        // 1 there are 5 files, numbered 0 to 4, and option 3 uses file 2; drawLookPart does the
        // same subtraction.
        const int count = std::max(info.optionCount - info.firstModelOption, 0);
        gpu.lookPartModels[row] = std::vector<engine::Model>(size_t(count));
        gpu.lookPartLoaded[row].assign(size_t(count), false);
        gpu.lookPartMasks[row].clear();
        gpu.lookPartMasks[row].reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            char path[96];
            std::snprintf(path, sizeof(path), "models/look/%s_%d.glb", info.fileStem, i);
            bool loaded = false;
            // The existence test comes first, so an absent file is skipped without a load attempt
            // and its flag stays false.
            if (engine::assetExists(path)) {
                loaded = gpu.lookPartModels[row][i].load(path, engine::ModelLoadOptions{});
                if (!loaded) gpu.lookPartModels[row][i].destroy();
            }
            gpu.lookPartLoaded[row][i] = loaded;
            engine::Texture mask;
            std::snprintf(path, sizeof(path), "models/look/%s_%d_mask.png", info.fileStem, i);
            if (loaded && engine::assetExists(path) && mask.load(path)) mask.setNearest();
            // Pushed even when no mask was loaded, so that index k means the same option in all
            // three lists; drawLookPart tests the id and otherwise keeps the shared mask.
            gpu.lookPartMasks[row].push_back(mask);
        }
    }

    // Without any hair the parts cannot be worn: looks then only recolour the body.
    const std::vector<bool>& hair = gpu.lookPartLoaded[engine::kLookRowHair];
    if (std::find(hair.begin(), hair.end(), true) == hair.end()) gpu.lookAssetsLoaded = false;

    // The release above cleared the attached flags, so both enemy sets can take the new headwear
    // here. A set whose enemy models are not loaded is passed over without being marked.
    attachLookParts(*this, 0);
    attachLookParts(*this, 1);
}

// Returns the look assets to their unloaded state; loadLookAssets also calls it before a first
// load, when the lists are still empty.
void releaseLookAssets(Game& game) {
    // The enemies' head parts draw the part models' buffers: they go first.
    for (EnemyModelSet& set : game.gpu.enemyModelSets) {
        for (EnemyKindHead& head : set.heads) {
            for (int k = 0; k < 8; ++k) {
                head.headParts[k].destroy();
                head.headPartReady[k] = false;
            }
        }
        // Without this reset attachLookParts would return early after a reload and the enemies
        // would stay without headwear.
        set.headPartsAttached = false;
    }
    for (int row = 0; row < engine::kLookPartRowCount; ++row) {
        for (engine::Model& model : game.gpu.lookPartModels[row]) model.destroy();
        for (engine::Texture& mask : game.gpu.lookPartMasks[row]) mask.destroy();
        game.gpu.lookPartModels[row].clear();
        game.gpu.lookPartLoaded[row].clear();
        game.gpu.lookPartMasks[row].clear();
    }
    game.gpu.lookPartsMask.destroy();
    game.gpu.baseHead.destroy();
    game.gpu.baseHeadMask.destroy();
    game.gpu.baseHeadLoaded = false;
    game.gpu.lookAssetsLoaded = false;
}

// Finds the head joint of each enemy kind and fits a box to it. A kind without joints, a known
// head name or bounds keeps headNode -1, which attachLookParts skips, so this has to run before
// that call.
void findHeadNodes(Game& game, int setIndex) {
    if (setIndex < 0 || setIndex > 1) return;
    EnemyModelSet& set = game.gpu.enemyModelSets[setIndex];
    for (int kind = 0; kind < 10; ++kind) {
        EnemyKindHead& head = set.heads[kind];
        head.headNode = -1;
        head.headBox = glm::mat4(1.0f);
        const engine::Model& model = set.models[kind];
        if (model.jointNames.empty()) continue;
        // The names are tried in order and the first one found wins.
        std::int32_t node = model.findNode("mixamorig:Head");
        if (node < 0) node = model.findNode("head");
        if (node < 0) node = model.findNode("Head");
        glm::vec3 lo, hi;
        if (node < 0 || !model.nodeBounds(node, lo, hi)) continue;
        head.headNode = node;
        head.headPosition = model.nodePosition(node);
        const float cx = (lo.x + hi.x) * 0.5f;
        const float cz = (lo.z + hi.z) * 0.5f;
        // The box is narrower than the node's bounds and hangs from their top. For bounds 0.5
        // high, 0.4 wide in x and 0.3 in z, hy is 0.72 * 0.25 = 0.18, hxz is 0.78 * 0.2 = 0.156,
        // and the centre lies 0.85 * 0.18 = 0.153 below the top.
        const float hy = 0.72f * (hi.y - lo.y) * 0.5f;
        const float hxz = 0.78f * std::max((hi.x - lo.x) * 0.5f, (hi.z - lo.z) * 0.5f);
        head.headBox =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(cx, hi.y - 0.85f * hy, cz)), glm::vec3(hxz, hy, hxz));
    }
}

// Gives the enemy kinds that may wear headwear their own instanced head parts, built on the hero
// headwear models.
void attachLookParts(Game& game, int setIndex) {
    if (setIndex < 0 || setIndex > 1) return;
    EnemyModelSet& set = game.gpu.enemyModelSets[setIndex];
    const std::vector<engine::Model>& headwear = game.gpu.lookPartModels[engine::kLookRowHeadwear];
    // The checks come before the flag is set, so a call made too early does no harm and can be
    // repeated once both the enemy models and the headwear are there.
    if (set.headPartsAttached || !game.gpu.enemyModelsLoaded[setIndex] || headwear.empty()) return;
    set.headPartsAttached = true;
    // Each enemy head has 8 part slots; headwear models beyond the eighth are not lent out.
    const int count = std::min(8, int(headwear.size()));
    for (int kind = 0; kind < 10; ++kind) {
        EnemyKindHead& head = set.heads[kind];
        if (!(game.frameState.enemyHeadChance[kind] > 0.0f) || head.headNode < 0) continue;
        for (int k = 0; k < count; ++k) {
            if (!game.gpu.lookPartLoaded[engine::kLookRowHeadwear][k]) continue;
            // The part shares the headwear model's buffers instead of copying them, so
            // releaseLookAssets must destroy it before the model.
            head.headParts[k].share(set.instancers[kind], headwear[k]);
            head.headPartReady[k] = true;
        }
    }
}

Look Game::heroLook(int heroClass) const {
    if (heroClass >= 0 && heroClass < engine::kLookClassCount) return sanitizeHeroLook(progress.looks[heroClass]);
    return sanitizeHeroLook(Look{});
}

// In a network run the look belongs to the slot; otherwise it is the saved look of the slot's
// class, so two slots with the same class look alike. Either way it is sanitized on each read,
// because its values serve as table indices.
Look playerLook(const Game& game, int slot) {
    if (slot < 0 || slot >= 4) return sanitizeHeroLook(Look{});
    if (game.netSession.netMode != NetMode::None && game.screen == Screen::InRun)
        return sanitizeHeroLook(game.netSession.netLooks[slot]);
    return game.heroLook(slotClass(game, slot));
}

// Scales the bones of an already posed palette in place, so it has to run once after each fresh
// pose; a second call on the same palette would scale it again.
void applyBodySliders(const Game& game, int slot, std::vector<glm::mat4>& bones) {
    const HeroModelSet* record = heroRecord(game, slotClass(game, slot));
    if (!record) return;
    const Look look = playerLook(game, slot);
    engine::LookBodyBones body;
    body.head = record->headBone;
    std::copy(std::begin(record->torsoBones), std::end(record->torsoBones), body.torso);
    std::copy(std::begin(record->armBones), std::end(record->armBones), body.arms);
    std::copy(std::begin(record->legBones), std::end(record->legBones), body.legs);
    std::vector<glm::vec3> scales;
    // A false result means there is nothing to scale and the pose stays as it is.
    if (!engine::lookBoneScales(look.slider, body, int(record->model.jointNames.size()), scales)) return;
    record->model.scaleBones(bones, scales);
}

glm::mat4 playerModelMatrix(const Game& game, int slot, const glm::vec3& position, float yaw) {
    const Look look = playerLook(game, slot);
    const HeroModelSet* record = heroRecord(game, slotClass(game, slot));
    const float legHeight = record ? record->legHeight : 0.0f;
    // Sliders 0 and 5 enter the matrix of the whole model, together with the leg height, which is
    // 0 when the class has no record.
    return engine::lookModelMatrix(position, yaw, look.slider[0], look.slider[5], legHeight);
}

// Sets up the body draw: the recolouring, and how the model's own head is cut away. uLookCut is 2
// when the base head takes its place, 1 for a cut that relies on the class mask, and 0 for none.
// drawPlayerLook then supplies the pieces.
void setLookUniforms(Game& game, int heroClass, const Look& unchecked) {
    const engine::Shader& program = skinnedProgram(game);
    const Look look = sanitizeHeroLook(unchecked);
    const bool classKnown = heroClass >= 0 && heroClass < engine::kLookClassCount;
    const bool maskUsable = classKnown && game.gpu.heroMasks[heroClass].id != 0;
    bool anyColour = false;
    for (const std::uint8_t c : look.colour) anyColour = anyColour || c != 0;
    const bool recolour = anyColour && maskUsable;
    const std::uint8_t headwear = look.parts[engine::kLookRowHeadwear];
    const std::uint8_t beard = look.parts[engine::kLookRowBeard];
    // A beard alone is enough for this cut, since the base head is then drawn under it.
    const bool cut = game.gpu.baseHeadLoaded && game.gpu.lookAssetsLoaded && (headwear != 0 || beard != 0);

    program.setFloat("uRecolor", recolour ? 1.0f : 0.0f);
    float lookCut;
    if (cut) {
        // The base head replaces the model's own head: the shader removes the head bone's part.
        const HeroModelSet* record = heroRecord(game, heroClass);
        lookCut = 2.0f;
        program.setFloat("uLookCut", lookCut);
        program.setFloat("uHeadBone", float(record ? record->headBone : -1));
    } else {
        // Without the base head only headwear causes a cut; a beard is simply added to the model's
        // own head.
        lookCut = maskUsable && headwear != 0 && game.gpu.lookAssetsLoaded ? 1.0f : 0.0f;
        program.setFloat("uLookCut", lookCut);
        program.setFloat("uHeadBone", -1.0f);
    }
    // The mask is needed for cut 1 even when no colour was chosen. Both conditions imply a usable
    // mask and so a valid class index.
    if (recolour || lookCut == 1.0f) {
        bindLookMask(game.gpu.heroMasks[heroClass]);
        program.setInt("uLookMask", 9);
    }
    if (!recolour) return;
    for (int i = 1; i <= engine::kLookChannelCount; ++i) {
        const int j = i - 1;
        // Unlike on the heads, an unchosen channel is switched off here, so the body keeps its
        // texture's colour.
        setChannel(program, i, look.colour[j] != 0 ? 1.0f : 0.0f,
                   engine::lookChoiceColour(j, look.colour[j], look.custom[j]), engine::kLookReference[heroClass][j]);
    }
}

// Draws the base head, hair, headwear and beard on the posed head bone. It needs this frame's
// palette from poseHeroes; a plain draw leaves out the recolouring and the masks.
void drawPlayerLook(Game& game, int slot, const glm::mat4& model, const glm::vec3& colour, float flash, bool plain) {
    if (!game.gpu.lookAssetsLoaded || slot < 0 || slot >= 4) return;
    const Look look = playerLook(game, slot);
    const int headwear = look.parts[engine::kLookRowHeadwear];
    const int hair = look.parts[engine::kLookRowHair];
    const int beard = look.parts[engine::kLookRowBeard];
    // Headwear 0 keeps the model's own head, hair and beard.
    if (headwear == 0 && beard == 0) return;
    const int heroClass = slotClass(game, slot);
    const HeroModelSet* record = heroRecord(game, heroClass);
    if (!record || record->headBone < 0) return;
    if (size_t(record->headBone) >= game.frameState.heroBones[slot].size()) return;  // not posed this frame

    const engine::Shader& program = skinnedProgram(game);
    LookPartDraw draw;
    draw.model = model;
    draw.head = game.frameState.heroBones[slot][size_t(record->headBone)];
    draw.colour = colour;
    draw.flash = flash;
    draw.plain = plain;
    if (!plain)
        setPartsLookUniforms(game, heroClass, look);
    else
        program.setFloat("uLookCut", 0.0f);

    const bool base = game.gpu.baseHeadLoaded;
    const engine::LookHeadPlacement& place = engine::kLookHeadPlacement[heroClass];
    // The scale acts before the offset, so the offset itself is not scaled. Over the base head the
    // pieces sit 0.035 lower and at nine tenths of the size: a scale of 1.0 becomes 0.9.
    const glm::mat4 local =
        glm::scale(glm::translate(glm::mat4(1.0f), place.headOffset - glm::vec3(0.0f, base ? 0.035f : 0.0f, 0.0f)),
                   place.headScale * (base ? 0.9f : 1.0f));

    // The head pieces are drawn with both faces visible.
    glDisable(GL_CULL_FACE);
    if (base) {
        // The base head has its own mask and references, so the parts' uniforms must be set again
        // after it.
        if (!plain) setBaseHeadLookUniforms(game, heroClass, look);
        drawHeadModel(game, game.gpu.baseHead, local, draw);
        if (!plain) setPartsLookUniforms(game, heroClass, look);
    }
    // With a beard alone and no base head the model still has its own hair. Once the base head has
    // replaced the head, hair is needed in any case.
    if (headwear != 0 || base) {
        // Cut 3 and the clip value for this headwear apply to the hair only; the cut goes back to
        // 0 before the headwear is drawn.
        program.setFloat("uLookCut", 3.0f);
        program.setFloat("uHairClip", engine::lookHairClip(headwear));
        drawLookPart(game, engine::kLookRowHair, hair, local, draw);
        program.setFloat("uLookCut", 0.0f);
        drawLookPart(game, engine::kLookRowHeadwear, headwear, local, draw);
    }
    // Without the base head the beard has its own offset and takes the x scale on all three axes.
    if (beard != 0) {
        const glm::mat4 beardLocal =
            base ? local : glm::scale(glm::translate(glm::mat4(1.0f), place.beardOffset), glm::vec3(place.headScale.x));
        drawLookPart(game, engine::kLookRowBeard, beard, beardLocal, draw);
    }
    // Game::render enables culling once per frame, so it must be restored for the draws that
    // follow.
    glEnable(GL_CULL_FACE);
    // Keeps the head's recolouring from carrying over to the next model drawn with this program.
    if (!plain) program.setFloat("uRecolor", 0.0f);
}

static void drawLookPart(Game& game, int row, int option, const glm::mat4& local, const LookPartDraw& draw) {
    if (row < 0 || row >= engine::kLookPartRowCount) return;
    // An option without a model, such as 0 where models start at 1, gives a negative index and
    // draws nothing.
    const int k = option - engine::kLookParts[row].firstModelOption;
    if (k < 0 || k >= int(game.gpu.lookPartModels[row].size()) || k >= int(game.gpu.lookPartLoaded[row].size()) ||
        !game.gpu.lookPartLoaded[row][size_t(k)])
        return;
    const bool ownMask =
        !draw.plain && size_t(k) < game.gpu.lookPartMasks[row].size() && game.gpu.lookPartMasks[row][size_t(k)].id != 0;
    if (ownMask) bindLookMask(game.gpu.lookPartMasks[row][size_t(k)]);
    drawHeadModel(game, game.gpu.lookPartModels[row][size_t(k)], local, draw);
    // The shared mask was bound once for all parts, so it has to be put back for the next one.
    if (ownMask) bindLookMask(game.gpu.lookPartsMask);
}

}  // namespace game
