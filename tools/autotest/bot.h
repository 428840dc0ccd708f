#pragma once
// The autotest bot: the input of every joined hero while the autotest plays. TestTools::botInput
// (bot.cpp) runs the steps; the helpers below are its parts that tests reach on their own:
// the shop choice and portal approach (bot_shop.cpp), the cave walk (bot_caves.cpp) and the
// steering pieces (bot_steering.cpp).
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/core/input_command.h"
#include "tools/autotest/autotest_state.h"
#include "tools/autotest/bot_tables.h"

namespace game {

class TestTools;
struct Cave;
struct CaveArea;
struct CaveTunnel;
struct HeroState;

namespace Bot {

inline constexpr float kStep = 1.0f / 60.0f;  // every bot clock advances by one step per call

// ---- Shop, blacklist and portals (bot_shop.cpp) ----
// The point lies within 2 m of a point of the hero's blacklist.
bool isBlacklisted(const TestTools& tools, int slot, glm::vec2 point);
// The shop good the hero should buy next (the cheapest it may buy), -1 none.
std::int32_t chooseShopPurchase(const TestTools& tools, int slot);
// The steering point through the open transition portal for this hero.
glm::vec2 portalApproachPoint(const TestTools& tools, const HeroState& hero);
// The same for a portal at position with yaw and a hero at hero.
glm::vec2 portalApproachPoint(glm::vec2 position, float yaw, glm::vec2 hero);
// The style the current run plays (row 0 for a value outside the table).
const PlayStyle& currentStyle(const TestTools& tools);

// ---- Caves (bot_caves.cpp) ----
// The point's distance beyond the tunnel wall (negative inside); arc gets the arc length of its
// nearest centre-line point. A tunnel of fewer than two points: 1e9, arc 0.
float distanceAlongPath(glm::vec2 point, const CaveTunnel& tunnel, float& arc);
// Follows tunnel toward its end chamber goal for a hero at hero: keeps the tunnel fields of bot,
// writes the next steering point into target and returns true once the end is reached.
bool followPath(BotState& bot, const CaveArea& area, std::int32_t tunnel, std::int32_t goal, glm::vec2 hero,
                glm::vec2& target);

// Where a hero stands on a cave's graph: on a tunnel at an arc length, or at a chamber.
struct CavePlace {
    std::int32_t tunnel = -1;
    float arc = 0.0f;
    std::int32_t chamber = -1;
};

// The way out of a cave from a place: the goal chamber (an entrance's), whether the graph
// reaches it, the first tunnel leaving the start and the chamber at its far end, and on a
// tunnel the end the path leaves it by.
struct CaveRoute {
    std::int32_t goal = -1;
    bool reachable = false;
    std::int32_t firstTunnel = -1;
    std::int32_t firstChamber = -1;
    std::int32_t startChamber = -1;  // the chamber the path starts at (a tunnel's end on the path)
};

// Dijkstra over the chambers toward the nearest entrance other than entryEntrance (any, when
// the cave has only one).
CaveRoute planCaveRoute(const CaveArea& area, const Cave& cave, std::int32_t entryEntrance, CavePlace start);
// The place of a hero at hero in cave c, from the tunnel it follows and the nearest feature.
CavePlace locateInCave(const TestTools& tools, const BotState& bot, std::int32_t c, glm::vec2 hero);
// The inside-a-cave target of hero slot in cave c; inTunnel is set while it walks a tunnel.
glm::vec2 caveTarget(TestTools& tools, int slot, std::int32_t c, bool& inTunnel);
// The point in front of the nearest unvisited cave entrance within 80 m that is not
// blacklisted; false when there is none.
bool unexploredCaveTarget(const TestTools& tools, int slot, glm::vec2& target);

// ---- Steering (bot_steering.cpp) ----
// A new roaming point from the test generator for a hero at hero.
glm::vec2 drawRoamPoint(TestTools& tools, glm::vec2 hero);
// The avoidance push and the enemies within 6 m; base is the steering direction.
glm::vec2 avoidance(const TestTools& tools, const HeroState& hero, glm::vec2 base, bool calmEnemies,
                    std::int32_t& nearEnemies);
// Turns the move away from a gate portal's plane when the hero is at the portal and heading
// into it; true when it changed the move.
bool keepOffGatePortal(glm::vec2& move, glm::vec2 hero, glm::vec2 portal, float yaw);
// The hero is before a gate portal's opening, within a second of a slide's speed, and its
// velocity carries it toward the portal's plane.
bool headingIntoGatePortal(glm::vec2 hero, glm::vec2 velocity, glm::vec2 portal, float yaw);
// One step of the overspeed watch of a burst: true when the error is to be written now (once
// per burst).
bool overspeedStep(BotState& bot, float ratio, float limit);
// The world move (x, z) as the command's stick for a camera yawed by aim.
glm::vec2 commandMove(glm::vec2 world, float aim);

}  // namespace Bot

}  // namespace game
