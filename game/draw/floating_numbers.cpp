// Adding floating numbers. They are presentation only: the jitter comes from the effect random
// source, never from a run stream, so they cannot disturb the lockstep state.
#include "game/draw/floating_numbers.h"

#include <algorithm>
#include <cstdio>

#include "game/core/fx_random.h"
#include "game/core/game.h"

namespace game {

// Turns fight values into short-lived text: one function picks a kind's colour and size, one
// writes its digits, and the game method puts entries in the frame's list. A new value first tries
// to join a young entry with the same id and kind; failing that, it is appended with a random
// offset.
FloatingNumberLook floatingNumberLook(FloatingNumberKind kind) {
    switch (kind) {
        case FloatingNumberKind::Critical: return {255, 210, 60, 24.0f};
        case FloatingNumberKind::HeroDamage: return {255, 70, 60, 22.0f};
        case FloatingNumberKind::HeroHeal: return {110, 255, 120, 17.0f};
        case FloatingNumberKind::Blocked: return {150, 155, 165, 14.0f};
        case FloatingNumberKind::BurnTick: return {255, 150, 60, 14.0f};
        case FloatingNumberKind::PoisonTick: return {140, 230, 90, 14.0f};
        case FloatingNumberKind::Hit: break;
    }
    return {255, 255, 255, 17.0f};
}

void formatFloatingNumber(char* out, std::size_t size, FloatingNumberKind kind, float value) {
    // The floor of 1 keeps a heal of 0.3 from reading "0"; the one-decimal branch below prints the
    // raw value instead.
    const double whole = static_cast<double>(std::max(value, 1.0f));
    switch (kind) {
        case FloatingNumberKind::Critical: std::snprintf(out, size, "%.0f!", whole); return;
        case FloatingNumberKind::HeroDamage:
        case FloatingNumberKind::HeroHeal: std::snprintf(out, size, "%.0f", whole); return;
        default: break;
    }
    // Tested before rounding, so 9.96 still prints as "10.0".
    if (value >= 10.0f) {
        std::snprintf(out, size, "%.0f", whole);
    } else {
        std::snprintf(out, size, "%.1f", static_cast<double>(value));
    }
}

void Game::addFloatingNumber(glm::vec2 position, float height, float value, FloatingNumberKind kind, std::int32_t id) {
    if (!frameState.showDamageNumbers) return;
    const float y = groundHeight(position) + height;
    // Id 0 never merges: each such call adds its own entry.
    if (id != 0) {
        for (FloatingNumber& number : frameState.floatingNumbers) {
            if (number.id != id || number.kind != kind || number.age >= kFloatingNumberMergeAge) continue;
            // A stream of hits on one enemy grows one number instead of piling up new ones.
            number.value += value;
            // Pulling the age back, say from 0.2 to 0.08, keeps the entry inside the 0.25 s merge
            // window for the next hit; a younger entry keeps its age.
            number.age = std::min(number.age, 0.08f);
            number.position = {position.x, y, position.y};
            return;
        }
    }
    // New entries go to the back, so the front one dropped at the cap is the earliest added.
    if (frameState.floatingNumbers.size() >= kMaxFloatingNumbers) frameState.floatingNumbers.erase(frameState.floatingNumbers.begin());
    // A draw of 0 gives -0.35 and 0.5 gives no shift; z takes the first draw, x the second.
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
