// The title screen's update panel in a real window, driven through the updater itself: a check
// that finds a newer version offers it, the panel's button starts the download, and a download
// that fails verification shows its reason with a retry. The work the updater runs is handed in
// (no network); the pictures go to the screenshots folder to be looked at.
#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/draw/view_records.h"
#include "game/ui/menus/menu_screens.h"
#include "support/interface_screens.h"

namespace {

class UpdatePanelScreens : public testsupport::InterfaceScreenTest {
protected:
    std::vector<std::function<void()>> pending;

    void installUpdater() {
        game::UpdaterWork work = game::UpdaterWork::real();
        work.installedCopy = [] { return true; };
        work.fetch = [](game::UpdaterShared& s) {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.version = "0.113.0";
            s.build = 57;
            return true;
        };
        work.download = [](game::UpdaterShared& s) {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.lastError = "zla suma kontrolna SHA-256";
            return std::string();
        };
        work.log = [](const std::string&) {};
        work.startThread = [this](std::function<void()> job) {
            pending.push_back(std::move(job));
            return true;
        };
        game->updater = game::Updater(std::move(work));
    }

    void runWorkers() {
        std::vector<std::function<void()>> jobs;
        jobs.swap(pending);
        for (auto& job : jobs) job();
    }

    std::vector<unsigned char> draw(const std::string& name) {
        return drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f));
    }
    // Text and frame pixels where the panel stands, right of the menu column.
    static int panelPixels(const std::vector<unsigned char>& pixels) { return brightIn(pixels, 820, 40, 1260, 330); }
};

TEST_F(UpdatePanelScreens, OfferDownloadAndFailure) {
    installUpdater();
    game->screen = game::Screen::Title;
    game->menus.menuIndex = 0;
    const int before = panelPixels(draw("aktualizacja_brak.png"));

    game->updater.checkAsync();
    runWorkers();
    ASSERT_EQ(game->updater.state(), game::UpdaterState::UpdateAvailable);
    const auto offer = draw("aktualizacja_dostepna.png");
    EXPECT_GT(panelPixels(offer), before + 1500);

    // The panel's button is menu entry 9: confirming it starts the download.
    game->menus.menuIndex = 9;
    drawFrames(
        "aktualizacja_klik.png",
        [&] {
            drawTitleScreen(*game, game::MenuNav{0, 0, 0, 0, 1, 0});
        },
        glm::vec3(0.16f, 0.2f, 0.24f), 1);
    ASSERT_EQ(game->updater.state(), game::UpdaterState::Downloading);
    game->updater.shared()->progress.store(0.42f);
    const auto downloading = draw("aktualizacja_pobieranie.png");
    EXPECT_GT(panelPixels(downloading), before + 500);

    runWorkers();
    ASSERT_EQ(game->updater.state(), game::UpdaterState::Failed);
    EXPECT_EQ(game->updater.lastError(), "zla suma kontrolna SHA-256");
    const auto failed = draw("aktualizacja_blad.png");
    EXPECT_GT(panelPixels(failed), before + 1500);
}

}  // namespace
