// The island's world labels: over both portals, the altar, the waiting ship and the building
// plot. Drawing only.
#include "game/town/island/island_labels.h"

#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Works out which island labels apply to the viewing hero and hands each to the caller's label
// function with a lifted world position and a reach. drawIslandLabels deals with the portals and
// the plot, and calls drawAltarLabels for the altar and the ship. Both stop at once when the
// island is not shown.
constexpr float kPortalLabelLift = 7.6f;
constexpr glm::vec3 kTownPortalColour{1.0f, 0.78f, 0.42f};
constexpr glm::vec3 kLandingColour{1.0f, 0.86f, 0.55f};
constexpr glm::vec3 kAltarColour{0.75f, 0.6f, 1.0f};
constexpr glm::vec3 kShipColour{1.0f, 0.82f, 0.5f};
constexpr glm::vec3 kPlotColour{0.98f, 0.84f, 0.5f};

bool islandShown(const Game& game) {
    return playerIslandIslet(game.sim.world.terrain) >= 0 && game.sim.menuBackdrop == 0;
}

glm::vec3 above(const Game& game, glm::vec2 p, float lift) { return {p.x, game.groundHeight(p) + lift, p.y}; }

}  // namespace

void drawAltarLabels(const Game& game, const IslandLabelFn& label, int hero) {
    if (!islandShown(game)) return;
    // The number indexes the heroes below, so one out of range is pulled to the nearest slot: -1
    // reads hero 0.
    const int h = std::clamp(hero, 0, kHeroSlots - 1);
    const ShipState& ship = game.sim.islandRun.ship;
    const bool onIsland = game.sim.world.terrain.isleAt(game.sim.heroes[h].position) == kPlayerIslandIsle;
    // A hero away from the island still gets past this while anyone pilots the ship.
    if (!onIsland && ship.pilot < 0) return;

    if (!game.menus.altarPanelOpen) {
        // Stays empty in a network game, which turns the subtitle into null below.
        char souls[96] = "";
        if (islandAvailable(game))
            std::snprintf(souls, sizeof(souls), engine::tr("[E] Ulepszenia, dusze: %d"), game.progress.isleSouls);
        label(above(game, altarPosition(), 2.9f), "Ołtarz wyspy", souls[0] != '\0' ? souls : nullptr, kAltarColour,
              30.0f);
    }
    // Lifted from the ship's own height, not the ground's, since the ship may hover.
    if (game.sim.islandRun.upgradesInEffect[0] > 0 && ship.spawned && ship.pilot < 0)
        label({ship.position.x, ship.height + 5.6f, ship.position.y}, "Latający statek", "[E] Wsiądź", kShipColour,
              30.0f);
}

void drawIslandLabels(const Game& game, const IslandLabelFn& label, int hero) {
    if (!islandShown(game)) return;
    const bool team = !islandAvailable(game);
    label(above(game, townIslandPortalPosition(), kPortalLabelLift), "Twoja wyspa",
          team ? "W grze z drużyną: wkrótce" : "Tylko dla ciebie: tu zbudujesz swój dom", kTownPortalColour, 34.0f);
    label(above(game, islandLandingPoint(), kPortalLabelLift), "Powrót do miasta", nullptr, kLandingColour, 30.0f);
    drawAltarLabels(game, label, hero);
    if (heroOnIsland(game, std::clamp(hero, 0, kHeroSlots - 1)) && game.houseBuild.on == 0)
        label(above(game, islandCentre(), 2.5f), "Działka pod budowę", "[B] Tryb budowy domu", kPlotColour, 60.0f);
}

}  // namespace game
