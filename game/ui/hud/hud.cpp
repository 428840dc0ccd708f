// Game::drawUi: what 2D interface the frame shows, and the in-run HUD put together in its fixed
// order with the overlays of the other subsystems. It also answers the HUD's three inputs: the
// map key, the level-up cards and the pause key.
#include <algorithm>

#include <imgui.h>

#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/draw/widgets/menu_nav.h"
#include "game/town/island/island_panels.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/hud_layout.h"
#include "game/ui/hud/hud_parts.h"
#include "game/ui/menus/menu_screens.h"

namespace game {

namespace {

// The map key flips the map while the run is running; outside Running it closes in a game
// without network (the level-up cards and the pause screen take the screen), and always once the
// run is over.
void hudMapToggle(Game& game) {
    if (game.sim.simMode == SimMode::Running) {
        if (game.commandLatch.input.map) {
            game.menus.mapOpen = !game.menus.mapOpen;
            game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        }
    } else if (game.netSession.netMode == NetMode::None || game.sim.simMode == SimMode::RunOver) {
        game.menus.mapOpen = false;
    }
    // The top bar stays over the map: the map's title (and the map under it) goes below it. The
    // hero's panel at the left, and the invitation and the other heroes' panels at the right, stay
    // over the map too: its square keeps between them.
    if (game.menus.mapOpen) {
        const HudRects& hud = game.frameState.hudRects;
        float right = ImGui::GetIO().DisplaySize.x;
        for (const UiRect& r : {hud.invitation, hud.otherPanels})
            if (!r.empty()) right = std::min(right, r.x0);
        const glm::vec4 title =
            game.drawMap(std::max(8.0f, hud.topBar.y1 + 6.0f), std::max(0.0f, hud.localPanel.x1), right);
        game.frameState.hudRects.mapTitle = {title.x, title.y, title.z, title.w};
    }
}

// The pause key opens the pause screen: offline the simulation stops, in a network game only the
// screen opens and the session keeps running.
void hudPauseAndRunOver(Game& game, const MenuNav& nav) {
    if (game.netSession.netMode == NetMode::None) {
        if (game.sim.simMode == SimMode::Paused) {
            drawPauseMenu(game, nav);
        } else if (game.sim.simMode == SimMode::RunOver) {
            drawGameOver(game, nav);
        } else if (game.commandLatch.input.pause) {
            game.commandLatch.takePresses();
            game.sim.pausedSimMode = game.sim.simMode;
            game.sim.simMode = SimMode::Paused;
            game.menus.menuIndex = 0;
            game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
        }
        return;
    }
    drawNetworkWarnings(game);
    if (game.sim.simMode == SimMode::RunOver) {
        drawGameOver(game, nav);
    } else if (game.netSession.netMenuOpen) {
        drawPauseMenu(game, nav);
    } else if (game.commandLatch.input.pause) {
        game.commandLatch.takePresses();
        game.netSession.netMenuOpen = true;
        game.menus.menuIndex = 0;
        game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
    }
}

}  // namespace

void Game::drawUi(const engine::FrameInfo&) {
    if (runSaveState.resuming) {
        drawResumeScreen(*this);
        return;
    }
    if (screen != Screen::InRun) {
        drawScreen();
        return;
    }
    // The intro's overlay stands in for the whole interface; a run that ended during it shows
    // the HUD (and its game-over screen) instead.
    if (sim.boss.bossIntro.active != 0 && sim.simMode == SimMode::Running) {
        drawBossIntroOverlay();
        drawTouchControls(*this);
        return;
    }

    const bool smallPushed = pushInterfaceFont(gpu.fontSmall);
    frameState.interactionAvailable = false;
    // The world's labels keep clear of where the HUD stood last frame; this frame's is drawn after.
    drawWorldOverlay(*this);
    // The overlay's panels were recorded just now; the HUD's own are recorded anew below.
    const HudRects last = frameState.hudRects;
    frameState.hudRects = HudRects{};
    frameState.hudRects.onlineLine = last.onlineLine;
    frameState.hudRects.purchaseCard = last.purchaseCard;
    frameState.hudRects.trainingPanel = last.trainingPanel;

    // The atlas's panel skin replaces the windows' own background and border when it is there.
    const bool skinned = gpu.uiAtlases.hud.id != 0;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, skinned ? ImVec4(0, 0, 0, 0) : ImVec4(0.106f, 0.082f, 0.145f, 0.86f));
    ImGui::PushStyleColor(ImGuiCol_Border, skinned ? ImVec4(0, 0, 0, 0) : ImVec4(0.725f, 0.596f, 0.333f, 0.8f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, skinned ? 0.0f : 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f, 11.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 5.0f));

    const float topBarBottom = drawHudTopBar(*this);
    if (!menus.mapOpen) drawFuryAndHealth(topBarBottom + 8.0f);
    const float goldHeight = drawHudGold(*this);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    float columnTop = goldHeight + 16.0f;
    if (invitationShown(*this)) {
        const RunInvitationPlace place = runInvitationPlace(frameState.hudRects, last, display.x, display.y);
        invitationPopup(*this, place.right, place.top);
        if (place.inColumn) columnTop = std::max(columnTop, frameState.hudRects.invitation.y1 + 6.0f);
    }
    const float minimapHeight = drawMinimap(columnTop);
    drawHeroPanels(*this, std::max(columnTop + minimapHeight, frameState.hudRects.minimap.y1 + 6.0f));

    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor(2);
    drawWeaponSlots();

    hudMapToggle(*this);
    // The panels at the left come before the notice, which keeps clear of them.
    drawFountainPanel();
    if (!replays.replayPlayer.playing) drawHouseBuildPanel(*this);
    drawHudBanner(*this);
    drawAltarPanel(*this);
    if (sim.simMode == SimMode::LevelUpChoice) hudLevelUpChoice(*this);

    MenuNav nav;
    menuInputBits(nav);
    if (replays.replayPlayer.playing) {
        drawReplayBar(*this);
        chatWindow(*this);
    } else {
        hudPauseAndRunOver(*this, nav);
        chatWindow(*this);
        drawTouchControls(*this);
    }
    if (smallPushed) ImGui::PopFont();
}

}  // namespace game
