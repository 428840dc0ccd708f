// The replay download test: log in to the game server, fetch the first replay of this version
// from its list, store it and play it in check mode, whose verdict ends the program.
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/records/replay_files.h"
#include "tools/autotest/replay_download_test.h"

namespace game {

void runReplayDownloadTest(Game& game, ReplayDownloadTestState& test) {
    OnlineClient& online = game.online;
    const double now = static_cast<double>(SDL_GetTicks()) / 1000.0;
    // The first frame is the one that has logged no state yet.
    if (test.loggedState < 0) test.startSeconds = now;
    const int state = online.state;
    if (now - test.startSeconds > 180.0) {
        SDL_Log("Powtorka: test pobierania bez wyniku (stan %d)", state);
        game.quitRequest = true;
        return;
    }
    if (state != test.loggedState) {
        test.loggedState = state;
        SDL_Log("Powtorka: test pobierania, stan polaczenia %d", state);
    }

    if (state == online_state::NoProfile) {
        if (!test.nickSent) {
            test.nickSent = true;
            online.setNick(game.netSession.profileName.empty() ? "TestDev" : game.netSession.profileName);
        }
        return;
    }
    if (state != online_state::LoggedIn) {
        online.allowReconnect();
        return;
    }

    std::string name;
    std::vector<std::uint8_t> bytes;
    if (online.takeReplayDownload(name, bytes)) {
        SDL_Log("Powtorka: pobrana %s (%d B)", name.c_str(), static_cast<int>(bytes.size()));
        std::string path;
        // The name becomes part of a file name: one that could leave the folder is not stored.
        if (bytes.empty() || !isSafeDownloadName(name) || !game.storeDownloadedReplay(name, bytes, path) ||
            !game.openReplay(path)) {
            SDL_Log("Powtorka: nie da sie odtworzyc pobranej %s", name.c_str());
            game.quitRequest = true;
        }
        return;
    }

    switch (online.replayListState) {
        case replay_list_state::None: online.requestReplayList(); break;
        case replay_list_state::NoAccess:
            SDL_Log("Powtorka: serwer odmowil listy (nie deweloper)");
            game.quitRequest = true;
            break;
        case replay_list_state::Loaded: {
            if (test.replayRequested) break;
            const OnlineReplayEntry* match = nullptr;
            for (const OnlineReplayEntry& entry : online.replays)
                if (entry.version == gameVersion() && isSafeDownloadName(entry.name)) {
                    match = &entry;
                    break;
                }
            if (match != nullptr) {
                SDL_Log("Powtorka: lista z serwera, %d pozycji", static_cast<int>(online.replays.size()));
                test.replayRequested = true;
                online.requestReplay(match->name);
            } else if (now - test.listRequestSeconds >= 3.0) {
                test.listRequestSeconds = now;
                online.requestReplayList();
            }
            break;
        }
        default: break;
    }
}

}  // namespace game
