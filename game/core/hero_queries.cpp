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
    CommandLatch& latch = game.commandLatch;
    command.moveX = latch.input.move.x;
    command.moveY = latch.input.move.y;
    command.aimAngle = game.frameState.heroCameras[p].yaw;
    command.set(CommandButton::JumpPressed, latch.jumpPressed[p] != 0);
    command.set(CommandButton::JumpHeld, latch.input.jumpHeld);
    command.set(CommandButton::SlideHeld, latch.input.slideHeld);
    command.set(CommandButton::Use, latch.usePressed[p] != 0);
    command.set(CommandButton::Ability, latch.abilityPressed[p] != 0);
    // Each press reaches exactly one step.
    latch.jumpPressed[p] = 0;
    latch.usePressed[p] = 0;
    latch.abilityPressed[p] = 0;
    // While a test plays, its bot (or the performance test's script) writes over the live command.
    if (game.testHooks.botCommand) game.testHooks.botCommand(p, command);
    // A choice waiting for the slot rides in the extra byte. A network session's sampling gives
    // the extra byte itself, after the menu may have stilled the command (sampleOwnCommands).
    if (game.netSession.netMode == NetMode::None) {
        const std::int32_t extra = latch.takeExtra(p);
        if (extra >= 0) command.extra = static_cast<std::uint8_t>(extra);
    }
    return command;
}

}  // namespace game
