#pragma once
// The asset tool's building blocks: generators register themselves by name and write their
// files through the context, which keeps every write atomic (".tmp", then rename).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Context {
    std::string outDir;  // the assets folder, ending in "/"

    // Writes bytes to outDir + relativePath, creating folders; false (and a message on stderr)
    // when the file could not be written whole.
    bool writeFile(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const;
    bool writeFile(const std::string& relativePath, const std::string& text) const;
};

using GeneratorFn = std::function<bool(const Context&)>;

// Registers a generator; generators run in name order so the output never depends on link order.
bool registerGenerator(const char* name, GeneratorFn fn);

}  // namespace assetgen

// Registers a generator function at start-up:  QV_ASSET_GENERATOR(textures) { ...; return ok; }
#define QV_ASSET_GENERATOR(name)                                                                        \
    static bool assetgen_##name(const assetgen::Context& ctx);                                          \
    static const bool assetgen_registered_##name = assetgen::registerGenerator(#name, assetgen_##name); \
    static bool assetgen_##name(const assetgen::Context& ctx)
