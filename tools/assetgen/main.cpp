// qv_assetgen OUTPUT_DIR [generator...]: runs every registered generator (or the named ones).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tools/assetgen/generator.h"

namespace assetgen {
namespace {

// A function-local static is built on first use, so generators can register during static
// initialisation in any order across source files. The map also sorts them by name, which fixes
// the order they run in.
std::map<std::string, GeneratorFn>& registry() {
    static std::map<std::string, GeneratorFn> generators;
    return generators;
}

}  // namespace

// Registering a name again replaces the earlier function.
bool registerGenerator(const char* name, GeneratorFn fn) {
    registry()[name] = std::move(fn);
    return true;
}

bool Context::writeFile(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(outDir) / relativePath;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Written beside the target and renamed afterwards, so a failed write leaves an existing file
    // as it was.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Buffered bytes must reach the file before the check, or a full disk could go unnoticed.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", tmp.string().c_str());
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot rename %s: %s\n", tmp.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool Context::writeFile(const std::string& relativePath, const std::string& text) const {
    return writeFile(relativePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace assetgen

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_assetgen OUTPUT_DIR [generator...]\n");
        return 2;
    }
    assetgen::Context ctx;
    ctx.outDir = argv[1];
    if (ctx.outDir.empty() || ctx.outDir.back() != '/') ctx.outDir += '/';
    // With no names given the range is empty, and an empty set selects every generator.
    std::set<std::string> only(argv + 2, argv + argc);

    bool ok = true;
    for (const auto& [name, fn] : assetgen::registry()) {
        if (!only.empty() && !only.count(name)) continue;
        if (!fn(ctx)) {
            std::fprintf(stderr, "assetgen: generator '%s' failed\n", name.c_str());
            // The remaining generators still run; the failure only shows in the exit code.
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
