// The white-out of a hero's view during the cloud travel, and the line that tells the jumper what
// happens next. Drawing only: nothing here feeds the simulation.
#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kWhiteoutFadeRate = 0.8f;  // per second: a full white-out clears in 1.25 s
constexpr float kJumpWhitenRate = 1.4f;    // the jumper's view is white about 0.7 s after the jump
constexpr float kTextSize = 26.0f;

}  // namespace

void Game::drawCloudTravelHud(ImDrawList* drawList, glm::vec2 origin, glm::vec2 size, int hero, float dt) {
    // The white-out fades at its rate however many views draw it in a frame.
    const int frame = ImGui::GetFrameCount();
    if (frame != frameState.cloudWhiteoutFrame) {
        frameState.cloudWhiteoutFrame = frame;
        frameState.cloudWhiteout = std::max(0.0f, frameState.cloudWhiteout - kWhiteoutFadeRate * dt);
    }
    if (drawList == nullptr) return;

    float w = frameState.cloudWhiteout;
    const bool valid = hero >= 0 && hero < kHeroSlots;
    const bool jumped = valid && sim.heroes[hero].joined && sim.heroes[hero].cloudRise;
    if (jumped) w = std::max(w, std::clamp(kJumpWhitenRate * sim.heroes[hero].cloudTime, 0.0f, 1.0f));
    if (w <= 0.01f) return;

    const int alpha = static_cast<int>(255.0f * w);
    drawList->AddRectFilled(ImVec2(origin.x, origin.y), ImVec2(origin.x + size.x, origin.y + size.y),
                            IM_COL32(238, 242, 250, alpha));
    if (!jumped) return;

    bool everyoneJumped = true;
    for (const HeroState& h : sim.heroes) {
        if (inParty(h) && !h.cloudRise) everyoneJumped = false;
    }
    const char* text = !everyoneJumped              ? engine::tr("Szybujesz w chmurach... czekasz na resztę drużyny")
                       : sim.travel.runWaiting != 0 ? engine::tr("Wracasz na wyprawę!")
                                                    : engine::tr("Spadasz na kolejną krainę!");
    ImFont* font = ImGui::GetFont();
    const float width = font->CalcTextSizeA(kTextSize, FLT_MAX, 0.0f, text).x;
    drawList->AddText(font, kTextSize, ImVec2(origin.x + (size.x - width) * 0.5f, origin.y + 0.45f * size.y),
                      IM_COL32(70, 80, 120, alpha), text);
}

}  // namespace game
