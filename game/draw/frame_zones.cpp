// The profiler's section names and marks of the drawn frame.
#include "game/draw/frame_zones.h"

#include <SDL3/SDL_timer.h>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"

namespace game {
namespace {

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

const char* frameZoneName(int zone) { return zone >= 0 && zone < kFrameZoneCount ? kFrameZoneNames[zone] : nullptr; }

void markFrameZone(Game& game, int zone) {
    if (!game.testSwitches.profilerOn || game.frameState.drawingPortalView) return;
    // A section's time is what the GPU needed for it too, so every mark waits for the GPU.
    glFinish();
    FrameZoneClock& clock = game.frameState.zoneClock;
    const double now = static_cast<double>(SDL_GetTicksNS()) / 1e6;
    if (zone >= 0 && zone < kFrameZoneCount) {
        clock.frameMs[zone] += now - clock.lastMarkMs;
        clock.totalMs[zone] += now - clock.lastMarkMs;
    }
    clock.lastMarkMs = now;
}

}  // namespace game
