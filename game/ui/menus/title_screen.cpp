// The title screen: the main menu with the game's title, the player's level, record and profile,
// and at the right the update panel when a newer version is known, the saved run and the notices.
#include "game/ui/menus/title_screen.h"
#include "game/ui/menus/menu_screens.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {
namespace {

constexpr float kColumnCentre = 170.0f;  // the middle of the 340-wide button column
constexpr float kButtonWidth = 340.0f;
constexpr float kLeastEmblem = 40.0f;  // a smaller emblem is not drawn
constexpr const char* kMenuHeightKey = "##menu_height";
// The lines under the buttons: the hero level, the record and the profile. The column keeps room
// for all three whether they show or not, so that the buttons never move.
constexpr int kInfoLines = 3;
constexpr float kRightColumnGap = 12.0f;

// Moves the layout cursor so that the text is centred on the button column.
void centreOnColumn(const char* text) {
    const float shift = std::max(0.0f, kColumnCentre - ImGui::CalcTextSize(text).x / 2.0f);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + shift);
}

void coloured(const ImVec4& colour, const char* text, bool centred) {
    if (centred) centreOnColumn(text);
    ImGui::TextColored(colour, "%s", text);
}

// The bottom of a window drawn earlier in this frame; 0 when it was not.
float windowBottom(const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (window == nullptr || !window->WasActive) return 0.0f;
    return window->Pos.y + window->Size.y;
}

// The notices of the last session event and the last saved-run action, in a framed panel of the
// right column: they may run to several lines, which the column under the buttons has no room for.
void drawTitleNotices(Game& game, float top) {
    const bool session = game.netSession.netStatusTimer > 0.0f && !game.netSession.netStatus.empty();
    const bool runSave = !game.runSaveState.runSaveMessage.empty();
    if (!session && !runSave) return;
    beginTitleSidePanel(game, "##title_notices", top);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kTitleSidePanelWrap);
    if (session) ImGui::TextColored(menuErrorColour, "%s", game.netSession.netStatus.c_str());
    if (runSave) ImGui::TextColored(menuTitleColour, "%s", game.runSaveState.runSaveMessage.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
}

// What the update panel shows, copied from the updater's record for this frame.
UpdatePanelView updateViewOf(const Updater& updater) {
    UpdatePanelView view;
    view.state = updater.state();
    if (view.state == UpdaterState::Idle || view.state == UpdaterState::Checking ||
        view.state == UpdaterState::UpToDate)
        return view;
    view.newVersion = updater.newVersion();
    if (view.state == UpdaterState::Downloading) view.progress = updater.progress();
    if (view.state == UpdaterState::Failed) view.lastError = updater.lastError();
    return view;
}

}  // namespace

void beginTitleSidePanel(Game& game, const char* name, float top) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x - 30.0f, top), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(428.0f, 0.0f), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24.0f, 20.0f));
    ImGui::Begin(name, nullptr, kFramedPanelFlags);
    ImGui::PopStyleVar();
    game.gpu.uiAtlases.drawWindowFrame(24.0f);
}

void drawTitleScreen(Game& game, const MenuNav& nav) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float H = display.y;

    const UpdatePanelView update = updateViewOf(game.updater);
    const TitleMenuEntries entries =
        titleMenuEntries(update.state, game.runSaveState.runSave.exists, game.runSaveState.runSave.compatible,
                         game.runSaveState.runSave.corrupt);
    if (game.menus.focusRunSave && entries.runSave > 0) game.menus.menuIndex = entries.base;
    game.menus.focusRunSave = false;
    game.menuCursor(nav, entries.count());
    // Back first moves the cursor to "Wyjdź"; from there a second Back quits.
    if (nav.back) {
        if (game.menus.menuIndex == 8) {
            game.progress.save();
            game.quitRequest = true;
        }
        game.menus.menuIndex = 8;
    }

    const bool emblemLayout = game.gpu.uiAtlases.emblem.id != 0;
    menuPanel(520.0f);
    ImGui::SetNextWindowPos(ImVec2(70.0f, H * (emblemLayout ? 0.04f : 0.14f)), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(470.0f, H * 0.94f), ImGuiCond_Always);
    ImGui::Begin("##title", nullptr, kMenuWindowFlags);
    ImDrawList* list = ImGui::GetWindowDrawList();

    if (emblemLayout) {
        // The emblem gives up what the column below it needs of the window: the title and the
        // buttons, and room for every line of information under them (at 1280 x 720 they would
        // otherwise fall off the screen); it is left out when too little of it would remain. That
        // room is the same whatever lines show, so the buttons stand still. The height of the title
        // and the buttons is the last frame's, which the window keeps in its own storage.
        const float room = ImGui::GetContentRegionAvail().y - 4.0f - ImGui::GetStyle().ItemSpacing.y;
        const float menu = ImGui::GetStateStorage()->GetFloat(ImGui::GetID(kMenuHeightKey), 0.0f);
        const float info = 20.0f + static_cast<float>(kInfoLines) * ImGui::GetTextLineHeightWithSpacing();
        const float height = std::min(std::clamp(H * 0.15f, 90.0f, 170.0f), room - menu - info);
        if (height >= kLeastEmblem) {
            const ImVec2 cursor = ImGui::GetCursorScreenPos();
            game.gpu.uiAtlases.drawEmblem(list, ImVec2(cursor.x + kColumnCentre, cursor.y), height, 1.0f);
            ImGui::Dummy(ImVec2(0.0f, height + 4.0f));
        }
    }
    const float belowEmblemFrom = ImGui::GetCursorPosY();

    // The game title in the title face; without it in the font of the moment.
    const bool titlePushed = pushInterfaceFont(game.gpu.fontTitle, emblemLayout ? 0.62f : 1.0f);
    if (emblemLayout) {
        coloured(menuTitleColour, engine::tr("QUORRAN VESK"), true);
    } else {
        coloured(menuTitleColour, engine::tr("QUORRAN"), false);
        coloured(menuTitleColour, engine::tr("VESK"), false);
    }
    if (titlePushed) ImGui::PopFont();

    coloured(menuHintColour, engine::tr("Przetrwaj noc w krainie umarłych"), emblemLayout);
    coloured(menuAccentColour, versionLabel().c_str(), emblemLayout);
    const ImVec2 dividerAt = ImGui::GetCursorScreenPos();
    drawTitleDivider(list, ImVec2(dividerAt.x + kColumnCentre, dividerAt.y + 12.0f), 300.0f, 1.0f);
    ImGui::Dummy(ImVec2(0.0f, emblemLayout ? 24.0f : 30.0f));

    if (game.menuButton("Singleplayer", 0, nav, kButtonWidth, true)) {
        const std::uint8_t heroClass = game.menus.menuHeroClass[0];
        if (heroClass >= game.progress.unlocked.size() || game.progress.unlocked[heroClass] == 0)
            game.menus.menuHeroClass[0] = 0;
        game.menus.menuIndex = 0;
        game.startTownRun();
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
    }
    if (game.menuButton("Multiplayer", 1, nav, kButtonWidth, true)) {
        game.screen = Screen::MultiplayerHub;
        game.menus.menuIndex = 0;
    }
    const std::int32_t friendNews = friendNewsCount(game.online);
    if (game.menuButton(countedLabel("Znajomi", "Znajomi (%d)", friendNews).c_str(), 2, nav, kButtonWidth, true)) {
        game.screen = Screen::Friends;
        game.menus.menuIndex = 0;
    }
    const std::string talents = countedLabel("Talenty", "Talenty (%d)", game.progress.freeTalentPoints());
    if (game.menuButton(talents.c_str(), 3, nav, kButtonWidth, true)) {
        game.screen = Screen::Talents;
        game.menus.menuIndex = 0;
    }
    const std::string pets = countedLabel("Zwierzaki", "Zwierzaki (%d)", petFreeTalentPoints(game.progress));
    if (game.menuButton(pets.c_str(), 4, nav, kButtonWidth, true)) {
        game.screen = Screen::Pets;
        game.menus.menuIndex = 0;
        // The pets screen opens on its own face with no colour picker open.
        game.menus.petLookEditorOpen = false;
        game.menus.petColourPicker = -1;
        game.loadDogFromProgress();
    }
    if (game.menuButton("Ustawienia", 5, nav, kButtonWidth, true)) {
        game.screen = Screen::Settings;
        game.menus.settingsSection = -1;  // the section list
        game.menus.menuIndex = 0;
    }
    if (game.menuButton("Lista zmian", 6, nav, kButtonWidth, true)) {
        game.screen = Screen::Changelog;
        game.menus.menuIndex = 0;
        game.menus.changelogScroll = 0.0f;
    }
    if (game.menuButton("Powtórki", 7, nav, kButtonWidth, true)) {
        game.screen = Screen::Replays;
        game.menus.menuIndex = 0;
        game.menus.replayListScroll = 0.0f;
        game.menus.replayServerView = false;
        game.refreshReplayList();
    }
    if (game.menuButton("Wyjdź", 8, nav, kButtonWidth, true)) {
        game.progress.save();
        game.quitRequest = true;
    }

    ImGui::GetStateStorage()->SetFloat(ImGui::GetID(kMenuHeightKey), ImGui::GetCursorPosY() - belowEmblemFrom);

    ImGui::Dummy(ImVec2(0.0f, 20.0f));
    ImGui::TextColored(menuInfoColour, engine::tr("Poziom postaci: %d"), game.progress.heroLevel());
    if (game.progress.runs >= 1) {
        ImGui::TextColored(menuHintColour, engine::tr("Rekord: %s, etap %d, %d zabitych"),
                           bestTimeText(game.progress.bestTime).c_str(), game.progress.bestStage,
                           game.progress.bestKills);
    }
    const OnlineProfile& profile = game.online.profile;
    if (!profile.id.empty() && !profile.token.empty()) {
        const bool loggedIn = game.online.state == online_state::LoggedIn;
        ImGui::TextColored(menuHintColour, engine::tr("Profil: %s (%s)"), profile.nick.c_str(),
                           loggedIn ? engine::tr("online") : engine::tr("offline"));
    }
    ImGui::End();

    // The right column, top down: the invitation popup (the screens' dispatcher drew it first),
    // the update panel, the saved run and the notices, each below the one before.
    float rightTop = H * 0.08f;
    const UiRect& invitation = game.frameState.hudRects.invitation;
    if (!invitation.empty()) rightTop = std::max(rightTop, invitation.y1 + kRightColumnGap);
    if (entries.updatePanel) {
        if (drawUpdatePanel(game, nav, update, rightTop)) game.updater.downloadAsync();
        rightTop = std::max(H * 0.44f, windowBottom("##update") + kRightColumnGap);
    }
    if (entries.runSave > 0) {
        // A resume that has just started draws nothing more of the title.
        if (drawRunSaveMenu(game, nav, entries.base, rightTop)) return;
        rightTop = std::max(rightTop, windowBottom("##runsave") + kRightColumnGap);
    }
    drawTitleNotices(game, rightTop);

    ImGui::SetNextWindowPos(ImVec2(display.x - 20.0f, H - 16.0f), ImGuiCond_Always, ImVec2(1.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kHintPlateColour);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##hint", nullptr, kHintWindowFlags);
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Strzałki / WSAD / pad: wybór     Enter / A: zatwierdź     Esc / B: wstecz"));
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

}  // namespace game
