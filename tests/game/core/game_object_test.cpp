// The game object as the constructor leaves it, and what main hands it from the command line.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/core/command_line.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/records/user_file.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;

// main builds the game on its own stack; a 1 MiB stack must also hold the deepest call chain.
static_assert(sizeof(Game) <= 512 * 1024, "the game object no longer leaves room on a 1 MiB stack");

// Pins the memory layout as well as the values: the struct is copied out as sixteen raw 4-byte
// words and compared slot by slot, so swapping two members with different defaults fails here even
// though code using their names would still work.
TEST(GameDefaults, MovementTuningHoldsItsSixteenValuesInOrder) {
    // Sixteen 4-byte members make 64 bytes with no padding. The copy below takes exactly that
    // much, so adding a member has to stop the build here until the table is extended too.
    static_assert(sizeof(game::MovementTuning) == 16 * 4);
    const auto game = std::make_unique<Game>();
    std::uint32_t words[16];
    std::memcpy(words, &game->sim.movement, sizeof(words));
    // Slots follow declaration order. The plain 0 at index 10 only keeps the later entries in
    // place; the loop checks that slot separately.
    const float expected[16] = {60, 16, 9, 2, 0.9f, 3, 3, 1.15f, 32, 11.5f, 0, 0.12f, 0.12f, 1.6f, 2.2f, 30};
    for (int i = 0; i < 16; ++i) {
        // Index 10 must be read as an integer. Zero has the same bits in both types, but an
        // integer 1 read as a float would show up as about 1.4e-45, which would make a failure
        // message useless.
        if (i == 10) {
            EXPECT_EQ(std::bit_cast<std::int32_t>(words[i]), 0) << "the air-jump count is an integer";
        } else {
            // Exact equality is fine because nothing is computed: each default should be the same
            // float literal as in the table, and the copy keeps its bits.
            EXPECT_EQ(std::bit_cast<float>(words[i]), expected[i]) << "value " << i + 1;
        }
    }
    // Ties two names to the ends of the block: 60 occurs only at index 0 of the table and 30 only
    // at index 15.
    EXPECT_EQ(game->sim.movement.acceleration, 60.0f);
    EXPECT_EQ(game->sim.movement.absoluteLimit, 30.0f);
}

// Checks the light settings as one flat run of floats, so the order of the members counts, not
// just their values. Code that addresses a setting by its number depends on that order.
TEST(GameDefaults, LightingHoldsItsSeventySevenValuesInOrder) {
    // Too many entries would not compile, but too few would silently leave zeros at the end, so a
    // new setting needs its value added at the matching place here.
    const float expected[game::kLightingValueCount] = {
        -0.45f, -1.0f,   -0.35f, 0.74f,  0.8f,   1.04f, 0.44f, 0.4f,  0.6f,   0.16f, 0.14f, 0.15f, 0.55f,
        0.32f,  0.85f,   0.055f, 0.05f,  0.095f, 13,    0.06f, 0.85f, 0.58f,  0.34f, 13,    1,     1,
        1,      1.25f,   0.68f,  0.3f,   0.17f,  0.17f, 0.27f, 1,     0.62f,  0.18f, 0.45f, 0.95f, 1,
        1,      0.3f,    0.85f,  1,      0.25f,  0.55f, 0.35f, 0.95f, 0.85f,  1,     0.8f,  0.3f,  0.1f,
        0.09f,  0.17f,   0.012f, 0.014f, 0.045f, 0.1f,  0.09f, 0.16f, -0.22f, 0.2f,  0.95f, 0.92f, 0.94f,
        1,      0.0011f, 1,      0.12f,  0.11f,  0.17f, 0.6f,  0.11f, 0.11f,  0.17f, 0.4f,  0.8f};
    const auto game = std::make_unique<Game>();
    float values[game::kLightingValueCount];
    // The size comes from the local array, 77 floats or 308 bytes, so the lighting struct must
    // begin with that many floats and have no gaps between them.
    std::memcpy(values, &game->sim.world.lighting, sizeof(values));
    for (int i = 0; i < game::kLightingValueCount; ++i) EXPECT_EQ(values[i], expected[i]) << "value " << i + 1;
    // Index 66 and the last index, 76, are spelled out as anchors. An entry dropped from or added
    // to the middle of the table would shift both.
    EXPECT_EQ(values[66], 0.0011f);
    EXPECT_EQ(values[76], 0.8f);
    // The names the drawing reads sit on the values the palette numbers.
    EXPECT_EQ(game->sim.world.lighting.warmColor, glm::vec3(1.25f, 0.68f, 0.3f));
    // The three parts match entries 36 to 38 of the table, counted from zero; the glow colour
    // below matches entries 33 to 35.
    EXPECT_EQ(game->sim.world.lighting.skeletonEyeColor, glm::vec3(0.45f, 0.95f, 1.0f));
    EXPECT_EQ(game->sim.world.lighting.glowColor, glm::vec3(1.0f, 0.62f, 0.18f));
    EXPECT_EQ(game->sim.world.lighting.moonSize, 0.0011f);
    // The world set aside starts with the same light.
    EXPECT_EQ(
        std::memcmp(&game->sim.travel.portalWorld_.world.lighting, &game->sim.world.lighting, sizeof(game::Lighting)),
        0);
}

// Each stream is compared with a fresh generator given the expected seed. Swapping two seeds
// fails, because the order of the pointer array fixes which stream belongs to which seed.
TEST(GameDefaults, TheFourRunStreamsStartFromSeedsOneToFour) {
    const auto game = std::make_unique<Game>();
    std::mt19937* streams[4] = {&game->sim.spawnRng, &game->sim.lootRng, &game->sim.combatRng, &game->sim.lifeRng};
    for (std::uint32_t k = 1; k <= 4; ++k) {
        std::mt19937 reference(k);
        // Drawing a number advances the game's own stream, so this comparison works once per
        // stream. The game is local to the test, so nothing later sees the moved state.
        EXPECT_EQ((*streams[k - 1])(), reference()) << "stream " << k;
    }
    // The run seed is still zero although the streams are already seeded, so seeds 1 to 4 are
    // constructor defaults and not derived from it.
    EXPECT_EQ(game->sim.runSeed, 0u);
}

TEST(GameDefaults, CamerasHeroesAndSessionStartAsTheGameExpects) {
    const auto game = std::make_unique<Game>();
    for (const game::HeroCamera& camera : game->frameState.heroCameras) {
        EXPECT_EQ(camera.pitch, 0.42f);
        EXPECT_EQ(camera.distance, 8.0f);
        EXPECT_EQ(camera.topView, 0);
        // Zero holds only until start-up: after init() the first camera is expected to have a yaw
        // of pi.
        EXPECT_EQ(camera.yaw, 0.0f);
    }
    for (const game::HeroState& hero : game->sim.heroes) {
        EXPECT_FALSE(hero.joined);
        EXPECT_EQ(hero.lives, 1);
        EXPECT_EQ(hero.hp, 100.0f);
        EXPECT_EQ(hero.level, 1);
        EXPECT_TRUE(hero.grounded);
        EXPECT_EQ(hero.facing, glm::vec2(0.0f, -1.0f));
        EXPECT_EQ(hero.attackAnimTimer, 10.0f);
        EXPECT_EQ(hero.dog.level, 1);
    }
    // No command yet: every extra byte says "none".
    for (const game::InputCommand& command : game->sim.stepInputs) EXPECT_EQ(command.extra, 255);
    for (const game::EnemySquad& squad : game->sim.director.squads)
        EXPECT_EQ(squad.target, -1);  // no target (the byte 255)
    for (const game::PetRecord& pet : game->netSession.netPets) {
        EXPECT_EQ(pet.level, 1);
        EXPECT_TRUE(pet.name.empty());
    }
    // Slots start at -1 rather than 0, so an untouched slot cannot be mistaken for one holding id
    // 0.
    for (const std::int32_t id : game->portalViews.portalViewSlotIds) EXPECT_EQ(id, -1);
    EXPECT_EQ(game->netSession.netMode, game::NetMode::None);
    EXPECT_EQ(game->netSession.playerMask, 1);
    EXPECT_EQ(game->netSession.commandDelay, 4u);
}

TEST(GameDefaults, RunMenuAndWorldValues) {
    const auto game = std::make_unique<Game>();
    EXPECT_EQ(game->screen, game::Screen::Title);
    EXPECT_EQ(game->sim.simMode, game::SimMode::Running);
    EXPECT_EQ(game->sim.world.stage, 1);
    // Ids are handed out from 1 upwards, which leaves 0 free for the boss id below to match no
    // enemy.
    EXPECT_EQ(game->sim.nextEnemyId, 1);
    EXPECT_EQ(game->sim.boss.bossId, 0);
    EXPECT_EQ(game->sim.boss.bossMaxHp, 1.0f);
    // Weapon indices start at 0, as the start-weapon option further down shows, so "none" has to
    // be -1.
    EXPECT_EQ(game->sim.currentWeapon, -1);
    EXPECT_EQ(game->sim.attackingHero, -1);
    EXPECT_EQ(game->frameState.fxRandom, 12345u);
    // Low graphics and Polish are both stored as 0, so only -1 can say that the command line chose
    // nothing. The same goes for the language below.
    EXPECT_EQ(game->menus.graphicsLevel, -1);
    EXPECT_EQ(game->menus.languageOverride, -1);
    EXPECT_EQ(game->menus.heroLevelBeforeRun, 1);
    EXPECT_EQ(game->sim.world.revealTime, -1.0f);
    EXPECT_EQ(game->frameState.timeSincePortalTransition, 99.0f);
    EXPECT_EQ(game->frameState.shakeScale, 1.0f);
    EXPECT_TRUE(game->frameState.showDamageNumbers);
    EXPECT_TRUE(game->sim.drops.extraLifeScheduled);
    EXPECT_TRUE(game->sim.world.groundDirty);
    EXPECT_TRUE(game->sim.world.caveDecorDirty);
    EXPECT_EQ(game->sim.world.mapMaxHeight, 1.0f);
    EXPECT_EQ(game->stressEnemyCount, 3000);
    {
        // The tools are built around a reference to the game, so they live in their own block and
        // are gone before the remaining checks.
        const game::TestTools tools(*game);
        EXPECT_EQ(tools.deathTest.enemyCount, 400);
        EXPECT_EQ(tools.perfTest.secondsPerScene, 20.0f);
    }
    EXPECT_EQ(game->spawnMultiplier, 1.0f);
    EXPECT_EQ(game->replays.replayPlayer.speed, 1);
    EXPECT_EQ(game->telemetry.run.itemSource, "inne");
    EXPECT_EQ(game->frameState.cameraTuning.topDistance, 22.0f);
    EXPECT_EQ(game->frameState.cameraTuning.topAngle, 55.0f);
    EXPECT_EQ(game->frameState.cameraTuning.topFov, 35.0f);
    EXPECT_EQ(game->frameState.cameraTuning.followDistance, 8.5f);
    EXPECT_EQ(game->frameState.cameraTuning.followFov, 60.0f);
    EXPECT_EQ(game->sim.world.terrain.reliefAmplitude, 1.0f);
    EXPECT_EQ(game->sim.world.terrain.seed, 1u);
    EXPECT_EQ(game->sim.world.terrain.mainRadius, 1e6f);
    EXPECT_EQ(game->gpu.post.bloomStrength, 1.4f);  // start-up lowers it
    EXPECT_EQ(game->island.version, 3);
    // The live world's ground renderer exists from the start; the other world's comes with start-up.
    EXPECT_NE(game->worldGround.groundRender, nullptr);
    EXPECT_EQ(game->sim.travel.portalWorld_.ground, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; any other address gives npos and fails.
    EXPECT_EQ(game->netSession.serverAddress.rfind("wss://", 0), 0u);  // the token never travels in clear
    // The last five characters are the path "/siec". An address shorter than that would make the
    // start position wrap around and substr throw.
    EXPECT_EQ(game->netSession.serverAddress.substr(game->netSession.serverAddress.size() - 5), "/siec");
    // Nothing on the GPU before start-up.
    EXPECT_EQ(game->gpu.skyVao, 0u);
    EXPECT_EQ(game->gpu.shaders.basic.program, 0u);
    for (const engine::Texture& texture : game->worldGround.groundTextures) EXPECT_EQ(texture.id, 0u);
}

// One command line carries all the options at once, so this also shows that they do not overwrite
// each other. Every expected value differs from the default or from what an ignored option would
// leave.
TEST(CommandLineToGame, EveryGameOptionReachesItsMember) {
    const game::CommandLine cl = game::parseCommandLine({"--headless",
                                                         "--powtorka=zapis.qvr",
                                                         "--grafika=niska",
                                                         "--jezyk=pl",
                                                         "--serwer=ws://10.0.0.5/siec",
                                                         "--profil=ala",
                                                         "--test-powtorki",
                                                         "--wysylaj-telemetrie",
                                                         "--bez-rysowania",
                                                         "--stale-opoznienie",
                                                         "--test-manekina",
                                                         "--test-wyspy",
                                                         "--test-miasta",
                                                         "--test-zaproszenie=ola,ela",
                                                         "--test-powrotu",
                                                         "--test-pobierz-powtorke",
                                                         "--sekcje",
                                                         "--dluga-wyprawa=900",
                                                         "--bez-ulatwien",
                                                         "--test-portalu",
                                                         "--test-zapisu",
                                                         "--etap=3",
                                                         "--sklep",
                                                         "--bronie=3,0,29,5",
                                                         "--test-smierci=20",
                                                         "--test-wydajnosci=500"});
    const auto game = std::make_unique<Game>();
    testsupport::ProgressSaveSwitch saving(true);  // the performance test switches it off for the process
    game::applyCommandLine(cl, *game);
    // The tools refer to the game, so they are created after it and, being declared later,
    // destroyed before it. Options are applied in two passes, first to the game and then to the
    // tools, and the checks below look at the combined result.
    const auto tools = std::make_unique<game::TestTools>(*game);
    game::applyTestCommandLine(cl, *tools);

    EXPECT_EQ(game->replays.replayToOpen, "zapis.qvr");
    EXPECT_TRUE(game->replays.quitAfterReplay);  // a headless replay quits when it ends
    EXPECT_EQ(game->menus.graphicsLevel, 0);
    EXPECT_EQ(game->menus.languageOverride, 0);
    EXPECT_EQ(game->netSession.serverAddress, "ws://10.0.0.5/siec");
    EXPECT_TRUE(game->netSession.customServer);
    EXPECT_EQ(game->netSession.profileName, "ala");
    EXPECT_TRUE(game->testSwitches.replayTestMode);
    EXPECT_TRUE(game->telemetry.send);
    EXPECT_TRUE(game->noDrawing);
    EXPECT_TRUE(game->netSession.fixedCommandDelay);
    EXPECT_TRUE(game->testSwitches.dummyTest);
    // The test tools keep their own headless flag, filled from the same --headless option that
    // makes the replay quit by itself.
    EXPECT_TRUE(tools->dummyTest.headless);
    EXPECT_TRUE(game->testSwitches.islandTest);
    EXPECT_TRUE(tools->islandTest.headless);
    EXPECT_TRUE(tools->townTest.active);
    // The list is stored as typed, comma included; nothing has split it into names at this point.
    EXPECT_EQ(tools->inviteTest.names, "ola,ela");
    EXPECT_TRUE(tools->inviteTest.returnTest);
    EXPECT_TRUE(tools->replayDownloadTest.active);
    EXPECT_TRUE(tools->perfTest.sectionTimes);
    EXPECT_EQ(tools->autotest.runTimeLimit, 900.0f);
    EXPECT_TRUE(game->testSwitches.noAssists);
    EXPECT_EQ(tools->autotest.portalTest, 1);
    EXPECT_EQ(game->testSwitches.scenario, 2);
    EXPECT_EQ(tools->autotest.startStage, 3);
    EXPECT_EQ(tools->autotest.shopTest, 1);
    // The option counts weapons from 1 and the game from 0, so 3 and 5 become 2 and 4. The 0 and
    // the 29 are out of range and are dropped without discarding the rest of the list.
    EXPECT_EQ(tools->autotest.startWeapons, (std::vector<std::int32_t>{2, 4}));
    // Options with a number are stored in two places: the switch goes to the game, while the
    // number goes to the tools. Here 20 is raised to 50, and for the performance test 500 is cut
    // to 120.
    EXPECT_TRUE(game->testSwitches.deathTest);
    EXPECT_EQ(tools->deathTest.enemyCount, 50);  // at least 50
    EXPECT_TRUE(game->testSwitches.perfTest);
    EXPECT_EQ(tools->perfTest.secondsPerScene, 120.0f);  // at most 120
    EXPECT_FALSE(game->testSwitches.autotest);           // main starts the autotest itself
}

TEST(CommandLineToGame, WithoutOptionsTheDefaultsStay) {
    const auto game = std::make_unique<Game>();
    // Copied before the options are applied, so the later comparison is with the constructor's
    // address and not with a changed one.
    const std::string address = game->netSession.serverAddress;
    // Both options are present but have nothing after the equals sign. That must count as not
    // given: an empty address must not replace the default or mark the server as custom.
    const game::CommandLine cl = game::parseCommandLine({"--serwer=", "--profil="});
    game::applyCommandLine(cl, *game);
    const auto tools = std::make_unique<game::TestTools>(*game);
    game::applyTestCommandLine(cl, *tools);
    EXPECT_EQ(game->netSession.serverAddress, address);
    EXPECT_FALSE(game->netSession.customServer);
    EXPECT_TRUE(game->netSession.profileName.empty());
    EXPECT_EQ(game->menus.languageOverride, -1);
    EXPECT_EQ(game->menus.graphicsLevel, -1);
    EXPECT_FALSE(game->testSwitches.deathTest);
    EXPECT_FALSE(game->testSwitches.perfTest);
    EXPECT_EQ(tools->autotest.runTimeLimit, 300.0f);
    EXPECT_EQ(tools->autotest.startStage, 1);
    EXPECT_TRUE(tools->inviteTest.names.empty());
    EXPECT_FALSE(tools->inviteTest.returnTest);
    EXPECT_FALSE(tools->townTest.active);
}

TEST(CommandLineToGame, AProfileNameThatWouldLeaveThePreferenceFolderIsRefused) {
    // Covers a step up with a path, a subfolder with either kind of slash, and the bare parent
    // folder, which contains no separator at all.
    for (const char* name : {"../poza", "a/b", "a\\b", ".."}) {
        // A fresh game for each name, so an empty profile name always comes from the current case
        // and not from an earlier one.
        const auto game = std::make_unique<Game>();
        game::applyCommandLine(game::parseCommandLine({std::string("--profil=") + name}), *game);
        EXPECT_TRUE(game->netSession.profileName.empty()) << name;
    }
}

// An empty name maps to the shared "profil.txt", and this is also where a refused name ends up,
// since refusal leaves the name empty. Any other name is added after an underscore.
TEST(ProfileFile, NamedProfilesGetTheirOwnFile) {
    const auto game = std::make_unique<Game>();
    EXPECT_EQ(game::profileFilePath(game->netSession.profileName), game::userFolder() + "profil.txt");
    // Set directly, past the command-line check, so this covers only how the path is built and not
    // which names are accepted.
    game->netSession.profileName = "ala";
    EXPECT_EQ(game::profileFilePath(game->netSession.profileName), game::userFolder() + "profil_ala.txt");
}

}  // namespace
