#pragma once
// What the buttons and switches of the debug panel do, apart from the window that shows them.
//
// Each change of the simulated world is made through game/core/debug_edits.h and taken into the
// solo run's recording, so that its replay and a resumed save make it again. Nothing is sent to
// the other players, so every such change is refused while a network game runs (it would
// desynchronise the peers), and while a replay plays or a saved run is re-simulated (it would turn
// the played run away from its recording). The actions return true when they acted.
#include <cstdint>
#include <string>

#include "game/core/debug_edits.h"

namespace game {

class Game;

// False while a network session runs or a replay (or a resumed run) plays.
bool debugCheatsAllowed(const Game& game);

// Sets one of the switches (GodMode .. JumpBuffer) to a value as debug_edits.h gives it: the
// sliders of the spawn factor, the stress count and the movement feel.
bool debugSetSwitch(Game& game, DebugEdit edit, std::uint32_t value);

// "Niesmiertelnosc": heroes take no damage.
bool debugSetGodMode(Game& game, bool on);
// "Test wydajnosci": the spawn director keeps the horde at the stress count; heroes take no damage.
bool debugSetStressMode(Game& game, bool on);

// "+100 wrogow": 100 spawn groups of spawn slot 0.
bool debugSpawnHundred(Game& game);
// "Level up": only while the simulation runs; hero 1 gains a level and a pending level-up and
// the level-up choice opens.
bool debugLevelUp(Game& game);
// "+1 minuta".
bool debugAddMinute(Game& game);
// "Boss": the stage boss.
bool debugSpawnBoss(Game& game);
// "Elity obok": a fire, a frost and a swift elite 6 m east of hero 1 (joined and standing).
bool debugElitesNearby(Game& game);
// "Teleporter obok": the teleporter 4 m ahead of hero 1 (joined and standing), dormant and
// revealed, its exit portal 8 m further along and turned back toward the hero.
bool debugTeleporterNearby(Game& game);
// "Naladuj": the teleporter fully charged.
bool debugChargeTeleporter(Game& game);
// "Nastepny etap".
bool debugNextStage(Game& game);
// "Wszystkie bronie max": every weapon slot of every hero at level 5, evolutions unchanged.
bool debugMaxAllWeapons(Game& game);
// "+100 zlota": for all four heroes.
bool debugAddGold(Game& game);
// "Losowy przedmiot": hero 1 gets a passive item drawn from the effect generator.
bool debugRandomItem(Game& game);
// "Bonusy obok": one pickup of each kind on a 4 m circle around hero 1 (joined and standing).
bool debugPickupsNearby(Game& game);
// "Ewoluuj wszystko": every owned weapon slot of every hero at level 5 and evolved.
bool debugEvolveAll(Game& game);

// "Plaski teren" and "Wysokosc wzgorz": the terrain changes and every terrain mesh rebuilds.
bool debugSetFlatTerrain(Game& game, bool on);
bool debugSetReliefAmplitude(Game& game, float amplitude);

// "Widok z gory (V)": shown ticked when hero 1's camera is in top view; setting it puts all four
// cameras into that mode. Only the drawing depends on it, so it is always allowed.
bool debugTopView(const Game& game);
void debugSetTopView(Game& game, bool on);

// "Gracz 1: moc x%.2f  pospiech x%.2f  obszar x%.2f  mnogosc +%d" for hero 1.
std::string debugHeroFactorLine(const Game& game);

}  // namespace game
