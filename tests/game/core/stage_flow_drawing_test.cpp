// Drawing the stage flow without a GL context: the teleporter's columns, stones and orb against the
// recording entry-point table, the way-finding label's text and its place on the screen (inside a
// Dear ImGui frame), and the ambient motes around the camera.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/travel/portal_geometry.h"
#include "support/flat_world.h"
#include "support/island_town.h"
#include "support/recording_gl.h"

namespace {

using game::TeleporterState;

// The world keeps the teleporter's state as a plain number, and a scoped enum does not convert to
// one by itself, so the tests go through this cast.
std::uint8_t state(TeleporterState s) { return static_cast<std::uint8_t>(s); }

// ---- The teleporter's columns, stones and orb ------------------------------------------------------

class PillarDrawing : public testsupport::FlatWorldTest {
protected:
    // The base SetUp runs first because the rest writes through game. The GL names 11, 20 and 22
    // are arbitrary; what matters is that the two meshes differ, since the tests tell spheres from
    // cubes by vertex array alone.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->gpu.shaders.basic.program = 11;
        game->gpu.shapeMeshes[0].vao = 20;  // the sphere: orb and columns
        game->gpu.shapeMeshes[0].indexCount = 60;
        game->gpu.shapeMeshes[2].vao = 22;  // the cube: stones and base
        game->gpu.shapeMeshes[2].indexCount = 36;
        game->sim.world.teleporterHidden = false;
        game->sim.world.teleporterPos = {20.0f, -30.0f};
        // Long past the awakening, so the column that marks a fresh teleporter is not drawn unless
        // a case sets an earlier time.
        game->sim.world.revealTime = 60.0f;
    }
    // Counts the recorded draws that used one vertex array. The orb and the columns share the
    // sphere mesh, so drawsOf(20) is their sum and cannot tell one from the other.
    int drawsOf(GLuint vao) const {
        return static_cast<int>(
            std::count_if(gl.draws.begin(), gl.draws.end(), [&](const auto& d) { return d.vertexArray == vao; }));
    }

    // Built together with the fixture, so recording is in place before SetUp runs. Draws pile up
    // until clear() is called.
    testsupport::RecordingGl gl;
};

TEST_F(PillarDrawing, StonesOrbAndColumnsByState) {
    struct Case {
        const char* what;
        TeleporterState state;
        float revealTime;
        // Seconds since the teleporter awoke; -1 stands for not awake yet.
        float portalOpenTime;
        // Seconds since the portal opened. The teleporter has finished sinking at 2.6, and from
        // then on neither stones nor orb are drawn.
        bool hidden;
        bool finalStage;
        bool model;
        int cubes;
        int spheres;  // the orb and the columns
    };
    // Without the model a standing teleporter is nine cubes and one orb, and a column adds a
    // second sphere. Dormant at 60 s gives 9 and 1, while dormant at 5 s gives 9 and 2.
    const Case cases[] = {
        {"dormant, long awake", TeleporterState::Dormant, 60.0f, 0.0f, false, false, false, 9, 1},
        {"dormant, just awoke: its column", TeleporterState::Dormant, 5.0f, 0.0f, false, false, false, 9, 2},
        {"with its model: the orb alone", TeleporterState::Dormant, 60.0f, 0.0f, false, false, true, 0, 1},
        {"charging", TeleporterState::Charging, 60.0f, 0.0f, false, false, false, 9, 1},
        {"open: the open column", TeleporterState::PortalOpen, 60.0f, 1.0f, false, false, false, 9, 2},
        {"open and sunk", TeleporterState::PortalOpen, 60.0f, 2.6f, false, false, false, 0, 0},
        {"hidden", TeleporterState::Dormant, -1.0f, 0.0f, true, false, false, 0, 0},
        {"final lair", TeleporterState::Dormant, -1.0f, 0.0f, false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every input named in the table is written again for each case, so nothing carries over
        // from the one before and the order of the cases does not matter.
        game->sim.world.teleporterState = state(c.state);
        game->sim.world.revealTime = c.revealTime;
        game->sim.world.portalOpenTime = c.portalOpenTime;
        game->sim.world.teleporterHidden = c.hidden;
        game->sim.world.finalStage = c.finalStage;
        // A nonzero index count is what makes the model count as loaded. It then replaces all nine
        // cubes, but the orb is still drawn as a sphere.
        game->gpu.teleporterModel.indexCount = c.model ? 36 : 0;
        // Without this the draws of earlier cases would be added to the counts below.
        gl.clear();
        game->drawTeleporterPillar();
        EXPECT_EQ(drawsOf(22), c.cubes);
        EXPECT_EQ(drawsOf(20), c.spheres);
    }
}

TEST_F(PillarDrawing, TheTownPortalsColumnOnlyInTheMainView) {
    game->sim.world.teleporterState = state(TeleporterState::PortalOpen);
    // At 5 s the teleporter's own orb and column are gone, so the single sphere counted below can
    // only be the town portal's column.
    game->sim.world.portalOpenTime = 5.0f;  // the teleporter itself has sunk
    game->sim.travel.portalTransition.phase = 2;
    game->sim.travel.portalTransition.kind = 1;
    game->sim.travel.portalTransition.open = 1.0f;
    game->sim.travel.portalTransition.position = {0.0f, 100.0f};
    game->drawTeleporterPillar();
    // Fatal on failure, because the next line indexes the first recorded draw.
    ASSERT_EQ(drawsOf(20), 1);
    // The recorded uniform is sixteen floats in column order, so column 3 of the matrix holds the
    // translation, which is the middle of the column. The portal's ground position (0, 100) shows
    // up there as x and z.
    const glm::mat4 beam = glm::make_mat4(gl.draws[0].uniforms.at("uModel").data());
    const glm::vec3 middle(beam[3]);
    EXPECT_NEAR(middle.x, 0.0f, 1e-4f);
    EXPECT_NEAR(middle.z, 100.0f, 1e-4f);
    // The mesh is centred on its origin, so a column 90 m tall that starts at 8.5925 has its
    // middle 45 m higher, at 53.5925.
    EXPECT_NEAR(middle.y, 8.5925f + 45.0f, 1e-3f) << "from over the arch, 90 m up";

    // Pass 0 sets only drawingPortalView and pass 1 only portalViewSwapped, which shows that
    // either flag alone is enough to suppress the column.
    for (const int view : {0, 1}) {
        gl.clear();
        game->frameState.drawingPortalView = view == 0;
        game->frameState.portalViewSwapped = view == 1 ? 1 : 0;
        game->drawTeleporterPillar();
        EXPECT_EQ(drawsOf(20), 0);
    }
}

// ---- The way-finding label ---------------------------------------------------------------------

TEST(PortalLabelText, ByStateDistanceAndPlace) {
    auto g = testsupport::makeFlatWorldGame();
    struct Case {
        const char* what;
        TeleporterState state;
        // Picks which label is asked for: the portal's when true, the teleporter's own when false.
        bool portal;
        std::uint8_t kind;
        bool inTown;
        bool waiting;
        // The stage last played, not the one ahead: in the town, stage 2 gives "Stage 3", and
        // stage 3 gives the Necromancer King in place of a number.
        std::int32_t stage;
        float charge;
        float distance;
        const char* text;
    };
    // Charge and distance are rounded to whole numbers: 0.426 reads 43% and 40.4 reads 40 m. Close
    // to the teleporter, the distance gives way to the key prompt. A full charge in the Charging
    // state means the boss still holds the portal shut, hence the call to defeat him.
    const Case cases[] = {
        {"dormant, far", TeleporterState::Dormant, false, 0, false, false, 1, 0.0f, 40.4f, "Teleporter  40 m"},
        {"dormant, near", TeleporterState::Dormant, false, 0, false, false, 1, 0.0f, 3.4f,
         "[E / X] Activate the teleporter"},
        {"charging", TeleporterState::Charging, false, 0, false, false, 1, 0.426f, 2.0f, "Charging 43%"},
        {"charged, boss alive", TeleporterState::Charging, false, 0, false, false, 1, 1.0f, 2.0f, "Defeat the boss!"},
        {"open on a stage, far", TeleporterState::PortalOpen, false, 0, false, false, 2, 1.0f, 12.0f,
         "Teleporter ready  12 m"},
        {"open on a stage, near", TeleporterState::PortalOpen, false, 0, false, false, 2, 1.0f, 1.0f,
         "[E / X] To town"},
        {"town, run waiting", TeleporterState::PortalOpen, false, 0, true, true, 2, 1.0f, 9.0f, "Back to the run  9 m"},
        {"town, near", TeleporterState::PortalOpen, false, 0, true, false, 2, 1.0f, 1.0f, "[E / X] Stage 3"},
        {"town after stage 3, far", TeleporterState::PortalOpen, false, 0, true, false, 3, 1.0f, 30.0f,
         "Teleporter: Necromancer King  30 m"},
        {"town after stage 3, near", TeleporterState::PortalOpen, false, 0, true, false, 3, 1.0f, 1.0f,
         "[E / X] To the Necromancer King!"},
        {"portal to the town", TeleporterState::PortalOpen, true, 1, false, false, 1, 1.0f, 7.0f, "Town portal  7 m"},
        {"portal back to the run", TeleporterState::PortalOpen, true, 4, true, true, 1, 1.0f, 7.0f,
         "Portal: back to the run  7 m"},
        {"portal to a stage", TeleporterState::PortalOpen, true, 2, true, false, 1, 1.0f, 7.0f, "Portal: stage 2  7 m"},
        // The portal the party just came out of in the town: while a run waits it is about to
        // become the way back, and is named so from the first moment.
        {"arrival portal, run waiting", TeleporterState::PortalOpen, true, 0, true, true, 1, 1.0f, 7.0f,
         "Portal: back to the run  7 m"},
        {"arrival portal, no run waiting", TeleporterState::PortalOpen, true, 0, true, false, 1, 1.0f, 7.0f,
         "Portal: stage 2  7 m"},
        {"portal to the lair", TeleporterState::PortalOpen, true, 2, true, false, 3, 1.0f, 7.0f,
         "Portal: Necromancer King  7 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->sim.world.teleporterState = state(c.state);
        g->sim.travel.portalTransition.kind = c.kind;
        g->sim.world.inTown = c.inTown;
        g->sim.travel.runWaiting = c.waiting ? 1 : 0;
        g->sim.world.stage = c.stage;
        g->sim.world.teleporterCharge = c.charge;
        // The longest text expected here has 34 characters, so none of the cases comes near the
        // buffer's end and truncation is not tested.
        char text[64];
        game::portalLabelText(*g, c.portal, c.distance, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

class PortalLabel : public testsupport::FlatWorldTest {
protected:
    // The order matters: the context must exist before GetIO, and the display size must be set
    // before NewFrame. A null IniFilename keeps Dear ImGui from reading or writing a settings file
    // during the tests.
    void SetUp() override {
        FlatWorldTest::SetUp();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        // Declares that the renderer handles texture updates, so NewFrame does not expect a font
        // atlas built beforehand. Nothing is rendered here; only the vertices are read.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        ImGui::NewFrame();
        list = ImGui::GetBackgroundDrawList();
        // A camera at the origin looking north (toward -z).
        const glm::mat4 view =
            glm::lookAt(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 8.0f, -20.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        viewProjection = glm::perspective(0.9f, 1280.0f / 720.0f, 0.1f, 500.0f) * view;
        shown();
    }
    // A teleporter the map shows, for a joined hero in a running run.
    void shown() {
        game->sim.heroes[0].joined = true;
        game->sim.simMode = game::SimMode::Running;
        game->sim.world.finalStage = false;
        game->sim.world.teleporterHidden = false;
        game->sim.world.teleporterSeen = true;
        game->sim.world.siteCount = 4;
        game->sim.world.revealTime = 60.0f;
        game->sim.world.teleporterPos = {0.0f, -60.0f};
    }
    // The frame opened in SetUp is closed before its context goes away. The draw list belongs to
    // that context, so list must not be used after this.
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // The horizontal extent of what the label added to the list, or (1, 0) when nothing.
    glm::vec2 drawnSpan() {
        const int before = list->VtxBuffer.Size;
        // The view's rectangle starts at (100, 50) and is 800 by 600, so on the screen it spans x
        // from 100 to 900. The offset makes sure the label is placed within the view and not
        // within the whole window.
        game->drawPortalLabels(list, viewProjection, {100.0f, 50.0f}, {800.0f, 600.0f}, 0);
        glm::vec2 span(1.0f, 0.0f);
        for (int i = before; i < list->VtxBuffer.Size; ++i) {
            const float x = list->VtxBuffer[i].pos.x;
            // The first vertex replaces the start value; otherwise its 1 and 0 would be mixed into
            // the minimum and maximum.
            if (i == before) span = {x, x};
            span = {std::min(span.x, x), std::max(span.y, x)};
        }
        return span;
    }

    // Owned by the Dear ImGui context, never freed here.
    ImDrawList* list = nullptr;
    glm::mat4 viewProjection{1.0f};
};

TEST_F(PortalLabel, ShownOnlyWhenTheMapMayShowTheTeleporter) {
    // Proves that the unchanged setup draws a label, so an empty result below comes from the
    // case's own change.
    const glm::vec2 ahead = drawnSpan();
    EXPECT_LT(ahead.x, ahead.y) << "ahead: drawn";

    struct Case {
        const char* what;
        void (*change)(game::Game&);
    };
    // The unseen case needs both changes, since either having been seen or a long enough time
    // awake puts the teleporter on the map.
    const Case cases[] = {
        {"hidden", [](game::Game& g) { g.sim.world.teleporterHidden = true; }},
        {"unseen and only just awake",
         [](game::Game& g) {
             g.sim.world.teleporterSeen = false;
             g.sim.world.revealTime = 10.0f;
         }},
        {"final lair", [](game::Game& g) { g.sim.world.finalStage = true; }},
        {"hero not joined", [](game::Game& g) { g.sim.heroes[0].joined = false; }},
        {"run over", [](game::Game& g) { g.sim.simMode = game::SimMode::RunOver; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored before each change, so every case departs from the visible setup in its own way
        // only.
        shown();
        c.change(*game);
        const glm::vec2 span = drawnSpan();
        EXPECT_GT(span.x, span.y) << "nothing drawn";
    }
}

// The market town parks its teleporter out of the world: the label then shows the way to the
// portal the open teleporter stands for (or to the exit portal's place while none stands), and
// shows nothing rather than pointing out of the world.
TEST_F(PortalLabel, TheMarketTownsParkedTeleporterLeavesItsLabelToThePortal) {
    game->sim.world.inTown = 1;
    game->sim.world.siteCount = 0;
    game->sim.world.teleporterState = 2;
    game->sim.world.teleporterPos = game::kTeleporterNowhere;
    game->sim.world.exitPortalPos = {0.0f, -11.5f};
    game->sim.travel.portalTransition.phase = 2;
    game->sim.travel.portalTransition.kind = 2;
    game->sim.travel.portalTransition.position = {0.0f, -11.5f};
    const glm::vec2 toPortal = drawnSpan();
    EXPECT_LT(toPortal.x, toPortal.y) << "the portal to the next stage";
    // The portal lies on the camera's axis at x = 0, so the label is centred in the view: 100 +
    // 800 / 2 = 500.
    EXPECT_NEAR(0.5f * (toPortal.x + toPortal.y), 100.0f + 400.0f, 2.0f) << "straight ahead";

    // A default transition means that no portal stands, which leaves exitPortalPos as the place to
    // point at.
    game->sim.travel.portalTransition = game::PortalTransition{};
    const glm::vec2 toExit = drawnSpan();
    EXPECT_LT(toExit.x, toExit.y) << "the exit portal's place";

    // Now the teleporter and the exit portal are both out of the world and no portal stands, so no
    // target is left.
    game->sim.world.exitPortalPos = game::kTeleporterNowhere;
    const glm::vec2 nowhere = drawnSpan();
    EXPECT_GT(nowhere.x, nowhere.y) << "nothing points out of the world";
}

// In the market town while a run waits, the label points the way back to the run's portal on the
// square. On the player's island or an islet, lands of their own reached through gates, it shows
// nothing (the portal lies across the void); an islet gate's view carried back to the square does.
TEST_F(PortalLabel, BelongsToTheLandTheViewShows) {
    game->sim.world.terrain.mainRadius = 60.0f;
    testsupport::addIslandIsles(*game);
    game->sim.world.inTown = 1;
    game->sim.world.siteCount = 0;
    game->sim.world.teleporterState = state(TeleporterState::PortalOpen);
    game->sim.world.teleporterPos = game::kTeleporterNowhere;
    game->sim.travel.runWaiting = 1;
    game->sim.travel.portalTransition.phase = 2;
    game->sim.travel.portalTransition.kind = static_cast<std::uint8_t>(game::TransitionKind::TownToWaitingRun);
    game->sim.travel.portalTransition.position = game::townPortalPosition();
    struct Case {
        const char* where;
        glm::vec2 hero;
        bool carried;
        glm::vec2 eye;
        bool shown;
    };
    // The first three cases go by where the hero stands. The last two set the eye apart from the
    // hero and expect the eye's land to decide: a hero on the island with his eye on the square
    // gets the label, and the reverse gets none.
    const Case cases[] = {
        {"on the square", {2.0f, 6.0f}, false, {}, true},
        {"on the player's island", game::islandCentre(), false, {}, false},
        {"on the forge's islet", game::isletCentre(0), false, {}, false},
        {"on the island's landing, the eye carried back to the square",
         game::islandLandingPoint() + glm::vec2(0.0f, 1.0f), true,
         game::townIslandPortalPosition() + glm::vec2(3.0f, 3.0f), true},
        {"on the square, the eye carried out to the island", game::townIslandPortalPosition(), true,
         game::islandLandingPoint() - glm::vec2(3.0f, 3.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The simulated and the drawn position are kept equal, so the result does not depend on
        // which of them is read.
        game->sim.heroes[0].position = game->frameState.heroDrawPos[0] = c.hero;
        game->townViews.islets.eyeThroughPortal[0] = c.carried ? 1 : 0;
        // Ground positions are x and z, so the case's second coordinate goes to z and 5 is the
        // height. Cases without a carried eye leave it over the origin, even for a hero on the
        // island, so they also show that the eye is ignored there.
        game->frameState.viewEye = {c.eye.x, 5.0f, c.eye.y};
        const glm::vec2 span = drawnSpan();
        EXPECT_EQ(span.x < span.y, c.shown);
    }
}

TEST_F(PortalLabel, ATargetOffScreenOrBehindIsPinnedInsideTheView) {
    // Far to the right, then behind the camera: the label stays 6 px inside the view's edges.
    for (const glm::vec2 target : {glm::vec2(400.0f, -20.0f), glm::vec2(30.0f, 80.0f), glm::vec2(-500.0f, -10.0f)}) {
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
        game->sim.world.teleporterPos = target;
        const glm::vec2 span = drawnSpan();
        ASSERT_LT(span.x, span.y);
        // The outline reaches 1.5 px beyond the letters on every side.
        EXPECT_GE(span.x, 100.0f + 6.0f - 1.5f - 1.0f);
        // The right edge is at 900, so the letters end by 894 and the outline by 895.5; the last 1
        // is tolerance. On the left the same sum gives 103.5.
        EXPECT_LE(span.y, 100.0f + 800.0f - 6.0f + 1.5f + 1.0f);
    }
}

// ---- The ambient motes -------------------------------------------------------------------------

TEST(AmbientMotes, DustAndEmbersTileAroundTheCamera) {
    auto g = testsupport::makeFlatWorldGame();
    // Kept the same for both calls below, so any difference between the two sets comes from the
    // camera alone.
    g->frameState.renderTime = 12.5f;
    g->drawAmbientParticles({100.0f, -40.0f});
    ASSERT_EQ(g->frameState.ambientMotes.size(), 220u);
    int embers = 0;
    for (const engine::Instance& mote : g->frameState.ambientMotes) {
        const glm::vec3 at(mote.model[3]);
        // The tile is 34 m wide and centred on the camera, so a mote lies within 17 m either way;
        // the extra 0.6 and 0.5 allow for a small offset past the tile's edge.
        EXPECT_GE(at.x, 100.0f - 17.0f - 0.6f);
        EXPECT_LE(at.x, 100.0f + 17.0f + 0.6f);
        EXPECT_GE(at.z, -40.0f - 17.0f - 0.5f);
        EXPECT_LE(at.z, -40.0f + 17.0f + 0.5f);
        EXPECT_GE(at.y, -1.0f);
        EXPECT_LE(at.y, 13.0f + 1e-4f);
        // A w of exactly 1 marks an ember, and embers carry 1 in x as well.
        if (mote.extra.w == 1.0f) {
            ++embers;
            EXPECT_EQ(mote.extra.x, 1.0f);
        }
    }
    // Counted from index 0: 0, 6, 12 and so on up to 216 makes 37 of the 220.
    EXPECT_EQ(embers, 37) << "every sixth mote";

    // One tile further east the same motes stand one tile further east: the field is seamless.
    std::vector<engine::Instance> first;
    // Takes the first set away and leaves the game's list empty for the second call.
    first.swap(g->frameState.ambientMotes);
    g->drawAmbientParticles({134.0f, -40.0f});
    ASSERT_EQ(g->frameState.ambientMotes.size(), first.size());
    // Motes are compared index by index, which works because both calls emit them in the same
    // order. The camera moved by exactly one tile, from 100 to 134, so x shifts by 34 and the
    // height stays. A shorter move would let some motes wrap to the other side.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(g->frameState.ambientMotes[i].model[3].x, first[i].model[3].x + 34.0f, 1e-3f);
        EXPECT_NEAR(g->frameState.ambientMotes[i].model[3].y, first[i].model[3].y, 1e-5f);
    }
}

}  // namespace
