// The profiler's section names and marks of the drawn frame.
#include "game/ui/render/frame_zones.h"

#include "game/core/game.h"

namespace game {
namespace {

// Indexed by the zone number given to markFrameZone, so the order matters: drawWorld marks 0 and
// 9, Game::render marks 10.
const char* const kFrameZoneNames[kFrameZoneCount] = {
    "przygotowanie (animacje, rag dolle)",
    "widok przez portal",
    "niebo",
    "teren",
    "trawa i drobiazgi",
    "cienie i plamy",
    "skrzynie, sklep, dekoracje",
    "wrogowie, ciala, rag dolle",
    "gracze, pociski, czastki",
    "powierzchnia portalu",
    "obraz koncowy (bloom, mgla)",
};

}  // namespace

// Returns null outside the table, also for the -1 that Game::render marks first.
const char* frameZoneName(int zone) { return zone >= 0 && zone < kFrameZoneCount ? kFrameZoneNames[zone] : nullptr; }

void markFrameZone(Game& game, int zone) {
    if (!game.testSwitches.profilerOn || game.frameState.drawingPortalView) return;
    static_cast<void>(zone);
}

}  // namespace game
