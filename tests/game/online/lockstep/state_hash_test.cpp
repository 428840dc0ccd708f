// The digest of the simulation state: its word layout, and which changes it sees and which it
// samples past (only every 17th enemy; only the listed hero fields).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/core/game.h"

namespace {

using game::Game;

// A small run state: three heroes (one of them in an unjoined slot), 40 enemies, a few items.
std::unique_ptr<Game> fixtureGame() {
    auto g = std::make_unique<Game>();
    g->netSession.lockstepStep = 330;
    g->sim.kills = 57;
    g->sim.nextEnemyId = 98;
    g->sim.runTime = 123.25f;
    g->sim.world.stage = 2;
    g->sim.travel.portalTransitions = 3;
    g->sim.travel.portalTransition.phase = 2;
    g->sim.travel.gateTownVisits = 1;
    g->sim.travel.townVisits = 3;  // every arrival: two by the teleporter besides the gate visit
    g->sim.travel.runWaiting = 1;
    g->sim.xpGems.resize(6);
    g->sim.pickups.resize(2);
    // The loop stops at slot 2, so slot 3 keeps whatever a new Game holds. The digest test reads
    // that slot back from the fixture instead of assuming its values.
    for (int i = 0; i < 3; ++i) {
        game::HeroState& h = g->sim.heroes[i];
        // Slot 2 is filled but not joined, so a digest that skipped unjoined heroes would miss
        // real values and fail the comparison.
        h.joined = i < 2;
        h.position = {1.5f * float(i + 1), -2.25f * float(i)};
        h.hp = 80.0f + float(i);
        h.down = i == 1;
        h.level = 3 + i;
        h.gold = 40 * i;
        h.lives = 1;
        h.xp = 7 + i;
        h.dog.position = {0.5f + float(i), 9.0f};
        h.dog.level = 2;
        h.dog.xp = 11;
    }
    // With 40 enemies the sampled indices are 0, 17 and 34. Removing the last one leaves all three
    // in place, so the "enemy count" case can show up only through the count word.
    g->sim.enemies.resize(40);
    for (int i = 0; i < 40; ++i) {
        g->sim.enemies[i].position = {float(i) * 0.75f, float(-i)};
        g->sim.enemies[i].hp = 10.0f + float(i);
    }
    return g;
}

// FNV-1a over a byte list, written out here from the algorithm's definition.
std::uint32_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    // The xor comes before the multiply, which is what makes this the 1a variant, and the unsigned
    // product wraps modulo 2^32. An empty list returns the starting value.
    std::uint32_t h = 0x811C9DC5u;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 0x01000193u;
    return h;
}

// Appends the low byte first whatever the machine's byte order: 330 is 0x14A and becomes 4A 01 00
// 00.
void word(std::vector<std::uint8_t>& out, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}
// Takes the float's exact bits, with no rounding: 123.25 is 0x42F68000 and goes in as 00 80 F6 42.
void word(std::vector<std::uint8_t>& out, float f) { word(out, std::bit_cast<std::uint32_t>(f)); }

TEST(StateHash, DigestsTheWordsInTheirOrder) {
    const auto g = fixtureGame();
    std::vector<std::uint8_t> bytes;
    word(bytes, 330u);           // step
    word(bytes, 57u);            // kills
    word(bytes, 40u);            // enemies
    word(bytes, 6u);             // crystals
    word(bytes, 2u);             // pickups
    word(bytes, 98u);            // next enemy id
    word(bytes, 123.25f);        // run clock
    word(bytes, 2u);             // stage
    // The phase sits below the factor 16, so values up to 15 cannot run into the transition count.
    // Here the word is 50; phase 3 would make it 51, one more transition 66.
    word(bytes, 3u * 16u + 2u);  // portal transitions and phase
    word(bytes, 1u * 2u + 1u);   // gate visits to the town and the waiting run
    // A zero word still counts: each of its bytes multiplies the hash once more, so leaving it out
    // would change the digest.
    word(bytes, 0u);             // reserved
    // All four slots go in whether joined or not, which keeps the number of words fixed.
    for (int i = 0; i < 4; ++i) {
        const game::HeroState& h = g->sim.heroes[i];
        word(bytes, h.position.x);
        word(bytes, h.position.y);
        word(bytes, h.hp);
        // Five fields share one sum. Hero 1 is down at level 4 with 40 gold, one life and 8
        // experience: 31 + 400000 + 280 + 13 + 8 = 400332.
        word(bytes, std::uint32_t((h.down ? 31 : 0) + h.level * 100000 + h.gold * 7 + h.lives * 13 + h.xp));
        word(bytes, h.dog.position.x);
        word(bytes, std::uint32_t(h.dog.level * 100000 + h.dog.xp));
    }
    // The next index in the series, 51, lies past the 40 enemies.
    for (const int i : {0, 17, 34}) {
        word(bytes, g->sim.enemies[i].position.x);
        word(bytes, g->sim.enemies[i].hp);
    }
    EXPECT_EQ(g->stateHash(), fnv1a(bytes));
}

// One edit to a fresh fixture; the name is printed when its expectation fails.
struct Change {
    const char* name;
    std::function<void(Game&)> apply;
};

TEST(StateHash, SeesEverySampledValue) {
    // Each entry alters a single value, because fields sharing a word could cancel out: one gold
    // more and seven experience less give the same sum. The run clock moves to the next
    // representable float, the smallest change it can make.
    const Change changes[] = {
        {"step", [](Game& g) { g.netSession.lockstepStep += 1; }},
        {"kills", [](Game& g) { g.sim.kills += 1; }},
        {"enemy count", [](Game& g) { g.sim.enemies.pop_back(); }},
        {"crystals", [](Game& g) { g.sim.xpGems.pop_back(); }},
        {"pickups", [](Game& g) { g.sim.pickups.pop_back(); }},
        {"next enemy id", [](Game& g) { g.sim.nextEnemyId += 1; }},
        {"run clock", [](Game& g) { g.sim.runTime = std::nextafter(g.sim.runTime, 1e9f); }},
        {"stage", [](Game& g) { g.sim.world.stage = 3; }},
        {"portal transitions", [](Game& g) { g.sim.travel.portalTransitions += 1; }},
        {"portal phase", [](Game& g) { g.sim.travel.portalTransition.phase = 3; }},
        {"gate visits to the town", [](Game& g) { g.sim.travel.gateTownVisits += 1; }},
        {"waiting run", [](Game& g) { g.sim.travel.runWaiting = 0; }},
        {"hero 0 x", [](Game& g) { g.sim.heroes[0].position.x += 0.001f; }},
        {"hero 1 y", [](Game& g) { g.sim.heroes[1].position.y += 0.001f; }},
        {"hero 1 health", [](Game& g) { g.sim.heroes[1].hp -= 1.0f; }},
        {"hero 1 down", [](Game& g) { g.sim.heroes[1].down = false; }},
        {"hero 0 level", [](Game& g) { g.sim.heroes[0].level += 1; }},
        {"hero 0 gold", [](Game& g) { g.sim.heroes[0].gold += 1; }},
        {"hero 0 lives", [](Game& g) { g.sim.heroes[0].lives += 1; }},
        {"hero 0 experience", [](Game& g) { g.sim.heroes[0].xp += 1; }},
        {"hero 0 dog x", [](Game& g) { g.sim.heroes[0].dog.position.x += 1.0f; }},
        {"hero 0 dog level", [](Game& g) { g.sim.heroes[0].dog.level += 1; }},
        {"hero 0 dog experience", [](Game& g) { g.sim.heroes[0].dog.xp += 1; }},
        // Slots that take no part in the run still count.
        {"unjoined hero 2 x", [](Game& g) { g.sim.heroes[2].position.x += 1.0f; }},
        {"empty slot 3 health", [](Game& g) { g.sim.heroes[3].hp = 50.0f; }},
        {"empty slot 3 gold", [](Game& g) { g.sim.heroes[3].gold = 5; }},
        {"enemy 0 x", [](Game& g) { g.sim.enemies[0].position.x += 0.5f; }},
        {"enemy 17 health", [](Game& g) { g.sim.enemies[17].hp -= 1.0f; }},
        {"enemy 34 x", [](Game& g) { g.sim.enemies[34].position.x += 0.5f; }},
    };
    const std::uint32_t base = fixtureGame()->stateHash();
    for (const Change& c : changes) {
        // A new game for each entry keeps earlier edits from adding up and hiding which one moved
        // the digest.
        auto g = fixtureGame();
        c.apply(*g);
        EXPECT_NE(g->stateHash(), base) << c.name;
    }
}

// Pins the omissions, so adding one of these fields to the digest fails here. Enemy 16 sits right
// beside a sampled index, and enemy 17 is sampled but without its second coordinate.
TEST(StateHash, SamplesPastWhatItDoesNotList) {
    const Change changes[] = {
        {"enemy 5 health", [](Game& g) { g.sim.enemies[5].hp -= 3.0f; }},
        {"enemy 16 x", [](Game& g) { g.sim.enemies[16].position.x += 2.0f; }},
        {"enemy 17 z", [](Game& g) { g.sim.enemies[17].position.y += 2.0f; }},
        {"enemy 39 health", [](Game& g) { g.sim.enemies[39].hp = 0.0f; }},
        {"hero 0 velocity",
         [](Game& g) {
             g.sim.heroes[0].velocity = {3.0f, 1.0f};
         }},
        {"hero 0 height", [](Game& g) { g.sim.heroes[0].height = 2.0f; }},
        {"hero 0 weapons", [](Game& g) { g.sim.heroes[0].weapons[3].level = 2; }},
        {"hero 0 dog z", [](Game& g) { g.sim.heroes[0].dog.position.y += 1.0f; }},
        {"crystal position", [](Game& g) { g.sim.xpGems[0].position.x = 9.0f; }},
        // Arrivals in the town by the teleporter are not gate visits.
        {"town arrivals", [](Game& g) { g.sim.travel.townVisits += 1; }},
    };
    const std::uint32_t base = fixtureGame()->stateHash();
    for (const Change& c : changes) {
        auto g = fixtureGame();
        c.apply(*g);
        EXPECT_EQ(g->stateHash(), base) << c.name;
    }
}

// Two separately built games must agree, so nothing tied to an object's address may enter the
// digest. The two change tests rely on this when they compare against a base from another fixture.
TEST(StateHash, SameStateSameDigest) { EXPECT_EQ(fixtureGame()->stateHash(), fixtureGame()->stateHash()); }

}  // namespace
