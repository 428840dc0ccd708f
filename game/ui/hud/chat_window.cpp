// The chat window in play: the newest lines at the lower left, fading out while the window is
// closed, and the input line while it is open. Names and texts of other players are drawn only as
// text, never as a format.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/online/online_helpers.h"
#include "game/ui/hud/chat_window_rules.h"
#include "game/ui/hud/hud_helpers.h"

namespace game {
namespace {

// Runs the chat as one ImGui window with two looks. Each frame chatWindow first settles whether
// the chat is open, then drawLines lays out the recent lines, and drawInput follows only in the
// open window. The open flag lives in game.menus, while the lines, the input buffer, the focus
// request and the choice of original or translated text live in the session's chat state. Closed
// lines record their rectangles as they are drawn, and the plates are painted from those
// afterwards.
constexpr ImVec4 kSystemColour{0.75f, 0.72f, 0.7f, 1.0f};
constexpr ImVec4 kTownNameColour{0.55f, 0.78f, 1.0f, 1.0f};
constexpr ImVec4 kTeamNameColour{0.55f, 0.95f, 0.55f, 1.0f};
constexpr ImVec4 kOwnNameColour{0.94f, 0.78f, 0.37f, 1.0f};
constexpr ImVec4 kTextColour{0.95f, 0.93f, 0.88f, 1.0f};
constexpr ImVec4 kTagColour{0.62f, 0.6f, 0.66f, 1.0f};
// The open window's background, and the plate behind each line of the closed one: the lines stand
// on the world, bright sky and snow included.
constexpr ImVec4 kBackground{0.04f, 0.03f, 0.06f, 0.75f};
constexpr ImVec2 kPlatePadding{6.0f, 2.0f};
constexpr float kLeft = 14.0f;
constexpr float kBottomMargin = 210.0f;
constexpr float kMostWidth = 460.0f;
constexpr float kWrapInset = 12.0f;

// Scales the colour's own alpha instead of replacing it: kBackground at a line alpha of 0.5 ends
// up at 0.375.
ImVec4 faded(ImVec4 colour, float alpha) { return ImVec4(colour.x, colour.y, colour.z, colour.w * alpha); }

// The plates of the closed window's lines, laid under them once the lines are drawn.
struct LinePlates {
    // Filled in step with alphas, one entry each per plate, and read back by the same index.
    std::vector<std::pair<ImVec2, ImVec2>> rects;
    std::vector<float> alphas;
    // Under the item just drawn, at the line's alpha.
    void underLastItem(float alpha) {
        // ImGui reports the rectangle of the last item submitted, so this must be called before
        // anything else is drawn after the line.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        rects.push_back({ImVec2(min.x - kPlatePadding.x, min.y - kPlatePadding.y),
                         ImVec2(max.x + kPlatePadding.x, max.y + kPlatePadding.y)});
        alphas.push_back(alpha);
    }
};

// Any kind other than town or team gets the own-name colour. System lines do not reach this, as
// drawLines handles them earlier.
const ImVec4& nameColour(std::uint8_t kind) {
    if (kind == kChatTownLine) return kTownNameColour;
    if (kind == kChatTeamLine) return kTeamNameColour;
    return kOwnNameColour;
}

void textLine(const ImVec4& colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopStyleColor();
}

// The language tag after a translated line, with the other version of the text in its tooltip.
void drawChatTranslationTag(Game& game, const ChatLine& line, float alpha, bool groupHovered) {
    if (!line.translated) return;
    std::string tag;
    // A source language of "en" gives the tag [EN]; an empty one or "other" gives [?].
    if (line.sourceLanguage.empty() || line.sourceLanguage == "other") {
        tag.push_back('?');
    } else {
        // The cast to unsigned char matters because toupper is undefined for negative char values.
        for (const char c : line.sourceLanguage)
            tag.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    ImGui::SameLine();
    ImGui::TextColored(faded(kTagColour, alpha * 0.8f), "[%s]", tag.c_str());
    // The caller passes in the hover state of the name and text, because after the tag is drawn
    // IsItemHovered answers for the tag alone.
    if (!game.menus.chatOpen || !(groupHovered || ImGui::IsItemHovered())) return;
    // The tooltip holds whichever version the line is not showing: the translation while originals
    // are shown, otherwise the original.
    const bool untranslated = game.netSession.chat.showUntranslated;
    ImGui::SetTooltip("%s %s\n%s", engine::tr(untranslated ? "Tłumaczenie:" : "Oryginał:"),
                      untranslated ? line.text.c_str() : line.sourceText.c_str(),
                      engine::tr("Tab: oryginały / tłumaczenia"));
}

void drawLines(Game& game, float wrapAt, LinePlates* plates) {
    const ChatState& chat = game.netSession.chat;
    const bool open = game.menus.chatOpen;
    const int shown = chatLinesShown(open);
    // The size is compared before subtracting, since the unsigned difference would wrap for a
    // short list. With 30 lines and 8 shown, drawing starts at index 22.
    const std::size_t first = chat.lines.size() > static_cast<std::size_t>(shown) ? chat.lines.size() - shown : 0;
    ImGui::PushTextWrapPos(wrapAt);
    for (std::size_t i = first; i < chat.lines.size(); ++i) {
        const ChatLine& line = chat.lines[i];
        const float alpha = chatLineAlpha(line.age, open);
        // Fully faded lines are skipped before PushID, which keeps the pushes and pops paired.
        if (alpha <= 0.0f) continue;
        ImGui::PushID(static_cast<int>(i));
        if (line.kind == kChatSystemLine) {
            textLine(faded(kSystemColour, alpha), line.text);
            if (plates != nullptr) plates->underLastItem(alpha);
            ImGui::PopID();
            continue;
        }
        // The group turns name and text into one item, so the plate and the hover test below cover
        // both.
        ImGui::BeginGroup();
        ImGui::TextColored(faded(nameColour(line.kind), alpha), "%s:", line.name.c_str());
        ImGui::SameLine();
        // A line without a translation keeps its text whatever the Tab setting, as sourceText is
        // used only for translated lines.
        const bool original = line.translated && chat.showUntranslated;
        textLine(faded(kTextColour, alpha), original ? line.sourceText : line.text);
        ImGui::EndGroup();
        if (plates != nullptr) plates->underLastItem(alpha);
        drawChatTranslationTag(game, line, alpha, ImGui::IsItemHovered());
        ImGui::PopID();
    }
    ImGui::PopTextWrapPos();
}

// The input line: Enter sends, Tab switches originals and translations, Escape closes.
void drawInput(Game& game) {
    ChatState& chat = game.netSession.chat;
    // An open window shows its newest lines whatever their age.
    if (chat.lines.empty()) {
        const bool session = game.netSession.netMode == NetMode::Host || game.netSession.netMode == NetMode::Client;
        ImGui::TextColored(kSystemColour, "%s",
                           engine::tr(session ? "Napisz coś do drużyny." : "Napisz coś do graczy w mieście."));
    }
    // The focus call applies to the next widget, so it has to stand before the input field.
    // Clearing the flag makes it a single request.
    if (chat.focusRequest) {
        ImGui::SetKeyboardFocusHere();
        chat.focusRequest = false;
    }
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool entered = ImGui::InputTextWithHint("##chatin", engine::tr("Wiadomość (Enter wysyła, Esc zamyka)"),
                                                  chat.input, sizeof chat.input, ImGuiInputTextFlags_EnterReturnsTrue);
    // Read directly after the field, while it is still the last item.
    const bool inputActive = ImGui::IsItemActive();
    // Enter closes the chat even when the field is empty. The early return skips the Tab, Escape
    // and click checks for that frame.
    if (entered) {
        game.sendChatMessage(sanitizeChatText(chat.input));
        chat.input[0] = '\0';
        game.menus.chatOpen = false;
        return;
    }
    if (ImGui::IsKeyPressed(ImGuiKey_Tab, false)) {
        chat.showUntranslated = !chat.showUntranslated;
        // Tab also moves keyboard focus in ImGui, so the field asks for it back on the next frame.
        chat.focusRequest = true;
    }
    const bool clickedOutside =
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    // Escape closes at once, but a click outside counts only when the field is not active. Both
    // throw away the typed text.
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false) || (clickedOutside && !inputActive)) {
        chat.input[0] = '\0';
        game.menus.chatOpen = false;
    }
}

}  // namespace

void chatWindow(Game& game) {
    ChatState& chat = game.netSession.chat;
    const bool available = game.isChatAvailable();
    // Lines left from earlier are still shown when chat is no longer available; only with neither
    // is there nothing to draw.
    if (!available && chat.lines.empty()) return;

    const bool running = game.sim.simMode == SimMode::Running;
    // Text typed so far may stay in the buffer here; it is cleared when the chat is next opened.
    if (game.menus.chatOpen && (!running || game.netSession.netMenuOpen)) game.menus.chatOpen = false;
    const bool enter = ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false);
    // This test runs before drawInput, so the Enter that sends a message and closes the chat
    // cannot reopen it in the same frame.
    if (!game.menus.chatOpen && enter &&
        chatMayOpen(available, running, game.netSession.netMenuOpen, game.menus.mapOpen,
                    game.sim.boss.bossIntro.active != 0, ImGui::GetIO().WantTextInput,
                    game.commandLatch.pressesTaken)) {
        game.menus.chatOpen = true;
        chat.focusRequest = true;
        chat.input[0] = '\0';
    }

    // Kept for the whole frame because drawInput may clear chatOpen midway. The window flags and
    // the channel split and merge must all follow the same value.
    const bool open = game.menus.chatOpen;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = std::min(display.x * 0.45f, kMostWidth);
    // The pivot (0, 1) pins the lower left corner, so the window grows upwards as lines are added.
    // On a display 1080 high its bottom edge sits at 870.
    ImGui::SetNextWindowPos(ImVec2(kLeft, display.y - kBottomMargin), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    // Equal minimum and maximum widths fix the width, leaving only the height to the automatic
    // resize.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, FLT_MAX));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus |
                             ImGuiWindowFlags_NoFocusOnAppearing;
    // NoInputs lets the mouse pass through the closed window.
    if (!open) flags |= ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kBackground);
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
    if (ImGui::Begin("##chat", nullptr, flags)) {
        // Closed, the window has no background: each line gets a plate of its own instead, drawn
        // in a channel under the text.
        ImDrawList* list = ImGui::GetWindowDrawList();
        ImDrawListSplitter splitter;
        LinePlates plates;
        // A plate's size is known only after its line is laid out, yet it must lie beneath the
        // text. The text therefore goes into channel 1 and the plates later into channel 0, which
        // Merge puts first.
        if (!open) {
            splitter.Split(list, 2);
            splitter.SetCurrentChannel(list, 1);
        }
        drawLines(game, width - kWrapInset, open ? nullptr : &plates);
        if (open) {
            drawInput(game);
        } else if (available) {
            ImGui::TextColored(kSystemColour, "%s", engine::tr("Enter: czat"));
            plates.underLastItem(1.0f);
        }
        if (!open) {
            splitter.SetCurrentChannel(list, 0);
            for (std::size_t i = 0; i < plates.rects.size(); ++i)
                list->AddRectFilled(plates.rects[i].first, plates.rects[i].second,
                                    ImGui::GetColorU32(faded(kBackground, plates.alphas[i])), 4.0f);
            splitter.Merge(list);
        }
    }
    // ImGui requires End after Begin even when Begin returns false, so it stands outside the
    // branch.
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

}  // namespace game
