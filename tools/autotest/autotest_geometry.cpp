// The first run's geometry tests around a crypt: its roof must stand above the ground, the
// air-jump rule must give the classes their jumps, and a hero must be able to jump onto the roof
// with enemies climbing after it. The world is put back as it was afterwards: the enemies spawned
// here are cut off and hero 0 is restored.
#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/ui/render/ragdolls.h"
#include "tools/autotest/test_tools.h"

namespace game {

namespace {

// The tests work on the live simulation: hero 0 is overwritten and moved by moveHero, and enemies
// are spawned and moved by updateEnemies. The roof height is measured first, because a roof that
// is too low ends everything before anything is spawned; then come the air jumps, the climb, the
// verdict and the clean-up. Each test starts the hero from the same `base` copy, so nothing
// carries over from the one before. The verdict on the climb is given only where the terrain
// around the crypt is low enough.
constexpr float kHalfPi = 1.57079632679f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kClimbSteps = 480;
constexpr int kClimbers = 6;
constexpr std::uint8_t kRogue = 0;
constexpr std::uint8_t kKnight = 1;

glm::vec2 around(glm::vec2 centre, float radius, float angle) {
    // The x part is the sine and the y part the cosine (a sine shifted by a quarter turn), so
    // angle 0 points along +y.
    return centre + radius * glm::vec2(engine::detSinf(angle), engine::detSinf(angle + kHalfPi));
}

// The height a body of radius `radius` with its feet at `feet` may stand on at `at`.
float supportHeight(TestTools& tools, glm::vec2 at, float radius, float feet) {
    Game& game = tools.game;
    return game.collideProps(at, radius, feet).standTop;
}

// Hero 0 as a copy of `base` with no passive items, of the class and feather count given, on
// the ground: the air jumps the movement grants it there.
int airJumps(TestTools& tools, const HeroState& base, std::uint8_t heroClass, int feathers) {
    Game& game = tools.game;
    HeroState& h = game.sim.heroes[0];
    h = base;
    std::fill(std::begin(h.items), std::end(h.items), 0);
    h.items[item::RavenFeather] = feathers;
    h.heroClass = heroClass;
    h.grounded = true;
    h.height = game.groundHeight(h.position);
    h.velocity = glm::vec2(0.0f);
    h.verticalSpeed = 0.0f;
    // A single step with an empty command is enough: the grounded hero receives its air jumps in
    // it, and they are read right after.
    game.moveHero(0, InputCommand{}, kStep);
    return h.airJumps;
}

void airJumpTest(TestTools& tools, const HeroState& base) {
    const int knight = airJumps(tools, base, kKnight, 0);
    const int rogue = airJumps(tools, base, kRogue, 0);
    const int rogue2 = airJumps(tools, base, kRogue, 2);
    const int rogue9 = airJumps(tools, base, kRogue, 9);
    tools.autotestLog("Test skokow w powietrzu: rycerz %d, lotrzyk %d, lotrzyk + 2 piora %d, 9 pior %d", knight, rogue,
                      rogue2, rogue9);
    // Only the two counts without feathers are judged; those with 2 and 9 feathers are just
    // logged.
    if (knight != 0 || rogue != 1) tools.autotestLog("BLAD: zla liczba skokow w powietrzu");
}

struct ClimbResult {
    bool reachedRoof = false;
    float highestEnemy = -1e9f;  // world height of the highest enemy top
    int climbed = 0;
};

// Steps heroes and enemies together for 480 steps of 1/60 s, 8 s in all. Reaching the roof and
// having climbed are both latched, so a later fall does not take them back; the caller checks
// separately whether the hero still stands there.
ClimbResult climb(TestTools& tools, const HeroState& base, glm::vec2 p, float r) {
    Game& game = tools.game;
    std::int32_t ids[kClimbers] = {};
    for (int k = 0; k < kClimbers; ++k) {
        const std::size_t before = game.sim.enemies.size();
        // The angle step is a third of a half turn, 60 degrees, which spreads the six evenly on a
        // circle of 4 m.
        game.spawnEnemy(0, around(p, 4.0f, static_cast<float>(k) * (kHalfPi * 2.0f / 3.0f)));
        // The id is taken only if the list really grew; otherwise 0 marks an empty place that the
        // loop below skips.
        ids[k] = game.sim.enemies.size() > before ? game.sim.enemies.back().id : 0;
    }
    HeroState& h = game.sim.heroes[0];
    h = base;
    h.heroClass = kRogue;
    h.items[item::RavenFeather] = 0;
    h.position = around(p, 2.6f, r + 1.57f);
    // The previous position and height are set as well, so the jump to the start is not taken for
    // a movement.
    h.prevPosition = h.position;
    h.height = game.groundHeight(h.position);
    h.prevHeight = h.height;
    h.velocity = glm::vec2(0.0f);
    h.verticalSpeed = 0.0f;
    h.grounded = true;

    const float groundAtP = game.groundHeight(p);
    ClimbResult result;
    bool climbed[kClimbers] = {};
    for (int step = 0; step < kClimbSteps; ++step) {
        InputCommand command;
        if (!result.reachedRoof) {
            const glm::vec2 d = p - h.position;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // At the very centre the direction has no length; the fixed one avoids a division by
            // zero.
            const glm::vec2 dir = length > 1e-4f ? d / length : glm::vec2(1.0f, 0.0f);
            command.moveX = dir.x;
            // The command's y axis runs against the world's, hence the sign.
            command.moveY = -dir.y;
            const int phase = step % 90;
            // The pattern repeats every 90 steps, 1.5 s: a jump at step 2, a second press at step
            // 22 for the air jump, and the button held through step 39.
            command.set(CommandButton::JumpPressed, phase == 2 || phase == 22);
            command.set(CommandButton::JumpHeld, phase < 40);
        } else {
            // Once on the roof the hero gets an empty command and no speed, so it stays put while
            // the enemies come after it.
            h.velocity = glm::vec2(0.0f);
        }
        game.moveHero(0, command, kStep);
        if (!result.reachedRoof && h.grounded && h.height > game.groundHeight(h.position) + 1.5f)
            result.reachedRoof = true;
        // Refilled before each enemy update, so damage does not add up over the 8 s and end the
        // test early.
        h.hp = h.maxHp;
        game.updateEnemies(kStep);
        for (const EnemyState& e : game.sim.enemies) {
            for (int k = 0; k < kClimbers; ++k) {
                // Matches by id, not by place in the list, since the update may change the order
                // or length of the list.
                if (ids[k] == 0 || e.id != ids[k]) continue;
                const float feet = game.groundHeight(e.position) + e.height;
                // Measured from the ground at the crypt's centre, not below the enemy, so a slope
                // beside the crypt can add to it.
                if (feet > groundAtP + 1.5f) climbed[k] = true;
                result.highestEnemy = std::max(result.highestEnemy, feet + enemyKindInfo(e.kind).height);
            }
        }
    }
    for (const bool c : climbed) result.climbed += c ? 1 : 0;
    return result;
}

}  // namespace

void TestTools::autotestGeometryTests(const PropInstance& crypt) {
    const glm::vec2 p = crypt.position;
    const float r = crypt.rotation;
    const HeroState saved = game.sim.heroes[0];
    const HeroState base = game.sim.heroes[0];
    const std::size_t enemiesBefore = game.sim.enemies.size();

    const float ground = game.groundHeight(p);
    // A body without width, asked from far above, so the top of the crypt counts as something it
    // can stand on.
    const float roof = supportHeight(*this, p, 0.0f, 1e6f);
    if (roof < ground + 1.0f) {
        autotestLog("BLAD: dach krypty jest za nisko (%.2f m nad terenem)", roof - ground);
        game.sim.heroes[0] = saved;
        return;
    }

    airJumpTest(*this, base);
    const ClimbResult result = climb(*this, base, p, r);
    const HeroState& h = game.sim.heroes[0];
    // Judged after the last step: on the ground, more than 1.5 m above the terrain and within 5 cm
    // of the surface that carries it.
    const bool standing = h.grounded && h.height > game.groundHeight(h.position) + 1.5f &&
                          std::fabs(h.height - supportHeight(*this, h.position, h.radius, h.height)) <= 0.05f;
    const bool onRoof = result.reachedRoof && standing;
    autotestLog("Test wspinania: dach %.1f m, gracz %s na dachu, wrogowie najwyzej %.1f m, na dach weszlo %d z 6",
                roof - ground, standing ? "stoi" : "NIE stoi", result.highestEnemy - ground, result.climbed);

    float highestNearby = ground;
    // Eight points, 45 degrees apart, on a circle of 3.5 m around the crypt.
    for (int k = 0; k < 8; ++k)
        highestNearby =
            std::max(highestNearby, game.groundHeight(around(p, 3.5f, static_cast<float>(k) * (kHalfPi / 2.0f))));
    // A roof 3.0 m above the centre beside terrain 1.4 m higher than the centre leaves 1.6 m, so
    // only the warning is written.
    if (roof - highestNearby < 2.0f) {
        autotestLog(
            "OSTRZEZENIE: krypta stoi na stoku (dach %.1f m nad srodkiem, %.1f m nad najwyzszym terenem obok), pomijam "
            "test wspinania",
            roof - ground, roof - highestNearby);
    } else {
        if (!onRoof) {
            const glm::vec2 d = h.position - p;
            autotestLog("BLAD: gracz nie wskoczyl albo nie ustal na dachu krypty (y %.2f, dach %.2f, %.1f m od srodka)",
                        h.height, roof, std::sqrt(d.x * d.x + d.y * d.y));
        }
        if (result.climbed < 2) autotestLog("BLAD: wrogowie nie wspieli sie na krypte za graczem");
    }

    // New enemies are added at the end, so cutting back to the old length removes them; a list
    // that is no longer than before stays as it is.
    if (game.sim.enemies.size() > enemiesBefore) game.sim.enemies.resize(enemiesBefore);
    // Corpses and ragdolls are cleared completely, including those from before the test.
    game.sim.corpses.clear();
    clearRagdollList(game.sim.ragdolls);
    game.sim.heroes[0] = saved;
}

}  // namespace game
