// The hero fountain's rules: when the spring may change a hero's class, when a hero stands at it,
// which entries its panel lists and which of them may be used, and what each entry does.
#include "game/town/fountain.h"

#include <cstdint>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "game/core/game.h"
#include "game/town/town_labels.h"

namespace game {
namespace {

bool networkGame(const Game& game) { return game.netMode != NetMode::None; }

bool classUnlockedHere(const Game& game, int heroClass) {
    if (heroClass < 0 || heroClass >= kFountainClassCount) return false;
    if (networkGame(game)) return true;  // a network run plays with every class
    const auto index = static_cast<std::size_t>(heroClass);
    return index < game.progress.unlocked.size() && game.progress.unlocked[index] != 0;
}

int panelHero(const Game& game) { return localPlayer(game.netMode, game.localSlot); }

}  // namespace

std::vector<FountainAction> fountainEntryList(bool locked, bool confirmShown) {
    std::vector<FountainAction> entries;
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
    if (!inTown || stage != 0) return true;
    // A saved run waits: the class stays that run's until it is continued or abandoned. The step
    // itself never looks at the save (see applyHeroChangeCommands).
    return runSave.exists && !networkGame(*this);
}

bool Game::atHeroSpring() const {
    if (screen != Screen::InRun || !inTown || simMode != SimMode::Running) return false;
    if (replayPlayer.playing || resuming) return false;
    const HeroState& hero = heroes[panelHero(*this)];
    bool atSpring = false;
    shopCardGoodFor(shopItems, hero, atSpring);  // false for a hero who is not joined or is down
    return atSpring;
}

std::vector<FountainAction> Game::fountainEntries() const {
    return fountainEntryList(fountainLocked(), fountainConfirmAbandon != 0);
}

bool Game::fountainEntryEnabled(FountainAction id) const {
    if (isFountainClassEntry(id)) return classUnlockedHere(*this, static_cast<int>(id));
    switch (id) {
        case FountainAction::ConfirmClass: {
            const int hero = fountainHero >= 0 && fountainHero < kHeroSlots ? fountainHero : 0;
            return classUnlockedHere(*this, fountainClass) && fountainClass != heroes[hero].heroClass;
        }
        case FountainAction::AbandonRun:
        case FountainAction::ConfirmAbandon: return !networkGame(*this) || netMode == NetMode::Host;
        default: return true;
    }
}

void Game::activateFountainEntry(FountainAction id) {
    if (!fountainEntryEnabled(id)) {
        playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
        return;
    }
    if (isFountainClassEntry(id)) {
        fountainClass = static_cast<std::int32_t>(id);
        // Choosing the present class (or one still locked) only shows it.
        if (!fountainEntryEnabled(FountainAction::ConfirmClass)) return;
        id = FountainAction::ConfirmClass;
    }
    switch (id) {
        case FountainAction::ConfirmClass:
            requestHeroChange(fountainHero, fountainClass);
            playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            break;
        case FountainAction::ChangeLook:
            lookEditorOpen = true;
            lookTab = 0;
            lookNavRow = 0;
            lookNavColumn = 0;
            lookPickerSlot = -1;
            fountainEditorInput = MenuNav{};
            break;
        case FountainAction::AbandonRun:
            fountainConfirmAbandon = 1;
            fountainCursor = 1;
            playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
            break;
        case FountainAction::ConfirmAbandon:
            fountainOpen = 0;
            fountainConfirmAbandon = 0;
            playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            if (!inTown || stage != 0) {
                endRunToTown();
            } else {
                abandonSavedRun();
            }
            break;
        case FountainAction::CancelAbandon:
            fountainConfirmAbandon = 0;
            fountainCursor = 1;
            break;
        case FountainAction::Close: closeFountain(); break;
        default: break;
    }
}

void Game::closeFountain() {
    fountainOpen = 0;
    fountainConfirmAbandon = 0;
    lookEditorOpen = false;
    playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
}

}  // namespace game
