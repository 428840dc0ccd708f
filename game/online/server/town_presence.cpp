// Merging the server's town lists and showing the remote players between their samples.
#include "game/online/server/town_presence.h"

#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
// The look cleaner is the progress file's; the game object's header brings it with the records.
#include "game/core/game.h"
#include "game/online/server/nick_text.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr int kPoseBones = 48;  // the skinned programs' palette

float distance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Into [-pi, pi).
float wrapAngle(float a) { return a - kTwoPi * std::floor((a + kPi) / kTwoPi); }

// A full history drops its oldest sample by moving the others down one place, so the array stays
// oldest first and sampleCount never passes kTownSampleCount.
void pushSample(TownPlayer& player, const TownSample& sample) {
    if (player.sampleCount >= kTownSampleCount) {
        std::move(player.samples + 1, player.samples + kTownSampleCount, player.samples);
        player.sampleCount = kTownSampleCount - 1;
    }
    player.samples[player.sampleCount++] = sample;
}

// What the samples alone say for the render time; advancePlayer then eases the shown player
// towards it.
struct Target {
    glm::vec2 position{0.0f, 0.0f};
    float heading = 0.0f;
    bool moving = false;
    bool airborne = false;
};

// Drops the samples the render time has passed and finds where the player is to be shown.
Target interpolate(TownPlayer& p, float f) {
    // Afterwards samples[0] is the newest sample not later than f, or the oldest one when all are
    // later. With times 1.0, 1.1 and 1.2 and f = 1.15, one is dropped and v below becomes 0.5.
    int drop = 0;
    while (drop + 1 < p.sampleCount && p.samples[drop + 1].time <= f) ++drop;
    if (drop > 0) {
        std::move(p.samples + drop, p.samples + p.sampleCount, p.samples);
        p.sampleCount -= drop;
    }
    // Needs at least one sample, which advancePlayer checks first. When f is still before this
    // sample, neither branch below runs and it is shown as it stands.
    const TownSample& s0 = p.samples[0];
    Target t{{s0.x, s0.y}, s0.heading, s0.moving, s0.airborne};
    if (p.sampleCount >= 2 && f >= s0.time) {
        const TownSample& s1 = p.samples[1];
        const float v = std::clamp((f - s0.time) / std::max(s1.time - s0.time, 0.001f), 0.0f, 1.0f);
        const glm::vec2 a(s0.x, s0.y);
        const glm::vec2 b(s1.x, s1.y);
        if (distance(a, b) > kTownSnapDistance)
            t.position = v < 0.5f ? a : b;
        else
            t.position = a + (b - a) * v;
        // k is the number of whole turns to take out, so the heading turns the short way: from 3.0
        // to -3.0 the difference is -6.0, k is -1, and the turn becomes about +0.28.
        const float k = std::floor((s1.heading - s0.heading + kPi) / kTwoPi);
        t.heading = s0.heading + (s1.heading - s0.heading - k * kTwoPi) * v;
        t.moving = s0.moving || s1.moving;
        t.airborne = v < 0.5f ? s0.airborne : s1.airborne;
    } else if (p.sampleCount == 1 && f > s0.time) {
        // With no later sample to aim at, the player glides on at the last velocity, for at most
        // 0.2 seconds, so a late list does not stop him at once.
        t.position = glm::vec2(s0.x, s0.y) + p.velocity * std::min(f - s0.time, 0.2f);
    }
    return t;
}

void advancePlayer(TownPlayer& p, float f, float dt) {
    // A full fade takes a third of a second either way.
    p.fade = std::clamp(p.fade + (p.seen ? 3.0f : -3.0f) * dt, 0.0f, 1.0f);
    if (p.sampleCount <= 0) return;
    const Target target = interpolate(p, f);

    // Taken from the two newest samples. Once interpolate has left only one, the velocity keeps
    // its earlier value, which the glide there relies on.
    if (p.sampleCount >= 2) {
        const TownSample& a = p.samples[p.sampleCount - 2];
        const TownSample& b = p.samples[p.sampleCount - 1];
        const glm::vec2 step(b.x - a.x, b.y - a.y);
        if (distance({a.x, a.y}, {b.x, b.y}) < kTownSnapDistance && b.moving)
            p.velocity = step / std::max(b.time - a.time, 0.03f);
        else
            p.velocity = {0.0f, 0.0f};
    }

    // Kept to measure below how far the shown position really moved in this frame.
    const glm::vec2 before = p.position;
    if (distance(p.position, target.position) > kTownSnapDistance)
        p.position = target.position;
    else
        p.position += (target.position - p.position) * (1.0f - engine::detExp(-30.0f * dt));

    // Only the difference is wrapped, so the shown heading may grow past a full turn without a
    // jump.
    p.heading += wrapAngle(target.heading - p.heading) * (1.0f - engine::detExp(-20.0f * dt));
    p.moving = target.moving;
    p.airborne = target.airborne;

    // The cap of 20 keeps a snap across the town from throwing the smoothed speed up, and a zero
    // dt is never divided by.
    const float moved = dt > 0.0f ? distance(before, p.position) / dt : 0.0f;
    p.speed += (std::min(moved, 20.0f) - p.speed) * (1.0f - engine::detExp(-8.0f * dt));
    p.animPhase += dt * std::clamp(p.speed / 7.0f + 0.6f, 0.6f, 1.4f);

    // The exponential makes the blends settle at the same pace at any frame rate. A player still
    // sliding faster than 0.6 keeps walking after his samples say he stopped.
    const float k = engine::detExp(-10.0f * dt);
    p.walkBlend = k * p.walkBlend + (1.0f - k) * (p.moving || p.speed > 0.6f ? 1.0f : 0.0f);
    p.airBlend = k * p.airBlend + (1.0f - k) * (p.airborne ? 1.0f : 0.0f);
}

}  // namespace

// Slider bytes are read back as signed, so 246 means -10. The parts are not in the bytes and start
// from Look's defaults.
Look townLook(const std::vector<std::uint8_t>& bytes) {
    Look look;
    for (std::size_t i = 0; i < 6; ++i) look.colour[i] = i < bytes.size() ? bytes[i] : 0;
    for (std::size_t i = 0; i < 6; ++i)
        look.slider[i] = static_cast<std::int8_t>(i + 6 < bytes.size() ? bytes[i + 6] : 0);
    return sanitizeHeroLook(look);
}

void townReportLook(const Look& look, std::uint8_t out[kTownReportLookBytes]) {
    for (int i = 0; i < 6; ++i) out[i] = look.colour[i];
    for (int i = 0; i < 6; ++i) out[6 + i] = static_cast<std::uint8_t>(look.slider[i]);
}

float townRenderDelay(const TownPresence& town) {
    return std::clamp(town.averageInterval * 1.5f + 0.03f, 0.1f, 0.5f);
}

// The clock, the average interval and the last list counter are kept.
void clearTownPresence(TownPresence& town) {
    town.players.clear();
    town.lastArrival = -1.0f;
}

void mergeTownList(TownPresence& town, const std::vector<OnlineTownPlayer>& list, bool inSession) {
    // Each gap moves the average by a tenth: 0.1 with a gap of 0.3 becomes 0.12. The first list
    // after a clear has no gap to measure.
    if (town.lastArrival >= 0.0f)
        town.averageInterval +=
            (std::clamp(town.clock - town.lastArrival, 0.02f, 1.0f) - town.averageInterval) * 0.1f;
    town.lastArrival = town.clock;
    // Whoever the list does not name again stays unseen and fades out in advanceTownPlayers.
    for (TownPlayer& p : town.players) p.seen = false;

    for (const OnlineTownPlayer& entry : list) {
        // Players of the own session are on the field as heroes.
        if (entry.inMySession && inSession) continue;
        auto it = std::find_if(town.players.begin(), town.players.end(),
                               [&](const TownPlayer& p) { return p.id == entry.id; });
        if (it == town.players.end()) {
            // Goes on rather than stopping, because later entries may belong to players already
            // shown.
            if (town.players.size() >= kMaxTownPlayers) continue;
            TownPlayer fresh;
            fresh.id = entry.id;
            fresh.position = {entry.x, entry.y};
            fresh.heading = entry.heading;
            fresh.pose.assign(kPoseBones, glm::mat4(0.0f));
            town.players.push_back(std::move(fresh));
            // push_back may move the array, so the iterator is taken anew.
            it = town.players.end() - 1;
        }
        TownPlayer& p = *it;
        p.seen = true;
        p.name = cleanNick(entry.name);
        p.hero = std::min<std::uint8_t>(entry.hero, 3);
        p.look = townLook(entry.look);
        // Stamped with the local town clock at arrival, the same clock the render time is counted
        // on.
        pushSample(p, {town.clock, entry.x, entry.y, entry.heading, (entry.flags & kTownFlagMoving) != 0,
                       (entry.flags & kTownFlagAirborne) != 0});
    }
}

// Merge a new list before this call, so its samples count in the same frame. A player who returns
// before his fade reaches zero keeps his record and history.
void advanceTownPlayers(TownPresence& town, float dt) {
    const float f = town.clock - townRenderDelay(town);
    for (TownPlayer& p : town.players) advancePlayer(p, f, dt);
    town.players.erase(std::remove_if(town.players.begin(), town.players.end(),
                                      [](const TownPlayer& p) { return !p.seen && p.fade <= 0.0f; }),
                       town.players.end());
}

}  // namespace game
