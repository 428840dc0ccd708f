#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// Every position east of this belongs to the cave interiors, which lie far outside the stage.
inline constexpr float kCaveZoneX = 3500.0f;

// The analytic ground of one world. No height grid is stored: every query recomputes its answer
// from the seed and the four lists, in single precision and in a fixed order of operations, with
// the engine's deterministic sine. Lockstep peers, replays and resumed runs all ask these queries,
// so each one is a pure function of the record and must give the same bits in every build.
// Positions are (x, z) on the ground plane; heights are y.
//
// The record is written only on the main thread between steps; the queries write nothing, so any
// number of threads may read it at once while the writer waits.

// A flattening pad: pulls the ground towards its plateau inside its radius and blends back over
// the next 5 units.
struct Hill {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    float offset = 0.0f;   // height above the base relief at the centre
    float plateau = 0.0f;  // computed by Terrain::setHills
};

// An extra land disc with a noisy coast (the town's islets and the player's island).
struct Isle {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;  // ground height of the whole isle in island mode
};

// A bridge deck across a chasm; the deck is part of the ground.
struct Bridge {
    float arc = 0.0f;  // arc length along the chasm where it stands (generator's)
    glm::vec2 centre{0.0f, 0.0f};
    glm::vec2 along{0.0f, 0.0f};   // unit: the direction of travel over the bridge
    glm::vec2 across{0.0f, 0.0f};  // unit: the chasm's direction at the bridge
    float halfWidth = 0.0f;
    float halfLength = 0.0f;
    float startHeight = 0.0f;  // deck height at centre - along * halfLength
    float endHeight = 0.0f;    // deck height at centre + along * halfLength
};

// A polyline carved about 24 units deep, narrowing to nothing over its first and last 7 units.
struct Chasm {
    std::vector<glm::vec2> points;  // centre line, at least two points
    float maxHalfWidth = 0.0f;
    float length = 0.0f;  // computed by Terrain::setChasms
    float minX = 0.0f;    // bounding box of the points, computed by Terrain::setChasms
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    std::vector<Bridge> bridges;

    // Distance from p to the centre line; also the arc length, the nearest point and the unit
    // direction of its segment. With fewer than two points: 1e9, outputs left unwritten.
    float nearestPoint(glm::vec2 p, float& arc, glm::vec2& point, glm::vec2& dir) const;
    // Half width at arc length s.
    float widthAt(float s) const;
    // Point and unit segment direction at arc length s.
    glm::vec2 pointAt(float s, glm::vec2* dir = nullptr) const;
    // Index of the first bridge standing at p (margin narrows its width), -1 when none.
    std::int32_t bridgeAt(glm::vec2 p, float margin) const;
};

struct CaveChamber {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    std::uint8_t entrance = 0;  // one of the cave's entrances leads into it
};

struct CaveTunnel {
    std::int32_t from = 0;  // chamber indices
    std::int32_t to = 0;
    std::vector<glm::vec2> points;
    std::vector<float> widths;  // walkable half width, one per point
    float length = 0.0f;        // computed by Terrain::setCaveAreas

    // Point at arc length s, and the half width there when asked.
    glm::vec2 pointAt(float s, float* width = nullptr) const;
};

// The walkable interior of one cave: chambers joined by tunnels.
struct CaveArea {
    std::vector<CaveChamber> chambers;
    std::vector<CaveTunnel> tunnels;
    float minX = 0.0f;  // computed by Terrain::setCaveAreas
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
};

// The nearest chamber or tunnel; exactly one of tunnel and chamber is set on a hit.
struct CaveHit {
    std::int32_t area = -1;
    std::int32_t tunnel = -1;
    std::int32_t chamber = -1;
    float arc = 0.0f;             // along the tunnel
    float signedDistance = 1e9f;  // distance minus the radius there, negative inside
    glm::vec2 point{0.0f, 0.0f};  // nearest centre-line point (chamber centre)
    float radius = 0.0f;          // radius or tunnel half width there
};

struct ChasmHit {
    std::int32_t chasm = -1;
    glm::vec2 point{0.0f, 0.0f};  // nearest point on the centre line
    glm::vec2 dir{1.0f, 0.0f};    // unit direction of that segment
    float distance = 1e9f;        // from the centre line
    float halfWidth = 0.0f;
    float arc = 0.0f;
};

// The relief feature of one 26 m cell as far as it depends on the seed alone: the cellular
// relief reads nine of them for every height, so Terrain::reset draws those around the origin
// once (the stages, their seas and the town all lie within them).
struct ReliefCell {
    std::uint8_t kind = 0;  // 0 nothing, 1 a ridge, 2 a round mound
    float footX = 0.0f;
    float footZ = 0.0f;
    float angle = 0.0f;  // ridge: its direction, with its sine and cosine
    float sinA = 0.0f;
    float cosA = 0.0f;
    float radius = 0.0f;  // mound
    float amp = 0.0f;
};

// The hills that may reach each square of a grid laid over the hills' reach, in list order: a
// height asks only its own square's, not every hill of the stage. Built by Terrain::setHills.
struct HillIndex {
    std::size_t hillCount = 0;  // the list it was built for; another size means no index
    float originX = 0.0f;
    float originZ = 0.0f;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<std::int32_t> cellStart;  // columns * rows + 1 prefix sums
    std::vector<std::int32_t> hills;      // hill indices, ascending within a square
};

struct Terrain {
    std::uint8_t flatAll = 0;      // ground is the rim alone
    float reliefAmplitude = 1.0f;  // multiplier of the noise part of the base relief
    std::uint32_t seed = 1;
    float mainRadius = 1e6f;      // 100000 or more: no coast, no rim, no island mode
    std::uint8_t flat = 0;        // no relief, hills or chasms; the rim still applies
    std::uint8_t islandMode = 0;  // isles floating over a sea, the town hub
    std::vector<Hill> hills;
    std::vector<Isle> isles;
    std::vector<Chasm> chasms;
    std::vector<CaveArea> caveAreas;
    // Incremented by every change of the record (also by the code that writes flat, islandMode
    // and mainRadius directly); caches rebuild when it differs from the value they were built at.
    std::uint32_t version = 1;
    // Derived from the seed and the hills, for speed alone: every query gives the same bits with
    // or without them. The relief cells of the seed (reset), 32 by 32 from cell (-16, -16), and
    // the hill index (setHills).
    std::uint32_t reliefCellsSeed = 0;  // 0: not drawn
    std::vector<ReliefCell> reliefCells;
    HillIndex hillIndex;

    // Queries.
    // underDeck lowers bridge decks by 0.35 for the terrain meshes that the bridge models cover;
    // every gameplay query passes false.
    float height(glm::vec2 p, bool underDeck = false) const;
    glm::vec3 normal(glm::vec2 p) const;
    // Signed distance inside the coast: positive on land, negative at sea or in the rim.
    float landDepth(glm::vec2 p) const;
    float mainCoastRadius(glm::vec2 p) const;
    // A value mainCoastRadius never goes below, in any direction: points well inside it need no
    // coast noise.
    float mainCoastFloor() const;
    float mainIslandDepth(glm::vec2 p) const;
    float isleCoastRadius(std::int32_t isle, glm::vec2 p) const;
    float isleDepth(std::int32_t isle, glm::vec2 p) const;
    // Index of the isle whose depth beats the main island's (ties go to the earlier), -1 for it.
    std::int32_t isleAt(glm::vec2 p) const;
    CaveHit nearestCaveFeature(glm::vec2 p) const;
    // A hit means p is inside a chasm or within margin of its edge.
    ChasmHit nearestChasm(glm::vec2 p, float margin) const;
    // Value noise in [0, 1] on a unit lattice; the channel picks an independent field.
    float valueNoise(glm::vec2 p, std::uint32_t channel) const;
    // Rolling relief including the cellular term.
    float baseRelief(glm::vec2 p) const;
    // Cellular mounds and ridges on 26-unit cells, never negative.
    float cellRelief(glm::vec2 p) const;
    // h carved by every chasm in list order (bridge decks included).
    float carveChasms(glm::vec2 p, float h, bool underDeck) const;

    // Changes; each increments version once.
    // Seed 0 is stored as 1. Empties the four lists; keeps mainRadius, flat, islandMode,
    // flatAll and reliefAmplitude.
    void reset(std::int32_t newSeed);
    // Replaces the hills; each plateau becomes the base relief at its centre plus its offset.
    void setHills(std::vector<Hill> list);
    // Stores the chasms and computes their lengths, bounding boxes and bridge deck heights (which
    // see the hills: set the hills first). Passing the record's own list is allowed.
    void setChasms(std::vector<Chasm>&& list);
    // Stores the cave areas and computes tunnel lengths and area bounding boxes.
    void setCaveAreas(std::vector<CaveArea>&& list);

private:
    // Base relief with every hill applied: the ground before rim and carving.
    float hilledRelief(glm::vec2 p) const;
    // The relief cell (cellX, cellZ) drawn afresh; the angle's sine and cosine are left to the
    // caller, which needs them only for a ridge near the point.
    ReliefCell drawReliefCell(std::uint32_t cellX, std::uint32_t cellZ) const;
    void drawReliefCells();
    void buildHillIndex();
    // Land depth together with the winning isle (or -1), in one pass.
    float landDepthAndIsle(glm::vec2 p, std::int32_t& isle) const;
};

}  // namespace game
