// Hero poses on a small synthetic rig of three bones (legs, arm, board) whose clips are plain
// translations, so every blend can be read off the palette: idle to running, the jump, slide
// and attack layers, missing clips, the throw's timing and fades, and what a pause freezes.
// Also the low-detail file names and which model set a hero is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/ui/render/hero_poses.h"
#include "game/ui/render/render_helpers.h"

namespace {

using game::HeroModelSet;
using game::HeroState;

// Tolerance for values a step or two of blending away from exact numbers; the hop and throw checks
// use wider ones where clip time and weights multiply.
constexpr float kEps = 1e-4f;
// Bone indices of the rig. The arm and board get upper-body weight in rig(), the legs get none, so
// the legs show whether an attack or throw leaks below the waist.
constexpr int kLegs = 0;
constexpr int kArm = 1;
constexpr int kBoard = 2;

// Clip k moves every bone by (k + 1) along x; a clip marked timed also moves by its own time
// along y, so the sampled time shows.
engine::ModelAnimation clip(const char* name, int k, float duration, bool timed) {
    engine::ModelAnimation a;
    a.name = name;
    a.duration = duration;
    // One frame more than duration times 30, so that the last frame lies exactly at the clip's
    // end: 1 s gives 31 frames and 2 s gives 61, with the last timed offset f / 30 equal to the
    // duration.
    a.frameCount = static_cast<int>(std::ceil(duration * 30.0f)) + 1;
    // Frames are stored one after another with the three bones together, so bone b of frame f is
    // at f * 3 + b.
    for (int f = 0; f < a.frameCount; ++f)
        for (int b = 0; b < 3; ++b)
            a.frames.push_back(
                glm::translate(glm::mat4(1.0f), glm::vec3(float(k + 1), timed ? float(f) / 30.0f : 0.0f, 0.0f)));
    return a;
}

// The order is shared with kNames and with the slots in rig(), so a new clip must go into all
// three at the same place. The value also sets the x offset: kIdle shows as 1, kRun as 2, kThrow
// as 7, kSurfHop as 9.
enum Clip { kIdle, kRun, kDeath, kJump, kSit, kAttack, kThrow, kSurf, kSurfHop, kClipCount };
const char* const kNames[kClipCount] = {"Idle",   "Running_A", "Death_A", "Jump_Idle", "Sit_Floor_Pose",
                                        "Attack", "Throw",     "Surf",    "Surf_Hop"};

// The rig with the chosen clips; the others are missing (-1).
HeroModelSet rig(std::initializer_list<Clip> clips) {
    HeroModelSet set;
    engine::Model& m = set.model;
    m.boneCount = 3;
    m.sampleRate = 30.0f;
    m.restPose.assign(3, glm::mat4(1.0f));
    std::int32_t* slots[kClipCount] = {&set.idleClip,   &set.runClip,   &set.deathClip, &set.jumpClip,   &set.sitClip,
                                       &set.attackClip, &set.throwClip, &set.surfClip,  &set.surfHopClip};
    // A slot receives the clip's position in this list, while the offset comes from the enum
    // value. With {kIdle, kRun, kThrow} the throw is animation 2 but still moves bones by 7, so
    // expectations don't depend on which clips a test picks.
    for (const Clip c : clips) {
        *slots[c] = static_cast<std::int32_t>(m.animations.size());
        // Throw, attack and hop last 1 s, the rest 2 s. Only throw, death and hop carry their time
        // along y, so y stays 0 for the other clips.
        m.animations.push_back(clip(kNames[c], c, c == kThrow || c == kAttack || c == kSurfHop ? 1.0f : 2.0f,
                                    c == kThrow || c == kDeath || c == kSurfHop));
    }
    set.upperBodyWeights[kArm] = 1.0f;
    set.upperBodyWeights[kBoard] = 1.0f;
    set.boardBone = kBoard;
    return set;
}

// glm matrices are indexed by column first, so [3] is the translation column and [0] its x.
float offsetX(const std::vector<glm::mat4>& palette, int bone) { return palette[size_t(bone)][3][0]; }
float offsetY(const std::vector<glm::mat4>& palette, int bone) { return palette[size_t(bone)][3][1]; }

struct Posed {
    std::vector<glm::mat4> palette, a, b;
    // Keeps the buffers between calls, so a test can step one hero through many frames and read
    // the last palette. Passing false for running stands for the pause.
    void pose(const HeroModelSet& set, HeroState& hero, float dt, bool running = true) {
        game::poseHero(set, hero, dt, running, palette, a, b);
    }
};

TEST(HeroPoses, IdleBlendsTowardRunningAtTheFrameRateIndependentRate) {
    const HeroModelSet set = rig({kIdle, kRun});
    HeroState hero;
    hero.velocity = {3.0f, 0.0f};
    Posed p;
    p.pose(set, hero, 0.05f);
    // The move blend closes 1 - exp(-12 * dt) of its remaining distance: 1 - exp(-0.6) is about
    // 0.451, which puts every bone at x = 1.451.
    const float blend = 1.0f - engine::detExp(-12.0f * 0.05f);
    EXPECT_NEAR(hero.moveBlend, blend, kEps);
    // Idle moves by 1, running by 2: the palette lies the blend of the way between.
    for (int b = 0; b < 3; ++b) EXPECT_NEAR(offsetX(p.palette, b), 1.0f + blend, kEps) << b;
    EXPECT_NEAR(hero.runClock, 0.05f, kEps);

    // The speed is about 0.36. One second at rate 12 leaves exp(-12) of the old blend, far below
    // the limits checked here.
    hero.velocity = {0.3f, 0.2f};  // below 0.5 m/s counts as standing
    for (int i = 0; i < 60; ++i) p.pose(set, hero, 1.0f / 60.0f);
    EXPECT_LT(hero.moveBlend, 0.001f);
    EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f, 1e-3f);
}

TEST(HeroPoses, MissingLayersAreSkippedAndAMissingDeathClipLeavesTheBindPose) {
    const HeroModelSet bare = rig({kIdle, kRun});
    HeroState hero;
    hero.grounded = false;
    hero.sliding = true;
    hero.attackAnim = 1;
    hero.attackAnimTimer = 0.2f;
    Posed p;
    // Ten steps bring the air blend to about 0.91 and the slide blend to about 0.97. The blends
    // move even with no clip to show, and the palette must stay at idle.
    for (int i = 0; i < 10; ++i) p.pose(bare, hero, 0.02f);
    ASSERT_EQ(p.palette.size(), 3u);
    for (int b = 0; b < 3; ++b) EXPECT_NEAR(offsetX(p.palette, b), 1.0f, kEps) << "idle only, bone " << b;
    EXPECT_GT(hero.airBlend, 0.5f);
    EXPECT_GT(hero.slideBlend, 0.5f);

    hero.down = true;
    hero.downTime = 0.5f;
    p.pose(bare, hero, 0.02f);
    // Compared exactly, since the rig's rest pose is identity and no clip is sampled.
    for (int b = 0; b < 3; ++b) EXPECT_EQ(p.palette[size_t(b)], glm::mat4(1.0f)) << b;

    const HeroModelSet dying = rig({kIdle, kRun, kDeath});
    hero.downTime = 9.0f;  // a downed hero lies still at the clip's end
    p.pose(dying, hero, 0.02f);
    EXPECT_NEAR(offsetX(p.palette, kLegs), float(kDeath + 1), kEps);
    // The death clip lasts 2 s and carries its time on y, so 9 s down must be clamped to 2 rather
    // than wrap around.
    EXPECT_NEAR(offsetY(p.palette, kLegs), 2.0f, kEps);
}

TEST(HeroPoses, JumpAndSlideLayersFollowTheirBlends) {
    const HeroModelSet set = rig({kIdle, kRun, kJump, kSit});
    HeroState hero;
    hero.grounded = false;
    Posed p;
    p.pose(set, hero, 0.05f);
    const float air = 1.0f - engine::detExp(-12.0f * 0.05f);
    // Air is about 0.451 and the jump clip stands at 4, so the legs land near 1 + 0.451 * 3 =
    // 2.35.
    EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f + air * (float(kJump + 1) - 1.0f), kEps);

    // Without a board clip the slide sits on the floor.
    hero.grounded = true;
    // Cleared by hand because the blend would only decay gradually, and a remainder of the jump
    // would mix into the slide's expected offset.
    hero.airBlend = 0.0f;
    hero.sliding = true;
    p.pose(set, hero, 0.05f);
    // The slide blends faster than the jump, at rate 18: about 0.593 after 0.05 s, so x is near 1
    // + 0.593 * 4 = 3.37.
    const float slide = 1.0f - engine::detExp(-18.0f * 0.05f);
    EXPECT_NEAR(hero.slideBlend, slide, kEps);
    EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f + slide * (float(kSit + 1) - 1.0f), kEps);
}

TEST(HeroPoses, TheBoardHopPlaysBeforeTheRideFromTheSlidesFirstFrame) {
    const HeroModelSet set = rig({kIdle, kRun, kSurf, kSurfHop});
    HeroState hero;
    hero.sliding = true;
    // Starting fully blended leaves the clip choice and the slide clock as the only things that
    // change.
    hero.slideBlend = 1.0f;
    Posed p;
    // wasSliding is still 0 here, so this frame counts as the slide's start and holds the clock at
    // 0; later frames add dt.
    p.pose(set, hero, 0.1f);
    EXPECT_FLOAT_EQ(hero.slideClock, 0.0f) << "the first frame starts the clock";
    p.pose(set, hero, 0.1f);
    EXPECT_NEAR(hero.slideClock, 0.1f, kEps);
    const float b = hero.slideBlend;
    EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f + b * (float(kSurfHop + 1) - 1.0f), 1e-3f);
    EXPECT_NEAR(offsetY(p.palette, kLegs), b * 0.1f, 1e-3f) << "the hop at the slide clock";
    // The clock reaches 1.3 s, so x drops from the hop's 9 to the ride's 8.
    for (int i = 0; i < 12; ++i) p.pose(set, hero, 0.1f);  // past the one-second hop
    EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f + hero.slideBlend * (float(kSurf + 1) - 1.0f), 1e-3f);
    hero.sliding = false;
    p.pose(set, hero, 0.1f);
    // Clearing the flag is what lets the next slide start its clock from 0 again.
    EXPECT_EQ(hero.wasSliding, 0);
}

TEST(HeroPoses, AThrowPlaysItsClipInSixTenthsWithItsFadesOnTheUpperBodyOnly) {
    const HeroModelSet set = rig({kIdle, kRun, kThrow});
    struct Case {
        float clock;  // after this frame's step
        float weight;
    };
    // The throw clip is 1 s long: it shows for 0.6 s, fading in over 0.05 s and out over 0.12 s.
    const Case table[] = {{0.02f, 0.4f},         {0.05f, 1.0f}, {0.3f, 1.0f}, {0.54f, 0.5f},
                          {0.59f, 1.0f / 12.0f}, {0.6f, 0.0f},  {0.9f, 0.0f}};
    for (const Case& c : table) {
        // A fresh hero for each row, so no clock or blend carries over.
        HeroState hero;
        hero.attackAnim = 2;
        // poseHero advances the clock before it samples, so the start lies one step of 0.01 s
        // earlier.
        hero.attackAnimTimer = c.clock - 0.01f;
        Posed p;
        p.pose(set, hero, 0.01f);
        ASSERT_NEAR(hero.attackAnimTimer, c.clock, 1e-5f);
        EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f, kEps) << "the legs keep running at " << c.clock;
        const float shown = c.weight > 0.0f ? float(kThrow + 1) : 1.0f;
        // At 0.02 s the arm is at 1 + 0.4 * 6 = 3.4; once the weight is 0 it is back at idle's 1.
        EXPECT_NEAR(offsetX(p.palette, kArm), 1.0f + c.weight * (shown - 1.0f), 2e-3f) << c.clock;
        if (c.weight > 0.0f) {
            // Sampled at 5/3 of the clock: the whole clip within 0.6 s.
            EXPECT_NEAR(offsetY(p.palette, kArm), c.weight * c.clock * 1.6666666f, 1e-3f) << c.clock;
        }
    }
}

TEST(HeroPoses, ASlideTakesTheAttackOffTheArmsAndTwiceOffTheBoard) {
    const HeroModelSet set = rig({kIdle, kRun, kAttack});
    HeroState hero;
    hero.attackAnim = 1;
    hero.attackAnimTimer = 0.3f;
    hero.slideBlend = 0.5f;
    hero.sliding = true;
    Posed p;
    // A zero step leaves the slide blend at 0.5 and the attack clock at 0.3, so the weights can be
    // read exactly.
    p.pose(set, hero, 0.0f);
    const float gap = float(kAttack + 1) - 1.0f;
    EXPECT_NEAR(offsetX(p.palette, kArm), 1.0f + 0.5f * gap, kEps);
    // The arm keeps 1 - 0.5 of the attack and the board that factor squared: 3.5 and 2.25 with a
    // gap of 5. The rig has no sit or surf clip, so the slide adds no offset itself.
    EXPECT_NEAR(offsetX(p.palette, kBoard), 1.0f + 0.25f * gap, kEps);
    EXPECT_NEAR(offsetX(p.palette, kLegs), 1.0f, kEps);
}

TEST(HeroPoses, APauseFreezesTheClipsButNotTheBlendsAndAttackClock) {
    const HeroModelSet set = rig({kIdle, kRun});
    HeroState hero;
    hero.velocity = {4.0f, 0.0f};
    hero.grounded = false;
    hero.jumpClock = 0.3f;
    hero.runClock = 1.0f;
    hero.attackAnimTimer = 0.0f;
    hero.sliding = true;
    // Marks the slide as already under way; otherwise the first frame would restart the slide
    // clock at 0 instead of adding 0.1.
    hero.wasSliding = 1;
    Posed p;
    p.pose(set, hero, 0.1f, false);
    EXPECT_FLOAT_EQ(hero.runClock, 1.0f);
    EXPECT_FLOAT_EQ(hero.jumpClock, 0.3f);
    EXPECT_NEAR(hero.attackAnimTimer, 0.1f, kEps);
    EXPECT_NEAR(hero.slideClock, 0.1f, kEps);
    EXPECT_GT(hero.moveBlend, 0.5f);
    p.pose(set, hero, 0.1f, true);
    EXPECT_NEAR(hero.runClock, 1.1f, kEps);
    EXPECT_NEAR(hero.jumpClock, 0.4f, kEps);

    hero.furyTime = 2.0f;  // the frenzy runs the clock faster
    p.pose(set, hero, 0.1f, true);
    // The run clock gains 0.13 for a step of 0.1, a factor of 1.3.
    EXPECT_NEAR(hero.runClock, 1.23f, kEps);
    hero.attackAnimTimer = 4.99f;  // the attack clock stops at 5
    for (int i = 0; i < 3; ++i) p.pose(set, hero, 0.1f, true);
    // The limit is tested before the step is added, so the first frame still goes from 4.99 to
    // 5.09 and the next two change nothing.
    EXPECT_NEAR(hero.attackAnimTimer, 5.09f, kEps);
}

TEST(HeroPoses, TheGamePosesJoinedHeroesIntoPalettesOf48Bones) {
    auto owned = std::make_unique<game::Game>();
    game::Game& g = *owned;
    // Index 0 holds the full-detail sets. Filling every class means hero 3, whose class is left at
    // its default, also finds a rig.
    for (int c = 0; c < game::kHeroClassCount; ++c) g.gpu.heroModelSets[0][c] = rig({kIdle, kRun});
    g.sim.heroes[1].joined = true;
    g.sim.heroes[1].heroClass = 2;
    g.sim.heroes[3].joined = true;
    g.sim.heroes[3].down = true;
    poseHeroes(g, 0.016f);
    // Hero 0 never joined, so its palette stays empty instead of being filled with identity.
    EXPECT_TRUE(g.frameState.heroBones[0].empty());
    ASSERT_EQ(g.frameState.heroBones[1].size(), size_t(engine::kMaxModelBones));
    EXPECT_NEAR(offsetX(g.frameState.heroBones[1], kLegs), 1.0f, kEps);
    EXPECT_EQ(g.frameState.heroBones[1][3], glm::mat4(1.0f)) << "bones past the model's own stay identity";
    ASSERT_EQ(g.frameState.heroBones[3].size(), size_t(engine::kMaxModelBones));
    EXPECT_EQ(g.frameState.heroBones[3][0], glm::mat4(1.0f)) << "down without a death clip: the bind pose";
}

TEST(CharacterModels, LowDetailPathsAndTheSetAHeroIsDrawnWith) {
    struct Case {
        const char* path;
        const char* lod;
    };
    // The suffix goes in front of ".glb". "abcd" is as long as the extension without being it, and
    // like the empty path it comes back unchanged.
    const Case table[] = {{"models/a.glb", "models/a_lod.glb"},
                          {"x.glb", "x_lod.glb"},
                          {"models/player_knight.glb", "models/player_knight_lod.glb"},
                          {"abcd", "abcd"},
                          {"", ""}};
    for (const Case& c : table) EXPECT_EQ(game::lodModelPath(c.path), c.lod) << c.path;

    auto g = std::make_unique<game::Game>();
    const auto isLow = [&](int heroClass) {
        // Compares addresses, so the choice of set can be tested without loading models.
        return &heroModelSet(*g, heroClass) == &g->gpu.heroModelSets[1][heroClass];
    };
    g->progress.settings.heroDetail = false;
    EXPECT_FALSE(isLow(2)) << "the low set is used only once loaded";
    g->gpu.heroModelsLoaded[1] = true;
    EXPECT_TRUE(isLow(2));
    g->progress.settings.heroDetail = true;
    EXPECT_FALSE(isLow(2)) << "switching detail back draws the full models";
    // Detail is on again at this point, so the fallback is class 0 of the full set.
    EXPECT_EQ(&heroModelSet(*g, 9), &g->gpu.heroModelSets[0][0]) << "an unknown class reads the first";
}

}  // namespace
