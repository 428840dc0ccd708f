#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/sound_tables.h"
#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/look_tables.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/model.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_instancer.h"
#include "engine/gfx/texture.h"
#include "engine/runner/app.h"
#include "game/core/fx_random.h"
#include "game/core/world_draw.h"
#include "game/online/look.h"

namespace game {

// The game object the runner drives. For now a small stand-in: it draws a cleared frame,
// answers the runner's questions with neutral values and ends a requested autotest after its
// length of game time.
class Game : public engine::App {
public:
    bool init() override;
    void shutdown() override;
    void frameUpdate(engine::Input& input, float dt) override;
    bool wantsRelativeMouse() override;
    bool gameplayActive() override;
    void fixedStep(float step, engine::Input& input) override;
    bool stopSteps() override;
    void render(const engine::FrameInfo& frame) override;
    void drawUi(const engine::FrameInfo& frame) override;
    void drawDebugPanel(const engine::FrameInfo& frame) override;
    bool handlesPause() override;
    bool quitRequested() override;
    void onSuspend() override;
    int fpsLimit() override;
    std::string takeScreenshotRequest() override;
    const char* translate(const char* text) override;

    void startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                       std::int32_t forcedWeapon);

    bool autotestActive = false;
    double autotestSeconds = 0.0;
    double autotestElapsed = 0.0;
    bool quit = false;

    // ---- Sound: the mixer, effects and music (game_audio.cpp) -------------------------------
    void initAudio();
    void playSfx(engine::SfxId id, float volume, float pitch);
    void playSfxAt(engine::SfxId id, float x, float z, float volume, float spread);
    void playMusicCategory(int category, float fadeSeconds);
    int areaTheme() const;
    int bossMusicCategory() const;
    int trackRating(int row) const;
    void setTrackRating(int row, int rating);
    bool isTrackPlaying(int row) const;
    int pinnedTrackIndex() const;
    void playSoundtrackTrack(int row);
    std::int32_t loadMusicTrack(int row);
    int pickMusicTrack(int category);
    std::int32_t musicForCategory(int category);
    void switchMusic(std::int32_t sound, float fadeSeconds);

    engine::Audio audio;
    std::int32_t sfxIds[engine::kSfxCount] = {};
    std::vector<std::int32_t> trackSounds;  // mixer sound of each soundtrack row, -1 = never loaded
    std::vector<bool> trackFailed;          // row could not be read; never tried again
    std::int32_t rememberedTrack[engine::kMusicCategoryCount] = {};  // row chosen per category, -1 = choose again
    std::uint8_t musicCategory = 0;
    std::int32_t previousMusic = -1;
    std::uint32_t fxRandom = kFxRandomSeed;

    // Stand-ins for state that belongs to records not written yet; the sound code reads them
    // through game_audio.cpp only. Each is replaced by its real owner: the run's stage and place,
    // the run save's resuming flag, the settings' pinned track and ratings, and the listening
    // hero (the local hero in a session, else the joined hero nearest to the sound) with its
    // camera yaw.
    std::int32_t stage = 1;
    bool inTown = false;
    bool finalStage = false;
    bool resumingRun = false;
    std::string musicTrack;                  // pinned track name, empty = none
    std::map<std::string, int> musicRatings;  // rating by track name; 3 is never stored
    bool listenerPresent = false;
    float listenerX = 0.0f;
    float listenerZ = 0.0f;
    float listenerYaw = 0.0f;
    // ---- end of sound ------------------------------------------------------------------------

    // ---- Hero look: look assets, body sliders, look uniforms and head parts (hero_look.cpp) ----
    // Head data of one enemy kind's model, found after the enemy set loads, and the headwear
    // models that the kind may wear, drawn through the kind's baked animation.
    struct EnemyKindHead {
        std::int32_t headNode = -1;        // joint of the head, -1 = none
        glm::vec3 headPosition{0.0f};      // its bind-pose position
        glm::mat4 headBox{1.0f};           // places a part's head frame on the head's bounds
        engine::SkinnedInstancer headParts[8];
        bool headPartReady[8] = {};
    };
    // What every part of one hero's look is drawn with.
    struct LookPartDraw {
        glm::mat4 model{1.0f};  // the hero's model matrix
        glm::mat4 head{1.0f};   // the hero's head bone matrix of the frame
        glm::vec3 colour{1.0f};
        float flash = 0.0f;
        bool plain = false;     // silhouette passes: no recolouring
    };

    void loadLookAssets();
    // Releases the look models and masks (and the enemy head parts drawn from them); needs the
    // GL context.
    void releaseLookAssets();
    void findHeadNodes(int set);
    void attachLookParts(int set);
    Look playerLook(int slot) const;
    Look heroLook(int heroClass) const;
    void applyBodySliders(int slot, std::vector<glm::mat4>& bones) const;
    glm::mat4 playerModelMatrix(int slot, const glm::vec3& position, float yaw) const;
    void setLookUniforms(int heroClass, const Look& look);
    void drawPlayerLook(int slot, const glm::mat4& model, const glm::vec3& colour, float flash, bool plain);
    void drawLookPart(int row, int option, const glm::mat4& local, const LookPartDraw& draw);
    void setBaseHeadLookUniforms(int heroClass, const Look& look);
    void setPartsLookUniforms(int heroClass, const Look& look);

    std::array<std::vector<engine::Model>, engine::kLookPartRowCount> lookPartModels;  // per row
    std::array<std::vector<bool>, engine::kLookPartRowCount> lookPartLoaded;           // per row and model
    std::array<std::vector<engine::Texture>, engine::kLookPartRowCount> lookPartMasks;  // id 0 = none
    engine::Texture lookPartsMask;  // "models/look/czesci_mask.png"
    engine::Model baseHead;         // "models/look/glowa_bazowa.glb"
    engine::Texture baseHeadMask;   // "models/look/glowa_bazowa_mask.png"
    bool baseHeadLoaded = false;
    bool lookAssetsLoaded = false;
    // ---- end of hero look ----------------------------------------------------------------------

    // ---- World drawing utilities (world_draw.cpp) ------------------------------------------------
    // The programs of the world passes. The skinned passes draw with activeSkinned, which points
    // at skinned or skinnedLookCut.
    struct Shaders {
        engine::Shader basic;
        engine::Shader skinned;
        engine::Shader skinnedLookCut;
        engine::Shader* activeSkinned = nullptr;
        engine::Shader instanced;
        engine::Shader skinnedInstanced;
        engine::Shader instancedModel;
        engine::Shader sky;
        engine::Shader islandCut;
    };

    void loadFxModels();
    // Releases the effect models, their instancing and the shape meshes; needs the GL context.
    void releaseWorldDrawing();
    bool pushFxInstance(int index, const glm::mat4& model, const glm::vec3& colour, float value);
    void pushSphereInstance(const glm::mat4& model, const glm::vec3& colour, float value);
    void drawFxBatches();
    void drawMesh(const engine::Mesh& mesh, const glm::mat4& model, const glm::vec3& colour, float emissive,
                  float flash);
    void drawSkinned(const engine::Model& model, const glm::mat4& matrix, const std::vector<glm::mat4>& bones,
                     const glm::vec3& colour, float flash);
    void drawBeam(const glm::vec3& from, const glm::vec3& to, float thickness, const glm::vec3& colour);
    void drawGroundDisc(float x, float z, float radius, const glm::vec3& colour, float alpha, float ring);
    void drawSky(const glm::vec3& cameraPos, const glm::mat4& viewProj);
    void updateFrustum(const glm::mat4& viewProj);
    bool sphereVisible(const glm::vec3& centre, float radius) const;
    FogParams fogParams() const;
    void setWorldFrameUniforms(const engine::Shader& program, const glm::vec3& cameraPos, float fogCentreX,
                               float fogCentreZ);

    Shaders shaders;
    engine::Mesh shapeMeshes[5];  // sphere 12 x 18, sphere 4 x 6, cube, disc 24 x 1, disc 32 x 6
    engine::Model fxModels[kFxModelCount];
    bool fxLoaded[kFxModelCount] = {};
    engine::InstancedMesh fxInstanced[kFxModelCount];
    std::vector<engine::Instance> fxBatches[kFxModelCount];  // this frame's instances
    std::vector<engine::Instance> sphereBatch;
    glm::vec4 frustumPlanes[6] = {};  // left, right, bottom, top, near, far
    glm::mat4 viewProj{1.0f};
    std::uint32_t skyVao = 0;         // 0 = no sky
    std::int32_t drawCalls = 0;
    // ---- end of world drawing --------------------------------------------------------------------

    // ---- Stand-ins until the game object is built ------------------------------------------------
    // The look and world drawing read these; each stands for its owner's member (named as there)
    // and goes when the owner is written.
    // Hero class model records: two sets (full, low detail) of the four classes.
    struct HeroModelSet {
        engine::Model model;
        std::int32_t headBone = -1;
        std::int32_t torsoBones[3] = {-1, -1, -1};  // hips, spine, chest
        std::int32_t armBones[4] = {-1, -1, -1, -1};
        std::int32_t legBones[4] = {-1, -1, -1, -1};
        float legHeight = 0.0f;
    };
    // Enemy kind models: two sets (full, low detail) of the ten kinds.
    struct EnemyModelSet {
        bool loaded = false;
        engine::Model models[10];
        engine::SkinnedInstancer instancers[10];
        EnemyKindHead heads[10];  // the hero look's per-kind head data
        bool headPartsAttached = false;
    };
    struct Settings {
        std::int32_t viewDistance = 2;  // 0..2
        bool fog = true;
        bool heroDetail = true;
    };
    struct Progress {
        Look looks[4];  // per hero class
        Settings settings;
    };
    struct NetSlot {
        Look look;  // received in the player's hello
    };
    struct HeroState {
        std::int32_t items[28] = {};  // passive item stacks
    };
    struct Terrain {
        float mainRadius = 1e6f;
        std::uint8_t islandMode = 0;
    };
    struct WorldEventState {
        std::uint8_t activeEvent = 0;
        float eventTimeLeft = 0.0f;
    };
    // The stage light record.
    struct Lighting {
        glm::vec3 sunDirection{-0.45f, -1.0f, -0.35f};
        glm::vec3 lightColor{0.74f, 0.8f, 1.04f};
        glm::vec3 ambientTop{0.44f, 0.4f, 0.6f};
        glm::vec3 ambientBottom{0.16f, 0.14f, 0.15f};
        glm::vec3 rimColor{0.55f, 0.32f, 0.85f};
        glm::vec3 fogColor{0.055f, 0.05f, 0.095f};
        float fogStart = 13.0f;
        float fogDensity = 0.06f;
        glm::vec3 warmColor{0.85f, 0.58f, 0.34f};
        glm::vec3 groundFogColor{0.17f, 0.17f, 0.27f};
        float groundFog = 0.62f;
        float groundFogTop = 1.25f;
        glm::vec3 lanternColor{0.95f, 0.85f, 0.6f};
        float lanternRadius = 13.0f;
        glm::vec3 glowColor{1.0f, 0.8f, 0.3f};
        glm::vec3 mistColor{0.1f, 0.09f, 0.17f};
        glm::vec3 skyHorizon{0.12f, 0.11f, 0.17f};
        glm::vec3 skyZenith{0.012f, 0.014f, 0.045f};
        glm::vec3 skyGlow{0.6f, 0.11f, 0.11f};
        glm::vec3 moonDirection{-0.22f, 0.2f, 0.95f};
        glm::vec3 moonColor{0.92f, 0.94f, 1.0f};
        float moonSize = 0.0011f;
        float stars = 1.0f;
        glm::vec3 cloudColor{0.17f, 0.16f, 0.2f};
        float clouds = 0.4f;
    };

    bool playerInCave(int slot) const;

    HeroModelSet heroModelSets[2][4];
    bool heroModelsLoaded[2] = {};
    engine::Texture heroLookMasks[4];        // recolour mask per hero class
    std::vector<glm::mat4> heroBones[4];     // each hero's 48 bone matrices of the frame
    EnemyModelSet enemyModelSets[2];
    float enemyHeadChance[10] = {0.5f};      // the enemy variation table's head chance per kind
    std::uint8_t heroClasses[4] = {};
    std::int32_t localSlot = 0;
    std::uint8_t netMode = 0;                // 0 = no network session
    NetSlot netSlots[4];
    std::uint8_t screen = 0;                 // 13 = in a run
    Progress progress;
    HeroState heroes[4];
    bool heroInCave[4] = {};                 // what the cave query answers per hero
    std::int32_t viewedHero = 0;             // the hero slot the current view belongs to
    glm::vec2 viewPatchOrigin{0.0f};         // origin x, z of the current view's terrain patch
    Terrain terrain;
    WorldEventState worldEvents;
    std::uint8_t worldStyle = 0;             // 1 = stage 2 (lava), 2 = town
    float renderTime = 0.0f;
    Lighting lighting;
    // ---- end of stand-ins --------------------------------------------------------------------------
};

}  // namespace game
