// The weapon list: the weapon, class pool and union tables as one text.
#include "tools/autotest/weapon_list.h"

#include <cstdio>

#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"

namespace game {
namespace {

// Each formatted piece is cut at 255 bytes, as a line of a spreadsheet import expects no more.
template <typename... Args>
void appendPiece(std::string& text, const char* format, Args... args) {
    char piece[256];
    std::snprintf(piece, sizeof piece, format, args...);
    text += piece;
}

}  // namespace

std::string weaponListText() {
    std::string text;
    for (int w = 0; w < kWeaponCount; ++w) {
        appendPiece(text, "BRON;%zu;%s", static_cast<std::size_t>(w + 1), kWeaponTable[w].name);
        text += '\n';
    }
    for (int c = 0; c < kHeroClassCount; ++c) {
        appendPiece(text, "KLASA;%zu;%s;", static_cast<std::size_t>(c), kHeroClassTable[c].name);
        for (int i = 0; i < kClassPoolSize; ++i) {
            if (i > 0) text += ',';
            appendPiece(text, "%d", static_cast<int>(kClassWeaponPools[c][i]) + 1);
        }
        text += '\n';
    }
    for (int u = 0; u < kUnionCount; ++u) {
        const UnionInfo& info = kUnionTable[u];
        appendPiece(text, "POLACZENIE;%zu;%s;%d;%d", static_cast<std::size_t>(u), info.name,
                    static_cast<int>(info.weaponA) + 1, static_cast<int>(info.weaponB) + 1);
        text += '\n';
    }
    return text;
}

int writeWeaponList(const std::string& folder) {
    const std::string text = weaponListText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    const std::string path = folder + "lista_broni.txt";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return 0;
}

}  // namespace game
