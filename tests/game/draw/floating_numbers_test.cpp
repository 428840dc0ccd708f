// Floating numbers: merging, the cap, the switch, their text, and the overlay that draws them and
// the boss marker into a Dear ImGui draw list without any renderer.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "game/combat/enemy_table.h"
#include "game/draw/floating_numbers.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"

namespace {

using testsupport::FlatWorldTest;
using Kind = game::FloatingNumberKind;

class FloatingNumbers : public FlatWorldTest {};

TEST_F(FloatingNumbers, SameIdAndKindMergeWhileYoungOtherwiseANewNumber) {
    game->addFloatingNumber({1.0f, 2.0f}, 1.0f, 5.0f, Kind::Hit, 7);
    // Age is set by hand so the merge happens at a known point: 0.2 still merges, while the 0.25
    // set further down does not.
    game->frameState.floatingNumbers[0].age = 0.2f;
    game->addFloatingNumber({3.0f, 4.0f}, 1.0f, 2.5f, Kind::Hit, 7);  // merges: value grows, age held at 0.08
    ASSERT_EQ(game->frameState.floatingNumbers.size(), 1u);
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].value, 7.5f);
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].age, 0.08f);
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].position.x, 3.0f);  // moved there without jitter
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].position.z, 4.0f);

    // Three more entries bring the count from 1 to 4. The second id 0 call finds a brand-new
    // number with the same kind and id, so only the special meaning of 0 keeps them apart.
    game->addFloatingNumber({3.0f, 4.0f}, 1.0f, 1.0f, Kind::BurnTick, 7);  // same id, other kind
    game->addFloatingNumber({3.0f, 4.0f}, 1.0f, 1.0f, Kind::Hit, 0);       // id 0 never merges
    game->addFloatingNumber({3.0f, 4.0f}, 1.0f, 1.0f, Kind::Hit, 0);
    EXPECT_EQ(game->frameState.floatingNumbers.size(), 4u);

    // Entry 0 is the only Hit with id 7, so ageing it leaves nothing to merge with and the next
    // call must append.
    game->frameState.floatingNumbers[0].age = 0.25f;  // too old to merge
    game->addFloatingNumber({3.0f, 4.0f}, 1.0f, 1.0f, Kind::Hit, 7);
    EXPECT_EQ(game->frameState.floatingNumbers.size(), 5u);
}

TEST_F(FloatingNumbers, TheFullListDropsItsFirstEntryAndKeepsTheOrder) {
    // Id 0 stops the 161 numbers from merging. They carry the values 0 to 160, one more than the
    // list holds, so value 0 is dropped and slot i ends up with i + 1: slot 0 holds 1 and slot 159
    // holds 160.
    for (int i = 0; i < 161; ++i) game->addFloatingNumber({0.0f, 0.0f}, 1.0f, static_cast<float>(i), Kind::Hit, 0);
    ASSERT_EQ(game->frameState.floatingNumbers.size(), game::kMaxFloatingNumbers);
    for (std::size_t i = 0; i < game->frameState.floatingNumbers.size(); ++i)
        EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[i].value, static_cast<float>(i + 1));
}

TEST_F(FloatingNumbers, SwitchedOffAddsNothingButTheListStillAges) {
    game->addFloatingNumber({0.0f, 0.0f}, 1.0f, 3.0f, Kind::Hit, 0);
    game->frameState.showDamageNumbers = false;
    game->addFloatingNumber({0.0f, 0.0f}, 1.0f, 3.0f, Kind::Hit, 0);
    ASSERT_EQ(game->frameState.floatingNumbers.size(), 1u);
    // Half a second must stay within a number's life, because entry 0 is read right after.
    game->updateFxForFrame(0.5f);
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].age, 0.5f);
}

TEST_F(FloatingNumbers, JitterComesFromTheEffectSourceNotFromARunStream) {
    // A copy of the whole generator state, so a single extra draw would show. If jitter drew from
    // it, displaying numbers would change later combat results.
    const auto combat = game->sim.combatRng;
    const std::uint32_t fx = game->frameState.fxRandom;
    game->addFloatingNumber({10.0f, 20.0f}, 1.5f, 3.0f, Kind::Hit, 0);
    EXPECT_EQ(game->sim.combatRng, combat);
    EXPECT_NE(game->frameState.fxRandom, fx);
    const game::FloatingNumber& n = game->frameState.floatingNumbers[0];
    EXPECT_LE(std::fabs(n.position.x - 10.0f), 0.35f);
    EXPECT_LE(std::fabs(n.position.z - 20.0f), 0.35f);
    // Height gets no jitter, and the ground is sampled at the point asked for, not at the jittered
    // one.
    EXPECT_FLOAT_EQ(n.position.y, game->groundHeight({10.0f, 20.0f}) + 1.5f);
}

// A small hit keeps one decimal and a larger one is whole (9.94 gives 9.9, 12.4 gives 12), while
// hero damage and criticals never read as 0. 2.25 is exact in binary, so its expected 2.2 is a tie
// rounded to the even digit.
TEST(FloatingNumberText, FormatsByKind) {
    struct Case {
        Kind kind;
        float value;
        const char* text;
    } const cases[] = {
        {Kind::HeroDamage, 0.4f, "1"}, {Kind::Hit, 0.4f, "0.4"},
        {Kind::Hit, 9.94f, "9.9"},     {Kind::Hit, 12.4f, "12"},
        {Kind::Critical, 0.2f, "1!"},  {Kind::Critical, 31.6f, "32!"},
        {Kind::HeroHeal, 7.5f, "8"},   {Kind::Blocked, 2.25f, "2.2"},
        {Kind::BurnTick, 14.0f, "14"}, {static_cast<Kind>(9), 0.5f, "0.5"},  // a kind outside the list reads like a hit
    };
    for (const Case& c : cases) {
        char text[32];
        game::formatFloatingNumber(text, sizeof text, c.kind, c.value);
        EXPECT_EQ(std::string(text), c.text) << "kind " << int(c.kind) << " value " << c.value;
    }
}

class WorldOverlay : public FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        frames.next();
        game->sim.heroes[0].joined = true;
        game->frameState.viewRects[0] = {0.0f, 0.0f, 1.0f, 1.0f};
        // The eye looks down at the origin along +z, with the display's own 1280 by 720 aspect, so
        // world x = 0 lands on the middle column, 640.
        game->frameState.heroViewProj[0] = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 500.0f) *
                                glm::lookAt(glm::vec3(0.0f, 10.0f, -10.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
    }
    ImDrawList* list() { return ImGui::GetBackgroundDrawList(); }
    // Dear ImGui stores the colour in each vertex, so an exact match, alpha included, tells which
    // shape was drawn. Faded edge vertices have another alpha and are not counted.
    int verticesOf(ImU32 colour) {
        int n = 0;
        for (const ImDrawVert& v : list()->VtxBuffer) n += v.col == colour ? 1 : 0;
        return n;
    }
    // The average position of the vertices of a colour.
    ImVec2 centreOf(ImU32 colour) {
        ImVec2 sum(0.0f, 0.0f);
        int n = 0;
        for (const ImDrawVert& v : list()->VtxBuffer) {
            if (v.col != colour) continue;
            sum.x += v.pos.x;
            sum.y += v.pos.y;
            ++n;
        }
        // With no match the result lies outside the display, so the position checks fail instead
        // of dividing by zero.
        return n > 0 ? ImVec2(sum.x / n, sum.y / n) : ImVec2(-1.0f, -1.0f);
    }
    testsupport::ImGuiFrames frames;
};

constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kMarker = IM_COL32(230, 70, 245, 255);

TEST_F(WorldOverlay, NumbersInViewAreDrawnAndThoseBehindTheCameraAreNot) {
    game->addFloatingNumber({0.0f, 0.0f}, 1.0f, 12.0f, Kind::Hit, 0);
    drawWorldOverlay(*game);
    EXPECT_GT(verticesOf(kWhite), 0);

    // A new frame empties the draw list; otherwise the white vertices of the first number would be
    // counted again.
    frames.next();
    game->frameState.floatingNumbers.clear();
    game->addFloatingNumber({0.0f, -30.0f}, 1.0f, 12.0f, Kind::Hit, 0);  // behind the eye
    game->addFloatingNumber({400.0f, 0.0f}, 1.0f, 12.0f, Kind::Hit, 0);  // far outside the view
    drawWorldOverlay(*game);
    EXPECT_EQ(verticesOf(kWhite), 0);
}

TEST_F(WorldOverlay, TheBossMarkerIsABarOnScreenAndAnArrowOffScreen) {
    game::EnemyState boss;
    boss.id = 99;
    boss.kind = 4;
    boss.hp = 50.0f;
    boss.position = {0.0f, 5.0f};
    game->sim.enemies.push_back(boss);
    // The boss record points at the enemy through the id, so both must say 99.
    game->sim.boss.bossId = 99;
    game->sim.boss.bossMaxHp = 100.0f;
    drawWorldOverlay(*game);
    EXPECT_GT(verticesOf(IM_COL32(215, 60, 110, 255)), 0);  // the health fill
    const ImVec2 barTip = centreOf(kMarker);
    EXPECT_NEAR(barTip.x, 640.0f, 40.0f);

    // Straight above the eye the projected direction is nothing: the arrow sits at the bottom.
    frames.next();
    game->frameState.heroViewProj[0] =
        glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 500.0f) *
        glm::lookAt(glm::vec3(0.0f, 10.0f, 5.0f), glm::vec3(0.0f, 10.0f, 50.0f), glm::vec3(0, 1, 0));
    game->sim.enemies[0].position = {0.0f, 5.0f};
    // The head point at the eye.
    game->sim.enemies[0].height = 10.0f - game->groundHeight({0.0f, 5.0f}) - game::enemyKindInfo(4).height - 0.8f;
    drawWorldOverlay(*game);
    EXPECT_EQ(verticesOf(IM_COL32(215, 60, 110, 255)), 0);
    const ImVec2 arrow = centreOf(kMarker);
    EXPECT_NEAR(arrow.x, 640.0f, 30.0f);
    // Screen y grows downwards: 374.4 + 144 = 518.4, so the arrow must lie well below the middle
    // at 360.
    EXPECT_GT(arrow.y, 0.52f * 720.0f + 0.2f * 720.0f);
}

TEST_F(WorldOverlay, TheTeleportFlashFadesWithTheFrameTime) {
    game->frameState.teleportFlash[0] = 1.0f;
    drawWorldOverlay(*game);
    // Drawing the overlay itself advances the fade, by 2.2 per second: one frame of 1/60 s takes
    // 1.0 to about 0.963.
    EXPECT_NEAR(game->frameState.teleportFlash[0], 1.0f - 2.2f / 60.0f, 1e-5f);
    EXPECT_GT(verticesOf(IM_COL32(255, 236, 190, 230)), 0);
}

}  // namespace
