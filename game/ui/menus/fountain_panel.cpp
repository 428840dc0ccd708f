// The hero fountain's panel over the town: the class entries, the look editor, the abandon entry
// with its confirmation, the card of the class, and the footer naming the keys. Its keys are read
// by the panel input before the frame's steps; here the mouse may click an entry as well.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/side_panel.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {
namespace {

// Draws the fountain's window each frame from state kept in menus and in the hero it was opened
// for. drawFountainPanel first makes sure the panel may still be open, then either gives the whole
// frame to the look editor or builds the entries, the class card and the footer. The cursor, the
// class being looked at and the pad hint live in menus, so they survive from one frame to the
// next. A click is only noted while the window is being built and is acted on after the window has
// ended.
constexpr float kPanelWidth = 560.0f;
constexpr float kWindowLeft = 60.0f;
// Left edge plus width, 60 + 500, comes to kPanelWidth, so the window ends at the panel's right
// edge. Change the three together, and keep kWrap below the window's width or long texts run out
// of it.
constexpr float kWindowWidth = 500.0f;
constexpr float kButtonWidth = 420.0f;
constexpr float kWrap = 470.0f;
constexpr float kRowSpacing = 4.0f;
// NoNav keeps ImGui's own keyboard and pad navigation out, because the cursor here is
// menus.fountainCursor. With the scrollbar and wheel scrolling off, rows that do not fit the
// height cannot be scrolled to.
constexpr ImGuiWindowFlags kFountainWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

void wrapped(const ImVec4& colour, const char* text) { wrappedText(colour, text, kWrap); }

// The footer names the keys of the device used last: a pad's buttons once a pad button was
// pressed, the keyboard's again after a key or a mouse click.
bool padUsedLast(bool before) {
    // The pad is asked first, so a frame with both a pad button and a key counts as the pad's. The
    // range runs to the right stick, so stick directions count as presses too. The false argument
    // turns key repeat off: a held button does not count again.
    for (int key = ImGuiKey_GamepadStart; key <= ImGuiKey_GamepadRStickDown; ++key)
        if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(key), false)) return true;
    // In ImGui's key enum the keyboard's keys come before the pad's and the mouse's after them,
    // which is why this loop stops at GamepadStart and the mouse needs its own test below.
    for (int key = ImGuiKey_NamedKey_BEGIN; key < ImGuiKey_GamepadStart; ++key)
        if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(key), false)) return false;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return false;
    // With nothing pressed the last answer stands, so the footer does not change while the player
    // is only looking.
    return before;
}

void classCard(const Game& game, int heroClass) {
    const HeroClassInfo& info = heroClassInfo(static_cast<std::uint8_t>(heroClass));
    // The font is popped only when it was pushed: ImGui's font stack has to balance.
    const bool pushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr(info.name));
    if (pushed) ImGui::PopFont();
    wrapped(menuHintColour, engine::tr(info.description));
    char line[256];
    // speedFactor is a ratio, so 1.1 is shown as 110%. A translation must keep the three %.0f, the
    // %% and the %s in this order, since the arguments follow it.
    std::snprintf(line, sizeof line, engine::tr("Zdrowie %.0f  •  Szybkość %.0f%%  •  Pancerz %.0f  •  %s"),
                  static_cast<double>(info.baseHealth), static_cast<double>(info.speedFactor * 100.0f),
                  static_cast<double>(info.armour), engine::tr(kWeaponTable[info.startWeapon].name));
    wrapped(menuTextColour, line);
}

}  // namespace

void Game::drawFountainPanel() {
    if (menus.fountainOpen == 0) return;
    // The tests short-circuit from left to right: the slot number is checked against its range
    // before it indexes sim.heroes. Keep the joined test last.
    if (screen != Screen::InRun || !sim.world.inTown || menus.fountainHero < 0 || menus.fountainHero >= kHeroSlots ||
        !sim.heroes[menus.fountainHero].joined) {
        // Closing drops the pending confirmation and the open editor as well, so neither is left
        // over from this visit.
        menus.fountainOpen = 0;
        menus.fountainConfirmAbandon = 0;
        menus.lookEditorOpen = false;
        return;
    }
    const HeroState& hero = sim.heroes[menus.fountainHero];

    if (menus.lookEditorOpen) {
        menus.menuHeroClass[0] = hero.heroClass;  // the editor dresses the class the hero plays
        // The editor's input is copied and emptied at once, so one press reaches the editor on one
        // frame only.
        const MenuNav nav = menus.fountainEditorInput;
        menus.fountainEditorInput = MenuNav{};
        // drawLookEditor has to stay on the left of the &&: it draws the editor, which is needed
        // without a network game too. When it returns true in a network game, the hero's look is
        // copied into netLooks for this slot.
        if (drawLookEditor(*this, nav) && netSession.netMode != NetMode::None)
            netSession.netLooks[menus.fountainHero] = heroLook(hero.heroClass);
        return;
    }

    // Reached only on frames that draw the entries, so keys used inside the look editor leave the
    // hint as it was.
    menus.fountainPadHint = padUsedLast(menus.fountainPadHint);
    const float height = ImGui::GetIO().DisplaySize.y;
    menuPanel(kPanelWidth);
    // The HUD's hero panel keeps the top left corner: the panel starts under it, its rows closer
    // together than a menu's, and ends where a full-height menu column would.
    const UiRect& heroPanel = frameState.hudRects.localPanel;
    // At a height of 1080 the least top is 64.8. If the hero panel ends at 150, top becomes 162
    // and the window is 1058.4 - 162 = 896.4 high, so its bottom stays at 98% of the screen
    // wherever it starts.
    const float top = std::max(0.06f * height, heroPanel.empty() ? 0.0f : heroPanel.y1 + 12.0f);
    ImGui::SetNextWindowPos(ImVec2(kWindowLeft, top), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(kWindowWidth, 0.98f * height - top), ImGuiCond_Always);
    // Only the vertical spacing changes. The matching PopStyleVar comes after End, so all rows of
    // the window use it.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, kRowSpacing));
    ImGui::Begin(kFountainWindow, nullptr, kFountainWindowFlags);

    const bool titlePushed = pushInterfaceFont(gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("ŹRÓDŁO BOHATERÓW"));
    if (titlePushed) ImGui::PopFont();
    const ImVec2 under = ImGui::GetCursorScreenPos();
    drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(under.x + 200.0f, under.y + 2.0f), 400.0f, 0.8f);
    // Drawing through the draw list does not move ImGui's layout cursor, so this blank item makes
    // room for the divider.
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    const bool locked = fountainLocked();
    if (locked) {
        wrapped(menuErrorColour, engine::tr("Wyprawa w toku: nie możesz zmienić postaci"));
    } else {
        wrapped(menuHintColour, engine::tr("Wybierz postać na następną wyprawę"));
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    // Only clicks act here: the keys were answered by the panel input already.
    const MenuNav clicksOnly{};
    const std::vector<FountainAction> entries = fountainEntries();
    // The buttons work on the shared menuIndex, so the fountain's cursor is lent to it for the
    // loop and read back afterwards.
    menus.menuIndex = menus.fountainCursor;
    int clicked = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const FountainAction id = entries[static_cast<std::size_t>(i)];
        const bool enabled = fountainEntryEnabled(id);
        char label[160];
        // The value of a class entry is the hero class number itself: entry 2 takes its name from
        // heroClassInfo(2). Renumbering those actions would change the classes they stand for.
        if (isFountainClassEntry(id)) {
            const char* name = engine::tr(heroClassInfo(static_cast<std::uint8_t>(id)).name);
            if (static_cast<int>(id) == hero.heroClass)
                std::snprintf(label, sizeof label, engine::tr("%s (teraz)"), name);
            else
                std::snprintf(label, sizeof label, "%s", name);
        } else if (id == FountainAction::ConfirmClass) {
            ImGui::Dummy(ImVec2(0.0f, 4.0f));
            std::snprintf(label, sizeof label, engine::tr("Wybierz: %s"),
                          engine::tr(heroClassInfo(static_cast<std::uint8_t>(menus.fountainClass)).name));
        } else {
            // An action without a case of its own falls through to the label for closing, so a new
            // action needs its own label in this chain.
            const char* text = id == FountainAction::ChangeLook       ? "Zmień wygląd"
                               : id == FountainAction::AbandonRun     ? "Porzuć ostatnią wyprawę"
                               : id == FountainAction::ConfirmAbandon ? "Tak, porzuć"
                               : id == FountainAction::CancelAbandon  ? "Nie"
                                                                      : "Zamknij";
            if (id == FountainAction::ConfirmAbandon)
                wrapped(menuTextColour,
                        engine::tr("Porzucić wyprawę? Postęp przepadnie, doświadczenie postaci zostanie przyznane."));
            std::snprintf(label, sizeof label, "%s", engine::tr(text));
        }
        // Buttons are numbered by their place in entries, not by FountainAction value. The cursor
        // and clicked are therefore positions in that list.
        if (menuButton(label, i, clicksOnly, kButtonWidth, enabled)) clicked = i;
        if (id == FountainAction::AbandonRun && !enabled)
            wrapped(menuHintColour, engine::tr("W grze przez sieć wyprawę może porzucić tylko gospodarz."));
    }
    menus.fountainCursor = menus.menuIndex;  // a moving mouse takes the cursor

    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    ImGui::Separator();
    // While locked the card keeps to the class the hero plays; otherwise it follows
    // menus.fountainClass, the same class the confirm button names.
    classCard(*this, locked ? hero.heroClass : menus.fountainClass);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    wrapped(menuAccentColour, menus.fountainPadHint ? engine::tr("D-pad: wybór   A: zatwierdź   B: zamknij")
                                                    : engine::tr("Strzałki / WSAD: wybór   Enter / spacja: zatwierdź   "
                                                                 "Esc / E: zamknij"));
    ImGui::End();
    ImGui::PopStyleVar();

    // Acting only now means the window and the style stack are already closed. The index is looked
    // up in the list the buttons were drawn from, so it still fits even if the action changes
    // which entries come next.
    if (clicked >= 0) {
        menus.fountainCursor = clicked;
        activateFountainEntry(entries[static_cast<std::size_t>(clicked)]);
    }
}

}  // namespace game
