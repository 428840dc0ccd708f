#pragma once
// The chain of stages and the teleporter that leads from one to the next: the teleporter's states,
// its numbers, and the light of each world.
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/core/lighting.h"

namespace game {

class Game;

// The value of Game::teleporterState.
enum class TeleporterState : std::uint8_t {
    Dormant = 0,     // placed and awake, waiting for a hero to start it
    Charging = 1,    // started: the boss is out and heroes in the circle charge it
    PortalOpen = 2,  // charged with the boss dead: the exit portal stands open
};

inline constexpr std::int32_t kFinalStage = 4;  // the Necromancer King's lair
// Where the teleporter and the exit portal stand while they are not placed.
inline constexpr glm::vec2 kTeleporterNowhere{10000.0f, 10000.0f};
inline constexpr float kExitPortalPull = 15.0f;    // the exit portal stands this far toward the centre
inline constexpr float kPortalSinkSeconds = 2.6f;  // the teleporter sinks away this long after the portal opens

// The world whose light applyStagePalette sets.
enum class StagePalette : std::uint8_t { Default, AshLands, FinalLair, Town };

// Which palette a world takes: the town's in the town, stage 2's ash lands, the final lair's from
// stage 4 on, otherwise the defaults.
StagePalette stagePaletteFor(bool inTown, std::int32_t stage);

// The defaults of Lighting with the palette's values written over them.
Lighting stageLighting(StagePalette palette);

// The teleporter as no world has placed it yet: dormant at the origin, no sites, no portal.
void clearTeleporter(Game& game);

// The text of the way-finding label (translated, at most size - 1 characters) for a hero at the
// given distance: the open portal's destination when portalTarget, else what the teleporter
// offers, with the use prompt within 3.5 m.
void portalLabelText(const Game& game, bool portalTarget, float distance, char* out, std::size_t size);

}  // namespace game
