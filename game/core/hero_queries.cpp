// The small hero questions the whole simulation asks: the nearest hero to a point, a random
// living hero, and the local player's command for a step.
#include "game/core/core_helpers.h"
#include "game/core/game.h"

namespace game {

std::int32_t Game::nearestHero(glm::vec2 q, bool livingOnly) const {
    // Points inside a cave look for heroes in the same cave first, however close the others are.
    // Outside the cave zone the zone is 0 without a lookup: the horde asks this for every enemy.
    const auto zoneOf = [this](glm::vec2 p) { return p.x <= kCaveZoneX ? 0 : caveNumberAt(p); };
    const std::int32_t zone = zoneOf(q);
    std::int32_t choice = -1;
    bool choiceSame = false;
    float choiceDistance = 0.0f;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& hero = sim.heroes[p];
        if (!hero.joined || (livingOnly && hero.down)) continue;
        const bool same = zoneOf(hero.position) == zone;
        const float dx = hero.position.x - q.x;
        const float dz = hero.position.y - q.y;
        const float d = dx * dx + dz * dz;
        if (choice < 0 || (same && !choiceSame) || (same == choiceSame && d < choiceDistance)) {
            choice = p;
            choiceSame = same;
            choiceDistance = d;
        }
    }
    return choice;
}

std::int32_t Game::randomLivingHero() {
    std::int32_t candidates[kHeroSlots];
    std::int32_t count = 0;
    for (int p = 0; p < kHeroSlots; ++p) {
        if (sim.heroes[p].joined && !sim.heroes[p].down && caveNumberAt(sim.heroes[p].position) == 0) candidates[count++] = p;
    }
    if (count == 0) {
        for (int p = 0; p < kHeroSlots; ++p) {
            if (sim.heroes[p].joined && !sim.heroes[p].down) candidates[count++] = p;
        }
    }
    // Nobody to choose: no draw, and the caller learns that there is no one.
    if (count == 0) return -1;
    const std::uint32_t raw = static_cast<std::uint32_t>(sim.spawnRng());
    return candidates[raw % static_cast<std::uint32_t>(count)];
}

InputCommand takeHeroInput(Game& game, int p) {
    InputCommand command;
    if (p < 0 || p >= kHeroSlots) return command;
    command.moveX = game.frameInput.move.x;
    command.moveY = game.frameInput.move.y;
    command.aimAngle = game.frameState.heroCameras[p].yaw;
    command.set(CommandButton::JumpPressed, game.jumpPressed[p] != 0);
    command.set(CommandButton::JumpHeld, game.frameInput.jumpHeld);
    command.set(CommandButton::SlideHeld, game.frameInput.slideHeld);
    command.set(CommandButton::Use, game.usePressed[p] != 0);
    command.set(CommandButton::Ability, game.abilityPressed[p] != 0);
    // Each press reaches exactly one step.
    game.jumpPressed[p] = 0;
    game.usePressed[p] = 0;
    game.abilityPressed[p] = 0;
    // While a test plays, its bot (or the performance test's script) writes over the live command.
    if (game.testHooks.botCommand) game.testHooks.botCommand(p, command);
    // A class change chosen at the fountain rides in the extra byte.
    const std::int32_t change = game.takePendingHeroChange(p);
    if (change >= 0) command.extra = static_cast<std::uint8_t>(change);
    return command;
}

}  // namespace game
