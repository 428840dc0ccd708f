// The island altar's panel: the souls, the four upgrades with their buttons, the dog's training,
// and the ship's flight hint while the local hero pilots it. Drawn in the HUD; its buttons call
// the altar's purchases.
#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/town/island/island_panels.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

using engine::tr;

constexpr ImVec4 kGold{0.9f, 0.8f, 0.57f, 1.0f};
constexpr ImVec4 kBlue{0.55f, 0.85f, 1.0f, 1.0f};
constexpr ImVec4 kGrey{0.72f, 0.68f, 0.74f, 1.0f};
constexpr ImVec4 kRed{1.0f, 0.5f, 0.45f, 1.0f};
constexpr ImVec4 kGreen{0.55f, 0.9f, 0.55f, 1.0f};
constexpr float kPanelWidth = 540.0f;
constexpr float kRowSpacing = 4.0f;
// Compared with both the stored pet level and the live dog's level; reaching it in either one ends
// the training offer.
constexpr std::int32_t kDogTopLevel = 50;

constexpr ImGuiWindowFlags kAltarFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;

// Index of the hero this machine plays. It is compared with the ship's pilot and picks the dog
// shown in the training row.
int localSlot(const Game& game) { return localPlayer(game.netSession.netMode, game.netSession.localSlot); }

// The text goes through "%s" because it may be a translation: a percent sign in it is printed
// instead of being read as a format.
void coloured(const ImVec4& colour, const char* text) { ImGui::TextColored(colour, "%s", text); }

// A "Kup za %d dusz" button, disabled (with what is missing beside it) while the souls fall short.
bool buyButton(std::int32_t cost, std::int32_t souls) {
    // The label is also the button's ImGui id, and two rows with equal costs give equal labels.
    // Callers therefore wrap this call in a PushID of their own.
    char label[96];
    std::snprintf(label, sizeof(label), tr("Kup za %d dusz"), cost);
    const bool short_ = souls < cost;
    ImGui::BeginDisabled(short_);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    if (short_) {
        ImGui::SameLine();
        char missing[64];
        // With cost 50 and 30 souls the button is greyed out and the text beside it names 20.
        std::snprintf(missing, sizeof(missing), tr("brakuje %d"), cost - souls);
        coloured(kRed, missing);
    }
    return clicked && !short_;
}

void drawFlightHint() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const char* text = tr("Statek: WASD lot, Spacja w górę, Shift w dół, E wysiądź (nisko nad lądem)");
    ImFont* font = ImGui::GetFont();
    // A display 720 high gives about 16.4, while 1080 gives 24.5 and is held at 22.
    const float size = std::clamp(display.y / 44.0f, 14.0f, 22.0f);
    // The huge width limit and zero wrap width measure the text as a single line, which is what
    // the centring below needs.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    const ImVec2 at(0.5f * (display.x - extent.x), 0.8f * display.y);
    // The foreground list lies above the windows and needs no Begin of its own, so the hint can
    // show while the altar panel is closed.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(at.x - 12.0f, at.y - 6.0f), ImVec2(at.x + extent.x + 12.0f, at.y + extent.y + 6.0f),
                        IM_COL32(26, 22, 34, 190), 8.0f);
    list->AddText(font, size, at, IM_COL32(240, 214, 150, 255), text);
}

}  // namespace

void drawAltarPanel(Game& game) {
    // A negative pilot means nobody flies the ship. The hint is decided before the panel's early
    // return, so the two are independent.
    if (game.screen == Screen::InRun && game.sim.islandRun.ship.pilot >= 0 &&
        game.sim.islandRun.ship.pilot == localSlot(game))
        drawFlightHint();
    if (!game.menus.altarPanelOpen) return;

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Scale against a display 900 high: 720 gives 0.8, 900 gives 1.0, and 1440 would give 1.6 but
    // is held at 1.4.
    const float s = std::clamp(display.y / 900.0f, 0.8f, 1.4f);
    // Copied once, so the sum shown and the buttons of one frame agree. What a purchase below
    // changes in it shows from the next frame.
    const std::int32_t souls = game.progress.isleSouls;
    // Centred across, but under the HUD's top bar (its last lines, the next stop, stay readable)
    // and with its rows closer together than the style's, so that it ends above the weapon strip.
    const UiRect& topBar = game.frameState.hudRects.topBar;
    const float top = topBar.empty() ? 0.04f * display.y : topBar.y1 + 8.0f;
    ImGui::SetNextWindowPos(ImVec2(0.5f * display.x, top), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    // Zero height leaves the height to the content, while the width stays fixed for the text
    // wrapping below.
    ImGui::SetNextWindowSize(ImVec2(s * kPanelWidth, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.94f);
    // Pushed before Begin and popped after End, so the pair encloses the whole window. Only the
    // vertical spacing changes.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, kRowSpacing));
    ImGui::Begin("##oltarz", nullptr, kAltarFlags);

    // The result says whether a font was pushed. PopFont must run only then, or the font stack
    // goes out of balance.
    const bool heading = pushInterfaceFont(game.gpu.fontHeading);
    coloured(kGold, tr("OŁTARZ WYSPY"));
    if (heading) ImGui::PopFont();
    // Shared by the formatted lines below; each one is drawn before the next snprintf overwrites
    // it.
    char line[160];
    std::snprintf(line, sizeof(line), tr("Dusze: %d"), souls);
    coloured(kBlue, line);

    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + s * kPanelWidth - 30.0f);
    coloured(kGrey, tr("Dusze zdobywasz na każdej wyprawie: za pokonanych wrogów, czas i kolejne etapy."));
    ImGui::Separator();

    for (int i = 0; i < kIslandUpgradeCount; ++i) {
        const IslandUpgrade& row = kIslandUpgrades[i];
        const std::int32_t level = game.island.upgrades[i];
        ImGui::PushID(i);
        const bool strong = pushInterfaceFont(game.gpu.fontStrong);
        coloured(kGold, tr(row.name));
        if (strong) ImGui::PopFont();
        if (row.maxLevel > 1) {
            ImGui::SameLine();
            std::snprintf(line, sizeof(line), tr("(poziom %d / %d)"), level, row.maxLevel);
            coloured(kGrey, line);
        }
        coloured(kGrey, tr(row.description));
        const std::int32_t cost = islandUpgradeCost(game, i);
        // A negative prerequisite means none, and testing it first keeps it from being used as an
        // index. One level of the required upgrade is enough; it need not be at its maximum.
        const bool prerequisiteMet = row.prerequisite < 0 || game.island.upgrades[row.prerequisite] != 0;
        // A missing prerequisite is reported ahead of "Kupione". That last branch takes the rows
        // at their top level and also those whose cost is not above zero.
        if (level < row.maxLevel && cost > 0 && prerequisiteMet) {
            if (buyButton(cost, souls)) buyIslandUpgrade(game, i);
        } else if (!prerequisiteMet) {
            std::snprintf(line, sizeof(line), tr("Najpierw kup: %s"), tr(kIslandUpgrades[row.prerequisite].name));
            coloured(kRed, line);
        } else {
            coloured(kGreen, tr("Kupione"));
        }
        ImGui::PopID();
        ImGui::Dummy(ImVec2(0.0f, 4.0f * s));
    }

    const HeroDog& dog = game.sim.heroes[localSlot(game)].dog;
    // An active dog's own level is shown, otherwise the level stored in the progress. An inactive
    // dog's level is ignored, here and in the top level test below.
    const std::int32_t dogLevel = dog.active ? dog.level : game.progress.petLevel;
    const bool strong = pushInterfaceFont(game.gpu.fontStrong);
    coloured(kGold, tr("Trening psa"));
    if (strong) ImGui::PopFont();
    ImGui::SameLine();
    std::snprintf(line, sizeof(line), tr("(poziom psa %d)"), dogLevel);
    coloured(kGrey, line);
    coloured(kGrey, tr("+1 poziom psa: mocniejsze i szybsze ugryzienia, punkt do wydania w menu Zwierzaki, nowa zbroja "
                       "na poziomach 5 i 12."));
    if (game.progress.petLevel >= kDogTopLevel || (dog.active && dog.level >= kDogTopLevel)) {
        coloured(kGreen, tr("Najwyższy poziom"));
    } else {
        ImGui::PushID("pies");
        if (buyButton(dogTrainingCost(game), souls)) trainDog(game);
        ImGui::PopID();
    }

    ImGui::PopTextWrapPos();
    ImGui::Separator();
    coloured(kGrey, tr("E albo Esc: zamknij"));
    ImGui::End();
    ImGui::PopStyleVar();
}

}  // namespace game
