// The look editors as the game shows them: the town behind the menus with the hero (and his dog)
// standing in it, the frame drawn by the game's own render and interface (so in the interface
// fonts), the hero screen's class page with the look editor on each of its seven tabs, the
// colour wheel open over the "Kolory" tab, and the pets screen's dog editor (the "Broda" tab and
// the dog editor also in Polish, whose labels are the longest). The pictures go to
// the screenshots folder so that they can be looked at; the checks catch a camera that does not
// frame the hero on the right of the column (the whole hero, or his face on the head tabs), a
// hero that is not drawn where the camera looks, and a page that draws nothing in its column.
#include <gtest/gtest.h>

#include <imgui.h>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <memory>
#include <string>

#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "support/game_scene_test.h"
#include "support/gl_context.h"
#include "support/menu_backdrop.h"
#include "support/pixel_counts.h"
#include "support/progress_save_switch.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;
using testsupport::regionDifference;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kPreviewEdge = 600.0f;  // the editor's column ends here; the hero stands right of it

// A world point on the screen, top-left origin, as the frame's camera of hero 0 sees it.
glm::vec2 onScreen(const Game& g, const glm::vec3& point) {
    const glm::vec4 clip = g.frameState.heroViewProj[0] * glm::vec4(point, 1.0f);
    return {(0.5f + 0.5f * clip.x / clip.w) * float(kWidth), (0.5f - 0.5f * clip.y / clip.w) * float(kHeight)};
}

struct Framing {
    glm::vec2 head;  // the head point on the screen
    glm::vec2 feet;  // the drawn feet
};

class LookEditorScene : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Game& g = *game;

        // The knight without his own helmet, so that the hair, beard and face show; a dog along.
        g.progress.unlocked[1] = 1;
        g.menus.menuHeroClass[0] = 1;
        g.sim.heroClasses[0] = 1;
        game::Look& look = g.progress.looks[1];
        look.colour[0] = 3;
        look.parts[0] = 1;
        look.parts[1] = 2;
        look.parts[2] = 2;
        look.slider[1] = 6;
        look.slider[4] = -4;
        g.progress.petEnabled = true;
        g.progress.petLevel = 6;
        g.progress.petName = "Burek";
        g.progress.petLook = {2, 3, 0, 1, 1};
        testsupport::placeMenuBackdrop(g, 282828);
    }

    // The waits here are for the camera's and the face's eased blends: eight 60 Hz steps a frame.
    Picture draw(const std::string& name, int frames) { return drawGameFrames(name, frames, 8); }

    // Where the last frame put hero 0's head and feet.
    Framing framing() const {
        const Game& g = *game;
        const game::HeroState& hero = g.sim.heroes[0];
        const glm::vec3 feet(g.frameState.heroDrawPos[0].x, game::heroDrawHeight(hero, 1.0f), g.frameState.heroDrawPos[0].y);
        const glm::vec3 head = game::heroHeadPoint(g, 0, feet, game::facingYaw(hero.facing));
        return {onScreen(g, head), onScreen(g, feet)};
    }
};

// One test for all the pictures: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(LookEditorScene, SevenTabsTheWheelAndTheDogEditorOverTheMenuTown) {
    Game& g = *game;
    ASSERT_TRUE(g.sim.heroes[0].joined);
    ASSERT_TRUE(g.sim.heroes[0].dog.active);

    // The hero screen's class page with the editor open, as its "Edytor wyglądu" entry opens it.
    g.setScreen(game::Screen::HeroSelect);
    g.menus.classDetailOpen = true;
    g.menus.lookEditorOpen = true;
    g.menus.menuIndex = 1;

    const std::array<const char*, 7> names = {"wyglad_zestawy.png", "wyglad_glowa.png", "wyglad_wlosy.png",
                                              "wyglad_broda.png",   "wyglad_twarz.png", "wyglad_cialo.png",
                                              "wyglad_kolory.png"};
    std::array<Picture, 7> pictures;
    for (int tab = 0; tab < 7; ++tab) {
        g.menus.lookTab = tab;
        g.menus.lookNavRow = 1;
        g.menus.lookNavColumn = 0;
        // The first picture waits for the menu shot to close in; later ones for the face blend.
        pictures[std::size_t(tab)] = draw(names[std::size_t(tab)], tab == 0 ? 150 : 80);
        const Picture& p = pictures[std::size_t(tab)];
        ASSERT_TRUE(g.menus.lookEditorOpen) << names[std::size_t(tab)];
        EXPECT_EQ(g.menus.lookTab, tab);
        EXPECT_EQ(int(g.sim.heroes[0].heroClass), 1);
        EXPECT_GT(testsupport::brightPixelsIn(p, 60, 80, 580, 640, 120.0), 1500) << names[std::size_t(tab)];

        const Framing f = framing();
        const bool face = tab >= 1 && tab <= 4;
        EXPECT_GT(f.head.x, kPreviewEdge) << names[std::size_t(tab)];
        EXPECT_LT(f.head.x, float(kWidth)) << names[std::size_t(tab)];
        if (face) {
            // The face close-up: the head near the middle of the height, the feet below the frame.
            EXPECT_GT(f.head.y, 0.25f * kHeight) << names[std::size_t(tab)];
            EXPECT_LT(f.head.y, 0.75f * kHeight) << names[std::size_t(tab)];
            EXPECT_GT(f.feet.y, 1.15f * kHeight) << names[std::size_t(tab)];
        } else {
            // The whole hero: head in the upper half, feet inside the frame.
            EXPECT_GT(f.head.y, 0.05f * kHeight) << names[std::size_t(tab)];
            EXPECT_LT(f.head.y, 0.5f * kHeight) << names[std::size_t(tab)];
            EXPECT_GT(f.feet.y, 0.5f * kHeight) << names[std::size_t(tab)];
            EXPECT_LT(f.feet.y, float(kHeight)) << names[std::size_t(tab)];
        }
    }
    // The head tabs show the face, the others the whole hero: the view right of the column differs.
    EXPECT_GT(regionDifference(pictures[0], pictures[1], 640, 100, kWidth, 700), 0.03);
    EXPECT_GT(regionDifference(pictures[4], pictures[5], 640, 100, kWidth, 700), 0.03);

    // The wheel of the outfit's custom colour, right of the column, over the hero.
    g.menus.lookTab = 6;
    g.menus.lookPickerSlot = 0;
    g.progress.looks[1].colour[0] = 255;
    g.progress.looks[1].custom[0][0] = 40;
    g.progress.looks[1].custom[0][1] = 120;
    g.progress.looks[1].custom[0][2] = 90;
    const Picture wheel = draw("wyglad_kolory_kolo.png", 20);
    EXPECT_EQ(g.menus.lookPickerSlot, 0);
    EXPECT_GT(testsupport::brightPixelsIn(wheel, 600, 0, 920, kHeight, 120.0), 3000);
    EXPECT_GT(regionDifference(pictures[6], wheel, 600, 100, 900, 600), 0.05);

    // The "Broda" tab in Polish, the language of the longest tile labels.
    engine::setLanguage(0);
    g.menus.lookPickerSlot = -1;
    g.menus.lookTab = 3;
    const Picture beardPolish = draw("wyglad_broda_pl.png", 80);
    engine::setLanguage(1);
    EXPECT_GT(regionDifference(pictures[3], beardPolish, 60, 30, 580, 300), 0.002) << "the texts are Polish";

    // The pets screen's dog editor: the camera moves in on the dog beside the hero.
    g.menus.lookEditorOpen = false;
    g.setScreen(game::Screen::Pets);
    g.menus.petLookEditorOpen = true;
    g.menus.menuIndex = 3;
    const Picture dog = draw("wyglad_psa.png", 150);
    EXPECT_TRUE(g.menus.petLookEditorOpen);
    EXPECT_GT(testsupport::brightPixelsIn(dog, 60, 40, 680, 680, 120.0), 2000);
    const game::HeroDog& d = g.sim.heroes[0].dog;
    const glm::vec2 dogAt = onScreen(g, glm::vec3(d.position.x, d.height + 0.5f, d.position.y));
    EXPECT_GT(dogAt.x, 700.0f);
    EXPECT_LT(dogAt.x, float(kWidth));
    EXPECT_GT(dogAt.y, 0.2f * kHeight);
    EXPECT_LT(dogAt.y, 0.8f * kHeight);

    engine::setLanguage(0);
    const Picture dogPolish = draw("wyglad_psa_pl.png", 8);
    engine::setLanguage(1);
    EXPECT_GT(testsupport::brightPixelsIn(dogPolish, 60, 40, 680, 680, 120.0), 2000);
}

}  // namespace
