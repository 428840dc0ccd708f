#pragma once
// The one game object. main builds it on its own stack; the runner drives it through the
// engine::App slots. It owns every piece of game state and every GPU resource of the game.
//
// Only the runner's slots and the services and members that the other subsystems use are declared
// here; types, tables and constants live in their subsystems' headers. Members are declared in a
// fixed order, grouped by what they belong to. GPU objects are plain members that start empty (name 0);
// Game::shutdown releases them while the GL context is current, and nothing here releases GL
// objects from a destructor.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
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
#include "game/combat/boss_arena.h"
#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_update.h"
#include "game/combat/pet_record.h"
#include "game/combat/squads.h"
#include "game/core/command_latch.h"
#include "game/core/debug_edits.h"
#include "game/core/fx_random.h"
#include "game/core/hero_state.h"
#include "game/core/lighting.h"
#include "game/core/look.h"
#include "game/core/pickups.h"
#include "game/core/run_records.h"
#include "game/core/run_stats.h"
#include "game/core/screen.h"
#include "game/core/sim_run.h"
#include "game/core/test_hooks.h"
#include "game/core/test_switches.h"
#include "game/draw/character_models.h"
#include "game/draw/frame_state.h"
#include "game/draw/gpu_assets.h"
#include "game/draw/hero_look.h"
#include "game/draw/view_records.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/draw/world_draw.h"
#include "game/online/lockstep/net_session.h"
#include "game/online/lockstep/session.h"
#include "game/online/server/online_client.h"
#include "game/online/server/online_update_state.h"
#include "game/online/server/town_presence.h"
#include "game/records/progress.h"
#include "game/records/replay_state.h"
#include "game/records/run_save.h"
#include "game/records/telemetry_recorder.h"
#include "game/town/island/house_builder.h"
#include "game/town/island/island.h"
#include "game/town/market/fountain.h"
#include "game/town/town_view_state.h"
#include "game/town/travel/portal_view_state.h"
#include "game/town/travel/travel.h"
#include "game/ui/menus/changelog.h"
#include "game/ui/menus/menu_state.h"
#include "game/ui/menus/settings_rules.h"
#include "game/updater/updater.h"
#include "game/world/map.h"
#include "game/world/props.h"
#include "game/world/stage_objects.h"
#include "game/world/stage_setup.h"
#include "game/world/terrain.h"
#include "game/world/world_ground.h"

struct ImDrawList;
struct ImFont;
struct ImGuiStyle;

namespace game {

struct EnemyLook;
struct WorldLabelContext;

class Game : public engine::App {
public:
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Every method below is defined in the file its block names. Helpers that no other subsystem
    // calls are free functions in their subsystem's files, taking the records they need.

    // ---- The runner's slots (game.cpp; init and shutdown in game_init.cpp, frameUpdate in
    //      game_frame.cpp, fixedStep in fixed_step.cpp, render in game/ui/render/frame_render.cpp,
    //      drawUi in game/ui/hud/hud.cpp, drawDebugPanel in game/ui/hud/debug_panel.cpp) ----------------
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

    // ---- Start-up (game_init.cpp), screens and settings (screens.cpp) ---------------------------
    // The eight world programs; false at the first that cannot be built.
    bool loadShaders();
    // The only way the menus change the screen.
    void setScreen(Screen value);
    // Pushes the settings into the parts of the program that keep their own copies.
    void applySettings();

    // ---- Run lifecycle (run_lifecycle.cpp) ---------------------------------------------------
    void startRun();
    void startTownRun();
    void endRun();
    void endRunToTown();
    bool isTownRun() const;
    void showNotice(const char* polishText);
    std::int32_t joinedHeroCount() const;
    // Moves every entity list and the heroes of source into target; source is left empty.
    void copyRunStash(RunStash& target, RunStash& source);
    // The run's state from its seed; quiet skips the music, the extra heroes and the recorder.
    void resetRun(bool quiet);
    // Ends the run once every joined hero is down with no life left.
    void checkAllHeroesDown();

    // ---- The fixed step (fixed_step.cpp) -----------------------------------------------------
    void tick(float dt);

    // ---- Heroes: record (hero_record.cpp), movement (hero_movement.cpp), damage and respawn
    //      (hero_damage.cpp), input and queries (hero_queries.cpp), experience (experience.cpp) --
    void spawnHero(int slot);
    void moveHero(int hero, const InputCommand& command, float dt);
    float groundHeight(glm::vec2 point) const;
    void damageHero(int hero, float amount, const char* cause, std::int32_t sourceKind, std::int32_t sourceDetail);
    // The nearest joined hero (optionally living only), preferring heroes in the same cave area
    // as the point; -1 when none qualifies.
    std::int32_t nearestHero(glm::vec2 point, bool livingOnly) const;
    // A living hero drawn from the spawn stream, preferring those outside the caves; -1 (and no
    // draw) when no hero lives, which every caller must handle.
    std::int32_t randomLivingHero();

    // ---- Particles and effects (particles.cpp) -----------------------------------------------
    void spawnParticles(const glm::vec3& position, std::int32_t count, const glm::vec3& colour, float speed,
                        float size);
    void updateFxForFrame(float dt);
    EnemyLook enemyLookVariation(EnemyKind kind, std::int32_t enemyId) const;

    // ---- Pickups: drops, the extra-life schedule and the flight to a hero (pickups.cpp), their
    //      effects (pickups_apply.cpp) and their drawing (pickups_drawing.cpp) --------------------
    // Refused at the ground cap unless the kind is an extra life.
    void spawnPickup(PickupKind kind, glm::vec2 position);
    // The pickup drop of a killed enemy (killEnemy). Reads the enemy only.
    void dropPickups(const EnemyState& enemy);
    void drawPickupGlows();
    void drawPickups(float alpha);
    void drawDownedHeroMarkers();

    // ---- Loot of killed enemies (loot.cpp) and the passive items (items_grant.cpp) ------------
    // The gold and the death bursts of a killed enemy, and a boss's items (killEnemy). Reads the
    // enemy only.
    void rollEnemyLoot(const EnemyState& enemy);
    // 1 while fewer than 80 enemies spawn per minute, down to 0.5 in the densest hordes.
    float lootChanceScale() const;
    // A random item row of the rarity (0..3) for the hero slot; slot < 0 skips the hero's rules.
    std::int32_t rollItem(std::int32_t rarity, std::int32_t slot);
    void grantItem(std::int32_t slot, std::int32_t item, bool announce);

    // ---- Level-up offers and choices (game/core/level_up.cpp, the card texts in
    //      game/core/level_up_text.cpp) ----------------------------------------------------
    // The last routine of the step: opens the choice for every hero at once when the rules allow.
    void openLevelUpChoice();
    // A pick that is not among the player's open cards changes nothing.
    void applyLevelUpChoice(std::int32_t player, const LevelUpOffer* offer);
    bool anyHeroChoosingLevelUp() const;
    // The choice is held back around a portal transition until flying heroes have landed.
    bool isLevelUpDeferred() const;
    std::string levelUpOfferText(const LevelUpOffer& offer) const;

    // ---- World events, the shrine challenge, the king's arrival (world_events.cpp, drawing in
    //      world_events_drawing.cpp) and the achievements (world_events_achievements.cpp) -------
    void resetWorldEvents();
    void updateWorldEvents(float dt);
    void goldenSkeletonKilled(const EnemyState& enemy);
    void startShrineChallenge(const Shrine& shrine, std::int32_t hero);
    void drawShrineChallengeRing();
    void necroKingArrival(float dt);
    void unlockAchievement(std::int32_t achievement, std::int32_t amount);

    // ---- The stage (game.cpp) and the town's layout (game/town/market/town_layout.cpp) ----------
    // 0 graveyard, 1 ash lands, 2 town.
    std::uint8_t worldStyle() const;
    // The town world for the current stage, rebuilt from the stage and the run seed.
    void buildTown();
    // In the town, in the town's style and with the blacksmith stall's model loaded.
    bool isMarketTown() const;

    // ---- Stage flow: the stage change, the layout and the light (game/core/stage_flow.cpp,
    //      stage_flow_palette.cpp), the teleporter (stage_flow_teleporter.cpp) and drawing
    //      (stage_flow_drawing.cpp) ------------------------------------------------------------
    // On to the next stage in place (no portal walk).
    void nextStage();
    // The current world made a stage again for a portal transition.
    void resetStage();
    // The stage's notice, sound and music.
    void announceStage();
    // Empties every entity list of the stage but the crystals and coins.
    void clearStageEntities();
    // Pays every crystal and coin left lying to the nearest living hero.
    void collectLeftoverPickups();
    void applyStagePalette();
    // Keep-out points for the world builders: the sites (pulled 15 m toward the centre when
    // asked) and the placed teleporter (or its exit portal); empty on the final stage.
    std::vector<glm::vec2> teleporterSiteList(bool pulledIn) const;
    bool teleporterOnMap() const;
    // Where the map and the portal label show the teleporter: where it stands, or, parked out of
    // the world in the market town, the exit portal that is the town's way on.
    glm::vec2 teleporterMapPoint() const;
    float teleporterSinkDepth() const;
    // The teleporter's columns, stones and orb (the basic program bound).
    void drawTeleporterPillar();
    // The way-finding label of hero p's view, pointing to the teleporter or the open portal.
    void drawPortalLabels(ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size, int p);
    // Appends this frame's dust and ember motes around the camera point to ambientMotes.
    void drawAmbientParticles(glm::vec2 cameraPoint);

    // ---- Town services: arrival, the line-up and the town's step (game/town/town_services.cpp) --
    // Into the town without a portal: the pickups left lying paid out, the stage cleared, the town
    // built, the party lined up from (0, 6) and the arrival announced.
    void enterTown();
    // The joined heroes in a row 1.5 m apart from the origin, downed ones back up at 30 % health;
    // the fallen hero of a player who left stays where it fell.
    void lineUpHeroes(glm::vec2 origin);
    void townTick(float dt);

    // ---- Town purchases and prices (game/town/market/shop_purchase.cpp) ------------------------------
    void buyShopItem(ShopItem& good, int hero);
    // What the hero pays for the good: 10 % of its base price more for every item the hero bought
    // in the town during this run; healing (or no hero) at its base price.
    std::int32_t shopPrice(const ShopItem& good, std::int32_t hero) const;

    // ---- Hero fountain: its rules and entries (game/town/market/fountain.cpp), the change of class
    //      in the step (game/town/market/hero_change.cpp) and the panel's drawing
    //      (game/ui/menus/fountain_panel.cpp) -----------------------------------------------------
    // Not in the town before a run, or (offline) a saved run waits: no class can be chosen.
    bool fountainLocked() const;
    std::vector<FountainAction> fountainEntries() const;
    bool fountainEntryEnabled(FountainAction id) const;
    void activateFountainEntry(FountainAction id);
    void closeFountain();
    void drawFountainPanel();
    // The change goes into the hero's next step command and is made by the step.
    void requestHeroChange(int hero, int heroClass);
    void applyHeroChangeCommands();

    // ---- Cloud travel (game/town/travel/cloud_travel.cpp, the white-out in cloud_travel_hud.cpp) ------
    // Drops every joined hero whose flag is set from the sky; null flags launch nobody.
    void launchIntoClouds(const std::uint8_t flags[kHeroSlots]);
    void drawCloudTravelHud(ImDrawList* drawList, glm::vec2 origin, glm::vec2 size, int hero, float dt);

    // ---- The player's island: its hand-over to a run (game/town/island/island_run.cpp) and its records
    //      in a played stream (game/town/island/island_stream.cpp) -----------------------------------------
    // At every run start: the saved house and upgrade levels become the run's and go into its
    // recording; a network game and playback start without them.
    void loadIslandForRun();
    // Consumes the island record at the read position and moves past it; false, leaving the
    // position, for a record cut short by the stream's end or a house that does not decode.
    bool applyIslandEvent(const std::vector<std::uint8_t>& stream, std::uint64_t& readPosition);

    // ---- The island's altar (game/town/island/island_altar.cpp) and the flying ship (ship.cpp) ----
    // The hero shrine's 5 % of a run's hero experience (halves up); 0 without the shrine or in playback.
    std::int32_t shrineXpBonus(std::int32_t xp);
    // Once per frame after the house builder's input: E by the altar opens its panel, E or Esc
    // closes it, and the hero stands while it is open.
    void toggleAltarPanel();
    // From the hero's movement in the fixed step: boards, flies and leaves the ship; true while the
    // hero is aboard (his own movement is skipped for the step).
    bool updateShip(int hero, const InputCommand& command, float dt);
    // How much farther the hero's camera stands back: 6 m while he pilots the ship.
    float shipCameraPullback(int hero) const;

    // ---- The house: heights and collision (game/town/island/house_collision.cpp) and the builder's
    //      mode (game/town/island/house_builder.cpp) -----------------------------------------------
    // The live house's stairs, box and has-house flag, after every change of its grid.
    void rebuildHouse();
    // Stands the circle on the house's floors and ramps and pushes it out of its walls; a foot
    // height below -1e8 means the caller has none. Nothing without a house or an island.
    void collideHouse(glm::vec2& position, float radius, float footHeight, PropContact& contact);
    float houseFloorHeight(int storey) const;
    bool canUseBuildMode() const;
    void setBuildMode(bool on);

    // ---- Sound: the mixer, effects and music (game_audio.cpp) --------------------------------
    void playSfx(engine::SfxId id, float volume, float pitch);
    void playSfxAt(engine::SfxId id, float x, float z, float volume, float spread);
    void playMusicCategory(int category, float fadeSeconds);
    // From the step: playMusicCategory, or only musicForCategory's loading, done by the next frame
    // update (or the next direct music call, which keeps the order).
    void requestMusic(int category, float fadeSeconds);
    void requestMusicLoad(int category);
    int areaTheme() const;
    int bossMusicCategory() const;
    int trackRating(int row) const;
    void setTrackRating(int row, int rating);
    bool isTrackPlaying(int row) const;
    int pinnedTrackIndex() const;
    void playSoundtrackTrack(int row);

    // ---- World: placement and collision queries (game/world/world_queries.cpp) and path
    //      waypoints (game/world/path_waypoints.cpp) -------------------------------------------
    void keepInWalkable(glm::vec2& point, float radius) const;
    // The target, mirrored through the origin when it lies off land, then kept walkable.
    glm::vec2 reflectIntoLand(glm::vec2 origin, glm::vec2 target) const;
    bool isSpotFree(glm::vec2 point, float radius) const;
    std::int32_t caveNumberAt(glm::vec2 point) const;
    std::int32_t caveIndexAt(glm::vec2 point) const;
    bool playerInCave(int hero) const;
    glm::vec2 pathWaypoint(glm::vec2 from, glm::vec2 to) const;

    // ---- Props: placement (game/world/prop_placement.cpp), the collider grid and collision
    //      (game/world/prop_collision.cpp), the occlusion fade (game/world/prop_fade.cpp), drawing
    //      (game/world/prop_drawing.cpp) and models (game/world/prop_models.cpp) -----------------
    // Places a prop on the lowest ground under its middle and four probes 1.2 x scale away.
    void placeProp(PropKind kind, glm::vec2 position, float rotation, float scale);
    // The same on the ground under its middle only.
    void placePropCentred(PropKind kind, glm::vec2 position, float rotation, float scale);
    // Call after the last collider of a world is added; colliders added later are not found.
    void buildColliderGrid(float halfExtent);
    // Pushes a circle out of the colliders it may not step onto and reports the tops near it.
    PropContact collideProps(glm::vec2& position, float radius, float footHeight);
    // collideProps with nothing to step onto; true when the circle was pushed.
    bool propBlocks(glm::vec2& position, float radius);
    bool nearCameraSightline(glm::vec2 point, float radius) const;
    void drawProps(glm::vec2 viewPoint);
    bool loadPropModels();  // always true: every missing model degrades on its own

    // ---- Stage generator (game/world/stage_generator.cpp) and prop scatter (prop_scatter.cpp) ---
    // Landmarks, chasms with their bridges, caves and fire barrels of the current stage.
    void generateStageWorld();
    // Furnishes the stage with props, grave sites and the colliders of landmarks and cave mouths,
    // then builds the collider grid.
    void scatterStageProps();

    // ---- Stage objects: the per-step update and clearing (game/world/stage_objects.cpp), shrines
    //      (stage_objects_shrines.cpp), fire barrels (stage_objects_barrels.cpp), models and
    //      drawing (stage_objects_drawing.cpp), shrine labels (stage_objects_labels.cpp); the
    //      floating isles' trees (game/world/ground_mesh.cpp) ---------------------------------------
    void updateWorldObjects(float dt);
    void clearStageObjects();
    void updateShrines(float dt);
    void igniteBarrels(glm::vec2 point, float radius, std::int32_t owner, float fuse);
    void drawShrineFallbacks();
    void drawLandmarkGlows();
    void drawShrineLabels(ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 viewOrigin, glm::vec2 viewSize);
    void drawIsleTrees();

    // ---- Map grids and fog of war (game/world/map.cpp), the map and minimap drawing
    //      (map_draw.cpp) ------------------------------------------------------------------------
    // The map's square for the current world and a fresh fog; the grids are marked stale.
    void buildMapImage();
    void revealFog();
    bool isExplored(glm::vec2 point) const;
    // The title's top may be pushed down below the HUD's top bar, which stands over the map, and
    // the square kept between left and right (the HUD's windows at the sides; right <= left is the
    // whole width); the square follows the title down. The result is the title's box (x0, y0, x1,
    // y1), zero when nothing was drawn.
    glm::vec4 drawMap(float titleTop = 8.0f, float left = 0.0f, float right = 0.0f);
    // Returns the height the minimap takes below its top offset, in pixels, and records the ring
    // with its hint (which may reach lower) among the HUD's rectangles.
    float drawMinimap(float top);

    // ---- Caves: drawing and labels (game/world/caves_drawing.cpp) ---------------------------------
    // The interior meshes of the cave around the view point (the basic program bound).
    void drawCaveDecor(glm::vec2 viewPoint);
    // The door prompts, the landmark names and the black after a door, for the context's hero.
    void drawCaveLabels(const WorldLabelContext& label);

    // ---- Travel: the world behind the portal and the waiting run (game/town/travel/world_swap.cpp),
    //      the transition portal (portal_transition.cpp) and its camera helpers
    //      (portal_transition_camera.cpp) ---------------------------------------------------------
    // Back from the town to the waiting run without walking through the portal.
    void returnToWaitingRun(bool fromCloudJump);
    void resetPortalTransition();
    void updatePortalTransition(float dt);
    void portalCameraAssist(int hero, bool manualLook, float frameDt);

    // ---- Stage gates: placement, step and the gate portal (game/town/travel/stage_gates.cpp) ---------
    void placeStageGates();
    // The point lies closer than radius + 6 to a gate (strict).
    bool isNearGate(glm::vec2 point, float radius) const;
    bool gatesUsable() const;
    // 1 until the exit portal opens, then down to 0 over 2.6 s.
    float gateFade() const;
    // The gate that holds the transition portal, -1 none (or in the town).
    int gateAtTransitionPortal() const;
    void updateGates();

    // ---- Stage gates: map pins (game/town/travel/stage_gates_map.cpp) -------------------------------
    // Returns the box of each pin drawn, which the map's names keep off.
    std::vector<UiRect> drawGatesOnMap(ImDrawList* list, const MapView& view);

    // ---- Portal views: the camera eye through the transition portal (game/town/travel/portal_views_eye.cpp)
    PortalEyePassage portalEyeTransform(int viewport, const glm::vec3& focus, glm::vec3& eye, glm::vec3& target);

    // ---- Portal drawing: the town portal hint and gate labels (game/town/travel/portal_drawing_labels.cpp)
    void drawTownPortalHint(ImDrawList* list, ImFont* font, const glm::mat4& viewProjection, glm::vec2 origin,
                            glm::vec2 size, int hero);

    // ---- Hero and enemy models (game/ui/render/character_models.cpp) --------------------------------
    // Set 0 full detail, 1 low detail. True at once when the set is loaded already.
    bool loadHeroModels(int set);
    bool loadEnemyModels(int set);

    // ---- Camera shake (game/ui/render/camera.cpp) ---------------------------------------------------
    // Slot < 0 shakes all four cameras, 0..3 that one, any other slot none; trauma stays <= 1.
    void addCameraShake(int slot, float amount);

    // ---- World scene pass (game/ui/render/scene_pass.cpp) -------------------------------------------
    // One view of the world with the camera in Game::viewProj: target drives the prop and cave
    // detail and the distance tests, focus the terrain patch and the foliage.
    void drawScene(const engine::FrameInfo& frame, int viewHero, glm::vec2 target, glm::vec2 focus,
                   const glm::vec3& eye);

    // ---- Fire pass: flames, fire-jump arcs and embers (game/ui/render/fire_pass.cpp) ------------------
    // At start, after the smoke shader: the fire program, its instanced quad and its lists.
    void loadFireShader();

    // ---- Weapon ground rings, scorch marks and burn glows (game/ui/render/weapon_rings.cpp) ---------
    // The weapon rings, then drawGroundZones (the pass's decal step, once).
    void drawWeaponAreaRings();
    // The scorch marks and the glows under burning enemies at the frame's interpolation alpha;
    // before the weapon rings.
    void drawMarkRings(float alpha);

    // ---- Hero look: look assets, body sliders, look uniforms and head parts
    //      (game/ui/render/hero_look.cpp) ------------------------------------------------------------
    void loadLookAssets();
    Look heroLook(int heroClass) const;

    // ---- World drawing utilities (game/draw/world_draw.cpp) -----------------------------------------
    void loadFxModels();
    bool pushFxInstance(int index, const glm::mat4& model, const glm::vec3& colour, float value);
    void drawMesh(const engine::Mesh& mesh, const glm::mat4& model, const glm::vec3& colour, float emissive,
                  float flash);
    void drawSkinned(const engine::Model& model, const glm::mat4& matrix, const std::vector<glm::mat4>& bones,
                     const glm::vec3& colour, float flash);
    void drawBeam(const glm::vec3& from, const glm::vec3& to, float thickness, const glm::vec3& colour);
    void drawGroundDisc(float x, float z, float radius, const glm::vec3& colour, float alpha, float ring);
    bool sphereVisible(const glm::vec3& centre, float radius) const;
    FogParams fogParams() const;
    void setWorldFrameUniforms(const engine::Shader& program, const glm::vec3& cameraPos, float fogCentreX,
                               float fogCentreZ);

    // ---- Smoke clouds and tornado funnels (game/ui/render/smoke_tornado.cpp) ------------------------
    // Each builds its mesh and loads its program; a missing program leaves its flag false.
    void loadSmokeShader();
    void loadTornadoShader();

    // ---- Interface fonts (game/draw/widgets/interface_fonts.cpp) -------------------------------------
    ImGuiStyle& loadFonts();  // builds the interface fonts and sets the interface style

    // ---- Menu navigation (game/draw/widgets/menu_nav.cpp) -------------------------------------------
    // Fills the frame's navigation record from the frame's input.
    void menuInputBits(MenuNav& nav);
    // Moves menuIndex through count entries (with the move sound).
    void menuCursor(const MenuNav& nav, int count);

    // ---- Menu frame: the screen dispatcher (game/ui/menus/menu_screens.cpp) --------------------------
    // Draws the current menu screen; called while the screen is not the in-run one.
    void drawScreen();

    // ---- Menu frame: the menu button (game/draw/widgets/menu_frame_button.cpp) -----------------------
    // One menu button at the layout cursor; true when it was activated (and enabled) this frame.
    bool menuButton(const char* label, int index, const MenuNav& nav, float width, bool enabled);

    // ---- The lockstep state hash (game/online/lockstep/state_hash.cpp) --------------------------------
    std::uint32_t stateHash() const;

    // ---- The lockstep session: the step's commands and catch-up (game/online/lockstep/lockstep.cpp) ----
    // True with the step's four commands in stepInputs; false: the step waits (a command is
    // missing, or the session ended).
    // ownCommands: the local player's commands sampled for it (sampleOwnCommands, step_commands.h).
    bool stepLockstep(const std::vector<InputCommand>& ownCommands);
    // After a step ran: one more step in this fixed step for a peer that fell behind.
    bool canCatchUp();

    // ---- Network runs and leaving (game/online/lockstep/net_run.cpp) and the network update and its
    //      statistics (game/online/lockstep/net_update.cpp) ----------------------------------------------
    void beginNetRun(std::uint32_t runId, std::uint32_t seed);
    // Host only, with two players or more: a new run for everyone in the room.
    void startNetRun();
    // statusText (or null) is shown on the status line.
    void leaveRoom(const char* statusText);
    // The own slot and every other used slot.
    std::int32_t netPlayerCount() const;
    void updateNet(float dt);
    // Sends what the network update held back for the frame's lockstep step (nothing when it
    // held nothing): the step does it, and the end of the frame's fixed steps and the frame's
    // drawing do it for a frame without a step.
    void releaseNetSends();
    void updateNetStats(float dt);

    // ---- The online update (game/online/server/online_update.cpp) ---------------------------------
    // Once per frame from the frame update: the client's update, the solo flag, the records,
    // the online test drivers and the client's session events.
    void updateOnline(float dt);

    // ---- Floating numbers (game/draw/floating_numbers.cpp) and the world overlay
    //      (game/ui/hud/world_overlay.cpp) ---------------------------------------------------------
    // A number at (x, ground + height, z); an id other than 0 merges into a number of the same id
    // and kind younger than 0.25 s. Nothing while damage numbers are switched off.
    void addFloatingNumber(glm::vec2 position, float height, float value, FloatingNumberKind kind, std::int32_t id);

    // ---- Touch controls and the prompt prefix (game/ui/hud/touch_controls.cpp) ---------------------
    // A world prompt beginning with "[E / X] " marks an interaction as available this frame; once
    // touch input was used the text after that hint is returned. Never writes to text.
    const char* stripPromptPrefix(const char* text);

    // ---- Level-up cards (game/ui/hud/level_up_cards.cpp) -----------------------------------------
    // The hero's full-screen card choice; the card clicked or picked by its digit this frame, else -1.
    int drawLevelUpCards(int hero);

    // ---- Weapon strip (game/ui/hud/weapon_strip.cpp) -------------------------------------------
    // Fades the flashes of all four heroes and draws the local hero's ability, weapons and combat
    // items along the bottom edge.
    void drawWeaponSlots();

    // ---- Boss health bar (game/ui/hud/boss_bar.cpp) ----------------------------------------------
    // The tracked boss's name and health bar from the given y; nothing without a tracked boss.
    void drawFuryAndHealth(float topY);

    // ---- Enemy kinds and difficulty (game/combat/enemy_table.cpp), elites (elites.cpp) --------
    DifficultyScales enemyDifficulty() const;
    // Appends one enemy of that kind or spawn slot (0..9), mapped to the stage's family; nothing
    // at the 5000-enemy cap. Draws one number from the spawn stream for every enemy added.
    void spawnEnemy(int kindOrSlot, glm::vec2 position);
    void applyElite(EnemyState& enemy, EliteKind kind) const;

    // ---- Weapon dispatch (game/combat/weapon_dispatch.cpp) -----------------------------------
    // One living hero's weapons for one step; Game::attackingHero names the hero.
    void updateHeroWeapons(HeroState& hero, float dt);
    void clearWeaponObjects();

    // ---- Damage to enemies (game/combat/enemy_damage.cpp) ------------------------------------
    // One hit with the current hitContext, currentWeapon and attackingHero; false (and nothing
    // changed) when the enemy was already dead.
    bool damageEnemy(EnemyState& enemy, float damage, glm::vec2 dir, float knockback, bool directional);
    // Hits every enemy whose body overlaps the disc; the number that were alive.
    std::int32_t damageEnemiesInRadius(glm::vec2 centre, float radius, float damage, float knockback);
    // A uniformly chosen living enemy within the radius (one combat draw per candidate); -1 none.
    std::int32_t randomEnemyNear(glm::vec2 point, float radius);

    // ---- Player projectiles: flight (game/combat/player_projectiles.cpp) and hits
    //      (game/combat/player_projectiles_hits.cpp) ---------------------------------------------
    // Moves every projectile once and hits the enemies it touches; projectiles thrown during the
    // walk (the boomerang's dagger ring) first fly in the next step.
    void updatePlayerProjectiles(float dt);

    // ---- Fire zones, ground zones and shield blocks (game/combat/zones.cpp) --------------------
    void updateFireZones(float dt);
    // Nothing when 48 ground zones exist; the zone's first tick comes 0.05 s after it is made.
    void spawnGroundZone(glm::vec2 position, std::int32_t owner, std::uint8_t kind, float radius, float damage,
                         float duration, bool evolved);
    void updateGroundZonesAndShieldBlocks(float dt);

    // ---- Weapon objects: strikes, totems, tornadoes (game/combat/weapon_objects.cpp), mines and
    //      waves (game/combat/weapon_objects_waves.cpp) ---------------------------------------
    void updateWeaponObjects(float dt);

    // ---- Combat effects (game/combat/combat_effects.cpp), burning and its marks (burning.cpp) --
    void ageCombatEffects(float dt);
    void addGroundMark(glm::vec2 position, float size);

    // ---- Spawn director (game/combat/spawn_director.cpp) --------------------------------------
    // Once per step on a stage; every 0.25 s a pass culls, tops up and spawns.
    void updateSpawnDirector(float dt);
    // One group of the slot (0..3) near a random living hero.
    void spawnEnemyGroup(int slot);

    // ---- Enemy update (game/combat/enemy_update.cpp) and steering
    //      (game/combat/enemy_steering.cpp) ------------------------------------------------------
    void updateEnemies(float dt);

    // ---- Enemy death and gold (game/combat/enemy_death.cpp) ------------------------------------
    // The one place enemies die: every enemy at 0 hit points or less, walking backward.
    void removeDeadEnemies();
    // Gold from the world to a hero (the nearest to the position when hero is not a joined slot),
    // with the hero's gold items applied.
    void giveGold(std::int32_t hero, std::int32_t amount, glm::vec2 position, std::int32_t source);

    // ---- Ragdolls: making and stepping (game/ui/render/ragdolls.cpp) ----------------------------
    // Called for every death; refuses itself when no ragdoll is wanted (headless autotest, the
    // setting off, 14 exist, a boss, no joined hero within 20 m, no usable skeleton).
    void spawnRagdoll(const EnemyState& enemy);

    // ---- Bosses: the spawn, the boss's step and its attacks (game/combat/bosses.cpp) ----------
    // The stage boss 12 m from the teleporter (or a living hero); nothing while one is tracked,
    // and BossRun::bossId stays 0 when the enemy list refuses it.
    void spawnBoss();
    // The enemy whose id is BossRun::bossId; null when none.
    EnemyState* trackedBoss();
    const EnemyState* trackedBoss() const;

    // ---- Boss hazards (game/combat/boss_hazards.cpp), enemy projectiles (enemy_projectiles.cpp)
    //      and the telegraphs (enemy_projectiles_drawing.cpp) -------------------------------------
    // Nothing when 96 hazards exist.
    void spawnBossHazard(BossHazardKind kind, glm::vec2 position, float damage);
    void updateBossHazards(float dt);
    // Nothing when 400 projectiles exist.
    void updateEnemyProjectiles(float dt);
    // Rising patches, dash lanes, boss wind-ups and boss hazards (the glow pass).
    void drawEnemyTelegraphs();

    // ---- Squads and flanking (game/combat/squads.cpp) -------------------------------------------
    void resetEnemyTactics();

    // ---- Boss intro: its step (game/combat/boss_intro.cpp), camera (boss_intro_camera.cpp) and
    //      overlay (boss_intro_overlay.cpp) -------------------------------------------------------
    // Runs in place of the world's step while the intro is active.
    void stepBossIntro(float dt);
    // May take the frame camera over; camXZ is the viewed hero's drawn position.
    void bossIntroCamera(glm::vec2 camXZ, glm::vec3& eye, glm::vec3& lookAt, float& fov);
    // Vertical drawing offsets: the boss rising during its intro, and any enemy rising from a grave.
    float enemyRiseOffset(const EnemyState& enemy) const;
    void drawBossIntroOverlay();

    // ---- Pet dog: behaviour and combat (game/combat/pet_dog.cpp), town play (pet_dog_idle.cpp),
    //      record and progress (game/core/pet_progress.cpp) ---------------------------------------
    // Every joined hero's dog, in the town and on a stage.
    void updatePets(float dt);
    // The local player's dog from the saved progress, every value in its range.
    PetRecord buildPetRecord() const;
    void givePetXp(int hero, std::int32_t amount);

    // ---- Pet dog: drawing (game/ui/render/dog_drawing.cpp, labels in game/ui/render/dog_drawing_labels.cpp) --
    void drawPetNameLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size,
                           float maxDist);

    // ---- Town scene drawing: the goods' icons (game/town/market/town_drawing_icons.cpp) -----------
    // The goods' floating icons and glows, seen through walls (after the effects).
    void drawShopIcons(const glm::vec3& eye);

    // ---- Town islets: the portals (game/town/travel/islet_portals.cpp), the training islet
    //      (game/town/island/training_islet.cpp), the portal cameras (game/town/travel/islet_eye_camera.cpp)
    //      and the menu town (game/town/menu_town.cpp) ----------------------------------------------
    // The ten portals in their fixed order; empty when the town has no islets.
    std::vector<IsletPortal> buildIsletPortals() const;
    engine::PortalFrame isletPortalFrame(const IsletPortal& portal) const;
    void islePortalTick(float dt);
    bool onTrainingIslet(const HeroState& hero) const;
    void recordTrainingDamage(int hero, int slot, float amount);
    void updateTrainingIslet(float dt);
    // True when the view must be drawn from the eye carried back through an islet portal.
    bool isletPortalEyeCamera(int hero, glm::vec3& eye, glm::vec3& lookAt);
    void setupMenuTownScene();

    // ---- Town labels and the purchase card (game/town/market/town_labels.cpp) -----------------------
    // Price tags, the hero spring's label and the hero's purchase card over one view.
    void drawShopLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size, int hero);

    // ---- The saved dog on the hero (game/ui/menus/pets_screen_dog.cpp) ------------------------------
    // Puts the saved dog on player 0's hero, beside the hero; called whenever the saved dog changes.
    void loadDogFromProgress();

    // ---- Chat: its lines, sending and the frame's pump (game/online/server/chat.cpp) ----------------------
    // Appends a line of a ChatLine kind; past 40 lines the oldest goes.
    void addChatLine(std::uint8_t kind, const std::string& name, const std::string& text);
    // In play only: in a LAN session always; through the relay, or in the town without a session,
    // only while logged in to the game server.
    bool isChatAvailable() const;
    // Once per frame, first: the lines age, and an open window closes once chat is not available.
    void pumpChat(float dt);
    // An own line, already cleaned; nothing for an empty text or while chat is not available.
    void sendChatMessage(const std::string& text);

    // ---- Town presence: the frame's report and merge (game/online/server/town_presence_sync.cpp) --
    // In play with the party in the town.
    bool isPlayingInTown() const;
    void syncTownPlayers(float dt);
    // The names of the other players shown in the town, each after one space.
    std::string townPlayerNames() const;

    // ---- The test tools' log (game/core/test_log.cpp) ----
    // printf-style: a line for the running test's log (cut at 1023 characters); nothing without one.
    void autotestLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // ---- Replay recording (game/records/replay_recording.cpp) ----
    void startRecording();
    void recordHeroJoin(int slot);
    void recordCardPick(int slot, int cardIndex);
    // ---- Replay step: both halves of the per-step record (game/records/replay_step.cpp) ----
    void replayTick();
    // ---- Replay playback (game/records/replay_playback.cpp) ----
    void playReplayCommands();
    // The step source of a network replay (the lockstep's in replay mode): false = no step now.
    bool playNetReplayStep();
    void endPlayback();

    // ---- Replay files and list (game/records/replay_files.cpp) ----
    bool openReplay(const std::string& path);
    void refreshReplayList();
    bool storeDownloadedReplay(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& outPath);
    // ---- Run save and resume (game/records/run_save.cpp, the resume in run_resume.cpp) ----
    bool canSaveRun() const;
    bool saveRun();
    void autosaveRun();
    bool saveRunAndQuit();
    void loadRunSave();
    void deleteRunSave();
    bool resumeSavedRun();
    void fastForwardResume();
    void abandonSavedRun();
    // ======== Members, in declaration order ========
    SimRun sim;
    GpuAssets gpu;
    FrameState frameState;
    // The features' own drawing records: the live world's ground, the portal views, the town's views.
    WorldGround worldGround;
    PortalViewState portalViews;
    TownViewState townViews;
    MenuState menus;
    NetSession netSession;
    ReplayState replays;
    RunSaveState runSaveState;

    bool noDrawing = false;  // drawing is skipped and frames are capped at 240 per second

    // The player's island as its file keeps it, and the house builder's undo stack: each entry
    // the edits that bring back the house before one change, the newest last. It lasts as long as
    // the game, across build sessions and runs.
    Island island;
    std::vector<std::vector<HouseEdit>> houseUndo;
    HouseBuildState houseBuild;

    Screen screen = Screen::Title;

    Progress progress;

    bool quitRequest = false;  // end the program after this frame

    Updater updater;
    OnlineClient online;
    TownPresence townPresence;       // the other online players shown in the shared town
    OnlineUpdateState onlineUpdate;  // the online update's timers

    // The frame's input, the presses latched for the next step and the choices waiting for it.
    CommandLatch commandLatch;

    // Sound and the presentation values that go with it.
    engine::Audio audio;

    RunStats runStats;           // what the game counts of its play while a test runs
    TestSwitches testSwitches;   // the test modes the game itself reads
    TestHooks testHooks;         // the test tools that drive the game, when a test mode is on
    double stepTimeMsSum = 0.0;  // simulation step time summed since the frame driver last read it

    std::string screenshotRequest;  // file name of a screenshot to take at the end of the frame

    TelemetryRecorder telemetry{*this};  // the run's report and its upload

    bool stressMode = false;
    bool heroesInvulnerable = false;  // heroes take no damage (the mass-death test, the debug panel's god mode)
    std::int32_t stressEnemyCount = kDefaultStressEnemyCount;
    float simTimeAvg = 0.0f;
    float simTimeTotal = 0.0f;
    float spawnMultiplier = kDefaultSpawnMultiplier;  // the debug panel's spawn rate factor
};

}  // namespace game
