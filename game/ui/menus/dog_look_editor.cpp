// The pets screen's second face: the dog's name and the colours of five parts of it, each from
// a small palette or picked freely on the colour wheel, while the dog stands behind the menu.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/look_rules.h"
#include "game/ui/menus/look_widgets.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {
namespace {

// Edits the dog's name and colours directly in the player's Progress. Each frame drawDogLookEditor
// turns the preview, draws the column with dogNameRow and one dogPartRow per part, and only after
// closing the window acts on reset, change, leaving and the colour wheel. petLook holds a part's
// choice, petRgb its custom colour, and petColourPicker the part whose wheel is open, or -1. The
// menu entries are 0 for the random name, 1 to 5 for the parts, 6 for reset and 7 for back. This
// array's order is the part order.
constexpr const char* kDogPartNames[Progress::kDogPartCount] = {"Sierść", "Szal", "Skóra", "Okucia", "Oczy"};
constexpr float kRowWidth = 560.0f;

// The colour a part shows: the custom triple for the custom choice, else its palette entry.
glm::vec3 dogPartColour(const Progress& progress, int part, const PetColour* palette, int size) {
    const std::uint8_t choice = progress.petLook[std::size_t(part)];
    if (choice == engine::kLookCustomColour) {
        const auto& rgb = progress.petRgb[std::size_t(part)];
        return glm::vec3(float(rgb[0]) / 255.0f, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f);
    }
    // Goes through dogShownChoice just as the row's label does, so the swatch and the name show
    // the same palette entry.
    return palette[dogShownChoice(choice, size)].colour;
}

// Turning the dog: a drag that began right of the editor (and of an open picker), and the look
// stick while no text field has the keys.
void dogPreviewControl(Game& game, bool textInput) {
    const ImGuiIO& io = ImGui::GetIO();
    // The column ends at x 680 (60 + 620) and the wheel opens at x 700, hence the two limits. What
    // counts is where the button went down, so a drag begun on the column doesn't turn the dog
    // even when it leaves the column.
    const float edge = game.menus.petColourPicker >= 0 ? 1100.0f : 700.0f;
    if (ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f) && io.MouseClickedPos[0].x > edge)
        game.frameState.petPreviewYaw -= 0.01f * io.MouseDelta.x;
    if (!textInput) game.frameState.petPreviewYaw += 1.5f * game.commandLatch.input.lookYaw;
}

void dogNameRow(Game& game, const MenuNav& nav) {
    Progress& progress = game.progress;
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("Imię:"));
    ImGui::SameLine();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 8.0f);
    // Filled again from the stored name each frame; while the field is active ImGui works on its
    // own copy of the text. The zeroed array and the limit of one byte less keep the text
    // terminated.
    char buffer[64] = {};
    std::strncpy(buffer, progress.petName.c_str(), sizeof buffer - 1);
    ImGui::SetNextItemWidth(290.0f);
    // Each edit is cleaned, saved and shown on the dog at once.
    if (ImGui::InputTextWithHint("##petname", engine::tr("bez imienia"), buffer, sizeof buffer)) {
        progress.petName = sanitizeName(buffer);
        progress.save();
        game.loadDogFromProgress();
    }
    // This asks about the last item, so it must directly follow the text field. Leaving the field
    // cleans and saves the name once more, whether or not it was edited.
    if (ImGui::IsItemDeactivated()) {
        progress.petName = sanitizeName(progress.petName);
        progress.save();
    }
    ImGui::SameLine(0.0f, 12.0f);
    if (game.menuButton("Losowe imię", 0, nav, 190.0f, true)) {
        // The milliseconds since start serve as the seed; the cast keeps their low 32 bits, which
        // is enough for that.
        progress.petName = randomDogName(static_cast<std::uint32_t>(SDL_GetTicks()), progress.petName);
        progress.save();
        game.loadDogFromProgress();
    }
    char limit[64];
    // The translated format has to keep its %d.
    std::snprintf(limit, sizeof limit, engine::tr("Do %d znaków."), 16);
    ImGui::TextColored(menuHintColour, "%s", limit);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
}

// One colour part's row; returns the row's top (the picker's anchor) through anchorY. True when
// the part's choice changed.
bool dogPartRow(Game& game, int part, const MenuNav& nav, float& anchorY) {
    Progress& progress = game.progress;
    int size = 0;
    // petPalette also fills in size, which the calls below need.
    const PetColour* palette = petPalette(part, size);
    std::uint8_t& choice = progress.petLook[std::size_t(part)];
    const int shown = dogShownChoice(choice, size);
    char label[160];
    std::snprintf(label, sizeof label, "%s:  %s", engine::tr(kDogPartNames[part]),
                  shown == engine::kLookCustomColour ? engine::tr("Własny") : engine::tr(palette[shown].name));

    const ImVec2 min = ImGui::GetCursorScreenPos();
    // Entry 0 is the random name button, so part 0 is menu entry 1.
    const bool selected = game.menus.menuIndex == part + 1;
    // An empty record: confirm steps the colour below instead of pressing the button.
    const bool clicked = game.menuButton(label, part + 1, MenuNav{}, kRowWidth, true);
    const ImVec2 max(min.x + kRowWidth, min.y + kMenuButtonHeight);
    anchorY = min.y;

    // The swatch is 22 px wide. With the row's left edge at 0 and its right edge at 560, it spans
    // 486 to 508.
    const ImVec2 swatchMin(max.x - 74.0f, min.y + 14.0f);
    const ImVec2 swatchMax(max.x - 52.0f, max.y - 14.0f);
    drawLookSwatch(swatchMin, swatchMax, dogPartColour(progress, part, palette, size), shown == 0);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (game.menus.petColourPicker == part)
        list->AddRect(ImVec2(swatchMin.x - 3.0f, swatchMin.y - 3.0f), ImVec2(swatchMax.x + 3.0f, swatchMax.y + 3.0f),
                      lookcolour::kSelectedText, 4.0f, 0, 2.0f);
    drawOptionArrows(list, min, max, selected);

    int step = 0;
    // Only the row under the menu cursor listens to the keys; confirm steps forward just like
    // right.
    if (selected) step = (nav.right || nav.confirm) ? 1 : nav.left ? -1 : 0;
    if (clicked) {
        // The click's x decides what it does. In a row from 0 to 560, 480 to 514 is the swatch and
        // toggles the wheel, 510 to 530 steps back and the rest steps forward. Where the first two
        // overlap the swatch wins, as it is tested first.
        const float x = ImGui::GetIO().MousePos.x;
        if (x >= swatchMin.x - 6.0f && x <= swatchMax.x + 6.0f) {
            if (game.menus.petColourPicker == part) {
                game.menus.petColourPicker = -1;
            } else {
                // A part that already has a custom colour keeps its triple, so opening the wheel
                // doesn't lose it.
                if (choice != engine::kLookCustomColour) {
                    // The wheel starts at the colour shown; the model's own colour starts at entry 1.
                    const glm::vec3 c = palette[std::max(shown, 1) < size ? std::max(shown, 1) : 0].colour;
                    // Only the triple is filled in here. The choice stays on the palette until the
                    // wheel reports a change, so opening the wheel alone doesn't alter the dog.
                    progress.petRgb[std::size_t(part)] = {lookColourByte(c.r), lookColourByte(c.g),
                                                          lookColourByte(c.b)};
                }
                game.menus.petColourPicker = part;
            }
        } else {
            step = (x >= max.x - 50.0f && x <= max.x - 30.0f) ? -1 : 1;
        }
    }
    if (step == 0) return false;
    // Changes the choice in memory only; on true the caller saves it and reloads the dog.
    choice = static_cast<std::uint8_t>(dogStepChoice(choice, step, size));
    return true;
}

void closeDogLookEditor(Game& game) {
    // Colours picked on the wheel are not saved as they change, so closing the editor with the
    // wheel open has to save them. Palette steps and names were saved when they were made.
    if (game.menus.petColourPicker >= 0) {
        game.menus.petColourPicker = -1;
        game.progress.save();
    }
    game.menus.petLookEditorOpen = false;
    // menuIndex is shared by the menus, so it is set for the screen that comes next instead of
    // keeping the editor's own position.
    game.menus.menuIndex = 12;
}

}  // namespace

void drawDogLookEditor(Game& game, const MenuNav& frameNav) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool textInput = io.WantTextInput;
    // 1. While the name field has the keys, no press moves or leaves the editor.
    const MenuNav nav = textInput ? MenuNav{} : frameNav;
    menuPanel(640.0f);
    // Eight entries: the random name, five parts, reset and back. A change in the number of parts
    // moves this count and the fixed 6 and 7 below.
    game.menuCursor(nav, 8);

    // 2. and 3. The dog's view and its name over it.
    dogPreviewControl(game, textInput);
    game.drawPetNameLabels(ImGui::GetBackgroundDrawList(), game.frameState.heroViewProj[0], glm::vec2(0.0f),
                           glm::vec2(io.DisplaySize.x, io.DisplaySize.y), 28.0f);

    // 4. The column.
    const float height = io.DisplaySize.y;
    ImGui::SetNextWindowPos(ImVec2(60.0f, height * 0.05f));
    ImGui::SetNextWindowSize(ImVec2(620.0f, height * 0.93f));
    // Each row stores its top here, because the wheel is drawn after the column's window has ended
    // and needs the height of its part's row.
    float anchors[Progress::kDogPartCount] = {};
    bool changed = false;
    bool reset = false;
    bool leave = false;
    if (ImGui::Begin("##petlook", nullptr, kMenuWindowFlags)) {
        const bool pushed = pushInterfaceFont(game.gpu.fontHeading);
        ImGui::TextColored(menuTitleColour, "%s", engine::tr("WYGLĄD PSA"));
        if (pushed) ImGui::PopFont();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(at.x + 200.0f, at.y + 2.0f), 400.0f, 0.8f);
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 560.0f);
        ImGui::TextColored(menuHintColour, "%s",
                           engine::tr("Nadaj psu imię i wybierz jego kolory. Zmianę od razu widać na psie, a w grze "
                                      "przez sieć widzą go też inni gracze. Przeciągnij psa myszą (albo prawą "
                                      "gałką), żeby go obrócić."));
        ImGui::PopTextWrapPos();
        ImGui::Dummy(ImVec2(0.0f, 6.0f));

        // 5. The name.
        dogNameRow(game, nav);

        // 6. The colour parts.
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Kliknij próbkę koloru, żeby wybrać dowolny kolor."));
        // The call stands to the left of ||, or the first changed row would keep the rows under it
        // from being drawn.
        for (int part = 0; part < Progress::kDogPartCount; ++part)
            changed = dogPartRow(game, part, nav, anchors[part]) || changed;

        // 7. and 8. Reset and back.
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        reset = game.menuButton("Oryginalny wygląd", 6, nav, kRowWidth, true);
        leave = game.menuButton("Wstecz", 7, nav, kRowWidth, true);

        // 9. A dog left at home.
        if (!game.progress.petEnabled) {
            ImGui::Dummy(ImVec2(0.0f, 6.0f));
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 560.0f);
            ImGui::TextColored(menuHintColour, "%s",
                               engine::tr("Pies nie jest wybrany: włącz go w menu Zwierzaki, żeby zabrać go na "
                                          "wyprawę."));
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::End();

    if (reset) {
        // Choice 0 is the model's own colour, so this returns each part to it; the open wheel is
        // closed along with the custom colours it was editing.
        game.progress.petLook.fill(0);
        for (auto& rgb : game.progress.petRgb) rgb = {0, 0, 0};
        game.menus.petColourPicker = -1;
    }
    // Reset and palette steps share one save, one sound and one reload per frame.
    if (reset || changed) {
        game.progress.save();
        game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
        game.loadDogFromProgress();
    }
    if (leave) {
        closeDogLookEditor(game);
        return;
    }
    // Back undoes one layer at a time: the first press closes an open wheel, the next one the
    // editor.
    if (nav.back) {
        if (game.menus.petColourPicker >= 0) {
            game.menus.petColourPicker = -1;
            game.progress.save();
        } else {
            closeDogLookEditor(game);
        }
        return;
    }

    // 10. The wheel of the open part, right of the column.
    if (game.menus.petColourPicker < 0) return;
    const int part = game.menus.petColourPicker;
    bool open = true;
    // The wheel edits the stored triple in place. When it reports a change, the part switches to
    // the custom choice and the dog is reloaded, but nothing is written to the save yet.
    if (lookColourPicker(game, engine::tr(kDogPartNames[part]), game.progress.petRgb[std::size_t(part)].data(), open,
                         700.0f, anchors[part])) {
        game.progress.petLook[std::size_t(part)] = engine::kLookCustomColour;
        game.loadDogFromProgress();
    }
    // open comes back false when the wheel is closed from within, and the colours are saved then,
    // once, not on each step of a drag.
    if (!open) {
        game.menus.petColourPicker = -1;
        game.progress.save();
    }
}

}  // namespace game
