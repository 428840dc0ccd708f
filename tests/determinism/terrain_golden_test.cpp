#include "game/world/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/det_math.h"
#include "support/fnv_hash.h"

// Every peer computes the ground itself, so the terrain queries are pinned here bit for bit over
// whole worlds: stages of several seeds with hills, chasms, bridges and caves, the final stage,
// the town camp and the town with its islets and the player's island. This file is built in Debug
// and Release alike; a compiler that fuses, reorders or widens any step changes these hashes.
// The heights behind them were checked once, bit for bit, against an independent model of the
// formulas that rounds every operation to single precision; a mismatch prints the new hashes.

namespace {

using game::Bridge;
using game::CaveArea;
using game::CaveChamber;
using game::CaveTunnel;
using game::Chasm;
using game::Hill;
using game::Isle;
using game::Terrain;

constexpr double kHalfPi = 1.5707963267948966;

using testsupport::Fnv;

// Test inputs from integer work only, so they cannot depend on how the test is compiled.
struct Lcg {
    std::uint64_t s;
    // A float in [0, 1) with 24 bits.
    float unit() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(s >> 40) * (1.0f / 16777216.0f);
    }
};

glm::vec2 unitDir(float angle) {
    return {static_cast<float>(engine::detSin(static_cast<double>(angle) + kHalfPi)),
            static_cast<float>(engine::detSin(static_cast<double>(angle)))};
}

float polylineLength(const std::vector<glm::vec2>& pts) {
    float len = 0.0f;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const float dx = pts[i].x - pts[i - 1].x;
        const float dz = pts[i].y - pts[i - 1].y;
        len += std::sqrt(dx * dx + dz * dz);
    }
    return len;
}

// Chasms shaped like the generator's: four points on a bent line, one or two bridges.
std::vector<Chasm> makeChasms(Lcg& g, float radius) {
    std::vector<Chasm> list;
    for (int k = 0; k < 3; ++k) {
        Chasm c;
        // One draw per statement: the order of draws inside one expression is unspecified.
        const float angle = g.unit() * 6.2831855f;
        const float ring = (g.unit() * 0.35f + 0.2f) * radius;
        const glm::vec2 centre = unitDir(angle) * ring;
        const float heading = g.unit() * 6.2831855f;
        const float half = g.unit() * 20.0f + 25.0f;
        const glm::vec2 dir = unitDir(heading);
        const glm::vec2 side{-dir.y, dir.x};
        for (int i = 0; i < 4; ++i) {
            const float along = (static_cast<float>(i) / 3.0f * 2.0f - 1.0f) * half;
            const float bend = (g.unit() - 0.5f) * 12.0f;
            c.points.push_back(centre + dir * along + side * bend);
        }
        c.maxHalfWidth = g.unit() * 1.5f + 3.5f;
        const float length = polylineLength(c.points);
        const int bridges = length > 60.0f ? 2 : 1;
        for (int b = 0; b < bridges; ++b) {
            Bridge br;
            br.arc = length * (bridges == 1 ? 0.5f : (b == 0 ? 0.33f : 0.67f));
            glm::vec2 across;
            br.centre = c.pointAt(br.arc, &across);
            br.across = across;
            br.along = {-across.y, across.x};
            br.halfWidth = 1.7f;
            br.halfLength = c.maxHalfWidth + 2.4f;
            c.bridges.push_back(br);
        }
        list.push_back(std::move(c));
    }
    return list;
}

// A cave interior 5000 units east of its surface entrances: three entrance chambers, a treasure
// chamber and bent tunnels whose widths vary along them.
std::vector<CaveArea> makeCaves(Lcg& g, float radius, std::vector<glm::vec2>& entrances) {
    std::vector<CaveArea> list;
    for (int k = 0; k < 2; ++k) {
        CaveArea a;
        const float angle = g.unit() * 6.2831855f;
        const float ring = (g.unit() * 0.3f + 0.25f) * radius;
        const glm::vec2 c = unitDir(angle) * ring;
        for (int e = 0; e < 3; ++e) {
            const float turn = static_cast<float>(e) * 2.0943952f + g.unit();
            const float distance = g.unit() * 20.0f + 30.0f;
            const glm::vec2 p = c + unitDir(turn) * distance;
            entrances.push_back(p);
            a.chambers.push_back({p.x + 5000.0f, p.y, 3.2f, 1});
        }
        a.chambers.push_back({c.x + 5000.0f, c.y, g.unit() * 2.0f + 8.0f, 0});
        for (std::int32_t e = 0; e < 3; ++e) {
            CaveTunnel t;
            t.from = e;
            t.to = 3;
            const glm::vec2 from{a.chambers[static_cast<std::size_t>(e)].x, a.chambers[static_cast<std::size_t>(e)].z};
            const glm::vec2 to{a.chambers[3].x, a.chambers[3].z};
            const glm::vec2 d = to - from;
            const glm::vec2 side{-d.y * 0.1f, d.x * 0.1f};
            for (int i = 0; i <= 6; ++i) {
                const float o = static_cast<float>(i) / 6.0f;
                const float wobble = (g.unit() - 0.5f) * (i == 0 || i == 6 ? 0.0f : 1.0f);
                t.points.push_back(from + d * o + side * wobble);
                t.widths.push_back(g.unit() * 0.25f + 1.75f + static_cast<float>(i % 3) * 0.4f);
            }
            a.tunnels.push_back(std::move(t));
        }
        list.push_back(std::move(a));
    }
    return list;
}

// A stage world as the stage layout and setup leave it: reset with the stage seed, the arena
// radius, chasms and caves, flattening hills, then the chasms again so their decks see the hills.
Terrain stageWorld(std::int32_t runSeed, std::int32_t stage) {
    Terrain t;
    t.reset(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage) * 7919u + static_cast<std::uint32_t>(runSeed)));
    const float radius = stage < 4 ? 2.0f * static_cast<float>(std::min(105 + 5 * (stage - 1), 130)) : 62.0f;
    t.mainRadius = radius;
    ++t.version;

    std::vector<Hill> hills;
    if (stage < 4) {
        Lcg g{static_cast<std::uint64_t>(static_cast<std::uint32_t>(runSeed)) * 31u +
              static_cast<std::uint64_t>(stage)};
        std::vector<Chasm> chasms = makeChasms(g, radius);
        std::vector<glm::vec2> entrances;
        std::vector<CaveArea> caves = makeCaves(g, radius, entrances);
        t.setChasms(std::move(chasms));
        t.setCaveAreas(std::move(caves));
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 site = unitDir(static_cast<float>(i) * 1.5707964f + 0.4f) * (radius * 0.6f);
            hills.push_back({site.x, site.y, 7.5f, 0.0f, 0.0f});
            const glm::vec2 pulled = site - unitDir(static_cast<float>(i) * 1.5707964f + 0.4f) * 15.0f;
            hills.push_back({pulled.x, pulled.y, 7.0f, 1.3f, 0.0f});
        }
        hills.push_back({0.0f, 5.0f, 5.5f, 0.0f, 0.0f});
        // A shrine pad right beside the first bridge's far end, so a deck sees a hill.
        const Bridge& b = t.chasms[0].bridges[0];
        const glm::vec2 end = b.centre + b.along * (b.halfLength + 2.0f);
        hills.push_back({end.x, end.y, 3.5f, 0.0f, 0.0f});
        for (const glm::vec2& e : entrances) hills.push_back({e.x, e.y, 4.5f, 0.0f, 0.0f});
    } else {
        hills.push_back({0.0f, 5.0f, 5.5f, 0.0f, 0.0f});
    }
    t.setHills(std::move(hills));
    std::vector<Chasm> again = t.chasms;
    t.setChasms(std::move(again));
    return t;
}

// The town hub: flat, in island mode, with a 28-unit main island; the market town adds its four
// trader islets (radius 15) and the player's island (radius 34, 150 units out at 300 degrees).
Terrain townWorld(std::int32_t runSeed, std::int32_t stage, bool withIsles) {
    Terrain t;
    t.reset(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(stage) * 104729u + static_cast<std::uint32_t>(runSeed)));
    t.flat = 1;
    ++t.version;
    t.islandMode = 1;
    ++t.version;
    ++t.version;
    t.mainRadius = 28.0f;
    if (withIsles) {
        const double angles[4] = {8.0, 64.0, 124.0, 196.0};
        const float distances[4] = {92.0f, 76.0f, 104.0f, 86.0f};
        const float heights[4] = {6.0f, -2.0f, 9.0f, 3.0f};
        for (int i = 0; i < 4; ++i) {
            const double a = angles[i] * (3.141592653589793 / 180.0);
            t.isles.push_back({distances[i] * static_cast<float>(engine::detSin(a + kHalfPi)),
                               distances[i] * static_cast<float>(engine::detSin(a)), 15.0f, heights[i]});
        }
        const double theta = 5.235987663269043;
        t.isles.push_back({150.0f * static_cast<float>(engine::detSin(theta + kHalfPi)),
                           150.0f * static_cast<float>(engine::detSin(theta)), 34.0f, 0.0f});
        ++t.version;
    }
    return t;
}

void hashPoint(const Terrain& t, glm::vec2 p, Fnv& h) {
    h.add(t.height(p, false));
    h.add(t.height(p, true));
    const glm::vec3 n = t.normal(p);
    h.add(n.x);
    h.add(n.y);
    h.add(n.z);
    h.add(t.landDepth(p));
    h.add(t.isleAt(p));
    h.add(t.mainCoastRadius(p));
    h.add(t.baseRelief(p));
    h.add(t.cellRelief(p));
    h.add(t.valueNoise(p, 3));
    const game::ChasmHit ch = t.nearestChasm(p, 1.0f);
    h.add(ch.chasm);
    h.add(ch.point);
    h.add(ch.dir);
    h.add(ch.distance);
    h.add(ch.halfWidth);
    h.add(ch.arc);
    for (std::size_t i = 0; i < t.isles.size(); ++i) {
        h.add(t.isleDepth(static_cast<std::int32_t>(i), p));
        h.add(t.isleCoastRadius(static_cast<std::int32_t>(i), p));
    }
}

void hashCavePoint(const Terrain& t, glm::vec2 p, Fnv& h) {
    h.add(t.height(p, false));
    const game::CaveHit c = t.nearestCaveFeature(p);
    h.add(c.area);
    h.add(c.tunnel);
    h.add(c.chamber);
    h.add(c.arc);
    h.add(c.signedDistance);
    h.add(c.point);
    h.add(c.radius);
}

// Hashes the record's derived fields and a grid of queries over the whole world, then samples
// concentrated where the interesting ground is: across every chasm and bridge and in every cave.
std::uint64_t worldHash(const Terrain& t) {
    Fnv h;
    for (const Hill& hill : t.hills) h.add(hill.plateau);
    for (const Chasm& c : t.chasms) {
        h.add(c.length);
        h.add(c.minX);
        h.add(c.minZ);
        h.add(c.maxX);
        h.add(c.maxZ);
        for (const Bridge& b : c.bridges) {
            h.add(b.startHeight);
            h.add(b.endHeight);
        }
    }
    for (const CaveArea& a : t.caveAreas) {
        h.add(a.minX);
        h.add(a.minZ);
        h.add(a.maxX);
        h.add(a.maxZ);
        for (const CaveTunnel& tn : a.tunnels) h.add(tn.length);
    }

    float extent = t.mainRadius < 100000.0f ? t.mainRadius * 1.25f + 30.0f : 400.0f;
    for (const Isle& is : t.isles) {
        extent = std::max(extent, std::max(std::fabs(is.x), std::fabs(is.z)) + is.radius * 1.5f + 10.0f);
    }
    constexpr int kGrid = 40;
    for (int iz = 0; iz < kGrid; ++iz) {
        for (int ix = 0; ix < kGrid; ++ix) {
            const glm::vec2 p{-extent + 2.0f * extent * static_cast<float>(ix) / static_cast<float>(kGrid - 1),
                              -extent + 2.0f * extent * static_cast<float>(iz) / static_cast<float>(kGrid - 1)};
            hashPoint(t, p, h);
        }
    }
    for (const Chasm& c : t.chasms) {
        for (float s = 0.0f; s <= c.length; s += 2.5f) {
            glm::vec2 dir;
            const glm::vec2 q = c.pointAt(s, &dir);
            h.add(c.widthAt(s));
            const glm::vec2 side{-dir.y, dir.x};
            for (int k = -7; k <= 7; ++k) hashPoint(t, q + side * (static_cast<float>(k) * 0.9f), h);
        }
        for (const Bridge& b : c.bridges) {
            for (int j = -8; j <= 8; ++j) {
                for (int k = -3; k <= 3; ++k) {
                    const glm::vec2 p =
                        b.centre + b.along * (static_cast<float>(j) * 0.9f) + b.across * (static_cast<float>(k) * 0.7f);
                    hashPoint(t, p, h);
                    h.add(c.bridgeAt(p, 0.0f));
                    h.add(c.bridgeAt(p, -0.5f));
                }
            }
        }
    }
    for (const CaveArea& a : t.caveAreas) {
        for (const CaveTunnel& tn : a.tunnels) {
            for (float s = -1.0f; s <= tn.length + 1.0f; s += 1.7f) {
                float w = 0.0f;
                h.add(tn.pointAt(s, &w));
                h.add(w);
            }
        }
        constexpr int kCave = 24;
        for (int iz = 0; iz < kCave; ++iz) {
            for (int ix = 0; ix < kCave; ++ix) {
                const float fx = static_cast<float>(ix) / static_cast<float>(kCave - 1);
                const float fz = static_cast<float>(iz) / static_cast<float>(kCave - 1);
                hashCavePoint(t,
                              {(a.minX - 6.0f) + (a.maxX - a.minX + 12.0f) * fx,
                               (a.minZ - 6.0f) + (a.maxZ - a.minZ + 12.0f) * fz},
                              h);
            }
        }
    }
    return h.value();
}

std::string hex(std::uint64_t v) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%016llx", static_cast<unsigned long long>(v));
    return s;
}

struct GoldenWorld {
    const char* name;
    Terrain (*build)();
    std::uint64_t pinned;
};

const GoldenWorld kWorlds[] = {
    {"fresh record", [] { return Terrain{}; }, 0x4bff61d3e8283c22ULL},
    {"run 12345 stage 1", [] { return stageWorld(12345, 1); }, 0x5060d7fa6e4515bbULL},
    {"run 12345 stage 2", [] { return stageWorld(12345, 2); }, 0x29d05cec4404b3a9ULL},
    {"run 12345 stage 3", [] { return stageWorld(12345, 3); }, 0xf5e209f6b9c25365ULL},
    {"run 12345 stage 4", [] { return stageWorld(12345, 4); }, 0x0e6733e2effd5319ULL},
    {"run 2000000000 stage 1", [] { return stageWorld(2000000000, 1); }, 0x9d466e1f1d709a8fULL},
    {"run -7 stage 2", [] { return stageWorld(-7, 2); }, 0xfc5a9473690f9020ULL},
    {"stage seed 0 (stored as 1)", [] { return stageWorld(-3 * 7919, 3); }, 0x4473b3abebd5a18fULL},
    {"town camp", [] { return townWorld(12345, 2, false); }, 0x28fc7fa229abc30aULL},
    {"market town with the island", [] { return townWorld(12345, 2, true); }, 0x4b9eec7f7d47586eULL},
};

TEST(TerrainGolden, WorldHashesArePinned) {
    int failures = 0;
    std::string report;
    for (const GoldenWorld& w : kWorlds) {
        const std::uint64_t got = worldHash(w.build());
        if (got != w.pinned) {
            ++failures;
            report += std::string("\n  ") + w.name + ": got " + hex(got) + ", pinned " + hex(w.pinned);
        }
    }
    EXPECT_EQ(failures, 0) << report;
}

TEST(TerrainGolden, StageRecordsAreWhatTheHashesCover) {
    // Guards the fixtures themselves: a hash over empty lists would pin little.
    const Terrain s = stageWorld(12345, 1);
    EXPECT_EQ(s.seed, 7919u + 12345u);
    EXPECT_EQ(s.mainRadius, 210.0f);
    EXPECT_EQ(s.chasms.size(), 3u);
    EXPECT_EQ(s.caveAreas.size(), 2u);
    EXPECT_GE(s.hills.size(), 15u);
    EXPECT_EQ(s.version, 1u + 6u);
    const Terrain z = stageWorld(-3 * 7919, 3);
    EXPECT_EQ(z.seed, 1u) << "a stage seed of 0 becomes 1";
    const Terrain f = stageWorld(12345, 4);
    EXPECT_EQ(f.mainRadius, 62.0f);
    EXPECT_TRUE(f.chasms.empty());
    EXPECT_EQ(f.hills.size(), 1u);
    const Terrain m = townWorld(12345, 2, true);
    EXPECT_EQ(m.isles.size(), 5u);
    EXPECT_EQ(m.isleAt({m.isles[4].x, m.isles[4].z}), 4);
    EXPECT_NEAR(m.isles[4].x, 75.0f, 0.01f);
    EXPECT_NEAR(m.isles[4].z, -129.9f, 0.01f);
}

}  // namespace
