// Writes the twelve ground textures. They are painted on parallel threads, one texture per
// task; each is a pure function of its fixed seeds, so the bytes do not depend on the schedule.
#include "tools/assetgen/ground_textures.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/assetgen/generator.h"

namespace {

constexpr int kGroundSize = 512;

struct GroundTexture {
    const char* path;
    assetgen::Image (*paint)(int size);
};

// Slot order of the game's table: graveyard set, town set, burnt set; each dirt, grass, path, moss.
const GroundTexture kGroundTextures[] = {
    {"textures/ground/dirt.png", assetgen::makeDirt},
    {"textures/ground/grass.png", assetgen::makeGrass},
    {"textures/ground/path.png", assetgen::makePath},
    {"textures/ground/moss.png", assetgen::makeMoss},
    {"textures/ground/raj_ziemia.png", assetgen::makeTownEarth},
    {"textures/ground/raj_trawa.png", assetgen::makeTownGrass},
    {"textures/ground/raj_bruk.png", assetgen::makeTownCobbles},
    {"textures/ground/raj_kwiaty.png", assetgen::makeTownFlowers},
    {"textures/ground/ash_dirt.png", assetgen::makeAshDirt},
    {"textures/ground/ash.png", assetgen::makeAsh},
    {"textures/ground/basalt.png", assetgen::makeBasalt},
    {"textures/ground/char.png", assetgen::makeChar},
};

}  // namespace

QV_ASSET_GENERATOR(ground_textures) {
    constexpr std::size_t count = sizeof(kGroundTextures) / sizeof(kGroundTextures[0]);
    std::vector<std::vector<std::uint8_t>> encoded(count);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            encoded[i] = assetgen::encodePng(kGroundTextures[i].paint(kGroundSize), 3);
    };
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(count, hw);
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    // Written in table order from this thread, so the messages and the files come in a fixed order.
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (encoded[i].empty()) {
            std::fprintf(stderr, "assetgen: cannot encode %s\n", kGroundTextures[i].path);
            ok = false;
            continue;
        }
        ok = ctx.writeFile(kGroundTextures[i].path, encoded[i]) && ok;
    }
    return ok;
}
