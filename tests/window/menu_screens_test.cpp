// The menu screens in a real window: the title screen and the changelog drawn by Game::drawUi
// with the interface fonts and whatever UI images the asset folder holds (the flat fallbacks
// where they are missing). The pictures go to the screenshots folder so that they can be looked
// at; the checks catch a screen that draws nothing, or draws its text nowhere near its column.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/changelog.h"
#include "game/ui/menus/menu_screens.h"
#include "support/interface_screens.h"

namespace {

using game::Game;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A change log as the asset may hold it: an introduction, comments, three versions, sections,
// bullets with continuations and inline marks.
const char* const kChangelog =
    "# Lista zmian\n"
    "Wstęp, którego nie widać.\n"
    "<!-- notatka dla piszących -->\n"
    "## 0.112.3 — **Noc umarłych**\n"
    "### Nowe\n"
    "- Ekran tytułowy z godłem, menu i numerem wersji.\n"
    "- Nawigacja klawiaturą, myszą, padem i dotykiem: `strzałki`, Enter, Esc —\n"
    "  wspólna dla wszystkich ekranów.\n"
    "- Lista zmian czytana z pliku *CHANGELOG.md*.\n"
    "### Poprawki\n"
    "- Przycisk bez obrazka rysuje się płasko zamiast znikać.\n"
    "Zwykła linia tekstu pod listą.\n"
    "## 0.111.0\n"
    "### Nowe\n"
    "- Miasto z kramami, fontanną i portalami.\n"
    "- Wyspa gracza z domem budowanym kafelek po kafelku.\n"
    "<!--\n"
    "- ukryty wpis\n"
    "-->\n"
    "## 0.110.2\n"
    "- Szybsze ładowanie modeli.\n"
    "- Poprawione cienie pod postaciami.\n";

struct Picture {
    std::vector<unsigned char> pixels;  // rows bottom to top
    // Bright pixels (text and outlines) left of x = 560 and right of it.
    int brightLeft = 0;
    int brightRight = 0;
    int distinctColours = 0;
};

class MenuScreens : public testsupport::InterfaceScreenTest {
protected:
    // The interface over a dark stand-in for the world behind the menus.
    Picture draw(const std::string& name) { return measure(drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f))); }

    static Picture measure(std::vector<unsigned char> pixels) {
        Picture p;
        p.pixels = std::move(pixels);
        std::vector<bool> seen(1 << 15, false);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* c = &p.pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
                const int key = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
                if (!seen[std::size_t(key)]) {
                    seen[std::size_t(key)] = true;
                    ++p.distinctColours;
                }
                if (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] > 150.0) ++(x < 560 ? p.brightLeft : p.brightRight);
            }
        }
        return p;
    }
};

// One test for both screens: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(MenuScreens, TitleScreenAndChangelog) {
    game->screen = game::Screen::Title;
    game->menus.menuIndex = 0;
    game->progress.runs = 3;
    game->progress.bestTime = 125.9f;
    game->progress.bestStage = 4;
    game->progress.bestKills = 812;
    const Picture title = draw("tytul.png");

    // The column's labels, title and lines are left; on the right only the hint line.
    EXPECT_GT(title.brightLeft, 3000);
    EXPECT_GT(title.brightRight, 200);
    EXPECT_LT(title.brightRight, title.brightLeft / 3);
    EXPECT_GT(title.distinctColours, 40);
    EXPECT_EQ(game->screen, game::Screen::Title);
    EXPECT_FALSE(game->quitRequest);

    game->screen = game::Screen::Changelog;
    game->menus.changelogLanguage = engine::currentLanguage();  // read already: the fixture stays
    game->menus.changelogLines = game::parseChangelog(kChangelog);
    game->menus.changelogScroll = 0.0f;
    const Picture changes = draw("zmiany.png");

    ASSERT_EQ(game->menus.changelogLines.size(), 15u);
    EXPECT_GT(changes.brightLeft, 3000);
    EXPECT_GT(changes.brightRight, 60);  // the longest lines reach past the title column's width
    EXPECT_EQ(game->screen, game::Screen::Changelog);

    // The settings: the section list and each section, with its second row selected; then the
    // general section over the pause menu, with the developer row unlocked.
    game->screen = game::Screen::Settings;
    const char* const names[] = {"ustawienia.png", "ustawienia_dzwiek.png", "ustawienia_grafika.png",
                                 "ustawienia_sterowanie.png", "ustawienia_ogolne.png"};
    for (int section = -1; section < 4; ++section) {
        game->menus.settingsSection = section;
        game->menus.menuIndex = 1;
        const Picture settings = draw(names[section + 1]);
        EXPECT_GT(settings.brightLeft, 2000) << section;
        EXPECT_EQ(game->screen, game::Screen::Settings);
        EXPECT_EQ(game->menus.settingsSection, section);
    }
    game->screen = game::Screen::InRun;
    game->menus.settingsOverlay = true;
    game->menus.settingsSection = 3;
    game->menus.devUnlocked = true;
    game->menus.menuIndex = 7;
    game->menus.devMessage = engine::tr("Kod przyjęty");
    drawFrames(
        "ustawienia_pauza.png",
        [&] {
            const bool bodyPushed = game::pushInterfaceFont(game->gpu.fontBody);  // as the pause menu has it
            drawSettingsScreen(*game, game::MenuNav{});
            if (bodyPushed) ImGui::PopFont();
        },
        glm::vec3(0.16f, 0.2f, 0.24f));
    EXPECT_TRUE(game->menus.settingsOverlay);
}

}  // namespace
