// Changes of the live house: applied, recorded for replays and kept for the island file, and the
// undo stack of the builder.
#include "engine/audio/sound_tables.h"
#include "game/core/game.h"
#include "game/town/town_helpers.h"

namespace game {

namespace {

constexpr std::size_t kUndoDepth = 64;

}  // namespace

void applyHouseEdits(Game& game, const std::vector<HouseEdit>& edits) {
    if (edits.empty()) return;
    HouseGrid& house = game.sim.islandRun.liveHouse;
    for (const HouseEdit& edit : edits)
        if (std::uint8_t* cell = house.cell(edit.layer, edit.floor, edit.a, edit.b)) *cell = edit.value;
    game.rebuildHouse();
    recordHouseEdits(game, edits);
    game.island.house = house;
    markIslandChanged(game);
}

void editHouseWithUndo(Game& game, const std::vector<HouseEdit>& edits) {
    if (edits.empty()) return;
    // Last edit first, each with the byte its cell holds now, so that applying the entry in order
    // brings back every cell, also one the list changes twice.
    std::vector<HouseEdit> undo;
    undo.reserve(edits.size());
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        const std::uint8_t* cell = game.sim.islandRun.liveHouse.cell(it->layer, it->floor, it->a, it->b);
        undo.push_back({it->layer, it->floor, it->a, it->b, cell ? *cell : std::uint8_t{0}});
    }
    game.houseUndo.push_back(std::move(undo));
    if (game.houseUndo.size() > kUndoDepth) game.houseUndo.erase(game.houseUndo.begin());
    applyHouseEdits(game, edits);
    game.playSfx(engine::SfxId::UiSelect, 0.45f, 1.0f);
}

void undoHouseEdit(Game& game) {
    if (game.houseUndo.empty()) return;
    applyHouseEdits(game, game.houseUndo.back());
    game.houseUndo.pop_back();
}

}  // namespace game
