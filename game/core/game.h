#pragma once
// The one game object. main builds it on its own stack; the runner drives it through the
// engine::App slots. It owns every piece of game state and every GPU resource of the game.
//
// Members are declared in a fixed order, grouped by what they belong to; the records of other
// subsystems live in their own folders. GPU objects are plain members that start empty (name 0);
// Game::shutdown releases them while the GL context is current, and nothing here releases GL
// objects from a destructor.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/sound_tables.h"
#include "engine/gfx/framebuffer.h"
#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/look_tables.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/model.h"
#include "engine/gfx/portal.h"
#include "engine/gfx/post_process.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_instancer.h"
#include "engine/gfx/texture.h"
#include "engine/math/spatial_grid.h"
#include "engine/net/udp_socket.h"
#include "engine/runner/app.h"
#include "engine/runner/input.h"
#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"
#include "game/combat/pet_record.h"
#include "game/core/fx_random.h"
#include "game/core/hero_state.h"
#include "game/core/lighting.h"
#include "game/core/run_records.h"
#include "game/core/screen.h"
#include "game/core/world_draw.h"
#include "game/online/input_command.h"
#include "game/online/look.h"
#include "game/online/online_client.h"
#include "game/online/session.h"
#include "game/records/progress.h"
#include "game/records/replay_state.h"
#include "game/records/run_save.h"
#include "game/records/telemetry_run.h"
#include "game/town/island.h"
#include "game/town/travel.h"
#include "game/ui/character_models.h"
#include "game/ui/ui_atlas.h"
#include "game/ui/view_records.h"
#include "game/updater/updater.h"
#include "game/world/ground_render.h"
#include "game/world/props.h"
#include "game/world/stage_objects.h"
#include "game/world/terrain.h"
#include "tools/autotest/autotest_state.h"

struct ImDrawList;
struct ImFont;
struct ImGuiStyle;

namespace game {

struct EnemyLook;
struct MapView;

// The twelve ground textures: four per world style (dirt, grass, path, moss), the graveyard set
// first, then the town's, then the ash lands'.
inline constexpr int kGroundTextureCount = 12;
struct GroundTextureSlot {
    const char* asset;
    std::uint8_t fallback[3];  // colour of the 1 x 1 stand-in when the image cannot be loaded
};
inline constexpr GroundTextureSlot kGroundTextures[kGroundTextureCount] = {
    {"textures/ground/dirt.png", {70, 60, 50}},       {"textures/ground/grass.png", {70, 60, 50}},
    {"textures/ground/path.png", {70, 60, 50}},       {"textures/ground/moss.png", {70, 60, 50}},
    {"textures/ground/raj_ziemia.png", {90, 120, 60}}, {"textures/ground/raj_trawa.png", {90, 120, 60}},
    {"textures/ground/raj_bruk.png", {90, 120, 60}},  {"textures/ground/raj_kwiaty.png", {90, 120, 60}},
    {"textures/ground/ash_dirt.png", {50, 45, 42}},   {"textures/ground/ash.png", {50, 45, 42}},
    {"textures/ground/basalt.png", {50, 45, 42}},     {"textures/ground/char.png", {50, 45, 42}},
};
// The graveyard set, then the ash lands', then the town's.
inline constexpr int kGroundTextureLoadOrder[kGroundTextureCount] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};

// Grass density of the grass setting 0..2 (clamped).
float grassDensityForSetting(std::int32_t grass);

class Game : public engine::App {
public:
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- The runner's slots ---------------------------------------------------------------------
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

    // ---- Start-up, shutdown, screens and settings (game_init.cpp, screens.cpp) -----------------
    // The eight world programs; false at the first that cannot be built.
    bool loadShaders();
    void loadDogModels();
    // Loads the twelve ground textures; each one that fails becomes a solid colour.
    void loadGroundTextures();
    // Releases every GPU object the game holds and resets the names to 0. Needs the GL context.
    void releaseGpuResources();
    // The online profile file: the preference folder + "profil.txt", or "profil_" + the profile
    // name + ".txt" when one was given.
    std::string profileFilePath() const;
    // The only way the menus change the screen.
    void setScreen(Screen value);
    // Pushes the settings into the parts of the program that keep their own copies.
    void applySettings();
    // The local player's slot: the session's in a network game, else 0.
    int localPlayer() const;

    // ---- Hero and enemy models (game/ui/character_models.cpp) ----------------------------------
    // Set 0 full detail, 1 low detail. True at once when the set is loaded already.
    bool loadHeroModels(int set);
    bool loadEnemyModels(int set);
    // Loads the low-detail sets once when the detail settings first ask for them.
    void loadLodModels();

    // ---- Sound: the mixer, effects and music (game_audio.cpp) ----------------------------------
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

    // ---- Hero look: look assets, body sliders, look uniforms and head parts (hero_look.cpp) ----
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

    // ---- World drawing utilities (world_draw.cpp) ----------------------------------------------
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
        engine::Shader tornado;  // the effect programs; each may be missing
        engine::Shader smoke;
        engine::Shader fire;
    };

    void loadFxModels();
    // Releases the programs, the effect models with their instancing, the shape meshes and the
    // empty vertex array; needs the GL context.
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

    // ======== Services of the other subsystems. Declared here once each; those whose code is not
    // written yet must not be called before it is. ========

    // Game core: runs, heroes, pickups, items, stage flow, world events and particles.
    void tick(float dt);
    void resetRun(bool quiet);
    void startRun();
    void startTownRun();
    void endRun();
    void endRunToTown();
    bool isTownRun() const;
    void checkAllHeroesDown();
    void showNotice(const char* polishText);
    std::int32_t joinedHeroCount() const;
    float groundHeight(glm::vec2 point) const;
    // The nearest joined hero (optionally living only), preferring heroes in the same cave area
    // as the point; -1 when none qualifies.
    std::int32_t nearestHero(glm::vec2 point, bool livingOnly) const;
    // A living hero drawn from the spawn stream, preferring those outside the caves; -1 (and no
    // draw) when no hero lives, which every caller must handle.
    std::int32_t randomLivingHero();
    InputCommand takeHeroInput(int slot);
    void spawnHero(int slot);
    void moveHero(int hero, const InputCommand& command, float dt);
    void damageHero(int hero, float amount, const char* cause, std::int32_t sourceKind, std::int32_t sourceDetail);
    bool phoenixRevive(int hero);
    glm::vec2 respawnPoint(int slot) const;
    void respawnHero(int slot);
    void addHeroXp(int hero, std::int32_t amount);
    void updateXpGems(float dt);
    void useClassAbility(int slot);
    void updateHeroPassives(float dt);
    std::int32_t rollItem(std::int32_t rarity, int slot);
    void grantItem(int slot, std::int32_t item, bool announce);
    float lootChanceScale() const;
    void rollEnemyLoot(EnemyState& enemy);
    void dropPickups(const EnemyState& enemy);
    void spawnPickup(std::uint8_t kind, glm::vec2 position);
    void applyPickup(Pickup& pickup, int slot);
    void collectLeftoverPickups();
    void resetWorldEvents();
    void startWorldEvent(int kind);
    void updateWorldEvents(float dt);
    void necroKingArrival(float dt);
    void goldenSkeletonKilled(const EnemyState& enemy);
    void unlockAchievement(int counter, int amount);
    void nextStage();
    void resetStage();
    void announceStage();
    void updateTeleporter(float dt);
    void clearStageEntities();
    void applyStagePalette();
    std::vector<glm::vec2> teleporterSiteList(bool pulledIn) const;
    std::uint8_t worldStyle() const;
    void spawnParticles(const glm::vec3& position, std::int32_t count, const glm::vec3& colour, float speed,
                        float size);
    void updateFxForFrame(float dt);
    EnemyLook enemyLookVariation(EnemyKind kind, std::int32_t enemyId) const;
    void copyRunStash(RunStash& target, RunStash& source);
    void drawTeleporterPillar();
    void drawPortalLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size, int hero);
    void drawAmbientParticles(const glm::vec3& camera);
    void drawPickups(float alpha);
    void drawPickupGlows();
    void drawDownedHeroMarkers();
    void drawShrineChallengeRing();

    // World: placement and collision queries, props, stage objects, the ground and the map.
    void keepInWalkable(glm::vec2& point, float radius) const;
    // The two halves of keepInWalkable: out of the nearest chasm (between the rails on its
    // bridges), and back onto a cave floor.
    void keepOutOfChasms(glm::vec2& point, float radius) const;
    void keepInsideCave(glm::vec2& point) const;
    // The target, mirrored through the origin when it lies off land, then kept walkable.
    glm::vec2 reflectIntoLand(glm::vec2 origin, glm::vec2 target) const;
    bool isSpotFree(glm::vec2 point, float radius) const;
    std::int32_t caveNumberAt(glm::vec2 point) const;
    std::int32_t caveIndexAt(glm::vec2 point) const;
    bool playerInCave(int hero) const;
    PropContact collideProps(glm::vec2& position, float radius, float footHeight) const;
    bool propBlocks(glm::vec2& position, float radius) const;
    glm::vec2 pathWaypoint(glm::vec2 from, glm::vec2 to) const;
    glm::vec2 caveWaypoint(glm::vec2 from, glm::vec2 to) const;
    void setupStage();
    void placeProp(PropKind kind, glm::vec2 position, float rotation, float scale);
    void placePropCentred(PropKind kind, glm::vec2 position, float rotation, float scale);
    void buildColliderGrid(float halfExtent);
    void igniteBarrels(glm::vec2 centre, float radius, std::int32_t hero, float fuse);
    void explodeBarrel(Barrel& barrel);
    void activateShrine(Shrine& shrine, std::int32_t hero);
    void updateWorldObjects(float dt);
    void clearStageObjects();
    void rebuildGroundDecor();
    TerrainPatch& viewTerrainPatch();
    void drawGround(const glm::vec3& eye, const glm::vec3& target, bool reduced);
    void drawIsleTrees();
    void drawProps(glm::vec2 viewPoint);
    bool nearCameraSightline(glm::vec2 point, float radius) const;
    void drawShrineFallbacks();
    void drawCaveDecor(glm::vec2 viewPoint);
    void drawShrineLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 viewOrigin, glm::vec2 viewSize);
    void drawCaveLabels(const glm::mat4& viewProj, ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize,
                        int hero);
    void drawLandmarkGlows();
    void buildMapImage();
    bool isExplored(glm::vec2 point) const;
    float drawMinimap(float top);
    void drawMap();

    // Combat: enemies, bosses, weapons, damage, level-up offers and the dog.
    DifficultyScales enemyDifficulty() const;
    void spawnEnemy(EnemyKind kind, glm::vec2 position);
    void applyElite(EnemyState& enemy, EliteKind kind);
    void spawnBoss();
    void spawnHordeRing();
    void spawnBossHazard(std::uint8_t kind, glm::vec2 position, float damage);
    void stepBossIntro(float dt);
    void killEnemy(int index);
    void removeDeadEnemies();
    bool damageEnemy(EnemyState& enemy, float damage, glm::vec2 direction, float knockback, bool directional);
    std::int32_t damageEnemiesInRadius(glm::vec2 centre, float radius, float damage, float knockback);
    std::int32_t randomEnemyNear(glm::vec2 point, float radius);
    glm::vec2 enemySpawnPoint(int hero);
    void giveGold(int slot, std::int32_t amount, glm::vec2 position, std::int32_t source);
    void givePetXp(int hero, std::int32_t amount);
    void resetPet(int slot);
    void storePetProgress();
    PetRecord buildPetRecord() const;
    void applyLevelUpChoice(int hero, int offerSlot);
    void maybeOpenLevelUpChoice(float dt);
    bool isLevelUpDeferred() const;
    void updateSpawnDirector(float dt);
    void updateEnemies(float dt);
    void updateEnemySquads(float dt);
    void resetEnemyTactics();
    void updateHeroWeapons(int hero, float dt);
    void updateEnemyProjectiles(float dt);
    void updateBossHazards(float dt);
    void ageCombatEffects(float dt);
    void updateFireZones(float dt);
    void updatePlayerProjectiles(float dt);
    void updateWeaponObjects(float dt);
    void updateGroundZonesAndShieldBlocks(float dt);
    void updatePets(float dt);
    void tickEnemyBurnPoison(EnemyState& enemy, float dt);
    void clearWeaponObjects();
    void addGroundMark(glm::vec2 point, float radius);
    void loadTornadoShader();
    void loadSmokeShader();
    void loadFireShader();
    void drawPets();
    void animatePets(float dt);
    void spawnRagdoll(const EnemyState& enemy);
    void drawRagdolls();
    void drawTelegraphDecal(glm::vec2 position, float radius, const glm::vec3& colour, float alpha, float ring);
    void drawTornadoes();

    // Presentation: the frame, camera, scene passes, HUD and menu screens.
    void drawWorld(const engine::FrameInfo& frame, int viewHero, glm::vec2 target, float aspect);
    void drawScene(const engine::FrameInfo& frame, const glm::vec4& viewport, const glm::vec3& cameraPoint,
                   const glm::vec3& lookPoint, const glm::vec3& eye);
    void drawWorldOverlay();
    void drawTouchControls();
    ImGuiStyle& loadFonts();  // builds the interface fonts and sets the interface style
    void poseHeroes(float dt);
    void addCameraShake(int slot, float amount);
    void addFloatingNumber(glm::vec2 position, float height, float value, std::uint8_t kind, std::int32_t id);
    void stripPromptPrefix(char* text);
    bool menuButton(const char* label, int index, const MenuNav& nav, float width, bool enabled);
    void menuCursor(const MenuNav& nav, int count);
    void menuInputBits(MenuNav& nav);
    void drawScreen();
    void drawTitleScreen(const MenuNav& nav);
    void drawChangelog(const MenuNav& nav);
    void drawPauseMenu(const MenuNav& nav);
    bool drawClassDetail(const MenuNav& nav);
    bool drawLookEditor(const MenuNav& nav);
    void loadDogFromProgress();

    // Town and island: the town hub, travel and portals, islets and the player's island.
    void setupTownProps();
    std::int32_t playerIslandIslet() const;
    void enterTown();
    void buildTown();
    void clearTownState();
    void townTick(float dt);
    void applyHeroChangeCommands();
    void changeHeroClass(int hero, int heroClass);
    std::int32_t takePendingHeroChange(int hero);
    void lineUpHeroes(glm::vec2 origin);
    void launchIntoClouds(const std::uint8_t flags[4]);
    void cloudLandingEffect(int hero);
    bool updateShip(int hero, const InputCommand& command, float dt);
    void collideHouse(glm::vec2& position, float radius, float footHeight, PropContact& contact) const;
    void loadIslandForRun();
    std::int32_t shrineXpBonus(std::int32_t heroXp) const;
    void fountainPanelInput();
    void houseBuildInput(float dt);
    void toggleAltarPanel();
    void runDummyTest(float dt);
    void runIslandTest(float dt);
    void runFountainTest(float dt);
    void setupMenuTownScene();
    void updateTownWalkers();
    void updateTrainingIslet();
    void recordTrainingDamage(int hero, int slot, float amount);
    void placeStageGates();
    bool isNearGate(glm::vec2 point, float radius) const;
    void updateGates();
    void updatePortalTransition(float dt);
    void executePortalTransition(int hero);
    void resetPortalTransition();
    void returnToWaitingRun(bool viaClouds);
    void restoreWaitingRun();
    void portalCameraAssist(int hero, bool manualLook, float frameDt);
    void swapPortalWorld(PortalWorld& world);
    void teleportHero(int hero, glm::vec2 position, float yaw);
    void buyShopItem(ShopItem& good, int hero);
    std::int32_t shopPrice(const ShopItem& good, std::int32_t hero) const;
    bool isMarketTown() const;
    bool islandAvailable() const;
    void countIslandVisit();
    void onArrivedInTown();
    bool applyIslandEvent(const std::vector<std::uint8_t>& stream, std::uint64_t& readPosition);
    void drawGatesOnMap(ImDrawList* list, const MapView& view);
    void drawIslets();
    void drawTownNpcs();
    void drawFountainPanel();
    void isleLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 viewportOrigin, glm::vec2 viewportSize,
                    int viewedHero);
    // Draws one world label: position, title, subtitle (may be null), colour, distance it hides beyond.
    using LabelFunction = std::function<void(const glm::vec3&, const char*, const char*, const glm::vec3&, float)>;
    void drawIslandLabels(const LabelFunction& label, int viewedHero);
    bool livePortalOpen() const;
    bool onTrainingIslet(const HeroState& hero) const;
    void islePortalTick(float dt);
    glm::vec2 isletCentre(int islet) const;
    glm::vec2 isletGatePosition(int islet) const;
    glm::vec2 townIslandPortalPosition() const;
    float yawToward(glm::vec2 from, glm::vec2 to) const;
    void setupIsletIsles();
    void placeIsletProps(const PropPlacer& placer);
    void placeIslandPortalProps(const PropPlacer& placer);
    void buildIsletPortals();
    void addIslandPortals(std::vector<IsletPortal>& portals);
    std::vector<TownNpcSpot> townNpcSpots() const;
    void checkCloudJump();
    void rescueFallenFromIsland();
    void beginPortalTransition();
    void preparePortalWorld();
    void keepCameraOutOfPortalPosts(const glm::vec3& focus, glm::vec3& eye);
    // True when the eye stands beyond the live portal; world then carries it into the other world.
    bool portalEyeTransform(int slot, const glm::vec3& focus, const glm::vec3& eye, const glm::vec3& lookAt,
                            glm::mat4& world);
    bool isletPortalEyeCamera(int slot, glm::vec3& eye, glm::vec3& lookAt);
    void renderTransitionPortalView(const engine::FrameInfo& frame, int viewHero, const glm::vec3& target,
                                    const glm::vec3& focus, const glm::vec3& eye, const glm::mat4& view,
                                    const glm::mat4& projection, bool beyond);
    void renderPortalViews(const engine::FrameInfo& frame, int viewHero, const glm::vec4& pixelRect, float fovY,
                           float aspect);
    void drawTransitionPortalSurface(bool arrivalSide);
    void drawIsletPortalSurfaces(const glm::vec3& eye, float fovY, float aspect);
    void drawGateSurfaces(const glm::vec3& eye, float fovY, float aspect);
    void drawTransitionPortalFrame(bool arrivalSide);
    void drawGateFrames();
    void drawGateRings();
    void drawPortalSwirl(std::vector<engine::Instance>& batch);
    void drawTownPortalHint();
    void drawShopIcons();
    void drawShopStalls();
    void drawPortalShopPrices();
    void drawCloudTravelHud();
    void drawTrainingDpsPanel(ImDrawList* list, glm::vec2 viewportOrigin, glm::vec2 viewportSize, int viewedHero);

    // Saves, replays and telemetry.
    bool canSaveRun() const;
    bool saveRun();
    void autosaveRun();
    bool saveRunAndQuit();
    void deleteRunSave();
    void loadRunSave();
    void abandonSavedRun();
    void fastForwardResume();
    void finishResume();
    bool drawRunSaveMenu(const MenuNav& nav, int firstIndex, float top);
    void drawResumeScreen();
    void startRecording();
    void recordHeroJoin(int slot);
    void recordCardPick(int hero, int cardSlot);
    void finishRecording(const char* result);
    InputCommand heroInputForStep(int slot);
    void playReplayCommands();
    void replayTick();
    bool openReplay(const std::string& path);
    void endPlayback();
    void refreshReplayList();
    void drawReplaysScreen(const MenuNav& nav);
    void drawReplayBar();
    void runReplayDownloadTest();
    void telemetryRunStart();
    void telemetryRunEnd(const char* result);
    void telemetryEvent(const char* kind, int player, const std::string& extra);
    void telemetryFrame(float dt);
    void telemetrySample();
    void telemetryStageStart();
    void telemetryItem(int slot, std::int32_t item);
    void telemetryKnockdown(int slot, float damage, const char* cause, std::int32_t sourceKind,
                            std::int32_t sourceDetail);
    void telemetryWeaponDamage(int hero, std::int32_t weapon, float amount);
    void telemetryLevelUpChoice(int hero, const LevelUpOffer* choice);
    void telemetryGold(int hero, std::int32_t amount, std::int32_t source);
    void telemetryPurchase(int hero, std::int32_t price, const char* category, const char* detail);
    void telemetryEnemyKilled(const EnemyState& enemy);

    // Multiplayer and online: the lockstep session, packets, rooms, town presence and chat.
    std::uint32_t stateHash() const;
    bool stepLockstep();
    bool canCatchUp();
    void beginNetRun(std::uint32_t runId, std::uint32_t seed);
    void startNetRun();
    void leaveRoom(const char* reason);
    std::int32_t netPlayerCount() const;
    void updateNet(float dt);
    void updateNetStats(float dt);
    void updateOnline(float dt);
    void pumpChat(float dt);
    void syncTownPlayers(float dt);
    void receiveNetPackets();
    void handleNetPacket(const engine::net::Address& from, const std::uint8_t* data, int size);
    void joinLanRoom(const engine::net::Address& host);
    void lanScreen(const MenuNav& nav);
    void lobbyScreen(const MenuNav& nav);
    void friendsScreen(const MenuNav& nav);
    void drawTownPlayers();
    void drawTownOnlineHud();
    void invitationPopup();
    void chatWindow();

    // Test and balance tools. startAutotest, startDeathTest, startPerfTest and autotestFrame
    // (which for now only ends the test when its time is up) are written; the rest are not.
    void startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                       std::int32_t forcedWeapon);
    void startDeathTest(std::int32_t enemyCount);
    void startPerfTest(float secondsPerScene);
    void autotestFrame(float dt);
    void deathTestFrame(float dt);
    void perfTestFrame(float dt);
    void autotestLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void botInput(int slot, InputCommand& command);
    void perfTestHeroInput(InputCommand& command);
    void endProfileZone(int zone);
    void autotestGeometryTests();

    // ======== Members, in declaration order ========

    // Command-line switches.
    bool customServer = false;       // a server address was given
    bool fixedCommandDelay = false;  // the lockstep command delay is not adapted
    bool noDrawing = false;          // drawing is skipped and frames are capped at 240 per second

    bool interactionAvailable = false;  // a world prompt with an interaction is shown this frame

    // Island ground meshes.
    engine::Mesh cliffMesh;
    engine::Mesh floatingIsleMeshes[3];
    std::vector<FloatingIsle> floatingIsles;
    std::uint32_t groundMeshVersion = 0;
    engine::Mesh isleCliffMeshes[5];
    // Portal views: one colour target and shown id per view slot, the surface renderer, the view
    // being drawn and what each view was drawn with.
    engine::Framebuffer portalViewTargets[8];
    std::int32_t portalViewSlotIds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    engine::Portal portalViewRenderer;
    std::int32_t activePortalView = -1;
    std::int32_t activePortalTag = -1;
    engine::Framebuffer transitionViewTarget;
    std::uint8_t transitionViewReady = 0;
    std::uint8_t portalPass = 0;
    PortalViewRecord portalViewRecords[4][9];

    // The player's island and the house builder.
    Island island;
    std::int32_t runSoulsReward = 0;
    HouseBuilder houseBuilder;

    // GPU programs and the instanced batches drawn with them.
    Shaders shaders;
    engine::InstancedMesh sphereInstanced;       // over the 12 x 18 sphere
    engine::InstancedMesh smallSphereInstanced;  // over the 4 x 6 sphere
    engine::InstancedMesh discInstanced;         // over the 24-segment disc
    std::uint32_t skyVao = 0;                    // the empty vertex array of the full-screen passes; 0 = none

    // Effect models, their batches and the per-kind instance lists.
    engine::Model fxModels[kFxModelCount];
    bool fxLoaded[kFxModelCount] = {};
    engine::InstancedMesh fxInstanced[kFxModelCount];
    std::vector<engine::Instance> fxBatches[kFxModelCount];  // this frame's instances
    std::vector<engine::Instance> discBatch;
    std::vector<engine::Instance> sphereBatch;
    std::vector<engine::Instance> kindInstances[2][kEnemyKindCount];

    // Hero look assets, hero and enemy models.
    std::array<std::vector<engine::Model>, engine::kLookPartRowCount> lookPartModels;  // per row
    std::array<std::vector<bool>, engine::kLookPartRowCount> lookPartLoaded;           // per row and model
    std::array<std::vector<engine::Texture>, engine::kLookPartRowCount> lookPartMasks;  // id 0 = none
    engine::Texture lookPartsMask;  // "models/look/czesci_mask.png"
    engine::Model baseHead;         // "models/look/glowa_bazowa.glb"
    engine::Texture baseHeadMask;   // "models/look/glowa_bazowa_mask.png"
    bool baseHeadLoaded = false;
    bool lookAssetsLoaded = false;
    HeroModelSet heroModelSets[2][kHeroClassCount];  // full, low detail
    engine::Texture heroMasks[kHeroClassCount];      // recolour mask per hero class
    bool heroModelsLoaded[2] = {};
    EnemyModelSet enemyModelSets[2];                 // full, low detail
    bool enemyModelsLoaded[2] = {};
    bool lowHeroModelsTried = false;
    bool lowEnemyModelsTried = false;
    std::vector<engine::SkinnedInstance> enemyDrawLists[2][kEnemyKindCount][8];

    std::uint8_t heroClasses[kHeroSlots] = {};
    std::uint8_t abilityPressed[kHeroSlots] = {};

    // Prop, shrine, teleporter, trader and dog models.
    engine::Model propModels[kPropKindCount];
    engine::Model shrineModels[3];
    engine::Model teleporterModel;
    TraderModel traderModels[4];
    DogModel dogModels[kDogModelCount];

    // Hero poses and the frame state of the world pass.
    std::vector<glm::mat4> heroBones[kHeroSlots];  // each hero's 48 bone matrices of the frame
    std::int32_t viewedHero = 0;                   // the hero slot the current view belongs to
    glm::vec2 viewPatchOrigin{0.0f};               // origin x, z of the current view's terrain patch
    float enemyHeadChance[kEnemyKindCount] = {0.5f};  // chance per kind that an enemy wears a head part

    engine::Mesh shapeMeshes[5];  // sphere 12 x 18, sphere 4 x 6, cube, disc 24 x 1, disc 32 x 6

    // The live world's ground.
    Terrain terrain;
    std::unique_ptr<GroundRender> groundRender;
    engine::Texture groundTextures[kGroundTextureCount];
    bool groundDirty = true;

    engine::PostProcess post;
    Lighting lighting;

    // The network session.
    NetMode netMode = NetMode::None;
    std::int32_t localSlot = 0;
    engine::net::UdpSocket roomSocket;
    engine::net::UdpSocket discoverySocket;
    NetSlot netSlots[kHeroSlots];
    std::uint8_t playerMask = 1;
    std::uint8_t netClasses[kHeroSlots] = {};
    Look netLooks[kHeroSlots];
    std::uint8_t netTalents[kHeroSlots][6] = {};
    PetRecord netPets[kHeroSlots];
    InputCommand lockstepInputs[256][kHeroSlots];
    bool lockstepReceived[256][kHeroSlots] = {};
    std::uint32_t lockstepStep = 0;
    bool stopStepping = false;
    std::int32_t catchUpSteps = 0;  // extra steps taken to catch up with the other peers
    std::uint32_t leftAtStep[kHeroSlots] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::int32_t pendingCommandExtra = -1;
    bool cardPickPending = false;
    bool netMenuOpen = false;     // the pause menu is open over a session that keeps running
    bool desyncDetected = false;
    float netStallTime = 0.0f;    // seconds the lockstep has waited for a missing command
    float sessionTime = 0.0f;     // seconds played in the current session
    std::uint8_t ownFps = 0;
    std::uint8_t peerFps[kHeroSlots] = {};
    std::string netStatus;        // a message of the session code and its remaining seconds
    float netStatusTimer = 0.0f;

    // Menu state.
    std::int32_t requestedSeed = 0;
    Screen screen = Screen::Title;
    std::int32_t graphicsLevel = -1;     // "--grafika": a preset to apply at start, -1 none
    std::int32_t languageOverride = -1;  // "--jezyk": the language to use, -1 the settings'
    std::int32_t menuIndex = 0;          // the menu cursor
    std::uint8_t menuHeroClass[kHeroSlots] = {};  // hero classes chosen in the menus, entry 0 for player 0
    bool classDetailOpen = false;
    bool petScreenLookPage = false;
    std::int32_t petScreenRow = -1;
    bool settingsFromPause = false;
    std::int32_t settingsTab = -1;
    bool focusRunSave = false;           // the title's saved-run panel is shown
    bool confirmNewRun = false;
    bool abandonConfirm = false;
    bool settingsOverlay = false;
    bool soundtrackOverlay = false;
    bool lookEditorOpen = false;
    bool chatOpen = false;
    bool buildMode = false;
    bool altarPanelOpen = false;
    bool mapOpen = false;

    Progress progress;

    // Result of the last run.
    std::int32_t runXpReward = 0;
    std::int32_t heroLevelBeforeRun = 1;
    bool newRecord = false;
    bool runEnded = false;
    bool quitRequest = false;  // end the program after this frame

    Updater updater;
    OnlineClient online;

    std::string serverAddress = std::string("ws://") + kGameServerHost + "/siec";  // "--serwer" replaces it
    std::string profileName;                             // "--profil"
    bool relayMode = false;       // session packets travel through the game server
    std::uint32_t commandDelay = 4;  // steps between sampling and simulating the local input
    std::string inviteTestNames;                         // "--test-zaproszenie": the other players' nicks
    bool townTest = false;
    bool returnTest = false;

    // The interface fonts (any may be null after a failed load) and the font files' bytes, kept for
    // as long as the font atlas that does not own them.
    std::vector<unsigned char> fontData[6];
    ImFont* fontBody = nullptr;
    ImFont* fontStrong = nullptr;
    ImFont* fontTitle = nullptr;
    ImFont* fontHeading = nullptr;
    ImFont* fontSmall = nullptr;
    ImFont* fontNumbers = nullptr;

    UiAtlas uiAtlases;

    SimMode simMode = SimMode::Running;
    SimMode pausedSimMode = SimMode::Running;

    HeroState heroes[kHeroSlots];

    // The frame's input and the presses latched for the next step.
    engine::Input frameInput;  // the leading block (valid .. touchButtons) of this frame's record
    std::uint8_t jumpPressed[kHeroSlots] = {};
    std::uint8_t usePressed[kHeroSlots] = {};

    HeroCamera heroCameras[kHeroSlots];
    float itemFlash[kHeroSlots][kItemCount] = {};  // set to 1 when an item takes effect; the HUD fades it
    MovementTuning movement;

    std::vector<EnemyState> enemies;
    EnemySquad squads[kSquadCount];
    BossIntro bossIntro;

    std::vector<PlayerProjectile> playerProjectiles;
    std::vector<EnemyProjectile> enemyProjectiles;
    std::vector<BossHazard> bossHazards;
    std::vector<FireZone> fireZones;
    std::vector<PendingBlast> pendingBlasts;
    std::vector<WeaponStrike> weaponStrikes;
    std::vector<Totem> totems;
    std::vector<Tornado> tornadoes;
    std::vector<RuneMine> runeMines;
    std::vector<GroundZone> groundZones;
    std::vector<DreadWave> dreadWaves;

    std::int32_t currentWeapon = -1;
    std::int32_t attackingHero = -1;
    HitContext hitContext;
    InputCommand stepInputs[kHeroSlots];

    std::vector<CombatEffect> combatEffects;
    std::vector<FloatingNumber> floatingNumbers;
    std::vector<Particle> particles;
    std::vector<Ragdoll> ragdolls;
    std::vector<FireJumpArc> fireJumpArcs;

    // Sound and the presentation values that go with it.
    engine::Audio audio;
    std::int32_t sfxIds[engine::kSfxCount] = {};
    std::vector<std::int32_t> trackSounds;  // mixer sound of each soundtrack row, -1 = never loaded
    std::vector<bool> trackFailed;          // row could not be read; never tried again
    std::int32_t rememberedTrack[engine::kMusicCategoryCount] = {};  // row chosen per category, -1 = choose again
    std::uint8_t musicCategory = 0;
    std::int32_t previousMusic = -1;
    std::uint32_t fxRandom = kFxRandomSeed;
    float hitStop = 0.0f;
    float screenShake = 1.0f;
    bool damageNumbers = true;
    glm::mat4 viewProj{1.0f};
    glm::mat4 heroViewProj[kHeroSlots] = {glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
    glm::vec4 frustumPlanes[6] = {};  // left, right, bottom, top, near, far
    std::int32_t drawCalls = 0;

    // The crystal chime: the combo window (s), the combo count and the interval between chimes
    // (s); the fixed step counts them down.
    float gemComboWindow = 0.0f;
    float gemComboCount = 0.0f;
    float gemChimeInterval = 0.0f;
    float coinSoundTimer = 0.0f;  // while positive no coin sound plays; the fixed step counts it down
    std::vector<XpGem> xpGems;
    std::vector<Pickup> pickups;
    bool extraLifeScheduled = true;
    // The extra lives of the run: owed, due and waiting for a kill near a hero, and the extra-life
    // clock value at which the next owed life falls due.
    std::int32_t livesScheduled = 0;
    std::int32_t livesPending = 0;
    float nextLifeTime = 0.0f;
    std::vector<Corpse> corpses;

    LevelUpOffers levelUpOffers[kHeroSlots];

    float runTime = 0.0f;
    float extraLifeClock = 0.0f;  // runs with the run time: only on a stage and not during a boss intro
    float nextEventTime = 0.0f;

    WorldEventState worldEvents;

    bool finalStage = false;
    bool kingSpawned = false;
    float kingArrivalTime = 0.0f;  // seconds the final lair has counted toward the king
    bool victory = false;
    std::uint8_t unlocks[4] = {};
    std::int32_t stage = 1;
    bool inTown = false;
    bool townRun = false;      // the run belongs to the town hub
    bool onIsland = false;
    bool startedInTown = false;
    std::int32_t townVisits = 0;  // visits to the town through a stage gate in this run
    float runEndTime = 0.0f;   // renderTime when the run ended
    std::vector<std::uint8_t> runAchievements;

    // Town presence, chat and the town's goods.
    std::vector<TownPlayer> townPlayers;
    std::vector<ChatLine> chatLines;
    std::vector<ShopItem> shopItems;

    // The teleporter.
    glm::vec2 teleporterPos{0.0f, 0.0f};
    std::uint8_t teleporterState = 0;
    float teleporterCharge = 0.0f;
    glm::vec2 exitPortalPos{0.0f, 0.0f};
    float exitPortalYaw = 0.0f;
    float portalOpenTime = 0.0f;
    glm::vec2 teleporterSites[4] = {};
    float siteVisitTimes[4] = {};
    std::int32_t siteCount = 0;
    bool teleporterHidden = false;
    float hiddenTime = 0.0f;
    float revealDelay = 0.0f;
    float revealTime = -1.0f;
    bool teleporterSeen = false;

    // Stage objects.
    std::vector<Shrine> shrines;
    std::vector<PropInstance> props;
    std::vector<PropCollider> propColliders;
    std::vector<Cave> caves;
    std::vector<Barrel> barrels;
    std::vector<Landmark> landmarks;
    std::vector<StageGate> stageGates;
    std::vector<GraveSite> graveSites;
    std::vector<GroundMark> groundMarks;
    bool caveDecorDirty = true;
    engine::Model stageObjectModels[3];  // bridge, barrel, cave mouth
    engine::Model landmarkModels[8];
    ColliderGrid colliderGrid;

    // The map and the fog of war.
    std::uint8_t fogOfWar[kMapGridSize * kMapGridSize] = {};
    float mapHeights[kMapGridSize * kMapGridSize] = {};
    float mapLandDepth[kMapGridSize * kMapGridSize] = {};
    float mapHalfSize = 0.0f;
    float mapMinHeight = 0.0f;
    float mapMaxHeight = 1.0f;

    // Travel: the other world's entities, the world set aside, the waiting run and the portal.
    RunStash portalEntities;
    PortalWorld portalWorld_;
    std::int32_t openGateIndex = -1;
    std::int32_t waitGateIndex = -1;
    std::int32_t townForStage = -1;
    std::int32_t shopCacheStage = -1;
    std::uint8_t runWaiting = 0;
    RunStash runStash;
    PortalTransition portalTransition;
    std::int32_t portalTransitions = 0;  // transitions executed in this run

    // The run save and its resume.
    RunSave runSave;
    bool resuming = false;             // a saved run is being re-simulated
    bool resumeFrameGuard = false;     // one fast-forward batch per frame
    std::uint32_t resumeTargetSteps = 0;
    std::uint32_t resumeExpectedHash = 0;
    std::int32_t resumeStallCount = 0;
    bool runSavable = false;
    std::uint64_t lastRunSaveMs = 0;
    std::string runSaveMessage;

    // The transition portal's drawing.
    engine::Portal transitionPortalRenderer;
    engine::Model portalFrameModels[2];

    float portalRippleAge = -1.0f;
    float timeSincePortalTransition = 99.0f;
    float portalArrivalFlash[kHeroSlots] = {};
    float portalEyeFlash = 0.0f;  // flash when the camera eye passes into or out of the portal world

    AutotestState autotest;

    std::string screenshotRequest;  // file name of a screenshot to take at the end of the frame

    ReplayRecorder replayRecorder;
    ReplayPlayer replayPlayer;
    Progress progressBackup;        // the user's progress while a replay plays
    std::vector<ReplayListEntry> replayList;
    std::string replayListError;
    std::string replayToOpen;       // "--powtorka"
    bool replayDownloadTest = false;
    bool quitAfterReplay = false;
    bool replayTestMode = false;

    TelemetryRun telemetry;
    bool sendTelemetry = false;

    std::int32_t bossId = 0;
    float bossMaxHp = 1.0f;          // the boss's health at spawn
    bool bossRaged = false;
    std::string noticeText;
    float noticeTimer = 0.0f;
    std::int32_t kills = 0;
    std::int32_t nextEnemyId = 1;

    engine::SpatialGrid enemyGrid;
    std::vector<int> enemyQueryList;

    // The run's random streams (seeded for every run from the run seed).
    std::uint32_t runSeed = 0;
    std::mt19937 spawnRng{1u};
    std::mt19937 lootRng{2u};
    std::mt19937 combatRng{3u};
    std::mt19937 lifeRng{4u};

    CameraTuning cameraTuning;
    float renderTime = 0.0f;

    bool stressMode = false;
    bool heroesInvulnerable = false;  // set by the mass-death test: heroes take no damage
    std::int32_t stressEnemyCount = 3000;
    float simTimeAvg = 0.0f;
    float simTimeTotal = 0.0f;

    // The mass-death and performance tests, the profiler and the other test switches.
    bool deathTestOn = false;
    DeathTestState deathTest;
    PerfTestState perfTest;
    bool sectionTimes = false;       // "--sekcje": per-section timing of the performance test
    bool profilerOn = false;
    bool gpuTiming = false;
    bool finishEachFrame = false;
    float spawnRateFactor = 1.0f;
    bool dummyTest = false;          // "--test-manekina"
    bool dummyTestHeadless = false;
    bool islandTest = false;         // "--test-wyspy"
    bool islandTestHeadless = false;
};

}  // namespace game
