#pragma once
// What the frame shows and nothing steps on: cameras, view matrices, the frame's instance lists and
// scratch arrays, the interface's animation values, effects that only decorate (floating numbers,
// fire arcs and scorch marks), the sound board's values and the frame's timings. The simulation may
// write some of it (a flash, a notice) but never reads it back, so it stays out of the state hash.
// What one feature's drawing keeps is that feature's own record: the world's ground (WorldGround),
// the portal views (PortalViewState) and the town's views (TownViewState).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/sound_tables.h"
#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/skinned_instancer.h"
#include "game/core/fx_random.h"
#include "game/core/hero_state.h"
#include "game/core/items.h"
#include "game/draw/character_models.h"
#include "game/draw/effect_marks.h"
#include "game/draw/frame_zones.h"
#include "game/draw/view_records.h"
#include "game/draw/world_draw.h"

namespace game {

struct FrameState {
    bool interactionAvailable = false;                       // a world prompt with an interaction is shown this frame
    std::vector<engine::Instance> fxBatches[kFxModelCount];  // this frame's instances
    std::vector<engine::Instance> sphereBatch;
    std::vector<engine::Instance> ambientMotes;    // this frame's dust and embers; the world pass draws and empties it
    std::vector<engine::Instance> smokeInstances;  // this frame's puffs and wisps, in zone order
    std::vector<float> smokeSortKeys;              // squared distance of each to the camera
    std::vector<engine::Instance> smokeSorted;     // the same, farthest first
    std::vector<engine::Instance> tornadoDark;     // the funnels' dark layers of this frame
    std::vector<engine::Instance> tornadoBright;   // and their bright layers
    std::vector<engine::SkinnedInstance> enemyDrawLists[2][kEnemyModelKindCount][8];
    // Hero poses and the frame state of the world pass.
    std::vector<glm::mat4> heroBones[kHeroSlots];          // each hero's 48 bone matrices of the frame
    std::vector<glm::mat4> petBones[kHeroSlots];           // each dog's 48 bone matrices of the frame
    std::int32_t viewedHero = 0;                           // the hero slot the current view belongs to
    glm::vec2 viewPatchOrigin{0.0f};                       // origin x, z of the current view's terrain patch
    float enemyHeadChance[kEnemyModelKindCount] = {0.5f};  // chance per kind that an enemy wears a head part
    HudRects hudRects;                                     // where the HUD stood this frame
    // The world labels of the first view placed so far in the interface frame labelFrame, which a
    // label placed later keeps clear of, the pillars of the gates that view sees, and the gates'
    // openings whose pictures show another place, with their boxes on the screen (all five
    // game/draw/world_label.cpp).
    std::vector<DepthRect> placedLabels;
    std::vector<DepthRect> gatePillarRects;
    std::vector<engine::PortalFrame> gatePictures;
    std::vector<DepthRect> gatePictureRects;
    int labelFrame = -1;
    HeroCamera heroCameras[kHeroSlots];
    float itemFlash[kHeroSlots][kItemCount] = {};  // set to 1 when an item takes effect; the HUD fades it
    // The weapon strip's and the boss bar's own animation state (drawing only).
    float weaponFlash[kHeroSlots][kWeaponCount] = {};         // 1 when the weapon fires, then fading
    float weaponPeakCooldown[kHeroSlots][kWeaponCount] = {};  // the cool-down just after its last firing
    float weaponLastCooldown[kHeroSlots][kWeaponCount] = {};  // the cool-down seen in the previous frame
    float abilityLastCooldown[kHeroSlots] = {};               // the class ability's, previous frame
    float abilityReadyFlash[kHeroSlots] = {};                 // 1 when the ability becomes ready
    float bossBarTrail = 1.0f;                                // trailing health fraction of the boss bar
    std::int32_t bossBarId = 0;                               // the boss the bar follows; 0 none
    std::vector<FloatingNumber> floatingNumbers;
    std::vector<FireJumpArc> fireJumpArcs;
    std::int32_t sfxIds[engine::kSfxCount] = {};
    std::vector<std::int32_t> trackSounds;  // mixer sound of each soundtrack row, -1 = never loaded
    std::vector<bool> trackFailed;          // row could not be read; never tried again
    std::int32_t rememberedTrack[engine::kMusicCategoryCount] = {};  // row chosen per category, -1 = choose again
    std::uint8_t musicCategory = 0;
    std::int32_t previousMusic = -1;
    // Music the steps asked for since the last frame update, oldest first: the step never loads a
    // track itself, the frame update plays or loads these in order.
    struct MusicRequest {
        std::int8_t category = 0;
        std::uint8_t loadOnly = 0;  // only start loading the category's track
        float fadeSeconds = 0.0f;
    };
    static constexpr int kMusicRequestSlots = 8;
    MusicRequest musicRequests[kMusicRequestSlots] = {};
    std::int32_t musicRequestCount = 0;
    std::uint32_t fxRandom = kFxRandomSeed;
    float shakeScale = 1.0f;
    bool showDamageNumbers = true;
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
    // The white-out of the views after a launch into the clouds (drawing only), and the interface
    // frame that last faded it.
    float cloudWhiteout = 0.0f;
    std::int32_t cloudWhiteoutFrame = -1;
    // The minimap's smoothed centre (kept across worlds) and the map drawing's reused arrays.
    glm::vec2 minimapCentre{0.0f, 0.0f};
    bool minimapCentreSet = false;
    MapScratch mapScratch;
    std::vector<GroundMark> groundMarks;
    float caveFade[kHeroSlots] = {};  // 1 after a cave door; each hero's view fades in from black
    // Prop drawing: the props drawn see-through this frame (kept to draw without allocating), and
    // the view they fade for, set by the scene pass: fading is on only while it draws the local
    // main view, never in a portal view or with the other world swapped in.
    std::vector<FadedProp> fadedProps;
    bool occlusionFadeOn = false;
    bool drawingPortalView = false;
    std::uint8_t portalViewSwapped = 0;
    glm::vec3 viewFocus{0.0f};     // the point the camera looks at, by the hero
    glm::vec3 viewEye{0.0f};       // the camera
    glm::vec3 viewHeroHead{0.0f};  // the viewed hero's head
    // The top view's sight line this frame (set where its camera is placed): a gate that would
    // stand between its eye and its hero is left out of the frame.
    bool topViewSight = false;
    glm::vec3 topViewEye{0.0f};
    glm::vec3 topViewFeet{0.0f};               // the viewed hero's feet
    FollowSight followSight;
    glm::vec2 portalRipple{0.0f, 0.0f};        // where the crossing hero passed the surface
    float portalAssistPause[kHeroSlots] = {};  // the camera assist keeps out after a look by hand
    float portalRippleAge = -1.0f;
    float timeSincePortalTransition = 99.0f;
    float portalArrivalFlash[kHeroSlots] = {};
    float teleportFlash[kHeroSlots] = {};  // set by a teleport, faded by the world overlay
    float portalEyeFlash = 0.0f;           // flash when the camera eye passes into or out of the portal world
    std::string noticeText;
    float noticeTimer = 0.0f;
    CameraTuning cameraTuning;
    float renderTime = 0.0f;
    // The drawn frame and its world pass (game/ui/render/frame_render.cpp, camera.cpp, scene_pass*.cpp).
    float renderAlpha = 0.0f;                            // interpolation factor of the frame being drawn
    glm::vec2 heroDrawPos[kHeroSlots] = {};              // each hero's ground position between two steps
    glm::vec4 viewRects[kHeroSlots] = {};                // x, y, w, h fractions of the render target
    std::int32_t viewHeroes[kHeroSlots] = {0, 1, 2, 3};  // only the first view is drawn
    glm::vec2 portalRippleCenter{0.5f, 0.5f};            // of the screen ripple (portalEyeFlash), in uv
    std::uint8_t eyeBeyondPortal = 0;                    // the camera eye is beyond the live portal
    // The menu cameras' blends: the sway of the wide shot and the dog and look-editor close-ups.
    float menuSway = 1.0f;
    float petZoom = 0.0f;
    float petPreviewYaw = 0.0f;
    float lookZoom = 0.0f;
    float lookFaceZoom = 0.0f;
    float lookFaceBlend = 0.0f;
    float lookOrbitYaw = 0.0f;
    std::int32_t lookHeadPart = 0;
    float renderMs = 0.0f;
    float renderMsAvg = 0.0f;
    float cpuSubmitMs = 0.0f;
    float gpuWaitMs = 0.0f;
    glm::ivec2 frameSize{0, 0};
    double trianglesDrawn = 0.0;
    FrameZoneClock zoneClock;               // the drawing sections' times while the profiler is on
    std::vector<glm::mat4> poseScratch[2];  // the pose blends' scratch palettes A and B
    std::vector<engine::SkinnedInstance> enemyInstances[2][kEnemyModelKindCount];  // by model set and kind
    std::vector<engine::Instance> particleBatch;  // this view's particles, drawn with the 4 x 6 sphere
    std::vector<engine::Instance> fireInstances;
    std::vector<std::pair<float, std::uint32_t>> fireSortKeys;
    std::vector<engine::Instance> fireSorted;
    float fireClock = 0.0f;
};

}  // namespace game
