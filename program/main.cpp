// Program entry: reads the command line, runs a stand-alone mode or starts the runner with the
// game as its application (and the test tools above it when a test mode is asked for), and
// returns the process exit code.
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/files/screenshot.h"
#include "engine/log/log.h"
#include "engine/platform/console.h"
#include "engine/runner/engine.h"
#include "game/core/command_line.h"
#include "game/core/game.h"
#include "game/core/update_server.h"
#include "game/core/version.h"
#include "game/updater/update_check_cli.h"
#include "game/world/prop_scatter.h"
#include "tools/autotest/balance_report.h"
#include "tools/autotest/online_self_test.h"
#include "tools/autotest/test_tools.h"
#include "tools/autotest/weapon_list.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const game::CommandLine cl = game::parseCommandLine(args);

    for (int i = 0; i < cl.attachConsoleCount; ++i) engine::attachParentConsole();
    // The log opens before the first line so that the start line, with the version, is in the
    // log file too. The update check prints its report and nothing else: no start line there.
    engine::logInit(!cl.headless);
    for (const std::string& path : cl.logPaths) engine::logReopen(path);
    if (cl.standalone != game::StandaloneMode::UpdateCheck) SDL_Log("Start gry %s", game::kGameVersion);

    game::Game game;

    if (cl.standalone == game::StandaloneMode::OnlineSelfTest) {
        const int code = game::runOnlineSelfTest(cl.onlineSelfTestArg);
        engine::logClose();
        return code;
    }
    if (cl.standalone == game::StandaloneMode::BalanceReport || cl.standalone == game::StandaloneMode::WeaponList) {
        const std::string folder = engine::screenshotsDir();
        const int code = cl.standalone == game::StandaloneMode::BalanceReport ? game::writeBalanceReport(folder)
                                                                              : game::writeWeaponList(folder);
        engine::logClose();
        return code;
    }
    if (cl.standalone == game::StandaloneMode::UpdateCheck) {
        // Its server is the game server's host, as "--serwer" names it.
        const std::string gameServer = cl.customServer ? cl.serverAddress : game.netSession.serverAddress;
        const int code = game::runUpdateCheckCli(cl.updateDownload, game::updateServerUrl(gameServer));
        engine::logClose();
        return code;
    }

    game::applyCommandLine(cl, game);
    game::startScatterCrew();
    // Built after the game and so gone before it: they hold it and fill its hooks.
    std::unique_ptr<game::TestTools> tools;
    if (game::wantsTestTools(cl)) {
        tools = std::make_unique<game::TestTools>(game);
        game::applyTestCommandLine(cl, *tools);
    }
    if (cl.headless) {
        SDL_SetHint("SDL_AUDIO_DRIVER", "dummy");
        // The hidden window of a headless run needs no screen: where there is none (a server, CI),
        // the offscreen driver still gives it its OpenGL context. A driver chosen by the user wins.
        if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    }
    if (cl.autotestSeconds >= 0.0f)
        tools->startAutotest(cl.autotestSeconds, cl.headless, cl.testId, cl.testSeed, cl.forcedWeapon);

    engine::Options options;
    options.title = game::kGameTitle;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    options.vsync = !cl.headless;
    options.hiddenWindow = cl.headless;
    options.fixedStep = 1.0 / 60.0;
    options.maxStepsPerFrame = 5;
    options.headless = cl.headless;

    engine::Engine runner;
    const int code = runner.run(&game, options);

    SDL_Log("Koniec gry (kod %d)", code);
    engine::logClose();
    return code;
}
