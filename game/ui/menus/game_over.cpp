// The run-over screen: the result of the run, the achievements it earned, the heroes, the hero
// experience and level it brought, and the way on.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/run_lifecycle.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/game_over.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

// A translated format filled in and centred.
template <typename... Args>
void centredFormat(const ImVec4& colour, const char* polishFormat, Args... args) {
    // The arguments are passed straight to snprintf, so their types must match the translated
    // format. A text over 255 bytes is cut.
    char text[256];
    std::snprintf(text, sizeof text, engine::tr(polishFormat), args...);
    centredText(colour, text);
}

}  // namespace

// Builds the whole window first and only notes which button was pressed; the change of screen or
// run comes at the very end, once the window and fonts are closed.
void drawGameOver(Game& game, const MenuNav& frameNav) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = display.x;
    const float H = display.y;
    // Time since the run ended. It decides the input delay and also feeds the countdown above the
    // first button.
    const float sinceEnd = game.frameState.renderTime - game.menus.runEndTime;
    const bool delayed = gameOverInputDelayed(sinceEnd);

    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display, 0x780A0405u);
    // During the delay the cursor and the buttons get an empty navigation, so a key pressed in the
    // last moments of the run does not choose anything. The R key is read apart from nav and
    // checks the delay itself.
    const MenuNav nav = delayed ? MenuNav{} : frameNav;
    // The two entries are the first button, 0, and the main menu, 1.
    game.menuCursor(nav, 2);

    const bool bodyPushed = pushInterfaceFont(game.gpu.fontBody);
    ImGui::SetNextWindowPos(ImVec2(W / 2.0f, H / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A height of zero fits the window to its content, which varies with achievements, heroes and
    // rewards. The centre pivot above keeps it in the middle whatever the height.
    ImGui::SetNextWindowSize(ImVec2(460.0f, 0.0f), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22.0f, 18.0f));
    ImGui::Begin("##gameover", nullptr,
                 kOverlayWindowFlags | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // The window took its padding in Begin, so the style can be restored right away.
    ImGui::PopStyleVar();
    game.gpu.uiAtlases.drawWindowFrame(34.0f);
    ImGui::PushTextWrapPos(0.0f);  // a longer translation wraps inside the frame

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    if (game.sim.victory)
        centredText(menuTitleColour, engine::tr("ZWYCIĘSTWO!"));
    else
        centredText(menuErrorColour, engine::tr("KONIEC WYPRAWY"));
    if (headingPushed) ImGui::PopFont();
    if (game.sim.victory)
        centredText(menuHintColour, engine::tr("Przeszedłeś trzy etapy i pokonałeś Króla Nekromantów"));
    if (game.menus.newRecord) centredText(menuTitleColour, engine::tr("Nowy rekord!"));

    ImGui::Separator();
    ImGui::Text(engine::tr("Przetrwany czas: %s"), bestTimeText(game.sim.runTime).c_str());
    if (game.sim.world.finalStage)
        ImGui::Text(engine::tr("Etap: %d (Król Nekromantów)     Zabitych: %d"), game.sim.world.stage, game.sim.kills);
    else
        ImGui::Text(engine::tr("Etap: %d     Zabitych: %d"), game.sim.world.stage, game.sim.kills);

    for (const std::uint8_t id : game.sim.runAchievements) {
        // The id is checked before it indexes kAchievements; one outside the table is skipped.
        if (id >= kAchievementCount) continue;
        ImGui::TextColored(menuTitleColour, engine::tr("Osiągnięcie: %s"), engine::tr(kAchievements[id].title));
        ImGui::TextColored(menuHintColour, engine::tr("  Odblokowano: %s"), engine::tr(kAchievements[id].unlockText));
    }
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        if (!hero.joined) continue;
        // Slots count from 0 and players from 1, so slot 0 is shown as player 1.
        ImGui::Text(engine::tr("Gracz %d (%s): poziom %d"), slot + 1, engine::tr(heroClassInfo(hero.heroClass).name),
                    hero.level);
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    const HeroLevelProgress level = game.progress.heroLevelProgress();
    const bool strongPushed = pushInterfaceFont(game.gpu.fontStrong);
    // The right edge of the content, measured at the start of the line. After the text is drawn,
    // the cursor is already on the next line.
    const float lineRight = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::TextColored(menuInfoColour, engine::tr("+%d doświadczenia postaci"), game.menus.runXpReward);
    // Compares the level before the run with the level now. Going from 4 to 6 gives one line
    // naming level 6, not one for each level.
    if (game.menus.heroLevelBeforeRun < level.level) {
        char promotion[96];
        std::snprintf(promotion, sizeof promotion, engine::tr("   AWANS! Poziom %d"), level.level);
        // It joins the line only when it fits there whole: wrapped, its number would stand alone
        // on the next line. On a line of its own it drops the blanks that set it apart.
        if (ImGui::GetItemRectMax().x + ImGui::CalcTextSize(promotion).x <= lineRight) {
            // No extra spacing here: the blanks at the start of the promotion text make the gap.
            // If the experience text ends at 900 and the right edge is 1100, a promotion 180 wide
            // stays on the line and one 250 wide does not.
            ImGui::SameLine(0.0f, 0.0f);
            ImGui::TextColored(menuTitleColour, "%s", promotion);
        } else {
            const char* text = promotion;
            while (*text == ' ') ++text;
            ImGui::TextColored(menuTitleColour, "%s", text);
        }
    }
    if (strongPushed) ImGui::PopFont();

    char overlay[128];
    // Stays at 1 when level.next is 0, so the highest level has a full bar and nothing is divided
    // by zero. With 150 of 400 points it becomes 0.375.
    float fraction = 1.0f;
    if (level.next > 0) {
        fraction = float(level.xp) / float(level.next);
        std::snprintf(overlay, sizeof overlay, engine::tr("Poziom %d: %d / %d"), level.level, level.xp, level.next);
    } else {
        std::snprintf(overlay, sizeof overlay, "%s", engine::tr("Najwyższy poziom"));
    }
    // ImGui's progress bar takes its fill from PlotHistogram and its track from FrameBg.
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImVec4(0.55f, 0.42f, 0.2f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.1f, 0.08f, 0.12f, 0.9f));
    // A width of -FLT_MIN stretches the bar to the right edge of the content.
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(-FLT_MIN, 0.0f), overlay);
    ImGui::PopStyleColor(2);

    const std::int32_t freePoints = game.progress.freeTalentPoints();
    if (freePoints > 0)
        ImGui::TextColored(menuHintColour, engine::tr("Wolne punkty talentów: %d. Rozdaj je w menu Talenty."),
                           freePoints);
    if (game.menus.runSoulsReward > 0)
        ImGui::TextColored(menuInfoColour, engine::tr("+%d dusz na ulepszenia wyspy (razem %d)"),
                           game.menus.runSoulsReward, game.progress.isleSouls);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    const bool network = game.netSession.netMode != NetMode::None;
    const bool host = game.netSession.netMode == NetMode::Host;
    // The kind of game decides the first button as a whole: label, whether it is enabled,
    // countdown and action arrive together. An empty countdown text means that no line is drawn.
    const GameOverButton first = gameOverFirstButton(network, game.isTownRun(), host);
    if (first.countdown[0] != '\0') centredFormat(menuHintColour, first.countdown, gameOverCountdown(sinceEnd));
    bool firstPressed = game.menuButton(first.label, 0, nav, 0.0f, first.enabled);
    // R does the same as the first button, under the same condition that it is enabled.
    if (!delayed && first.enabled && ImGui::IsKeyPressed(ImGuiKey_R, false)) {
        firstPressed = true;
        // The result is dropped: the call is made only for its effect on the latch.
        game.commandLatch.takePresses();
    }
    const bool mainMenuPressed = game.menuButton("Menu główne", 1, nav, 0.0f, true);
    ImGui::PopTextWrapPos();
    ImGui::End();
    if (bodyPushed) ImGui::PopFont();

    // The first button wins if both were pressed on one frame.
    if (firstPressed) {
        switch (first.action) {
            case GameOverAction::PlayAgain:
                game.menus.menuIndex = 0;
                game.startRun();
                break;
            case GameOverAction::ToTown: game.endRunToTown(); break;
            case GameOverAction::ToLobby: game.setScreen(Screen::Lobby); break;
            case GameOverAction::PartyTown:
                game.menus.menuIndex = 0;
                // Only a host with more than one player counted starts a network run. A host
                // alone, or a player who is not the host, goes to town by endRunToTown.
                if (host && game.netPlayerCount() > 1)
                    game.startNetRun();
                else
                    game.endRunToTown();
                break;
        }
    } else if (mainMenuPressed) {
        // Called in a game without a network too; the title screen is set after it.
        game.leaveRoom(nullptr);
        game.setScreen(Screen::Title);
    }
}

}  // namespace game
