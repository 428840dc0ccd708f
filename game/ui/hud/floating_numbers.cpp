// Adding floating numbers. They are presentation only: the jitter comes from the effect random
// source, never from a run stream, so they cannot disturb the lockstep state.
#include "game/ui/hud/floating_numbers.h"

#include <algorithm>
#include <cstdio>

#include "game/core/fx_random.h"
#include "game/core/game.h"

namespace game {

FloatingNumberLook floatingNumberLook(std::uint8_t kind) {
    switch (kind) {
        case 1: return {255, 210, 60, 24.0f};
        case 2: return {255, 70, 60, 22.0f};
        case 3: return {110, 255, 120, 17.0f};
        case 4: return {150, 155, 165, 14.0f};
        case 5: return {255, 150, 60, 14.0f};
        case 6: return {140, 230, 90, 14.0f};
        default: return {255, 255, 255, 17.0f};
    }
}

void formatFloatingNumber(char* out, std::size_t size, std::uint8_t kind, float value) {
    const double whole = static_cast<double>(std::max(value, 1.0f));
    switch (kind) {
        case 1: std::snprintf(out, size, "%.0f!", whole); return;
        case 2:
        case 3: std::snprintf(out, size, "%.0f", whole); return;
        default:
            if (value >= 10.0f) {
                std::snprintf(out, size, "%.0f", whole);
            } else {
                std::snprintf(out, size, "%.1f", static_cast<double>(value));
            }
            return;
    }
}

void Game::addFloatingNumber(glm::vec2 position, float height, float value, std::uint8_t kind, std::int32_t id) {
    if (!frameState.showDamageNumbers) return;
    const float y = groundHeight(position) + height;
    if (id != 0) {
        for (FloatingNumber& number : frameState.floatingNumbers) {
            if (number.id != id || number.kind != kind || number.age >= kFloatingNumberMergeAge) continue;
            // A stream of hits on one enemy grows one number instead of piling up new ones.
            number.value += value;
            number.age = std::min(number.age, 0.08f);
            number.position = {position.x, y, position.y};
            return;
        }
    }
    if (frameState.floatingNumbers.size() >= kMaxFloatingNumbers) frameState.floatingNumbers.erase(frameState.floatingNumbers.begin());
    const float dz = fxRandomUnit(frameState.fxRandom) * 0.7f - 0.35f;
    const float dx = fxRandomUnit(frameState.fxRandom) * 0.7f - 0.35f;
    FloatingNumber number;
    number.position = {position.x + dx, y, position.y + dz};
    number.value = value;
    number.age = 0.0f;
    number.id = id;
    number.kind = kind;
    frameState.floatingNumbers.push_back(number);
}

}  // namespace game
