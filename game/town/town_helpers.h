#pragma once

// The town folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

namespace game {

// ---- cloud_travel.cpp ----
// True when it started the party's departure.
bool checkCloudJump(Game& game);

// ---- fountain.cpp ----
bool atHeroSpring(const Game& game);

// ---- fountain_input.cpp ----
// While a panel or the builder has the keys, the hero neither walks, looks round, jumps nor acts.
void holdHeroStill(engine::Input& in);

// ---- hero_change.cpp ----
void changeHeroClass(Game& game, int hero, int heroClass);

// ---- house_collision.cpp ----
// The island's ground height, one for the whole plot, and the world x, z of the plot's corner.
float islandGroundHeight(const Game& game);
glm::vec2 houseGridOrigin();
// Once per town step: heroes who fell below the island are put back on it.
void rescueFallenFromIsland(Game& game);

// ---- house_builder.cpp ----
// The storey a hero stands on, from his feet's height above the island ground.
int storeyAtHeight(float aboveGround);
// The builder's camera moves of one frame: pan, turn, orbit, zoom and storey, each clamped.
void steerHouseCamera(HouseBuildState& build, const HouseBuildKeys& keys, glm::vec2 centre, float dt);
// houseBuildInput with the frame's keys already read.
void applyHouseBuildInput(Game& game, const HouseBuildKeys& keys, float dt);

// ---- house_tools.cpp ----
// The mouse ray against the plane of the edited storey, in local metres of the grid (unclamped).
bool pickHouseCell(const Game& game, glm::vec2 mouse, glm::vec2 display, glm::vec2& out);
// One frame of the tools' world editing with the pointer as read.
void editHouseByMouse(Game& game, const HousePointer& pointer);
std::vector<HouseEdit> buildDragEdits(const Game& game, bool erase);
void setHoveredWallValue(Game& game, std::uint8_t value);

// ---- house_edits.cpp ----
// Every change of the live house goes through here: the edits in order (those naming no cell are
// skipped), recorded into the run stream, and the house marked for the island file. Nothing for
// an empty list.
void applyHouseEdits(Game& game, const std::vector<HouseEdit>& edits);
// The builder's way: pushes the edits that undo them (at most 64 kept), then applies them.
void editHouseWithUndo(Game& game, const std::vector<HouseEdit>& edits);
// Applies the newest undo entry and drops it; nothing when there is none.
void undoHouseEdit(Game& game);

// ---- island_file.cpp ----
// The island exists only in solo games.
bool islandAvailable(const Game& game);
// The autotest and the island test keep their island in a file of their own.
bool islandTestFile(const Game& game);
// Reads the island file into the island record (the defaults when there is none).
void loadIsland(Game& game);
// Writes the record to the file now; false when it could not be written (the old file then stays
// as it was). Either way the record is no longer due to be written.
bool saveIsland(Game& game);
// The record changed: the file is written by the next saveIslandIfDue (island_file.h).
void markIslandChanged(Game& game);
// A hero arrived on the own island through its portal. A replay or a resumed run only walks
// again through visits that were counted when they were played: it counts nothing.
void countIslandVisit(Game& game);

// ---- ship.cpp ----
// The island's run state at run start: the upgrade levels that act in this run, the ship unplaced
// and the altar's panel closed.
void resetShipState(Game& game);
// An angle brought into [-pi, pi]; a non-finite one gives 0.
float wrapAngle(float a);

// ---- island_altar.cpp ----
// Souls for the upgrade's next level; 0 at its top level or for no upgrade.
std::int32_t islandUpgradeCost(const Game& game, int upgrade);
// Pays and raises the upgrade; false (nothing changed) when it cannot be paid, is at its top, lacks
// its prerequisite, the island file cannot be written or a network game runs.
bool buyIslandUpgrade(Game& game, int upgrade);
// Souls for one more dog level (the live dog's in play, else the saved one's); 0 at the top.
std::int32_t dogTrainingCost(const Game& game);
bool trainDog(Game& game);
// The local hero stands by the altar where its panel can be open.
bool nearAltar(const Game& game);

// ---- island_drawing.cpp ----
// The island's scenery: the house, the plot's border, the altar, the pier, the garden, the shrine
// and the ship (the basic program bound); and the rings at its two portals.
void drawIsland(Game& game);
void drawIslandProps(Game& game);
void drawIslandPortalRings(Game& game);
// The ship as drawn between two steps: alpha 0 at the previous step, 1 at this one, turning the
// shorter way round.
struct ShipPose {
    glm::vec2 position{0.0f, 0.0f};
    float height = 0.0f;
    float yaw = 0.0f;
};
ShipPose shipPoseAt(const ShipState& ship, float alpha);

// ---- island_stream.cpp ----
// Appenders of the island records; each writes only while a solo run is recorded.
void recordIslandUpgrades(Game& game, const std::uint8_t levels[kIslandUpgradeCount]);
void recordDogTraining(Game& game);
void recordHouse(Game& game, const HouseGrid& house);
// One record per 65535 edits, in order.
void recordHouseEdits(Game& game, const std::vector<HouseEdit>& edits);
// The hero's dog gets exactly the experience it misses to its next level; nothing without a dog
// or at the top level.
void givePetNextLevel(Game& game, int hero);

// ---- islet_drawing.cpp ----
// The dummy's wobble at this render time: a new hit flash kicks it, a damped spring settles it.
void stepDummyWobble(IsletViewState& view, float hitFlash, float renderTime);

// ---- islet_portals.cpp ----
// Lifted into the clouds or falling back from them.
bool inCloudTravel(const HeroState& hero);

// ---- portal_drawing.cpp ----
void drawFramePiece(Game& game, const glm::mat4& frame, const glm::vec3& offset, float turn, const glm::vec3& size,
                    const glm::vec3& colour, float glow);

// ---- portal_transition.cpp ----
void beginPortalTransition(Game& game, TransitionKind kind, glm::vec2 position, float yaw);
// Builds the world behind the portal and fills the arrival; phase, kind and timer stay.
void preparePortalWorld(Game& game, TransitionKind kind);
void setTownArrival(Game& game);
void onReturnedToRun(Game& game);
// No hero of the party stands in the portal's box (a departed player's hero holds no portal).
bool portalBoxEmpty(const Game& game);
// A transition portal is drawn within 1 m of the point.
bool isTransitionPortalAt(const Game& game, glm::vec2 point);

// ---- portal_views.cpp ----
// Side 0 the portal, 1 the arrival; scaleByOpen shrinks the opening with the portal's opening.
engine::PortalFrame transitionPortalFrame(const Game& game, int side, bool scaleByOpen);
engine::PortalFrame gatePortalFrame(const Game& game, const StageGate& gate);
glm::mat4 transitionPortalMatrix(const Game& game);
float transitionPortalOpenAmount(const Game& game);
int findPortalViewSlot(const Game& game, int id);

// ---- shop_card_drawing.cpp ----
// The purchase card of the hero for a good index (-1 none) with the frame time dt.
void drawShopCard(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero, int good, float dt);

// ---- shop_stock.cpp ----
// The islets' goods (nothing while the terrain has no isles).
void stockShop(Game& game);
// Drops, keeping the order, the items no joined hero could use or may be offered.
void removeUnavailableItems(const Game& game, std::vector<std::int32_t>& candidates);
// Takes up to count items out of candidates, one loot draw each.
std::vector<std::int32_t> pickShopItems(Game& game, std::vector<std::int32_t>& candidates, std::int32_t count);

// ---- stage_gates.cpp ----
void openGatePortal(Game& game, int gate, bool animated);

// ---- town_figures.cpp ----
// Where the traders stand: the four square stalls' traders facing the town centre, then (with the
// islets) one at each islet stall facing the town.
std::vector<TownNpcSpot> townNpcSpots(const Game& game);

// ---- islet_portals.cpp ----
// The unit vector to the right of a facing yaw (the facing itself is propForward).
glm::vec2 lateralOf(float yaw);

// ---- town_layout_props.cpp ----
// The merchant's camp's props and colliders; the market town's through setupTownProps.
void setupTownLayout(Game& game);
// A collider that no one steps onto or over: top 60 m above the ground.
void addTallCollider(Game& game, glm::vec2 p, float radius);

// ---- town_services.cpp ----
// The arrival after a portal transition into the town (which built and entered it).
void onArrivedInTown(Game& game);

// ---- world_swap.cpp ----
// Exchanges the live world description with world (both ways).
void swapPortalWorld(Game& game, PortalWorld& world);
// Sets the run's entities aside for a town visit; the waiting run's checksum.
std::uint32_t suspendRunForTown(Game& game);
void restoreWaitingRun(Game& game);
std::uint32_t waitingRunChecksum(const Game& game);

// ---- house_preview.cpp ----
void drawBuildPreview(Game& game);

// ---- house_drawing.cpp ----
void drawHouse(Game& game);

// ---- house_collision.cpp ----
bool isStairCell(const Game& game, int storey, int x, int z);

// ---- islet_portals.cpp ----
void teleportHero(Game& game, int hero, glm::vec2 point, float yaw);

// ---- islet_drawing.cpp ----
void drawIslets(Game& game);

// ---- islet_props.cpp ----
void placeIsletProps(Game& game, const PropPlacer& placer);
void setupIsletIsles(Game& game);

}  // namespace game
