// Build mode: when the player may enter it, entering and leaving, the keys and mouse that steer
// its orbit camera, and the camera itself. All of it runs in the frame, none in the fixed step,
// so the camera uses the platform's trigonometry.
#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/audio/sound_tables.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/town/island/house_builder.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr float kTurnRate = 1.6f;        // radians per second with Q or R
// At distance 60 this becomes 30 metres per second, at 12 it becomes 6, so panning covers a
// similar share of the view at each zoom.
constexpr float kPanRate = 18.0f;        // metres per second at the start distance
// Both the distance set on entering and the divisor of the pan speed, so changing it alters both.
constexpr float kStartDistance = 36.0f;  // metres
constexpr float kStartPitch = 58.0f;     // degrees
constexpr float kFocusReach = 20.0f;     // the focus stays within this square around the island centre
constexpr float kCameraRate = 10.0f;
constexpr float kCameraFov = 50.0f;  // degrees

int localHero(const Game& game) { return localPlayer(game.netSession.netMode, game.netSession.localSlot); }

// Clears the drag along with the mode, so that no half-made drag is left for the next entry.
void leaveBuildMode(Game& game) {
    game.houseBuild.dragMode = 0;
    game.houseBuild.on = 0;
    game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
}

HouseBuildKeys readHouseBuildKeys() {
    HouseBuildKeys keys;
    // Without an ImGui context the default record is returned: nothing pressed, no movement.
    if (ImGui::GetCurrentContext() == nullptr) return keys;
    const ImGuiIO& io = ImGui::GetIO();
    keys.textFocus = io.WantTextInput;
    // The false argument turns key repeat off. Holding B therefore toggles once instead of
    // flickering in and out of build mode.
    keys.toggle = ImGui::IsKeyPressed(ImGuiKey_B, false);
    keys.forward = ImGui::IsKeyDown(ImGuiKey_W) || ImGui::IsKeyDown(ImGuiKey_UpArrow);
    keys.back = ImGui::IsKeyDown(ImGuiKey_S) || ImGui::IsKeyDown(ImGuiKey_DownArrow);
    keys.left = ImGui::IsKeyDown(ImGuiKey_A) || ImGui::IsKeyDown(ImGuiKey_LeftArrow);
    keys.right = ImGui::IsKeyDown(ImGuiKey_D) || ImGui::IsKeyDown(ImGuiKey_RightArrow);
    keys.turnLeft = ImGui::IsKeyDown(ImGuiKey_Q);
    keys.turnRight = ImGui::IsKeyDown(ImGuiKey_R);
    keys.middleDown = ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    keys.altDown = io.KeyAlt;
    keys.leftDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    keys.rightDown = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    keys.mouseDelta = {io.MouseDelta.x, io.MouseDelta.y};
    keys.wheel = io.MouseWheel;
    keys.pageUp = ImGui::IsKeyPressed(ImGuiKey_PageUp, false);
    keys.pageDown = ImGui::IsKeyPressed(ImGuiKey_PageDown, false);
    return keys;
}

}  // namespace

int storeyAtHeight(float aboveGround) {
    // The 0.6 lets a hero slightly below a storey count as on it: 2.3 gives storey 0, 2.5 gives
    // storey 1. Heights below ground and above the top storey are clamped to 0 and 2.
    return std::clamp(static_cast<int>(std::trunc((aboveGround + 0.6f) / 3.0f)), 0, 2);
}

// Turning comes first, so panning in the same frame already follows the new yaw. Only the goal
// values change here; houseBuildCamera smooths what is shown.
void steerHouseCamera(HouseBuildState& b, const HouseBuildKeys& keys, glm::vec2 centre, float dt) {
    const float f = static_cast<float>(keys.forward) - static_cast<float>(keys.back);
    const float r = static_cast<float>(keys.right) - static_cast<float>(keys.left);
    if (keys.turnLeft) b.yaw -= kTurnRate * dt;
    if (keys.turnRight) b.yaw += kTurnRate * dt;
    const float step = dt * kPanRate * b.distance / kStartDistance;
    // Movement follows the view: at yaw 0 forward lowers world z (focus.y) and right raises x,
    // matching the eye placed on the +z side in houseBuildCamera.
    b.focus.x += (r * std::cos(b.yaw) + f * std::sin(b.yaw)) * step;
    b.focus.y += (r * std::sin(b.yaw) - f * std::cos(b.yaw)) * step;
    b.focus.x = std::clamp(b.focus.x, centre.x - kFocusReach, centre.x + kFocusReach);
    b.focus.y = std::clamp(b.focus.y, centre.y - kFocusReach, centre.y + kFocusReach);

    if (keys.middleDown || (keys.altDown && keys.leftDown)) {
        // An orbit already under way continues when the pointer crosses the palette, but none
        // starts while the pointer is over it.
        if (b.orbiting != 0 || b.pointerOverPanel == 0) {
            b.orbiting = 1;
            b.yaw += keys.mouseDelta.x * 0.006f;
            // Pitch is in degrees, yaw in radians. The limits keep the eye above the focus and
            // short of looking straight down.
            b.pitch = std::clamp(b.pitch + keys.mouseDelta.y * 0.25f, 30.0f, 85.0f);
        } else {
            b.orbiting = 0;
        }
    } else {
        b.orbiting = 0;
    }
    // One wheel step changes the distance by 3 metres, within 12 to 60. Over the palette the wheel
    // is ignored.
    if (b.pointerOverPanel == 0 && keys.wheel != 0.0f)
        b.distance = std::clamp(b.distance - keys.wheel * 3.0f, 12.0f, 60.0f);
    if (keys.pageUp) b.floor = std::min(b.floor + 1, 2);
    if (keys.pageDown) b.floor = std::max(b.floor - 1, 0);
}

// Asked before entering, again in each frame of build mode, and for the prompt. A condition that
// fails midway therefore also ends the mode.
bool Game::canUseBuildMode() const {
    if (screen != Screen::InRun || sim.simMode != SimMode::Running) return false;
    if (netSession.netMode != NetMode::None) return false;
    if (replays.replayPlayer.playing || runSaveState.resuming) return false;
    if (menus.chatOpen || menus.altarPanelOpen) return false;
    // Nor may the flying ship's pilot.
    const int hero = localHero(*this);
    if (sim.islandRun.ship.pilot >= 0 && sim.islandRun.ship.pilot == hero) return false;
    return heroOnIsland(*this, hero);
}

void Game::setBuildMode(bool on) {
    const std::uint8_t wanted = on ? 1 : 0;
    // Repeating the present state does nothing, so the camera is not reset and no sound plays.
    if (wanted == houseBuild.on) return;
    houseBuild.on = wanted;
    houseBuild.dragMode = 0;
    if (!on) {
        playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
        return;
    }
    const int hero = localHero(*this);
    houseBuild.floor = storeyAtHeight(sim.heroes[hero].height - islandGroundHeight(*this));
    houseBuild.focus = islandCentre();
    // Starts from the hero camera's turn, so the view direction carries over. The smoothed values
    // are not reset: a later entry glides from where build mode last left them.
    houseBuild.yaw = frameState.heroCameras[hero].yaw;
    houseBuild.distance = kStartDistance;
    houseBuild.pitch = kStartPitch;
    houseBuild.orbiting = 0;
    playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
}

// Takes the keys as an argument instead of reading ImGui, so the rules work on any given record. A
// frame either enters, leaves or steers.
void applyHouseBuildInput(Game& game, const HouseBuildKeys& keys, float dt) {
    HouseBuildState& b = game.houseBuild;
    if (b.on == 0) {
        if (keys.toggle && !keys.textFocus && game.canUseBuildMode()) game.setBuildMode(true);
        return;
    }
    if (!game.canUseBuildMode()) {
        leaveBuildMode(game);
        return;
    }
    // B is ignored while a text field has the keyboard, but the pause press still leaves.
    if (game.commandLatch.input.pause || (keys.toggle && !keys.textFocus)) {
        // Esc leaves build mode and does not also open the pause screen.
        game.commandLatch.takePresses();
        leaveBuildMode(game);
        return;
    }
    steerHouseCamera(b, keys, islandCentre(), dt);
    holdHeroStill(game.commandLatch.input);
}

void houseBuildInput(Game& game, float dt) { applyHouseBuildInput(game, readHouseBuildKeys(), dt); }

void houseBuildCamera(Game& game, int view, glm::vec3& eye, glm::vec3& target, float& fov, float dt) {
    HouseBuildState& b = game.houseBuild;
    // Recorded for each call, even when build mode is off or the view is another's. In those cases
    // eye, target and fov keep the caller's values.
    b.viewIndex = view;
    if (b.on == 0 || view != localHero(game)) return;
    const glm::vec3 goal(b.focus.x, game.houseFloorHeight(b.floor), b.focus.y);
    // Depends on elapsed time, so the glide takes equally long at different frame rates. A dt of 0
    // gives 0 and moves nothing.
    const float k = 1.0f - std::exp(-kCameraRate * dt);
    if (b.smoothing != 0) {
        b.smoothFocus = b.smoothFocus * (1.0f - k) + goal * k;
        b.smoothDistance = b.smoothDistance * (1.0f - k) + b.distance * k;
    } else {
        // The first use jumps straight to the goal, as there is no earlier position to glide from.
        b.smoothFocus = goal;
        b.smoothDistance = b.distance;
    }
    b.smoothing = 1;
    target = b.smoothFocus;
    const float p = b.pitch * 3.14159265f / 180.0f;
    const float d = b.smoothDistance;
    // With pitch 58 and distance 36 the eye sits about 30.5 above the target and 19.1 to the side.
    eye = target + glm::vec3(-std::sin(b.yaw) * std::cos(p) * d, std::sin(p) * d, std::cos(b.yaw) * std::cos(p) * d);
    fov = kCameraFov;
}

}  // namespace game
