// The debug panel's actions on the game object, callable without a window.
#include "game/ui/hud/debug_panel_actions.h"

#include <cstdio>

#include "game/combat/weapon_table.h"
#include "game/core/fx_random.h"
#include "game/core/game.h"
#include "game/records/replay_stream.h"

namespace game {

namespace {

// The edit made, and recorded as one record: whatever it did on its way (a hero's record spawned,
// ...) is its own work, which playback does again with it.
bool panelEdit(Game& game, DebugEdit edit, std::uint32_t value) {
    // The check sits here as well as in the panel's greyed controls, so callers that reach an
    // action without the window are refused too.
    if (!debugCheatsAllowed(game)) return false;
    ReplayRecorder& recorder = game.replays.replayRecorder;
    const bool recording = recorder.recording;
    // Marks where the stream ended before the edit, so that whatever the edit appends can be cut
    // off again.
    const std::size_t streamBefore = recorder.stream.size();
    // An edit that did not take effect leaves here, before it gets a record or marks the switches
    // as changed.
    if (!applyDebugEdit(game, edit, value)) return false;
    // The edit may itself stop the recording or start a shorter stream; the old mark would then
    // mean nothing, so the recorder is checked again and its size compared.
    if (recording && recorder.recording && recorder.stream.size() >= streamBefore) {
        // If the stream held 100 entries and the edit added 12, it goes back to 100 before the
        // single edit record is written. Keeping the 12 would make playback do that work twice.
        recorder.stream.resize(streamBefore);
        recordDebugEdit(game, edit, value);
    }
    // Set whether or not a recording runs, but only for lasting switches, not for one-time
    // actions.
    if (isDebugSwitch(edit)) game.menus.debugSwitchesChanged = true;
    return true;
}

}  // namespace

bool debugCheatsAllowed(const Game& game) {
    return game.netSession.netMode == NetMode::None && !game.replays.replayPlayer.playing;
}

bool debugSetSwitch(Game& game, DebugEdit edit, std::uint32_t value) {
    // One-time actions are turned away before panelEdit runs, so a wrong DebugEdit cannot spawn or
    // grant something through a slider's path.
    return isDebugSwitch(edit) && panelEdit(game, edit, value);
}

bool debugSetGodMode(Game& game, bool on) { return panelEdit(game, DebugEdit::GodMode, on ? 1 : 0); }
bool debugSetStressMode(Game& game, bool on) { return panelEdit(game, DebugEdit::StressMode, on ? 1 : 0); }
bool debugSpawnHundred(Game& game) { return panelEdit(game, DebugEdit::SpawnHundred, 0); }
bool debugLevelUp(Game& game) { return panelEdit(game, DebugEdit::LevelUp, 0); }
bool debugAddMinute(Game& game) { return panelEdit(game, DebugEdit::AddMinute, 0); }
bool debugSpawnBoss(Game& game) { return panelEdit(game, DebugEdit::Boss, 0); }
bool debugElitesNearby(Game& game) { return panelEdit(game, DebugEdit::Elites, 0); }
bool debugTeleporterNearby(Game& game) { return panelEdit(game, DebugEdit::Teleporter, 0); }
bool debugChargeTeleporter(Game& game) { return panelEdit(game, DebugEdit::ChargeTeleporter, 0); }
bool debugNextStage(Game& game) { return panelEdit(game, DebugEdit::NextStage, 0); }
bool debugMaxAllWeapons(Game& game) { return panelEdit(game, DebugEdit::MaxWeapons, 0); }
bool debugAddGold(Game& game) { return panelEdit(game, DebugEdit::Gold, 0); }

bool debugRandomItem(Game& game) {
    // Checked before the draw, so a refused click does not advance the effects' generator. The
    // remainder keeps the row within 0 to kItemCount - 1.
    if (!debugCheatsAllowed(game)) return false;
    // The row comes from the effects' generator, which no replay reproduces: the record holds it.
    const std::uint32_t row = fxRandomAdvance(game.frameState.fxRandom) % static_cast<std::uint32_t>(kItemCount);
    return panelEdit(game, DebugEdit::RandomItem, row);
}

bool debugPickupsNearby(Game& game) { return panelEdit(game, DebugEdit::PickupsNearby, 0); }
bool debugEvolveAll(Game& game) { return panelEdit(game, DebugEdit::EvolveAll, 0); }

bool debugSetFlatTerrain(Game& game, bool on) { return panelEdit(game, DebugEdit::FlatTerrain, on ? 1 : 0); }

bool debugSetReliefAmplitude(Game& game, float amplitude) {
    // The edit's value is a 32-bit integer, so the float goes through floatBits; a plain cast
    // would turn 1.5 into 1.
    return panelEdit(game, DebugEdit::ReliefAmplitude, floatBits(amplitude));
}

bool debugTopView(const Game& game) { return game.frameState.heroCameras[0].topView != 0; }

void debugSetTopView(Game& game, bool on) {
    for (HeroCamera& camera : game.frameState.heroCameras) camera.topView = on ? 1 : 0;
}

std::string debugHeroFactorLine(const Game& game) {
    const HeroState& hero = game.sim.heroes[0];
    char line[128];
    // The buffer's size bounds the text, so an overlong line would be cut short and still end
    // properly.
    std::snprintf(line, sizeof line, "Gracz 1: moc x%.2f  pospiech x%.2f  obszar x%.2f  mnogosc +%d",
                  static_cast<double>(heroDamageFactor(hero)), static_cast<double>(hero.weaponCooldownFactor()),
                  static_cast<double>(areaFactor(hero)), hero.stats[stat::Multitude]);
    return line;
}

}  // namespace game
