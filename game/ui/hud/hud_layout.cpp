// The HUD's numbers and texts, kept apart from the drawing so that they can be checked alone.
#include "game/ui/hud/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/text/translate.h"
#include "game/core/hero_state.h"
#include "game/core/level_up.h"

namespace game {

// Works out what the HUD shows from plain values, so that the drawing code only has to place the
// results. Some functions form chains: slowPcWarning picks whom to name, formatSlowPcWarning turns
// that into translated text, and copyUtf8 cuts it to the buffer. Others hand back untranslated
// Polish text or a packed colour, and the caller translates or draws it. Out-of-range input is
// mostly clamped rather than reported; a negative run time, for instance, reads 00:00.
void formatRunClock(float runTime, char* out, std::size_t size) {
    const int seconds = std::max(static_cast<int>(runTime), 0);
    std::snprintf(out, size, "%02d:%02d", seconds / 60, seconds % 60);
}

std::int32_t townNextStage(std::int32_t stage, bool runWaiting) { return runWaiting ? stage : stage + 1; }

// Each stage past the first counts as 120 s and each level spans 150 s. Stage 2 at 60 s gives (120
// + 60) / 150 = 1.2: level 1 with the bar a fifth full.
DifficultyDisplay difficultyDisplay(std::int32_t stage, float runTime) {
    const float v = (static_cast<float>(stage - 1) * 120.0f + runTime) / 150.0f;
    const int n = static_cast<int>(v);
    DifficultyDisplay d;
    d.level = std::clamp(n, 0, kDifficultyLevelCount - 1);
    d.fraction = n < kDifficultyLevelCount - 1 ? v - static_cast<float>(d.level) : 1.0f;
    // Runs from 0 at the first level to 1 at the last. The 6 is kDifficultyLevelCount - 1 and has
    // to change along with it.
    const float t = static_cast<float>(d.level) / 6.0f;
    d.colour = ImVec4((121.0f + (200.0f - 121.0f) * t) / 255.0f, (174.0f + (80.0f - 174.0f) * t) / 255.0f,
                      (85.0f + (60.0f - 85.0f) * t) / 255.0f, 1.0f);
    return d;
}

RunInvitationPlace runInvitationPlace(const HudRects& now, const HudRects& last, float displayWidth,
                                      float displayHeight) {
    // The column's panels stand 6 apart and 10 from the screen's edges.
    const float popupHeight = last.invitation.empty() ? 0.0f : last.invitation.y1 - last.invitation.y0;
    // Measured from the minimap's top to whichever ends lower, the minimap or the other heroes'
    // panels.
    const float columnHeight =
        last.minimap.empty() ? 0.0f : std::max(last.minimap.y1, last.otherPanels.y1) - last.minimap.y0;
    RunInvitationPlace place;
    place.top = now.gold.y1 + 6.0f;
    // With gold ending at 60, a popup 100 high and a column of 400, the sum is 66 + 100 + 6 + 400
    // = 572, which fits a screen 720 high (limit 710).
    if (place.top + popupHeight + 6.0f + columnHeight <= displayHeight - 10.0f) {
        place.right = displayWidth - 10.0f;
        place.inColumn = true;
        return place;
    }
    // Starts from the gold's left edge, then moves out to the leftmost panel of the column, so the
    // popup overlaps none of them.
    float left = now.gold.empty() ? displayWidth - 10.0f : now.gold.x0;
    for (const UiRect& r : {last.minimap, last.otherPanels})
        if (!r.empty()) left = std::min(left, r.x0);
    place.right = left - 10.0f;
    place.top = std::max({now.topBar.y1, now.fury.y1, 0.0f}) + 8.0f;
    return place;
}

// Whole-number arithmetic that multiplies before dividing, to lose as little as possible. Level 10
// gives 1170 * 59 / 1500 = 46. From level 16 the base stays at 1500, so the need equals steps.
std::int32_t heroXpNeed(std::int32_t level) {
    const std::int32_t base = std::min(level - 1, 15) * 55 + 675;
    // From level 21 each level adds 14 steps instead of 6: level 20 needs 119, level 21 needs 133
    // and level 22 needs 147.
    const std::int32_t steps = 6 * level + (level >= 21 ? 8 * level - 161 : -1);
    return std::max(base * steps / 1500, 2);
}

// Level 1 gives 39 * 1 + 60 = 99, level 2 gives 43 * 2 + 60 = 146.
std::int32_t dogXpNeed(std::int32_t level) { return (4 * level + 35) * level + 60; }

ImU32 healthBarColour(float fraction) {
    // The limits are strict: a fill of exactly 0.6 already takes the second colour.
    if (fraction > 0.6f) return 0xFF4D43C7u;
    if (fraction > 0.3f) return 0xFF3B8BD9u;
    return 0xFF454DE7u;
}

// The order of the tests matters: a finished run and a hero without lives must be ruled out before
// a return is offered.
DownedLine downedLine(const HeroState& hero, bool runOver) {
    DownedLine line;
    if (runOver) {
        line.text = "POLEGŁ";
    } else if (hero.lives <= 0) {
        line.text = "POLEGŁ  Brak żyć, czeka na nowe życie";
    } else if (hero.downTime < 1.5f) {
        line.text = "POLEGŁ";
    } else {
        line.text = "POLEGŁ  Skocz, żeby wrócić (%d s)";
        // The hint first appears 1.5 s after the fall, so the count starts at ceil(10.5) = 11 and
        // reaches 0 at 12 s.
        line.seconds = static_cast<int>(std::ceil(std::max(12.0f - hero.downTime, 0.0f)));
        line.jumpHint = true;
    }
    return line;
}

int levelWaitPartner(const HeroState (&heroes)[4], int j) {
    for (int k = 3; k >= 0; --k) {
        if (k == j) continue;
        const HeroState& hero = heroes[k];
        if (inParty(hero) && !hero.down && hero.pendingLevelUps <= 0) return k;
    }
    return -1;
}

bool compactHud(bool networkGame, std::int32_t playerCount) { return networkGame && playerCount > 2; }

bool itemShownAsTile(int item) {
    switch (item) {
        case 0:
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 18:
        case 19: return false;
        // Ids outside 0 to 27 are never tiles; a new item with a higher id needs this bound
        // raised.
        default: return item >= 0 && item < 28;
    }
}

int moveLevelUpCursor(int cursor, int count, bool back, bool forward, bool& moved) {
    moved = false;
    if (count <= 0) return cursor;
    if (back) {
        // Adding count keeps the remainder from going negative: from card 0 of 3, back gives (0 -
        // 1 + 3) % 3 = 2. Without a press the cursor returns unchanged even if it lies past count,
        // so callers check it before picking.
        cursor = (cursor - 1 + count) % count;
        moved = true;
    }
    if (forward) {
        cursor = (cursor + 1) % count;
        moved = true;
    }
    return cursor;
}

namespace {
bool slowRate(std::uint8_t fps) { return fps >= 1 && fps <= 23; }
}  // namespace

SlowPcWarning slowPcWarning(std::uint32_t lockstepStep, std::uint8_t ownFps, const std::uint8_t (&peerFps)[4],
                            std::uint8_t playerMask, int localSlot) {
    SlowPcWarning warning;
    if (lockstepStep <= 300) return warning;
    if (slowRate(ownFps)) {
        warning.kind = 1;
        warning.slot = localSlot;
        warning.fps = ownFps;
        return warning;
    }
    for (int slot = 0; slot < 4; ++slot) {
        // Bit n of the mask stands for slot n; a rate stored for a slot outside the session is
        // ignored.
        if (slot == localSlot || (playerMask & (1u << slot)) == 0) continue;
        if (!slowRate(peerFps[slot])) continue;
        warning.kind = 2;
        warning.slot = slot;
        warning.fps = peerFps[slot];
        return warning;
    }
    return warning;
}

void copyUtf8(const char* text, char* out, std::size_t size) {
    if (size == 0) return;
    // One byte is kept back for the terminator.
    const std::string_view cut = cutUtf8(text, size - 1);
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = '\0';
}

void formatSlowPcWarning(const SlowPcWarning& warning, const char* playerName, char* out, std::size_t size) {
    if (size == 0) return;
    // Ends the text at once, so out is a valid empty string on the early returns below.
    out[0] = '\0';
    if (warning.kind == 0) return;
    // Formatted whole first: a long name must not leave half a letter at the 200-byte limit.
    std::string text(512, '\0');
    // snprintf returns the length it needed. If 512 bytes were too few, the buffer grows to that
    // length plus the terminator and the second pass fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int n = warning.kind == 1
                          ? std::snprintf(text.data(), text.size(),
                                          engine::tr("Twój komputer nie nadąża (%u FPS), więc gra zwalnia u "
                                                     "wszystkich. Obniż grafikę w ustawieniach."),
                                          warning.fps)
                          : std::snprintf(text.data(), text.size(),
                                          engine::tr("Komputer gracza %s nie nadąża (%u FPS), więc gra zwalnia u "
                                                     "wszystkich."),
                                          playerName != nullptr ? playerName : "", warning.fps);
        if (n < 0) return;
        if (static_cast<std::size_t>(n) < text.size()) break;
        text.assign(static_cast<std::size_t>(n) + 1, '\0');
    }
    copyUtf8(text.c_str(), out, std::min<std::size_t>(size, 200));
}

// Radius 40 gives 16.8; below a radius of about 24 the floor of 10 takes over.
float touchLabelStartSize(float radius) { return std::max(0.42f * radius, 10.0f); }

float fitTouchLabel(float size, float width, float radius) {
    const float room = 1.7f * radius;
    // Text width grows in proportion to its size. With radius 40 the room is 68, so a label 85
    // wide at size 16.8 shrinks to 13.44. The result may fall below the starting floor of 10.
    if (width > room && width > 0.0f) return size * room / width;
    return size;
}

float abilityPieFraction(float cooldownLeft, float classCooldown) {
    // The floor of 0.1 avoids dividing by zero for a class without a cool-down; 3 s left of 12
    // gives 0.25.
    return std::clamp(cooldownLeft / std::max(classCooldown, 0.1f), 0.0f, 1.0f);
}

}  // namespace game
