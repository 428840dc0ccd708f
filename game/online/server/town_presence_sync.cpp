// The town presence of each frame: the own hero reported to the game server while in the shared
// town, and the server's list of the others merged and shown between its samples.
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/online/lockstep/session.h"
#include "game/online/server/town_presence.h"

namespace game {

bool Game::isPlayingInTown() const { return screen == Screen::InRun && sim.world.inTown; }

void Game::syncTownPlayers(float dt) {
    if (!isPlayingInTown() || !online.enabled) {
        // The client says it once that this player left the town.
        online.sendTownPosition(false, 0, nullptr, 0, 0.0f, 0.0f, 0.0f, 0);
        clearTownPresence(townPresence);
        return;
    }

    const int slot = localPlayer(netSession.netMode, netSession.localSlot);
    const HeroState& hero = sim.heroes[slot];
    std::uint8_t look[kTownReportLookBytes];
    // The look the others see on this hero in the run: the session's in a network game.
    const Look own = netSession.netMode != NetMode::None ? sanitizeHeroLook(netSession.netLooks[slot])
                                                         : heroLook(sim.heroClasses[slot]);
    townReportLook(own, look);
    const float horizontalSpeed = std::sqrt(hero.velocity.x * hero.velocity.x + hero.velocity.y * hero.velocity.y);
    std::uint8_t flags = 0;
    if (horizontalSpeed > 0.5f) flags |= kTownFlagMoving;
    if (!hero.grounded) flags |= kTownFlagAirborne;
    online.sendTownPosition(hero.joined, static_cast<std::uint8_t>(hero.heroClass), look, sizeof look,
                            hero.position.x, hero.position.y, engine::detAtan2(hero.facing.x, hero.facing.y), flags);

    // A list this old means the server stopped telling: nobody is shown rather than frozen.
    if (online.townListAge > 3.0f) {
        clearTownPresence(townPresence);
        return;
    }
    townPresence.clock += dt;
    if (online.townListCounter != townPresence.lastListCounter) {
        townPresence.lastListCounter = online.townListCounter;
        mergeTownList(townPresence, online.townPlayers, netSession.netMode != NetMode::None);
    }
    advanceTownPlayers(townPresence, dt);
}

std::string Game::townPlayerNames() const {
    std::string names;
    for (const TownPlayer& player : townPresence.players) {
        names += ' ';
        names += player.name;
    }
    return names;
}

}  // namespace game
