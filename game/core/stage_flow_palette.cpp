// The light of each world: the defaults, the ash lands of stage 2, the final lair and the town.
// The palette starts from the defaults every time, so a world never keeps a value of the last.
#include "game/core/game.h"
#include "game/core/stage_flow.h"

namespace game {

StagePalette stagePaletteFor(bool inTown, std::int32_t stage) {
    if (!inTown && stage == 2) return StagePalette::AshLands;
    if (!inTown && stage >= kFinalStage) return StagePalette::FinalLair;
    if (inTown) return StagePalette::Town;
    return StagePalette::Default;
}

Lighting stageLighting(StagePalette palette) {
    Lighting l;
    switch (palette) {
        case StagePalette::AshLands:
            // Embers and smoke: warm light, red fog and a burnt-orange sky.
            l.lightColor = {0.95f, 0.62f, 0.48f};
            l.ambientTop = {0.44f, 0.26f, 0.24f};
            l.ambientBottom = {0.16f, 0.08f, 0.06f};
            l.rimColor = {0.8f, 0.45f, 1.0f};
            l.fogColor = {0.105f, 0.04f, 0.032f};
            l.lanternColor = {0.85f, 0.55f, 0.36f};
            l.warmColor = {1.45f, 0.62f, 0.22f};
            l.groundFogColor = {0.36f, 0.1f, 0.045f};
            l.bossGlowColor = {1.0f, 0.45f, 0.1f};
            l.bossAttackColor = {1.0f, 0.45f, 0.12f};
            l.mistColor = {0.2f, 0.06f, 0.035f};
            l.skyZenith = {0.035f, 0.012f, 0.012f};
            l.skyHorizon = {0.28f, 0.08f, 0.02f};
            l.moonColor = {1.0f, 0.42f, 0.2f};
            l.cloudColor = {0.09f, 0.04f, 0.035f};
            l.clouds = 0.85f;
            l.skyGlow = {0.2f, 0.09f, 0.06f};
            l.stars = 0.35f;
            break;
        case StagePalette::FinalLair:
            // The graveyard light under a larger, paler moon and a violet sky.
            l.mistColor = {0.1f, 0.05f, 0.14f};
            l.skyHorizon = {0.12f, 0.05f, 0.16f};
            l.moonColor = {0.85f, 0.95f, 0.9f};
            l.moonSize = 0.0026f;
            l.clouds = 0.7f;
            l.skyGlow = {0.15f, 0.13f, 0.22f};
            l.stars = 0.6f;
            break;
        case StagePalette::Town:
            // Daylight over the sea of clouds.
            l.sunDirection = {-0.35f, -1.0f, -0.55f};
            l.lightColor = {1.05f, 0.94f, 0.8f};
            l.ambientTop = {0.62f, 0.66f, 0.82f};
            l.ambientBottom = {0.34f, 0.3f, 0.28f};
            l.rimColor = {0.95f, 0.75f, 0.85f};
            l.fogColor = {0.56f, 0.72f, 0.93f};
            l.fogStart = 30.0f;
            l.fogDensity = 0.022f;
            l.lanternColor = {0.2f, 0.17f, 0.12f};
            l.lanternRadius = 9.0f;
            l.groundColor = {1.0f, 1.0f, 1.0f};
            l.warmColor = {1.1f, 0.8f, 0.45f};
            l.groundFogColor = {0.93f, 0.94f, 0.98f};
            l.skeletonEyeColor = {0.55f, 0.95f, 1.0f};
            l.mistColor = {0.78f, 0.86f, 0.97f};
            l.skyZenith = {0.3f, 0.52f, 0.88f};
            l.skyHorizon = {1.0f, 0.88f, 0.7f};
            l.moonDirection = {-0.35f, 0.55f, 0.75f};
            l.moonColor = {1.6f, 1.45f, 1.1f};
            l.cloudColor = {0.97f, 0.97f, 1.0f};
            l.clouds = 0.55f;
            l.stars = 0.0f;
            break;
        case StagePalette::Default:
        default: break;
    }
    return l;
}

void Game::applyStagePalette() {
    sim.world.lighting = stageLighting(stagePaletteFor(sim.world.inTown, sim.world.stage));
    // The ground mask and foliage take their colours from the light: rebuild them with it.
    sim.world.groundDirty = true;
}

}  // namespace game
