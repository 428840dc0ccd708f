// The map grids, the fog of war and its place in the fixed step, and what the two map views draw
// (into Dear ImGui draw lists, without a GPU).
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/world/map.h"
#include "game/world/world_helpers.h"
#include "support/imgui_frame.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

// A world whose map has half size 64: cell size 1 and reveal radius 29 exactly.
std::unique_ptr<Game> mappedGame() {
    auto g = std::make_unique<Game>();
    g->sim.world.terrain.reset(55);
    g->sim.world.terrain.mainRadius = 58.0f;
    g->sim.world.terrain.version += 1;
    g->buildMapImage();
    return g;
}

std::uint8_t fogAt(const Game& g, int row, int column) {
    return g.sim.world.fogOfWar[static_cast<std::size_t>(row * 128 + column)];
}

TEST(MapImage, CoversTheIslandAndItsIslesAndMarksChasms) {
    auto g = std::make_unique<Game>();
    g->sim.world.terrain.reset(9);
    g->sim.world.terrain.mainRadius = 100.0f;
    game::Chasm chasm;
    chasm.points = {{-30.0f, 20.0f}, {30.0f, 20.0f}};
    chasm.maxHalfWidth = 5.0f;
    g->sim.world.terrain.setChasms({chasm});
    g->sim.world.fogOfWar.fill(200);
    g->buildMapImage();
    EXPECT_EQ(g->sim.world.mapHalfSize, 106.0f);
    for (const std::uint8_t f : g->sim.world.fogOfWar) ASSERT_EQ(f, 0);
    EXPECT_TRUE(g->sim.world.mapGridsStale);
    buildMapGrids(*g);
    EXPECT_FALSE(g->sim.world.mapGridsStale);
    const game::MapCell onChasm = game::mapCellOf(g->sim.world.mapHalfSize, {0.0f, 20.0f});
    EXPECT_EQ(g->sim.world.mapHeights[static_cast<std::size_t>(onChasm.index())], game::kMapChasmHeight);
    const game::MapCell inland = game::mapCellOf(g->sim.world.mapHalfSize, {0.0f, -20.0f});
    const std::size_t i = static_cast<std::size_t>(inland.index());
    EXPECT_GT(g->sim.world.mapLandDepth[i], 0.0f);
    EXPECT_GE(g->sim.world.mapHeights[i], g->sim.world.mapMinHeight);
    EXPECT_LE(g->sim.world.mapHeights[i], g->sim.world.mapMaxHeight);
    EXPECT_GE(g->sim.world.mapMaxHeight, g->sim.world.mapMinHeight + 0.5f);

    // Isles far out grow the square.
    g->sim.world.terrain.isles = {{0.0f, 150.0f, 10.0f, 0.0f}};
    g->buildMapImage();
    EXPECT_FLOAT_EQ(g->sim.world.mapHalfSize, 150.0f + 11.5f + 6.0f);
}

// The grids cost sixteen thousand terrain samples, so laying out a world only marks them stale;
// the first drawing of the map fills them, each cell from the terrain at its centre, the same
// bits on however many threads.
TEST(MapImage, TheGridsWaitForTheDrawnMapAndHoldTheTerrainAtEachCellCentre) {
    auto g = std::make_unique<Game>();
    g->sim.world.terrain.reset(31);
    g->sim.world.terrain.mainRadius = 90.0f;
    game::Chasm chasm;
    chasm.points = {{-20.0f, -30.0f}, {25.0f, -10.0f}};
    chasm.maxHalfWidth = 4.0f;
    g->sim.world.terrain.setChasms({chasm});
    g->buildMapImage();
    EXPECT_TRUE(g->sim.world.mapGridsStale);
    for (std::size_t i = 0; i < g->sim.world.mapHeights.size(); ++i) {
        ASSERT_EQ(g->sim.world.mapHeights[i], 0.0f);
        ASSERT_EQ(g->sim.world.mapLandDepth[i], 0.0f);
    }

    {
        testsupport::ImGuiFrames frames;
        frames.next();
        g->drawMinimap(0.0f);
        frames.end();
    }
    EXPECT_FALSE(g->sim.world.mapGridsStale);

    const game::Terrain& t = g->sim.world.terrain;
    const float half = g->sim.world.mapHalfSize;
    const float cell = 2.0f * half / 128.0f;
    float lowest = 1e9f, highest = -1e9f;
    int chasmCells = 0;
    for (int r = 0; r < 128; ++r) {
        for (int c = 0; c < 128; ++c) {
            const glm::vec2 p((float(c) + 0.5f) * cell - half, (float(r) + 0.5f) * cell - half);
            const std::size_t i = static_cast<std::size_t>(r * 128 + c);
            const bool inChasm = t.nearestChasm(p, 0.0f).chasm >= 0;
            const float height = inChasm ? game::kMapChasmHeight : t.height(p);
            ASSERT_EQ(g->sim.world.mapHeights[i], height) << r << " " << c;
            ASSERT_EQ(g->sim.world.mapLandDepth[i], t.landDepth(p)) << r << " " << c;
            chasmCells += inChasm ? 1 : 0;
            if (t.landDepth(p) > 0.0f && !inChasm) {
                lowest = std::min(lowest, height);
                highest = std::max(highest, height);
            }
        }
    }
    EXPECT_GT(chasmCells, 0);
    EXPECT_EQ(g->sim.world.mapMinHeight, lowest);
    EXPECT_EQ(g->sim.world.mapMaxHeight, std::max(lowest + 0.5f, highest));

    // A second drawing finds nothing stale and leaves the grids as they are.
    g->sim.world.mapHeights[0] = 123.0f;
    buildMapGrids(*g);
    EXPECT_EQ(g->sim.world.mapHeights[0], 123.0f);
}

TEST(MapCell, TruncatesTowardZeroSoTheFirstCellReachesOneCellPastTheEdge) {
    const struct {
        glm::vec2 p;
        int column, row;
        bool exists;
    } cases[] = {
        {{-64.0f, -64.0f}, 0, 0, true},   {{-64.9f, -64.5f}, 0, 0, true},  {{-65.1f, 0.0f}, -1, 64, false},
        {{63.9f, 63.9f}, 127, 127, true}, {{64.0f, 0.0f}, 128, 64, false}, {{5000.0f, 0.0f}, 5064, 64, false},
    };
    for (const auto& c : cases) {
        const game::MapCell cell = game::mapCellOf(64.0f, c.p);
        EXPECT_EQ(cell.column, c.column) << c.p.x;
        EXPECT_EQ(cell.row, c.row) << c.p.y;
        EXPECT_EQ(cell.exists(), c.exists) << c.p.x << ", " << c.p.y;
    }
}

TEST(FogOfWar, GradesFromFullAtTheHeroToNothingAtTheRevealRadius) {
    auto g = mappedGame();
    ASSERT_EQ(g->sim.world.mapHalfSize, 64.0f);
    g->sim.heroes[0].joined = true;
    g->sim.heroes[0].position = {0.5f, 0.5f};  // the centre of cell (64, 64)
    g->revealFog();
    EXPECT_EQ(fogAt(*g, 64, 64), 255);
    EXPECT_EQ(fogAt(*g, 64, 64 + 27), 255);  // within R - 2s
    EXPECT_EQ(fogAt(*g, 64, 64 + 28), 128);  // half way
    EXPECT_EQ(fogAt(*g, 64, 64 + 29), 0);    // exactly R away: unchanged
    EXPECT_EQ(fogAt(*g, 64 - 29, 64), 0);
    EXPECT_TRUE(g->isExplored({0.5f + 28.0f, 0.5f}));
    EXPECT_FALSE(g->isExplored({0.5f + 28.6f, 0.5f}));
    EXPECT_FALSE(g->isExplored({500.0f, 0.5f}));

    // Values never go down until the next build; a downed hero still sees, an absent one not.
    g->sim.heroes[0].position = {-40.0f, -40.0f};
    g->sim.heroes[0].down = true;
    g->sim.heroes[1].position = {40.0f, -40.0f};
    g->revealFog();
    EXPECT_EQ(fogAt(*g, 64, 64 + 27), 255);
    EXPECT_TRUE(g->isExplored({-40.0f, -40.0f}));
    EXPECT_FALSE(g->isExplored({40.0f, -40.0f}));
    g->buildMapImage();
    EXPECT_FALSE(g->isExplored({-40.0f, -40.0f}));
}

TEST(FogOfWar, NothingIsRevealedWithoutAMapOrFromInsideACave) {
    auto g = std::make_unique<Game>();
    g->sim.heroes[0].joined = true;
    g->revealFog();  // no map yet: half size 0
    for (const std::uint8_t f : g->sim.world.fogOfWar) ASSERT_EQ(f, 0);
    EXPECT_FALSE(g->isExplored({0.0f, 0.0f}));

    auto caved = mappedGame();
    caved->sim.world.terrain.setCaveAreas({game::CaveArea{{{5040.0f, 0.0f, 8.0f, 1}}, {}}});
    caved->sim.heroes[0].joined = true;
    caved->sim.heroes[0].position = {5040.0f, 0.0f};
    caved->revealFog();
    for (const std::uint8_t f : caved->sim.world.fogOfWar) ASSERT_EQ(f, 0);
    // The map shows the hero at the cave's place above ground.
    EXPECT_EQ(mapPoint(*caved, {5040.0f, 3.0f}), glm::vec2(40.0f, 3.0f));
    EXPECT_EQ(mapPoint(*caved, {40.0f, 3.0f}), glm::vec2(40.0f, 3.0f));
}

TEST(FogOfWar, TheFixedStepUncoversItAroundTheHeroes) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = std::make_unique<Game>();
    g->sim.world.terrain.reset(4242);
    g->sim.world.terrain.mainRadius = 70.0f;
    g->startRun();
    g->buildMapImage();
    ASSERT_TRUE(g->sim.heroes[0].joined);
    EXPECT_FALSE(g->isExplored(g->sim.heroes[0].position));
    g->fixedStep(1.0f / 60.0f, g->commandLatch.input);
    EXPECT_TRUE(g->isExplored(g->sim.heroes[0].position));
}

TEST(MapView, ProjectsNorthUpOrTurnedAndTellsWhatItContains) {
    game::MapView square;
    square.centreX = 100.0f;
    square.centreY = 50.0f;
    square.halfSize = 40.0f;
    square.scale = 2.0f;
    EXPECT_EQ(square.toScreen({10.0f, -5.0f}), glm::vec2(120.0f, 40.0f));  // -z is up
    EXPECT_TRUE(square.contains({139.0f, 89.0f}, 0.5f));
    EXPECT_FALSE(square.contains({139.0f, 89.0f}, 1.0f));

    game::MapView round = square;
    round.square = false;
    round.rightX = 0.0f;  // turned a quarter: +z points right, +x up
    round.rightZ = 1.0f;
    round.upX = 1.0f;
    round.upZ = 0.0f;
    EXPECT_EQ(round.toScreen({10.0f, -5.0f}), glm::vec2(90.0f, 30.0f));
    EXPECT_FALSE(round.contains({139.0f, 89.0f}, 0.0f));
    EXPECT_TRUE(round.contains({128.0f, 78.0f}, 0.0f));
}

// Both views drawn into Dear ImGui's background list, anti-aliasing off so that every shape's
// vertices sit exactly on its points.
class MapDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_RendererHasVtxOffset;
        ImGui::GetStyle().AntiAliasedFill = false;
        ImGui::GetStyle().AntiAliasedLines = false;

        g = mappedGame();
        g->sim.heroes[0].joined = true;
        g->sim.heroes[0].position = {0.5f, 0.5f};
        g->revealFog();
        game::EnemyState seen, unseen, boss;
        seen.position = {10.0f, 5.0f};
        unseen.position = {50.0f, -40.0f};  // within the minimap's reach, not explored
        boss.position = {0.5f, -150.0f};    // beyond every view
        boss.id = 77;
        g->sim.boss.bossId = 77;
        g->sim.enemies = {seen, unseen, boss};
    }
    void TearDown() override { ImGui::DestroyContext(); }

    struct Drawn {
        std::vector<ImDrawVert> vertices;
        unsigned frameIndices = 0;  // indices drawn with the fake frame image
        unsigned hudIndices = 0;    // and with the fake HUD image
    };
    template <class Draw>
    Drawn frame(Draw&& draw) {
        ImGui::NewFrame();
        draw();
        Drawn d;
        const ImDrawList* list = ImGui::GetBackgroundDrawList();
        d.vertices.assign(list->VtxBuffer.begin(), list->VtxBuffer.end());
        d.frameIndices = testsupport::indicesWithTexture(list, kFrameImage);
        d.hudIndices = testsupport::indicesWithTexture(list, kHudImage);
        ImGui::Render();
        return d;
    }
    static std::vector<ImVec2> ofColour(const Drawn& d, ImU32 colour) {
        std::vector<ImVec2> out;
        for (const ImDrawVert& v : d.vertices)
            if (v.col == colour) out.push_back(v.pos);
        return out;
    }

    // The full map's square: its centre and its pixels per world unit.
    static glm::vec2 mapCentre() {
        const float title = std::max(0.05f * 720.0f, 28.0f), legend = std::max(0.04f * 720.0f, 24.0f);
        const float side = std::min(720.0f - title - legend - 40.0f, 0.92f * 1280.0f);
        return {640.0f, title + 16.0f + side / 2.0f};
    }
    static float mapScale(const Game& game) {
        const float title = std::max(0.05f * 720.0f, 28.0f), legend = std::max(0.04f * 720.0f, 24.0f);
        const float side = std::min(720.0f - title - legend - 40.0f, 0.92f * 1280.0f);
        return side / 2.0f / game.sim.world.mapHalfSize;
    }
    // The points of a colour inside the full map's square (the legend lies below it).
    static std::vector<ImVec2> onTheMap(const Drawn& d, ImU32 colour) {
        const glm::vec2 c = mapCentre();
        std::vector<ImVec2> out;
        for (const ImVec2& p : ofColour(d, colour))
            if (std::abs(p.y - c.y) < c.y - 50.0f) out.push_back(p);
        return out;
    }

    static constexpr unsigned kFrameImage = 15;
    static constexpr unsigned kHudImage = 18;
    std::unique_ptr<Game> g;
};

TEST_F(MapDrawing, WithTheHudArtBothViewsWearTheAtlasFrameElseAPlainOutline) {
    const ImU32 outline = IM_COL32(185, 152, 85, 255), ring = IM_COL32(140, 110, 70, 255);
    Drawn full = frame([&] { g->drawMap(); });
    Drawn mini = frame([&] { g->drawMinimap(0.0f); });
    EXPECT_FALSE(ofColour(full, outline).empty());
    EXPECT_FALSE(ofColour(mini, ring).empty());
    EXPECT_EQ(full.frameIndices + mini.hudIndices, 0u);

    g->gpu.uiAtlases.frame.id = kFrameImage;
    g->gpu.uiAtlases.frame.width = g->gpu.uiAtlases.frame.height = 128;
    g->gpu.uiAtlases.hud.id = kHudImage;
    g->gpu.uiAtlases.hud.width = g->gpu.uiAtlases.hud.height = 512;
    g->frameState.heroCameras[0].yaw = 0.5f;
    full = frame([&] { g->drawMap(); });
    mini = frame([&] { g->drawMinimap(0.0f); });
    EXPECT_TRUE(ofColour(full, outline).empty());
    EXPECT_TRUE(ofColour(mini, ring).empty());
    EXPECT_EQ(full.frameIndices, 8u * 6u) << "the hollow frame's eight pieces";
    ASSERT_EQ(mini.hudIndices, 6u) << "the ring quarter on one turned square";

    // The ring's square has the frame radius (r + 3) / 0.64 as its half side and turns by -yaw.
    const float frameRadius = (187.2f / 2.0f + 3.0f) / 0.64f;
    const glm::vec2 centre(1280.0f - 10.0f - frameRadius, frameRadius);
    const std::vector<ImVec2> white = ofColour(mini, IM_COL32(255, 255, 255, 255));
    ASSERT_GE(white.size(), 4u);
    const glm::vec2 first(white.front().x, white.front().y);
    const float c = std::cos(-0.5f), s = std::sin(-0.5f);
    const glm::vec2 corner(-frameRadius * c + frameRadius * s, -frameRadius * s - frameRadius * c);
    EXPECT_NEAR(first.x, centre.x + corner.x, 1e-2f);
    EXPECT_NEAR(first.y, centre.y + corner.y, 1e-2f);
}

// The market town parks its teleporter out of the world and leaves through the portal at the north
// of its square: the teleporter's pin marks that portal; the merchant's camp keeps its teleporter
// pinned where it stands; nothing points out of the world.
TEST_F(MapDrawing, TheTownsWayOnIsPinnedWhereItsPortalStands) {
    const ImU32 pin = IM_COL32(180, 120, 255, 255);
    g->sim.enemies.clear();
    g->sim.boss.bossId = 0;
    g->sim.world.inTown = 1;
    g->sim.world.finalStage = false;
    g->sim.world.teleporterHidden = false;
    g->sim.world.siteCount = 0;
    g->sim.world.teleporterState = 2;
    g->sim.world.exitPortalPos = {0.0f, -11.5f};
    const glm::vec2 centre = mapCentre();
    const float scale = mapScale(*g);
    const auto pinnedAt = [&](glm::vec2 world) {
        const std::vector<ImVec2> points = onTheMap(frame([&] { g->drawMap(); }), pin);
        if (points.empty()) return false;
        glm::vec2 mean(0.0f);
        for (const ImVec2& p : points) mean += glm::vec2(p.x, p.y);
        mean /= float(points.size());
        return glm::distance(mean, centre + glm::vec2(world.x, world.y) * scale) < 0.5f;
    };

    g->sim.world.teleporterPos = game::kTeleporterNowhere;  // the market town
    EXPECT_TRUE(pinnedAt({0.0f, -11.5f})) << "the portal north of the square";
    g->sim.world.teleporterPos = {0.0f, -17.0f};  // the merchant's camp
    EXPECT_TRUE(pinnedAt({0.0f, -17.0f}));
    g->sim.world.teleporterPos = game::kTeleporterNowhere;
    g->sim.world.exitPortalPos = game::kTeleporterNowhere;
    EXPECT_TRUE(onTheMap(frame([&] { g->drawMap(); }), pin).empty()) << "no arrow out of the world";
}

// A landmark's name stands under its diamond; where a gate's pin stands there, over the diamond,
// and where pins stand under and over it, beside it: no pin sits on the name.
TEST_F(MapDrawing, ALandmarksNameKeepsOffTheGatesPins) {
    const ImU32 nameColour = IM_COL32(240, 215, 150, 255), pinColour = IM_COL32(240, 200, 95, 255);
    const glm::vec2 landmark(20.0f, 20.0f);
    g->sim.world.landmarks = {game::Landmark{landmark, 0.0f, 0.0f, 0, 0}};  // not yet found: its own colour
    const float scale = mapScale(*g);
    const glm::vec2 diamond = mapCentre() + landmark * scale;
    const float step = 14.0f / scale;  // 14 px on the map
    struct Case {
        const char* what;
        std::vector<glm::vec2> pins;  // gates, from the landmark
    };
    const Case cases[] = {
        {"no pin", {}},
        {"a pin under the diamond", {{0.0f, step}}},
        {"pins under and over it", {{0.0f, step}, {0.0f, -step}}},
        {"pins under, over and to its right", {{0.0f, step}, {0.0f, -step}, {3.0f * step, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->sim.world.stageGates.clear();
        for (const glm::vec2& pin : c.pins) g->sim.world.stageGates.push_back({landmark + pin, 0.0f, 1.0f});
        const Drawn full = frame([&] { g->drawMap(); });
        game::UiRect name{1e9f, 1e9f, -1e9f, -1e9f};
        for (const ImVec2& p : onTheMap(full, nameColour))
            name = {std::min(name.x0, p.x), std::min(name.y0, p.y), std::max(name.x1, p.x), std::max(name.y1, p.y)};
        ASSERT_FALSE(name.empty()) << "the name is drawn";
        if (c.pins.empty()) {
            EXPECT_GT(name.y0, diamond.y) << "under the diamond";
        }
        for (const glm::vec2& pin : c.pins) {
            const glm::vec2 at = diamond + pin * scale;
            game::UiRect arch{1e9f, 1e9f, -1e9f, -1e9f};
            for (const ImVec2& p : onTheMap(full, pinColour))
                if (std::abs(p.x - at.x) < 12.0f && std::abs(p.y - at.y) < 12.0f)
                    arch = {std::min(arch.x0, p.x), std::min(arch.y0, p.y), std::max(arch.x1, p.x),
                            std::max(arch.y1, p.y)};
            ASSERT_FALSE(arch.empty()) << "the pin is drawn";
            EXPECT_FALSE(name.overlaps(arch)) << "the pin at " << at.x << ", " << at.y << " sits on the name";
        }
    }
}

TEST_F(MapDrawing, TheMinimapHidesUnexploredEnemiesThatTheFullMapShows) {
    const Drawn mini = frame([&] { g->drawMinimap(0.0f); });
    EXPECT_EQ(ofColour(mini, IM_COL32(230, 60, 55, 170)).size(), 6u);  // one six-sided disc
    const Drawn full = frame([&] { g->drawMap(); });
    EXPECT_EQ(ofColour(full, IM_COL32(230, 60, 55, 235)).size(), 12u);
    // The hero's arrow in the first player's colour on both.
    EXPECT_EQ(ofColour(mini, IM_COL32(120, 240, 160, 255)).size(), 3u);
}

TEST_F(MapDrawing, AnOffViewBossGetsAnArrowTwoPixelsInsideTheRim) {
    const float returned = [&] {
        float height = 0.0f;
        const Drawn mini = frame([&] { height = g->drawMinimap(0.0f); });
        // Radius 0.26 x 720 / 2 and a plain ring frame 3 px wider.
        const float radius = 187.2f / 2.0f;
        const glm::vec2 centre(1280.0f - 10.0f - (radius + 3.0f), radius + 3.0f);
        const std::vector<ImVec2> arrow = ofColour(mini, IM_COL32(220, 60, 240, 255));
        EXPECT_EQ(arrow.size(), 3u);
        float tip = 0.0f;
        for (const ImVec2& p : arrow) tip = std::max(tip, glm::distance(glm::vec2(p.x, p.y), centre));
        EXPECT_NEAR(tip, radius - 2.0f, 1e-3f);
        return height;
    }();
    EXPECT_FLOAT_EQ(returned, 2.0f * (187.2f / 2.0f + 3.0f) + 6.0f);

    // On the full map the arrow stops 2 px inside the square's top edge (north is up).
    const Drawn full = frame([&] { g->drawMap(); });
    const float title = std::max(0.05f * 720.0f, 28.0f), legend = std::max(0.04f * 720.0f, 24.0f);
    const float side = std::min(720.0f - title - legend - 40.0f, 0.92f * 1280.0f);
    const float top = title + 16.0f;
    float highest = 1e9f;
    for (const ImVec2& p : ofColour(full, IM_COL32(220, 60, 240, 255)))
        if (p.y < top + side) highest = std::min(highest, p.y);  // the legend's boss disc lies below
    EXPECT_NEAR(highest, top + 2.0f, 1e-3f);
}

TEST_F(MapDrawing, NeitherViewDrawsBeforeAWorldIsMapped) {
    auto fresh = std::make_unique<Game>();
    const Drawn mini = frame([&] { fresh->drawMinimap(0.0f); });
    const Drawn full = frame([&] { fresh->drawMap(); });
    EXPECT_TRUE(mini.vertices.empty());
    EXPECT_TRUE(full.vertices.empty());
}

}  // namespace
