// The game's sound layer: named effects, positional effects and music chosen by area.
// Presentation only: nothing here feeds the simulation, and its one random source is fxRandom.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL3/SDL.h>

#include "engine/math/det_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"

namespace game {

static void switchMusic(Game& game, std::int32_t sound, float fadeSeconds);
namespace {

constexpr int kRows = 23;

bool validRow(int row) { return row >= 0 && row < kRows && row < engine::soundtrackTrackCount(); }

bool validCategory(int category) { return category >= 0 && category < engine::kMusicCategoryCount; }

// Where positional effects are heard from: the listening hero's ground position and camera yaw.
struct Listener {
    float x;
    float z;
    float yaw;
};

// In a session every peer hears from its own hero; otherwise the joined hero nearest to the
// sound listens, downed or not. Without a joined hero there is no listener.
bool soundListener(const Game& game, float x, float z, Listener& out) {
    const int slot = game.netSession.netMode != NetMode::None ? localPlayer(game.netSession.netMode, game.netSession.localSlot)
                                                   : game.nearestHero(glm::vec2(x, z), false);
    if (slot < 0 || slot >= kHeroSlots) return false;
    const HeroState& hero = game.sim.heroes[slot];
    out = {hero.position.x, hero.position.y, game.frameState.heroCameras[slot].yaw};
    return true;
}

}  // namespace

void initAudio(Game& game) {
    std::fill(std::begin(game.frameState.sfxIds), std::end(game.frameState.sfxIds), -1);
    game.frameState.trackSounds.assign(kRows, -1);
    game.frameState.trackFailed.assign(kRows, false);
    std::fill(std::begin(game.frameState.rememberedTrack), std::end(game.frameState.rememberedTrack), -1);
    if (!game.audio.open()) return;
    char path[96];
    for (int id = 0; id < engine::kSfxCount; ++id) {
        std::snprintf(path, sizeof(path), "audio/sfx/%s.wav", engine::sfxFileName(id));
        game.frameState.sfxIds[id] = game.audio.loadSound(path);
    }
    // The menu's track starts loading now; it plays once the menu asks for it.
    musicForCategory(game, engine::kMusicMenu);
}

void Game::playSfx(engine::SfxId id, float volume, float pitch) {
    if (runSaveState.resuming) return;
    const int index = static_cast<int>(id);
    if (index < 0 || index >= engine::kSfxCount) return;
    audio.play(frameState.sfxIds[index], volume, pitch, 0.0f, 0.0f);
}

void Game::playSfxAt(engine::SfxId id, float x, float z, float volume, float spread) {
    if (runSaveState.resuming) return;
    const int index = static_cast<int>(id);
    if (index < 0 || index >= engine::kSfxCount) return;
    float pan = 0.0f;
    Listener listener;
    if (soundListener(*this, x, z, listener)) {
        const float dx = x - listener.x;
        const float dz = z - listener.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        volume *= std::clamp(1.3f - d / 30.0f, 0.0f, 1.0f);
        if (d > 0.5f) {
            const float s = engine::detSinf(listener.yaw);
            const float c = engine::detCosf(listener.yaw);
            pan = (c * dx / d + s * dz / d) * std::min(d * 0.125f, 1.0f) * 0.7f;
        }
    }
    // Drawn on every call, even without spread, so the sequence does not depend on the spread.
    const float u = fxRandomUnit(frameState.fxRandom);
    const float pitch = u * 2.0f * spread - spread + 1.0f;
    audio.play(frameState.sfxIds[index], volume, pitch, pan, 0.03f);
}

std::int32_t loadMusicTrack(Game& game, int row) {
    if (!game.audio.stream || !validRow(row)) return -1;
    if (game.frameState.trackFailed.size() != static_cast<std::size_t>(kRows) ||
        game.frameState.trackSounds.size() != static_cast<std::size_t>(kRows))
        return -1;  // before initAudio
    if (game.frameState.trackFailed[row]) return -1;
    const std::int32_t known = game.frameState.trackSounds[row];
    if (known >= 0 && known < static_cast<std::int32_t>(game.audio.sounds.size())) {
        const engine::Sound& entry = game.audio.sounds[known];
        if (!entry.samples.empty() || entry.loading) return known;
    }
    char path[128];
    std::snprintf(path, sizeof(path), "audio/music/%s.ogg", engine::soundtrackTrack(row).name);
    const std::int32_t id = game.audio.loadMusicAsync(path);
    game.runStats.stepEvents |= kStepMusic;
    if (id >= 0) {
        SDL_Log("Muzyka: wczytano %s", path);
        game.frameState.trackSounds[row] = id;
        return id;
    }
    game.frameState.trackFailed[row] = true;
    for (std::int32_t& remembered : game.frameState.rememberedTrack)
        if (remembered == row) remembered = -1;
    return -1;
}

int pickMusicTrack(Game& game, int category) {
    if (!validCategory(category)) return -1;
    const auto failed = [&](int row) {
        return static_cast<std::size_t>(row) < game.frameState.trackFailed.size() && game.frameState.trackFailed[row];
    };
    std::int32_t& remembered = game.frameState.rememberedTrack[category];
    if (remembered >= 0 && validRow(remembered) && !failed(remembered)) return remembered;
    remembered = -1;

    const std::uint16_t bit = static_cast<std::uint16_t>(1u << category);
    int count = 0;
    int totalWeight = 0;
    int best = -1;
    int bestRating = 0;
    for (int row = 0; row < kRows; ++row) {
        if (!(engine::soundtrackTrack(row).categories & bit) || failed(row)) continue;
        ++count;
        const int rating = game.trackRating(row);
        totalWeight += engine::musicRatingWeight(rating);
        if (best < 0 || rating > bestRating) {
            best = row;
            bestRating = rating;
        }
    }
    if (count == 0) return -1;

    if (category != engine::kMusicMenu && count >= 2) {
        // Weighted by rating; when every candidate is rated lowest, uniform among them.
        const int range = totalWeight > 0 ? totalWeight : count;
        int n = static_cast<int>(fxRandomBelow(game.frameState.fxRandom, static_cast<std::uint32_t>(range)));
        for (int row = 0; row < kRows; ++row) {
            if (!(engine::soundtrackTrack(row).categories & bit) || failed(row)) continue;
            n -= totalWeight > 0 ? engine::musicRatingWeight(game.trackRating(row)) : 1;
            if (n < 0) {
                remembered = row;
                return row;
            }
        }
    }
    // The menu always plays its highest-rated track.
    remembered = best;
    return best;
}

std::int32_t musicForCategory(Game& game, int category) {
    while (game.audio.stream && validCategory(category)) {
        // A row that cannot be read marks itself failed, so the next pick differs.
        for (int row = pickMusicTrack(game, category); row >= 0; row = pickMusicTrack(game, category)) {
            const std::int32_t id = loadMusicTrack(game, row);
            if (id >= 0) return id;
            // With a stream every other -1 marks the row failed; anything else must not spin.
            if (static_cast<std::size_t>(row) >= game.frameState.trackFailed.size() ||
                !game.frameState.trackFailed[row])
                return -1;
        }
        category = engine::musicCategoryFallback(category);
    }
    return -1;
}

static void switchMusic(Game& game, std::int32_t sound, float fadeSeconds) {
    if (sound == game.audio.currentMusic) return;
    const std::int32_t former = game.audio.currentMusic;
    game.audio.playMusic(sound, fadeSeconds);
    game.frameState.previousMusic = former;
    // At most three tracks stay in memory: the new one, the one fading out and the menu's.
    const int menuRow = game.frameState.rememberedTrack[engine::kMusicMenu];
    const std::int32_t menuSound =
        validRow(menuRow) && static_cast<std::size_t>(menuRow) < game.frameState.trackSounds.size()
            ? game.frameState.trackSounds[menuRow]
            : -1;
    for (const std::int32_t id : game.frameState.trackSounds) {
        if (id < 0 || id == sound || id == game.frameState.previousMusic || id == menuSound) continue;
        game.audio.unload(id);
    }
}

namespace {

void queueMusicRequest(FrameState& frame, int category, bool loadOnly, float fadeSeconds) {
    if (!validCategory(category)) return;
    if (frame.musicRequestCount == FrameState::kMusicRequestSlots) {
        // Full (only a long re-simulation gets here): the oldest request gives way, later ones
        // decide what plays.
        std::copy(std::begin(frame.musicRequests) + 1, std::end(frame.musicRequests), std::begin(frame.musicRequests));
        frame.musicRequestCount -= 1;
    }
    frame.musicRequests[frame.musicRequestCount] = {static_cast<std::int8_t>(category),
                                                    static_cast<std::uint8_t>(loadOnly ? 1 : 0), fadeSeconds};
    frame.musicRequestCount += 1;
}

}  // namespace

void Game::requestMusic(int category, float fadeSeconds) {
    // A re-simulated step only records the category, as playMusicCategory does then, so that the
    // resume's end restarts the right music.
    if (runSaveState.resuming) {
        playMusicCategory(category, fadeSeconds);
        return;
    }
    queueMusicRequest(frameState, category, false, fadeSeconds);
}

void Game::requestMusicLoad(int category) { queueMusicRequest(frameState, category, true, 0.0f); }

void serveMusicRequests(Game& game) {
    // Taken out first: the calls below serve the queue themselves and must find it empty.
    FrameState::MusicRequest pending[FrameState::kMusicRequestSlots];
    const int count = game.frameState.musicRequestCount;
    std::copy(game.frameState.musicRequests, game.frameState.musicRequests + count, pending);
    game.frameState.musicRequestCount = 0;
    for (int i = 0; i < count; ++i) {
        if (pending[i].loadOnly)
            musicForCategory(game, pending[i].category);
        else
            game.playMusicCategory(pending[i].category, pending[i].fadeSeconds);
    }
}

void Game::playMusicCategory(int category, float fadeSeconds) {
    // What the steps asked for before this call plays first.
    serveMusicRequests(*this);
    if (category == engine::kMusicMenu && frameState.musicCategory != engine::kMusicMenu) {
        // Back in the menu: every new run chooses its tracks afresh.
        std::fill(std::begin(frameState.rememberedTrack), std::end(frameState.rememberedTrack), -1);
    }
    frameState.musicCategory = static_cast<std::uint8_t>(category);
    if (runSaveState.resuming) return;
    const int pinned = pinnedTrackIndex();
    if (pinned >= 0 && category != engine::kMusicMenu) {
        const std::int32_t id = loadMusicTrack(*this, pinned);
        if (id >= 0) {
            switchMusic(*this, id, fadeSeconds);
            return;
        }
    }
    switchMusic(*this, musicForCategory(*this, category), fadeSeconds);
}

void Game::playSoundtrackTrack(int row) {
    serveMusicRequests(*this);
    progress.settings.musicTrack = validRow(row) ? engine::soundtrackTrack(row).name : "";
    if (row >= 0) {
        const std::int32_t id = loadMusicTrack(*this, row);
        if (id >= 0) {
            switchMusic(*this, id, 1.0f);
            return;
        }
    }
    if (runSaveState.resuming) return;
    // Unpinned, or the pinned row cannot be read: the pinned track if it plays, else the
    // current category's own choice.
    std::int32_t id = -1;
    const int pinned = pinnedTrackIndex();
    if (pinned >= 0 && frameState.musicCategory != engine::kMusicMenu) id = loadMusicTrack(*this, pinned);
    if (id < 0) id = musicForCategory(*this, frameState.musicCategory);
    switchMusic(*this, id, 1.0f);
}

int Game::trackRating(int row) const {
    if (!validRow(row)) return engine::kDefaultTrackRating;
    const auto found = progress.settings.musicRatings.find(engine::soundtrackTrack(row).name);
    if (found == progress.settings.musicRatings.end()) return engine::kDefaultTrackRating;
    return std::clamp(found->second, 1, 5);
}

void Game::setTrackRating(int row, int rating) {
    if (!validRow(row)) return;
    rating = std::clamp(rating, 1, 5);
    const char* name = engine::soundtrackTrack(row).name;
    if (rating == engine::kDefaultTrackRating)
        progress.settings.musicRatings.erase(name);
    else
        progress.settings.musicRatings[name] = rating;
    frameState.rememberedTrack[engine::kMusicMenu] = -1;  // only the menu's choice is redone
}

bool Game::isTrackPlaying(int row) const {
    if (!validRow(row) || static_cast<std::size_t>(row) >= frameState.trackSounds.size()) return false;
    const std::int32_t id = frameState.trackSounds[row];
    return id >= 0 && id < static_cast<std::int32_t>(audio.sounds.size()) && id == audio.currentMusic;
}

int Game::pinnedTrackIndex() const {
    const std::string& pinned = progress.settings.musicTrack;
    if (pinned.empty()) return -1;
    for (int row = 0; row < kRows; ++row)
        if (pinned == engine::soundtrackTrack(row).name) return row;
    return -1;
}

int Game::areaTheme() const {
    if (sim.world.inTown) return engine::kMusicTown;
    if (sim.world.finalStage) return engine::kMusicLair;
    if (sim.world.stage == 1) return engine::kMusicGraveyard;
    if (sim.world.stage == 2) return engine::kMusicScorchedFrontier;
    return engine::kMusicStage3;
}

int Game::bossMusicCategory() const {
    if (sim.world.finalStage) return engine::kMusicLair;
    if (sim.world.stage == 2) return engine::kMusicAshLord;
    return engine::kMusicNecromancer;
}

}  // namespace game
