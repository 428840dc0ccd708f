// The hero fountain's rules: when the spring may change a hero's class, when a hero stands at it,
// which entries its panel lists and which of them may be used, and what each entry does.
#include "game/town/market/fountain.h"

#include <cstdint>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "game/core/game.h"
#include "game/town/market/shop_card.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Decides what the fountain panel offers and carries out the chosen entry. The lock state and the
// confirmation flag in menus shape the entry list, fountainEntryEnabled judges single entries, and
// activateFountainEntry asks it again before acting. A class change is only requested here,
// through requestHeroChange, while abandoning a run and closing the panel take effect at once. The
// cursor is an index into the current list, so whatever changes the list's shape also has to set
// the cursor.
bool networkGame(const Game& game) { return game.netSession.netMode != NetMode::None; }

// Answers false for an id outside the fountain's classes, which lets callers pass
// menus.fountainClass unchecked. Offline, a class missing from a shorter unlocked list counts as
// locked.
bool classUnlockedHere(const Game& game, int heroClass) {
    if (heroClass < 0 || heroClass >= kFountainClassCount) return false;
    if (networkGame(game)) return true;  // a network run plays with every class
    const auto index = static_cast<std::size_t>(heroClass);
    return index < game.progress.unlocked.size() && game.progress.unlocked[index] != 0;
}

int panelHero(const Game& game) { return localPlayer(game.netSession.netMode, game.netSession.localSlot); }

}  // namespace

std::vector<FountainAction> fountainEntryList(bool locked, bool confirmShown) {
    std::vector<FountainAction> entries;
    // The class entries come first, so in the free list a class's index equals its id: class 2
    // stands at index 2 and ConfirmClass follows at kFountainClassCount.
    if (!locked) {
        for (int c = 0; c < kFountainClassCount; ++c) entries.push_back(fountainClassEntry(c));
        entries.push_back(FountainAction::ConfirmClass);
    }
    entries.push_back(FountainAction::ChangeLook);
    if (locked) {
        if (confirmShown) {
            entries.push_back(FountainAction::ConfirmAbandon);
            entries.push_back(FountainAction::CancelAbandon);
        } else {
            entries.push_back(FountainAction::AbandonRun);
        }
    }
    entries.push_back(FountainAction::Close);
    return entries;
}

bool Game::fountainLocked() const {
    // Past stage 0 or outside the town the class is fixed for the run, in network games too; the
    // saved run below locks only offline play.
    if (!sim.world.inTown || sim.world.stage != 0) return true;
    // A saved run waits: the class stays that run's until it is continued or abandoned. The step
    // itself never looks at the save (see applyHeroChangeCommands).
    return runSaveState.runSave.exists && !networkGame(*this);
}

bool atHeroSpring(const Game& game) {
    if (game.screen != Screen::InRun || !game.sim.world.inTown || game.sim.simMode != SimMode::Running) return false;
    if (game.replays.replayPlayer.playing || game.runSaveState.resuming) return false;
    const HeroState& hero = game.sim.heroes[panelHero(game)];
    bool atSpring = false;
    // The returned good is ignored; only the flag matters. An unsold good nearer than the spring
    // leaves it false, so the fountain and a purchase never compete for the same press.
    shopCardGoodFor(game.sim.world.shopItems, hero, atSpring);  // false for a hero who is not joined or is down
    return atSpring;
}

std::vector<FountainAction> Game::fountainEntries() const {
    return fountainEntryList(fountainLocked(), menus.fountainConfirmAbandon != 0);
}

bool Game::fountainEntryEnabled(FountainAction id) const {
    // A class entry's id is the class number itself, so it needs no lookup.
    if (isFountainClassEntry(id)) return classUnlockedHere(*this, static_cast<int>(id));
    switch (id) {
        case FountainAction::ConfirmClass: {
            // A slot out of range falls back to slot 0 so that the array read stays in bounds. The
            // class must be unlocked and differ from the one the hero already has.
            const int hero = menus.fountainHero >= 0 && menus.fountainHero < kHeroSlots ? menus.fountainHero : 0;
            return classUnlockedHere(*this, menus.fountainClass) && menus.fountainClass != sim.heroes[hero].heroClass;
        }
        // In a network game only the host may end the run; offline the player always may.
        case FountainAction::AbandonRun:
        case FountainAction::ConfirmAbandon: return !networkGame(*this) || netSession.netMode == NetMode::Host;
        default: return true;
    }
}

void Game::activateFountainEntry(FountainAction id) {
    // The cursor can rest on disabled entries, so the check is made here, and a refused press
    // gives only a quiet sound.
    if (!fountainEntryEnabled(id)) {
        playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
        return;
    }
    if (isFountainClassEntry(id)) {
        // The class is stored before the next test because ConfirmClass is judged by
        // menus.fountainClass. With hero class 1, choosing unlocked class 2 goes on to the
        // request, while choosing 1 returns.
        menus.fountainClass = static_cast<std::int32_t>(id);
        // Choosing the present class (or one still locked) only shows it.
        if (!fountainEntryEnabled(FountainAction::ConfirmClass)) return;
        id = FountainAction::ConfirmClass;
    }
    switch (id) {
        case FountainAction::ConfirmClass:
            requestHeroChange(menus.fountainHero, menus.fountainClass);
            playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            break;
        case FountainAction::ChangeLook:
            menus.lookEditorOpen = true;
            menus.lookTab = 0;
            menus.lookNavRow = 0;
            menus.lookNavColumn = 0;
            menus.lookPickerSlot = -1;
            menus.fountainEditorInput = MenuNav{};
            break;
        case FountainAction::AbandonRun:
            menus.fountainConfirmAbandon = 1;
            // With the confirmation shown the list is ChangeLook, ConfirmAbandon, CancelAbandon,
            // Close, so 1 puts the cursor on ConfirmAbandon.
            menus.fountainCursor = 1;
            playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
            break;
        case FountainAction::ConfirmAbandon:
            menus.fountainOpen = 0;
            menus.fountainConfirmAbandon = 0;
            playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            // Tells the two kinds of lock apart: a run under way is ended, while a hero still at
            // stage 0 in town can only have a waiting save to abandon.
            if (!sim.world.inTown || sim.world.stage != 0) {
                endRunToTown();
            } else {
                abandonSavedRun();
            }
            break;
        case FountainAction::CancelAbandon:
            menus.fountainConfirmAbandon = 0;
            // The list shrinks back to ChangeLook, AbandonRun, Close, so 1 returns the cursor to
            // AbandonRun.
            menus.fountainCursor = 1;
            break;
        case FountainAction::Close: closeFountain(); break;
        default: break;
    }
}

void Game::closeFountain() {
    menus.fountainOpen = 0;
    menus.fountainConfirmAbandon = 0;
    menus.lookEditorOpen = false;
    playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
}

}  // namespace game
