// The fountain test ("--test-fontanny"): a bot stands at the town's spring and key presses are
// handed to the fountain panel. It opens and closes the panel four ways, chooses a class by the
// keys alone, starts the run with it, finds the fountain locked during the run, makes a pact at
// its second purchase, saves the run and abandons it from the fountain, and finds the class free
// to change again with no save left.
#include <cstddef>
#include <vector>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/records/progress.h"
#include "tools/autotest/autotest_hooks.h"
#include "tools/autotest/save_gate_test.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// The bot is put beside the spring for the panel steps. For the portal it is put at z -6 and given
// a target at z -18, a straight walk of 12 units along the same x.
constexpr glm::vec2 kBesideSpring{1.6f, 2.6f};
constexpr glm::vec2 kBeforePortal{0.0f, -6.0f};
constexpr glm::vec2 kBeyondPortal{0.0f, -18.0f};
constexpr float kSettle = 0.5f;  // a requested change is made within this
constexpr float kNavigationLimit = 10.0f;
constexpr float kPortalLimit = 20.0f;
constexpr float kLockCheckTime = 0.1f;
constexpr float kShopTime = 0.6f;
// Two rounds of the four ways to close the panel. It is a float because it is compared with
// fountainCycle, which counts in floats.
constexpr float kCycles = 8.0f;
constexpr float kTestShield = 1000000.0f;
constexpr std::int32_t kPactGold = 2000;

// Step numbers, as the test's log refers to them.
constexpr std::int32_t kStepStart = 0;
constexpr std::int32_t kStepChangedByHand = 1;
constexpr std::int32_t kStepToStage = 2;
constexpr std::int32_t kStepLockedInRun = 3;
constexpr std::int32_t kStepAfterAbandon = 4;
constexpr std::int32_t kStepFreeAgain = 5;
// These two steps run between kStepStart and kStepChangedByHand: the order of the script is 0, 10,
// 11, 1, 2, 3, 4, 5.
constexpr std::int32_t kStepOpenClose = 10;
constexpr std::int32_t kStepNavigate = 11;

const char* className(int heroClass) { return heroClassInfo(static_cast<std::uint8_t>(heroClass)).name; }

// Moves hero 0 at once. The previous position and height get the same values, so the jump leaves
// no difference between the old and the new place. The bot's target becomes the same spot, so a
// caller that wants it to walk on must set gateTestTarget after this call.
void putHero(TestTools& tools, glm::vec2 at) {
    Game& game = tools.game;
    HeroState& hero = game.sim.heroes[0];
    hero.position = at;
    hero.prevPosition = at;
    hero.height = game.groundHeight(at);
    hero.prevHeight = hero.height;
    tools.autotest.gateTestTarget = at;
}

// The key is chosen by a pointer to member, so one function serves every field of the input. It
// only raises flags; the steps look for the panel's answer in a later call.
void press(TestTools& tools, std::uint8_t FountainTestInput::*key) {
    tools.autotest.fountainPresses.active = 1;
    tools.autotest.fountainPresses.*key = 1;
}

// Each change of step goes through here, because stepOpenClose and stepNavigate count their own
// stages in fountainSubStep and must begin at stage 0.
void toStep(TestTools& tools, std::int32_t step) {
    enterGateTestStep(tools.autotest, step);
    tools.autotest.fountainSubStep = 0;
}

// Asks for the class after hero 0's present one, as the panel's "choose" does; returns it.
int requestNextClass(TestTools& tools) {
    Game& game = tools.game;
    // The remainder wraps the last class round to class 0. The returned number is only what was
    // asked for: callers wait for kSettle and then compare it with the hero's class.
    const int next = (game.sim.heroes[0].heroClass + 1) % kHeroClassCount;
    game.requestHeroChange(0, next);
    return next;
}

// A cursor outside the list, or an empty list, gives ConfirmClass. Any answer but Close would do
// for stepOpenClose, which then presses up again instead of confirming.
FountainAction entryUnderCursor(const TestTools& tools) {
    const Game& game = tools.game;
    const std::vector<FountainAction> entries = game.fountainEntries();
    const int at = game.menus.fountainCursor;
    if (at < 0 || at >= static_cast<int>(entries.size())) return FountainAction::ConfirmClass;
    return entries[static_cast<std::size_t>(at)];
}

void stepStart(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    game.deleteRunSave();
    // Saving is switched off before the unlock flags are set, so that order matters: the flags
    // belong to the test alone.
    setProgressSaveEnabled(false);
    for (std::uint8_t& unlocked : game.progress.unlocked) unlocked = 1;
    // Setting the lowest bit keeps the requested seed from being 0: seed 6 becomes 7, 7 stays 7
    // and 0 becomes 1. The request is put back to 0 once the town run has started.
    game.sim.requestedSeed = static_cast<std::int32_t>(a.seed | 1u);
    game.startTownRun();
    game.sim.requestedSeed = 0;
    for (HeroState& hero : game.sim.heroes) hero.invulnerable = kTestShield;
    if (game.fountainLocked()) {
        tools.finishFountainTest(false, "Miasto przed wyprawa: fontanna nie jest wolna");
        return;
    }
    const int present = game.sim.heroes[0].heroClass;
    // This value serves the log line below; stepNavigate replaces it with the class the panel
    // shows just before it confirms.
    a.fountainExpectedClass = (present + 1) % kHeroClassCount;
    tools.autotestLog("Test fontanny: Miasto przed wyprawa, klasa %s, wybieram %s", className(present),
                      className(a.fountainExpectedClass));
    putHero(tools, kBesideSpring);
    // toStep clears only the stage, so the cycle count has to be cleared here.
    a.fountainCycle = 0.0f;
    toStep(tools, kStepOpenClose);
}

// Eight times: open with the use key, close with escape, back, "Zamknij" reached by the keys, or
// the use key again.
void stepOpenClose(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // Stage 0 opens, 1 checks that the panel is open and presses the closing key, 3 walks the
    // cursor to Close, and 2, the default case, checks that the panel is closed. Each stage takes
    // its own call, so a press is never checked in the call that made it.
    switch (a.fountainSubStep) {
        case 0:
            press(tools, &FountainTestInput::use);
            a.fountainSubStep = 1;
            break;
        case 1:
            if (game.menus.fountainOpen == 0) {
                tools.finishFountainTest(false, "panel fontanny nie otworzyl sie po wcisnieciu E");
                return;
            }
            // Cycles 0 to 7 give remainders 0, 1, 2, 3, 0, 1, 2, 3, so each way is used twice.
            // Only remainder 2, in cycles 2 and 6, needs more than one key and goes on to stage 3.
            switch (static_cast<int>(a.fountainCycle) % 4) {
                case 0: press(tools, &FountainTestInput::escape); break;
                case 1: press(tools, &FountainTestInput::back); break;
                case 2: press(tools, &FountainTestInput::up); break;
                default: press(tools, &FountainTestInput::use); break;
            }
            a.fountainSubStep = static_cast<int>(a.fountainCycle) % 4 == 2 ? 3 : 2;
            break;
        case 3:
            if (entryUnderCursor(tools) == FountainAction::Close) {
                press(tools, &FountainTestInput::confirm);
                // The timer is not restarted between cycles in this step, so the limit also counts
                // the time the earlier cycles took.
                a.fountainSubStep = 2;
            } else if (a.gateTestTimer > kNavigationLimit) {
                tools.finishFountainTest(false, "nawigacja nie doszla do Zamknij");
            } else {
                press(tools, &FountainTestInput::up);
            }
            break;
        default:
            if (game.menus.fountainOpen != 0) {
                tools.finishFountainTest(false, "panel fontanny nie zamknal sie");
                return;
            }
            a.fountainCycle += 1.0f;
            a.fountainSubStep = 0;
            // The count has already been raised for the cycle just closed, so the eighth closing
            // makes it 8 and ends the step.
            if (a.fountainCycle >= kCycles) {
                tools.autotestLog("Test fontanny: panel otwarty i zamkniety %d razy (Esc, B, Zamknij, E)",
                                  static_cast<int>(kCycles));
                toStep(tools, kStepNavigate);
            }
            break;
    }
}

// Open, one step down, confirm: the class under the cursor is chosen without the mouse.
void stepNavigate(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    switch (a.fountainSubStep) {
        case 0:
            press(tools, &FountainTestInput::use);
            a.fountainSubStep = 1;
            break;
        case 1:
            press(tools, &FountainTestInput::down);
            a.fountainSubStep = 2;
            break;
        case 2:
            // The class is read in the same call that presses confirm, so the later check compares
            // the hero with what the panel showed at that moment.
            a.fountainExpectedClass = game.menus.fountainClass;
            press(tools, &FountainTestInput::confirm);
            a.fountainSubStep = 3;
            // The settling time must count from the confirm press, not from the earlier stages of
            // this step.
            a.gateTestTimer = 0.0f;
            break;
        default:
            if (a.gateTestTimer < kSettle) return;
            if (game.sim.heroes[0].heroClass != a.fountainExpectedClass) {
                tools.finishFountainTest(false, "klasa nie zmienila sie nawigacja w panelu");
                return;
            }
            tools.autotestLog("Test fontanny: klasa %s wybrana sama nawigacja (bez myszy)",
                              className(a.fountainExpectedClass));
            game.closeFountain();
            // The next change skips the panel and asks the game directly; stepChangedByHand checks
            // it.
            a.fountainExpectedClass = requestNextClass(tools);
            toStep(tools, kStepChangedByHand);
            break;
    }
}

void stepChangedByHand(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (a.gateTestTimer < kSettle) return;
    if (game.sim.heroes[0].heroClass != a.fountainExpectedClass) {
        tools.finishFountainTest(false, "klasa nie zmienila sie przy fontannie");
        return;
    }
    const HeroClassInfo& info = heroClassInfo(game.sim.heroes[0].heroClass);
    tools.autotestLog("Test fontanny: klasa zmieniona, bron startowa %s", kWeaponTable[info.startWeapon].name);
    putHero(tools, kBeforePortal);
    // This must follow putHero, which has just set the target to the hero's own place; in the
    // other order the bot would have nowhere to walk.
    a.gateTestTarget = kBeyondPortal;
    toStep(tools, kStepToStage);
}

void stepToStage(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // Being in the town just means the walk is not over, so the step polls until the hero leaves
    // or the limit passes.
    if (game.sim.world.inTown) {
        if (a.gateTestTimer > kPortalLimit) tools.finishFountainTest(false, "bot nie przeszedl portalem na etap 1");
        return;
    }
    if (game.sim.world.stage != 1 || game.sim.heroes[0].heroClass != a.fountainExpectedClass) {
        tools.finishFountainTest(false, "wyprawa nie zaczela sie wybrana klasa");
        return;
    }
    tools.autotestLog("Test fontanny: etap 1 z wybrana klasa");
    game.enterTown();
    toStep(tools, kStepLockedInRun);
}

// The last pact of the square must be bought twice: the first purchase only warns.
void checkPact(TestTools& tools) {
    Game& game = tools.game;
    // The loop does not stop at a match, so the pointer ends on the last fitting pact, or stays
    // null when there is none.
    ShopItem* pact = nullptr;
    for (ShopItem& good : game.sim.world.shopItems)
        if (good.kind == 0 && good.item >= item::ShadowPact && good.item <= item::TreasurePact && good.place == 255)
            pact = &good;
    if (pact == nullptr) {
        tools.autotestLog("BLAD: w Miescie nie ma paktu u czarodzieja");
        return;
    }
    HeroState& hero = game.sim.heroes[0];
    hero.gold += kPactGold;
    // The count before buying lets the check demand exactly one more: with 0 held, the second
    // purchase must leave 1.
    const std::int32_t held = hero.items[pact->item];
    game.buyShopItem(*pact, 0);
    if (pact->sold) tools.autotestLog("BLAD: pakt kupiony bez potwierdzenia");
    game.buyShopItem(*pact, 0);
    if (pact->sold && hero.items[pact->item] == held + 1) {
        tools.autotestLog("Test fontanny: pakt %s kupiony po potwierdzeniu", passiveItemInfo(pact->item).name);
    } else {
        tools.autotestLog("BLAD: pakt nie kupil sie po potwierdzeniu");
    }
}

// In the town during the run: the fountain is locked and a class request is ignored; a pact is
// made; the run is saved, then abandoned from the fountain.
void stepLockedInRun(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // The latch lets this block run once; without it the class would be requested again on each
    // frame of the first tenth of a second.
    if (a.gateTestTimer < kLockCheckTime && (a.gateTestLatches & kGateLatchFirstFrame) == 0) {
        a.gateTestLatches |= kGateLatchFirstFrame;
        if (!game.fountainLocked()) tools.autotestLog("BLAD: w trakcie wyprawy fontanna nie jest zablokowana");
        requestNextClass(tools);  // the class hero 0 plays stays the expected one
    }
    // The request is made before 0.1 s and checked from 0.6 s on, so a change that wrongly went
    // through has at least the 0.5 s of kSettle to show.
    if (a.gateTestTimer < kShopTime) return;
    if (game.sim.heroes[0].heroClass != a.fountainExpectedClass)
        tools.autotestLog("BLAD: w trakcie wyprawy klasa zmienila sie przy fontannie");
    checkPact(tools);
    if (!game.saveRun()) tools.autotestLog("BLAD: nie udalo sie zapisac wyprawy do testu porzucenia");
    // The save is read back, so the check below rests on what was stored as well as on the result
    // of saveRun.
    game.loadRunSave();
    if (!game.runSaveState.runSave.exists) tools.autotestLog("BLAD: brak zapisu wyprawy");
    tools.autotestLog("Test fontanny: w sklepie blokada, zapis wyprawy jest, porzucam z fontanny");
    // Outside the town, or at a stage other than 0, a run is still being played and is ended. In
    // the town at stage 0 only the saved run is left to give up. stepAfterAbandon expects the same
    // state after either branch.
    if (!game.sim.world.inTown || game.sim.world.stage != 0) {
        game.endRunToTown();
    } else {
        game.abandonSavedRun();
    }
    toStep(tools, kStepAfterAbandon);
}

// Failures here are logged without ending the script, so one pass can report several;
// stepFreeAgain then decides by the error count.
void stepAfterAbandon(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (a.gateTestTimer < kSettle) return;
    game.loadRunSave();
    if (!game.sim.world.inTown || game.sim.world.stage != 0)
        tools.autotestLog("BLAD: po porzuceniu gracz nie jest w Miescie przed wyprawa");
    if (game.runSaveState.runSave.exists) tools.autotestLog("BLAD: po porzuceniu zostal zapis wyprawy");
    if (game.fountainLocked()) tools.autotestLog("BLAD: po porzuceniu fontanna dalej zablokowana");
    a.fountainExpectedClass = requestNextClass(tools);
    toStep(tools, kStepFreeAgain);
}

void stepFreeAgain(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (a.gateTestTimer < kSettle) return;
    if (game.sim.heroes[0].heroClass != a.fountainExpectedClass)
        tools.autotestLog("BLAD: po porzuceniu nie da sie zmienic klasy");
    tools.finishFountainTest(a.errors == 0,
                             "fontanna: wybor przed wyprawa, blokada w trakcie, porzucenie odblokowuje i usuwa zapis");
}

}  // namespace

// Runs one step per call, so a step chosen by toStep starts on the next call. The timer grows
// before the step reads it, and the limit for the whole test is checked first, which ends a step
// that would otherwise wait forever.
void TestTools::runFountainTest(float frameDt) {
    AutotestState& a = autotest;
    a.gateTestTimer += frameDt;
    if (a.testClock > a.duration) {
        finishFountainTest(false, "koniec czasu testu");
        return;
    }
    switch (a.gateTestStep) {
        case kStepStart: stepStart(*this); break;
        case kStepOpenClose: stepOpenClose(*this); break;
        case kStepNavigate: stepNavigate(*this); break;
        case kStepChangedByHand: stepChangedByHand(*this); break;
        case kStepToStage: stepToStage(*this); break;
        case kStepLockedInRun: stepLockedInRun(*this); break;
        case kStepAfterAbandon: stepAfterAbandon(*this); break;
        case kStepFreeAgain: stepFreeAgain(*this); break;
        default: break;
    }
}

// Ends the test for success and failure alike: logs the verdict, removes the run save and asks the
// program to quit. It does not stop its caller, so a step with more work after a failure must
// return by itself.
void TestTools::finishFountainTest(bool ok, const std::string& text) {
    AutotestState& a = autotest;
    autotestLog("%s: %s", ok ? "WYNIK OK" : "BLAD", text.c_str());
    autotestLog("Bledy: %d  %s", a.errors, a.errors > 0 ? "(szczegoly wyzej)" : "(wszystko OK)");
    game.deleteRunSave();
    // The run the test leaves behind is not saved again when the program shuts down.
    game.runSaveState.runSavable = false;
    releaseAutotestHooks(*this);
    a.phase = AutotestPhase::Finished;
    game.quitRequest = true;
}

}  // namespace game
