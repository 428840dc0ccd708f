/*
 * Checks the text form of the progress record: what a default and a filled record write, how
 * single keys are read, clamped or ignored, and how the file on disk is replaced. Most reading
 * cases go through loadText, which applies a text to a fresh Progress without a file, while the
 * ProgressFile fixture gives the disk cases a temporary folder with saving switched on. Whole
 * records are compared through toText, so the default text below serves several tests. The last
 * tests call the rules for graphics presets, names, looks and chat language codes directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "game/records/progress.h"
#include "game/records/user_file.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Look;
using game::Progress;
using game::Settings;

// The file a default record writes, group by group in the file's fixed order.
std::string defaultFileText() {
    // The result is compared as one string, so key order, spelling and decimals all count:
    // best_time has one digit after the point, the volumes two. A key added to the writer's
    // default output has to be added here at the same place.
    std::string t =
        "runs=0\nbest_time=0.0\nbest_stage=1\nbest_kills=0\n"
        "unlocked_0=1\nunlocked_1=1\nunlocked_2=1\nunlocked_3=1\n"
        "hero_xp=0\nisle_souls=0\n"
        "talent_vitality=0\ntalent_might=0\ntalent_agility=0\ntalent_greed=0\n"
        "talent_wisdom=0\ntalent_second_chance=0\n"
        "rogue_kills=0\nambushes_won=0\nnecro_kills=0\nwins=0\n"
        "pet_enabled=1\npet_level=1\npet_xp=0\n"
        "pet_bond=0\npet_hide=0\npet_nose=0\npet_paws=0\npet_fangs=0\npet_hunt=0\npet_rend=0\n"
        "pet_howl=0\npet_guard=0\npet_marrow=0\n"
        "pet_name=\n"
        "pet_look_0=0\npet_look_1=0\npet_look_2=0\npet_look_3=0\npet_look_4=0\n"
        "look_gear_v2=1\n";
    // The lines run look by look, not part by part: everything for look 0, then look 1, up to look
    // 3. Hair occurs twice, as a colour in look_hair_ and as a head part in gear_hair_.
    for (int n = 0; n < 4; ++n) {
        const std::string i = std::to_string(n);
        for (const char* part : {"cloth", "leather", "metal", "hair", "skin", "weapon"})
            t += std::string("look_") + part + "_" + i + "=0\n";
        for (const char* part : {"height", "build", "head", "arm_length", "arm_thickness", "leg_length"})
            t += std::string("body_") + part + "_" + i + "=0\n";
        for (const char* part : {"headgear", "hair", "beard"}) t += std::string("gear_") + part + "_" + i + "=0\n";
    }
    // The word auto stands for an empty track name in music_track and for -1 in chat_language.
    // Music ratings have no lines here because a default record holds none.
    t += "master_volume=0.80\nmusic_volume=0.50\nsfx_volume=0.80\nshake=1.00\n"
         "mouse_sensitivity=1.00\ndamage_numbers=1\nfullscreen=0\ntelemetry=1\n"
         "music_track=auto\n"
         "language=en\n"
         "chat_translate=1\nchat_language=auto\n"
         "gfx_preset=2\nrender_scale=100\nvsync=1\nfps_limit=0\nbloom=1\nshadows=1\noutline=1\n"
         "fog=1\nview_distance=2\nparticles=2\ngrass=2\nhero_detail=1\nenemy_detail=1\n"
         "ragdolls=1\nportals=2\n";
    return t;
}

// A default record with the text of a progress file applied to it.
Progress loadText(const std::string& text) {
    // Keys missing from the text mostly keep their defaults, but two absences matter: without
    // hero_xp the talents and experience are rebuilt from the old bare keys, and without
    // look_gear_v2 the head parts are cleared. Cases about talents or head parts therefore carry
    // those lines.
    Progress p;
    p.applyText(text);
    return p;
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons need on
    // Windows. A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // Binary mode again, so that "\n" is not turned into "\r\n" on Windows. The stream closes on
    // return, before the code under test opens the file.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Files in a folder of the test's own, with writing switched on.
class ProgressFile : public ::testing::Test {
protected:
    // Must stay declared before dir_, which is initialised from it: members are built in the order
    // of their declaration.
    testsupport::TempFolder folder_{"qv_progress"};
    const fs::path dir_ = folder_.path();
    // With saving off, saveTo reports success and writes nothing, so the disk tests would fail
    // when they look for their files.
    testsupport::ProgressSaveSwitch saving_{true};
};

TEST(ProgressText, DefaultsAreWrittenByteForByte) { EXPECT_EQ(Progress().toText(), defaultFileText()); }

TEST_F(ProgressFile, DefaultsSurviveASaveAndLoad) {
    const fs::path path = dir_ / "save.txt";
    ASSERT_TRUE(Progress().saveTo(path.string()));
    EXPECT_EQ(readFile(path), defaultFileText());
    // The new text goes to this temporary name first and then takes the place of save.txt, so a
    // finished save leaves nothing under it.
    EXPECT_FALSE(fs::exists(dir_ / "save.txt.tmp"));

    Progress loaded;
    loaded.petLevel = 33;  // loading overwrites what the file holds
    ASSERT_TRUE(loaded.loadFrom(path.string()));
    EXPECT_EQ(loaded.toText(), defaultFileText());
    EXPECT_EQ(loaded.petLevel, 1);
    EXPECT_FLOAT_EQ(loaded.settings.masterVolume, 0.8f);
    EXPECT_TRUE(loaded.settings.musicTrack.empty());
    EXPECT_EQ(loaded.settings.chatLanguage, -1);
}

TEST_F(ProgressFile, AFullRecordSurvivesASaveAndLoad) {
    // The values below lie inside their ranges: one that loading had to clean would make the
    // reloaded text differ from the saved one.
    Progress p;
    p.runs = 12;
    p.bestTime = 754.3f;
    p.bestStage = 4;
    p.bestKills = 2210;
    p.heroXp = 5120;
    p.isleSouls = 87;
    p.talents = {5, 4, 3, 2, 1, 2};
    p.achievementCounters = {10, 3, 1, 2};
    p.petEnabled = false;
    p.petLevel = 17;
    p.petXp = 340;
    p.petSkills = {5, 5, 4, 3, 2, 4, 3, 2, 1, 3};
    p.petName = "Burek";
    // The value 255 marks a custom colour, so entries 1 and 4 take theirs from petRgb below and
    // the other three point into the palette.
    p.petLook = {3, 255, 11, 7, 255};
    p.petRgb[1] = {10, 20, 30};
    p.petRgb[4] = {255, 0, 128};
    for (int n = 0; n < 4; ++n) {
        Look& l = p.looks[n];
        // Colour 0 is cloth and is custom here, so its bytes in custom[0] are saved as an
        // rgb_cloth_ line.
        l.colour[0] = 255;
        l.colour[1] = 8;
        l.colour[5] = static_cast<std::uint8_t>(n);
        // Runs from -5 for look 0 to -2 for look 3, so negative values go through the file and a
        // mix-up between looks shows.
        l.slider[0] = static_cast<std::int8_t>(n - 5);
        l.slider[4] = 10;
        l.parts[0] = 3;
        l.parts[1] = 6;
        l.parts[2] = static_cast<std::uint8_t>(n + 1);
        l.custom[0][0] = 200;
        l.custom[0][1] = static_cast<std::uint8_t>(n * 40);
        l.custom[0][2] = 7;
    }
    Settings& s = p.settings;
    s.masterVolume = 0.35f;
    s.musicVolume = 0.0f;
    s.sfxVolume = 1.0f;
    s.screenShake = 1.5f;
    s.mouseSensitivity = 2.25f;
    s.damageNumbers = false;
    s.fullscreen = true;
    s.telemetry = false;
    s.musicTrack = "stage1_graveyard";
    s.musicRatings = {{"stage2", 5}, {"boss", 1}, {"menu", 4}};
    s.language = 0;
    s.chatTranslate = false;
    s.chatLanguage = 2;
    s.vsync = false;
    s.fpsLimit = 144;
    // Sets the options of preset 1 along with its number. The vsync and fpsLimit values set just
    // above are not part of a preset and stay.
    s.applyGraphicsPreset(1);

    const fs::path path = dir_ / "save.txt";
    ASSERT_TRUE(p.saveTo(path.string()));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("best_time=754.3\n"), std::string::npos);
    // Colours are saved as red x 65536 + green x 256 + blue: 10, 20, 30 gives 655360 + 5120 + 30 =
    // 660510, and 255, 0, 128 gives 16711680 + 128 = 16711808.
    EXPECT_NE(text.find("pet_rgb_1=660510\npet_rgb_4=16711808\nlook_gear_v2=1\n"), std::string::npos);
    // Entry 0 holds palette choice 3, not 255, so it gets no colour line.
    EXPECT_EQ(text.find("pet_rgb_0="), std::string::npos);
    EXPECT_NE(text.find("body_height_0=-5\n"), std::string::npos);
    // Look 3 has the cloth bytes 200, 3 x 40 = 120 and 7: 13107200 + 30720 + 7 = 13137927. The
    // colour line comes after all parts of its look.
    EXPECT_NE(text.find("gear_beard_3=4\nrgb_cloth_3=13137927\nmaster_volume=0.35\n"), std::string::npos);
    // The ratings come out in name order, boss before menu before stage2, not in the order in
    // which they were given above.
    EXPECT_NE(text.find("music_rating_boss=1\nmusic_rating_menu=4\nmusic_rating_stage2=5\n"
                        "language=pl\nchat_translate=0\nchat_language=hr\n"),
              std::string::npos);

    Progress loaded;
    ASSERT_TRUE(loaded.loadFrom(path.string()));
    // Equal texts cover each saved key at once. The single checks below add that values landed in
    // the right places in memory, which a mistake made alike in writing and reading would hide.
    EXPECT_EQ(loaded.toText(), text);
    EXPECT_EQ(loaded.petRgb[4][2], 128);
    EXPECT_EQ(loaded.looks[2].custom[0][1], 80);
    // The cast makes the comparison signed: held in an unsigned byte, -5 would read as 251.
    EXPECT_EQ(static_cast<std::int8_t>(loaded.looks[0].slider[0]), -5);
    EXPECT_EQ(loaded.settings.musicRatings.at("menu"), 4);
    EXPECT_EQ(loaded.settings.graphicsPreset, 1);
}

TEST(ProgressText, WriterClampsLanguagesAndWritesOnlyBooleanUnlocks) {
    Progress p;
    // An entry other than 0 is written as 1, so the 7 must not reach the file.
    p.unlocked = {0, 7, 1, 0};
    // Indexes past the end go to the last language of their list, 5 to en and 9 to hr, and the -3
    // further down goes to the first, pl.
    p.settings.language = 5;
    p.settings.chatLanguage = 9;
    // The writer cleans names too: the equals sign and the control character are dropped and the
    // outer blanks trimmed, which leaves Rex.
    p.petName = " Re=x\x01 ";
    const std::string t = p.toText();
    EXPECT_NE(t.find("unlocked_0=0\nunlocked_1=1\nunlocked_2=1\nunlocked_3=0\n"), std::string::npos);
    // The line break in front ties the match to the start of a line, since "language=" is also the
    // tail of "chat_language=".
    EXPECT_NE(t.find("\nlanguage=en\n"), std::string::npos);
    EXPECT_NE(t.find("\nchat_language=hr\n"), std::string::npos);
    EXPECT_NE(t.find("\npet_name=Rex\n"), std::string::npos);
    p.settings.language = -3;
    EXPECT_NE(p.toText().find("\nlanguage=pl\n"), std::string::npos);
}

TEST(ProgressRead, EdgeCasesOfSingleKeys) {
    struct Case {
        const char* text;
        // Gets the whole record, so one case can check several keys together or check that nothing
        // changed.
        std::function<bool(const Progress&)> holds;
    };
    // Whole numbers outside their range go to the nearest limit, as pet_level 99 to 50, and
    // 99999999999 stops at INT32_MAX instead of wrapping. Text that is no number counts as 0. A
    // number in music_track is turned into a name, 3 into stage2 and 8 into shop, and 12, which
    // has no name, gives the automatic choice. Blanks and "\r" at the end of a value are dropped.
    // The pet colour 1193046 is 0x123456, one byte for each channel.
    const Case cases[] = {
        {"pet_level=0\n", [](const Progress& p) { return p.petLevel == 1; }},
        {"pet_level=99\n", [](const Progress& p) { return p.petLevel == 50; }},
        {"render_scale=10\n", [](const Progress& p) { return p.settings.renderScale == 50; }},
        {"render_scale=400\n", [](const Progress& p) { return p.settings.renderScale == 100; }},
        {"gfx_preset=7\n", [](const Progress& p) { return p.settings.graphicsPreset == 3; }},
        {"fps_limit=5000\n", [](const Progress& p) { return p.settings.fpsLimit == 1000; }},
        {"grass=-4\n", [](const Progress& p) { return p.settings.grass == 0; }},
        {"music_track=3\n", [](const Progress& p) { return p.settings.musicTrack == "stage2"; }},
        {"music_track=8\r\n", [](const Progress& p) { return p.settings.musicTrack == "shop"; }},
        {"music_track=12\n", [](const Progress& p) { return p.settings.musicTrack.empty(); }},
        {"music_track=auto  \n", [](const Progress& p) { return p.settings.musicTrack.empty(); }},
        {"music_track=boss2 \r\n", [](const Progress& p) { return p.settings.musicTrack == "boss2"; }},
        {"music_rating_menu=9\n", [](const Progress& p) { return p.settings.musicRatings.at("menu") == 5; }},
        {"music_rating_=4\n", [](const Progress& p) { return p.settings.musicRatings.empty(); }},
        {"language=pl\r\n", [](const Progress& p) { return p.settings.language == 0; }},
        {"language=de\n", [](const Progress& p) { return p.settings.language == 1; }},
        {"chat_language=hr \n", [](const Progress& p) { return p.settings.chatLanguage == 2; }},
        {"chat_language=auto\n", [](const Progress& p) { return p.settings.chatLanguage == -1; }},
        {"fullscreen=7\n", [](const Progress& p) { return p.settings.fullscreen; }},
        {"vsync=0\n", [](const Progress& p) { return !p.settings.vsync; }},
        {"hero_xp=-40\n", [](const Progress& p) { return p.heroXp == 0; }},
        {"hero_xp=99999999999\n", [](const Progress& p) { return p.heroXp == INT32_MAX; }},
        {"runs=abc\nbest_kills=-3\n", [](const Progress& p) { return p.runs == 0 && p.bestKills == 0; }},
        {"best_stage=0\n", [](const Progress& p) { return p.bestStage == 1; }},
        {"best_time=nan\n", [](const Progress& p) { return p.bestTime == 0.0f; }},
        {"best_time=612.5\n", [](const Progress& p) { return p.bestTime == 612.5f; }},
        {"talent_second_chance=9\ntalent_might=-1\ntalent_agility=4\nhero_xp=1\n",
         [](const Progress& p) { return p.talents[5] == 2 && p.talents[1] == 0 && p.talents[2] == 4; }},
        {"pet_hunt=9\npet_marrow=2\npet_bond=6\n",
         [](const Progress& p) { return p.petSkills[5] == 4 && p.petSkills[9] == 2 && p.petSkills[0] == 5; }},
        {"wins=-2\nnecro_kills=6\n",
         [](const Progress& p) { return p.achievementCounters[3] == 0 && p.achievementCounters[2] == 6; }},
        {"pet_look_1=11\npet_look_0=9\npet_look_4=255\npet_look_3=300\npet_look_7=1\n",
         [](const Progress& p) {
             // A pet look outside its palette goes to 0, not to the nearest entry: 9 is too high
             // for entry 0, while 11 fits entry 1. 255 stays as the custom mark, and 300 must not
             // wrap round to 44 when stored in a byte. Index 7 names no entry.
             return p.petLook[1] == 11 && p.petLook[0] == 0 && p.petLook[4] == 255 && p.petLook[3] == 0;
         }},
        {"pet_rgb_2=1193046\npet_rgb_5=1\n",
         [](const Progress& p) { return p.petRgb[2][0] == 0x12 && p.petRgb[2][1] == 0x34 && p.petRgb[2][2] == 0x56; }},
        {"pet_name=  Bu\x7F=rek\t  \n", [](const Progress& p) { return p.petName == "Burek"; }},
        {"unlocked_2=0\nunlocked_9=0\n",
         [](const Progress& p) {
             // Entry 2 stays 1 although its line says 0, so reading does not take an unlock away.
             // Index 9 is outside the array and is skipped.
             return p.unlocked == std::array<std::uint8_t, 4>{1, 1, 1, 1};
         }},
        // Unknown keys, lines without "=" and keys that only look like known ones change nothing.
        {"colour=5\njust text\nrunsx=4\n=3\ntalent_speed=2\nlook_cape_0=3\nbody_height_4=5\n"
         "gear_hat_1=1\nrgb__0=255\nhero_xp=0\n",
         [](const Progress& p) {
             // The fresh record gets the same hero_xp line, so neither side goes through the
             // migration of old files and a difference can only come from the odd lines.
             Progress fresh;
             fresh.applyText("hero_xp=0\n");
             return p.toText() == fresh.toText();
         }},
        // A later line for the same key wins.
        {"runs=3\nruns=8\n", [](const Progress& p) { return p.runs == 8; }},
    };
    for (const Case& c : cases) {
        // The check returns just true or false, so the trace is what names the failing text.
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(c.holds(loadText(c.text)));
    }
}

TEST(ProgressRead, FloatSettingsAreKeptInRangeAndNonNumbersFallBack) {
    struct Case {
        const char* text;
        // A pointer to member lets one table cover several settings; it is applied to the loaded
        // record in the loop below.
        float Settings::*field;
        float expected;
    };
    // Finite values outside the range go to the nearest limit, while nan and the infinities give
    // the setting its default. 1e400 is too large for a float and falls back like an infinity, to
    // 0.8. The word loud behaves like 0 instead and ends at the lower limit, 0.1.
    const Case cases[] = {
        {"master_volume=0.33\n", &Settings::masterVolume, 0.33f},
        {"master_volume=nan\n", &Settings::masterVolume, 0.8f},
        {"master_volume=1.7\n", &Settings::masterVolume, 1.0f},
        {"music_volume=inf\n", &Settings::musicVolume, 0.5f},
        {"music_volume=-0.2\n", &Settings::musicVolume, 0.0f},
        {"sfx_volume=-inf\n", &Settings::sfxVolume, 0.8f},
        {"sfx_volume=1e400\n", &Settings::sfxVolume, 0.8f},
        {"shake=5\n", &Settings::screenShake, 2.0f},
        {"shake=NAN\n", &Settings::screenShake, 1.0f},
        {"mouse_sensitivity=nan\n", &Settings::mouseSensitivity, 1.0f},
        {"mouse_sensitivity=0\n", &Settings::mouseSensitivity, 0.1f},
        {"mouse_sensitivity=9\n", &Settings::mouseSensitivity, 3.0f},
        {"mouse_sensitivity=loud\n", &Settings::mouseSensitivity, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(loadText(c.text).settings.*c.field, c.expected);
    }
}

TEST(ProgressRead, RagdollsFollowTheLowPresetOnlyWithoutTheirOwnLine) {
    // Ragdolls are on by default, so here the preset line alone turns them off. A ragdolls line of
    // its own decides in both directions, as the second and fourth checks show.
    EXPECT_FALSE(loadText("gfx_preset=0\n").settings.ragdolls);
    EXPECT_TRUE(loadText("gfx_preset=0\nragdolls=1\n").settings.ragdolls);
    EXPECT_TRUE(loadText("gfx_preset=1\n").settings.ragdolls);
    EXPECT_FALSE(loadText("gfx_preset=2\nragdolls=0\n").settings.ragdolls);
}

TEST(ProgressRead, LookLines) {
    // The part name may hold "_": the look index is what follows the last one.
    Progress p = loadText("look_gear_v2=1\nbody_arm_length_2=-15\nbody_leg_length_1=14\n");
    // The key splits into arm_length and 2. Sliders follow the order of the body_ lines, so
    // arm_length is number 3 and leg_length number 5, and -15 and 14 stop at -10 and 10.
    EXPECT_EQ(static_cast<std::int8_t>(p.looks[2].slider[3]), -10);
    EXPECT_EQ(static_cast<std::int8_t>(p.looks[1].slider[5]), 10);

    // Out-of-palette choices are cleaned; custom choices keep their "rgb_" colour.
    p = loadText(
        "look_gear_v2=1\nlook_cloth_1=200\nlook_metal_1=255\nrgb_metal_1=16909060\n"
        "look_leather_1=-4\nlook_skin_3=9\n");
    // 200 is neither a cloth palette entry nor the custom mark 255, so it goes back to 0.
    EXPECT_EQ(p.looks[1].colour[0], 0);
    EXPECT_EQ(p.looks[1].colour[2], 255);
    // 16909060 is 0x01020304. The lowest three bytes are the colour and the top byte, 0x01, is
    // dropped.
    EXPECT_EQ(p.looks[1].custom[2][0], 0x02);
    EXPECT_EQ(p.looks[1].custom[2][1], 0x03);
    EXPECT_EQ(p.looks[1].custom[2][2], 0x04);
    EXPECT_EQ(p.looks[1].colour[1], 0);
    EXPECT_EQ(p.looks[3].colour[4], 9);

    // Head parts: headgear 2 becomes 1; headgear 0 clears hair and beard.
    p = loadText(
        "look_gear_v2=1\ngear_headgear_0=2\ngear_hair_0=4\ngear_beard_0=5\n"
        "gear_headgear_1=3\ngear_hair_1=4\ngear_headgear_1=0\n");
    EXPECT_EQ(p.looks[0].parts[0], 1);
    EXPECT_EQ(p.looks[0].parts[1], 4);
    EXPECT_EQ(p.looks[0].parts[2], 5);
    // The second headgear line replaces the 3 by 0, and the hair read between them goes with it.
    EXPECT_EQ(p.looks[1].parts[0], 0);
    EXPECT_EQ(p.looks[1].parts[1], 0);

    // Without "look_gear_v2" the head parts of every look are cleared, whatever the lines say.
    p = loadText("gear_headgear_0=3\ngear_hair_0=4\ngear_beard_2=1\nlook_hair_0=5\n");
    for (const Look& look : p.looks)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(look.parts[i], 0);
    // This is the hair colour, not a head part, so it does not depend on the marker line.
    EXPECT_EQ(p.looks[0].colour[3], 5);

    // A look index outside 0..3 is ignored.
    p = loadText("look_gear_v2=1\nlook_hair_4=5\nlook_hair_x=5\nrgb_cloth_7=255\n");
    // Both texts carry the marker and lack hero_xp, so they take the same path. An index that is
    // no number, like x, must not be taken for look 0.
    EXPECT_EQ(p.toText(), loadText("look_gear_v2=1\n").toText());
}

TEST(ProgressRead, OldFilesAreMigratedToHeroExperience) {
    // Points 3 + 2 + 0 + 0 + 0 + 3 x 1 = 8: the sum of 15 + 4k over k = 1..8 is 264.
    Progress p = loadText("vitality=3\nmight=2\nsecond_chance=1\nsouls=10\ntalent_greed=5\n");
    // The 10 souls are less than 264 and do not count here.
    EXPECT_EQ(p.heroXp, 264);
    // The talent_greed line has no effect in an old file: the talents come from the bare keys, and
    // greed has none.
    EXPECT_EQ(p.talents, (std::array<std::int32_t, 6>{3, 2, 0, 0, 0, 1}));

    // More souls than the points are worth: the souls win. Bare keys are clamped.
    p = loadText("vitality=9\nsecond_chance=7\ntotal_souls=900\nsouls=400\n");
    // The points are clamped before they are priced: 5 + 3 x 2 = 11 points are worth 165 + 264 =
    // 429, less than 900. Unclamped, 9 + 3 x 7 = 30 points would be worth 2310 and win over the
    // souls.
    EXPECT_EQ(p.heroXp, 900);
    EXPECT_EQ(p.talents, (std::array<std::int32_t, 6>{5, 0, 0, 0, 0, 2}));

    // An empty file is a success with the defaults, migrated to nothing.
    p = loadText("");
    EXPECT_EQ(p.toText(), defaultFileText());

    // With "hero_xp" the bare keys are left alone.
    p = loadText("hero_xp=50\nvitality=3\ntalent_might=2\nsouls=999\n");
    EXPECT_EQ(p.heroXp, 50);
    // The bare vitality line is skipped, while talent_might is a current key and is read as usual.
    EXPECT_EQ(p.talents, (std::array<std::int32_t, 6>{0, 2, 0, 0, 0, 0}));
}

TEST(ProgressRead, OverlongLinesKeepTheirStartAndNeverSpillIntoANewLine) {
    // 12 + 243 = 255 characters, then text that would read as a line of its own.
    const std::string head = "music_track=" + std::string(243, 'a');
    Progress p = loadText(head + "hero_xp=500\nruns=4\n");
    EXPECT_EQ(p.settings.musicTrack, std::string(243, 'a'));
    // The cut-off text holds a complete key and value, so a reader that went on with the rest as a
    // new line would give 500 here.
    EXPECT_EQ(p.heroXp, 0);
    EXPECT_EQ(p.runs, 4);

    // Exactly 255 characters and the line end: the whole line counts.
    p = loadText("hero_xp=1\nmusic_rating_" + std::string(240, 'b') + "=2\n");
    // The key takes 13 + 240 = 253 characters and "=2" the last two, so the rating digit is the
    // final character that still fits.
    EXPECT_EQ(p.settings.musicRatings.at(std::string(240, 'b')), 2);

    // A very long name is cut on reading and again by the cleaner.
    p = loadText("hero_xp=1\npet_name=" + std::string(1000, 'x') + "\n");
    // Of the 255 characters kept, pet_name= takes 9, which leaves 246 for the name; the cleaner
    // then stops at 16.
    EXPECT_EQ(p.petName, std::string(16, 'x'));

    // A NUL ends the line's text.
    static const char kWithNul[] = "runs=7\0runs=9\npet_level=3\n";
    // The length is passed because a string built from the pointer alone would end at the inner
    // NUL. The 1 taken off is the literal's own closing NUL.
    p = loadText(std::string(kWithNul, sizeof kWithNul - 1));
    EXPECT_EQ(p.runs, 7);
    EXPECT_EQ(p.petLevel, 3);
}

// Editors on Windows may put a byte-order mark before the first line; only that one is skipped.
TEST_F(ProgressFile, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const fs::path path = dir_ / "save.txt";
    // If the mark were not skipped, it would become part of the first key, and the runs line would
    // be ignored as unknown.
    writeFile(path, "\xEF\xBB\xBFruns=6\nhero_xp=40\n");
    Progress p;
    ASSERT_TRUE(p.loadFrom(path.string()));
    EXPECT_EQ(p.runs, 6);
    EXPECT_EQ(p.heroXp, 40);

    // A mark anywhere else is part of its line, and a file of the mark alone is empty.
    EXPECT_EQ(loadText("hero_xp=1\n\xEF\xBB\xBFruns=6\n").runs, 0);
    EXPECT_EQ(loadText("\xEF\xBB\xBF").runs, 0);
}

TEST_F(ProgressFile, AMissingFileLeavesTheRecordAlone) {
    Progress p;
    // A value other than the default shows that a failed load does not reset the record first.
    p.runs = 5;
    EXPECT_FALSE(p.loadFrom((dir_ / "absent.txt").string()));
    EXPECT_EQ(p.runs, 5);
    EXPECT_EQ(p.heroXp, 0);
}

TEST_F(ProgressFile, AFailedWriteKeepsThePreviousFile) {
    const fs::path path = dir_ / "save.txt";
    writeFile(path, "runs=3\n");
    Progress p;
    p.runs = 9;

    // The temporary name is taken by a folder: nothing can be written.
    fs::create_directory(dir_ / "save.txt.tmp");
    {
        // Lives only in this block, so the message checked is the one from this save.
        testsupport::LogCapture log;
        EXPECT_FALSE(p.saveTo(path.string()));
        EXPECT_TRUE(log.containsPrefix("Nie mozna zapisac "));
    }
    EXPECT_EQ(readFile(path), "runs=3\n");
    // The failed save must not clear away a folder that it did not make.
    EXPECT_TRUE(fs::is_directory(dir_ / "save.txt.tmp"));

    // A folder that does not exist.
    EXPECT_FALSE(p.saveTo((dir_ / "missing" / "save.txt").string()));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));

    // The replacement cannot happen (a non-empty folder holds the name): the temporary file goes.
    fs::create_directories(dir_ / "busy" / "save.txt" / "inside");
    // Unlike the first case, the temporary file can be written here and the step that fails is
    // putting it in place.
    EXPECT_FALSE(p.saveTo((dir_ / "busy" / "save.txt").string()));
    EXPECT_FALSE(fs::exists(dir_ / "busy" / "save.txt.tmp"));

    // Once the way is clear the same record writes.
    fs::remove(dir_ / "save.txt.tmp");
    // The folder under the temporary name was empty, so fs::remove could delete it, and the name
    // is free again.
    EXPECT_TRUE(p.saveTo(path.string()));
    EXPECT_EQ(loadText(readFile(path)).runs, 9);
}

TEST_F(ProgressFile, WritingSwitchedOffSucceedsWithoutTouchingTheFile) {
    const fs::path path = dir_ / "save.txt";
    writeFile(path, "runs=3\n");
    Progress p;
    p.runs = 9;
    // Overrides the fixture's switch, since the setting is shared and not held by a record.
    game::setProgressSaveEnabled(false);
    EXPECT_FALSE(game::progressSaveEnabled());
    EXPECT_TRUE(p.saveTo(path.string()));
    // A path without a file reports success as well, so a caller cannot tell from the result
    // whether anything was written.
    EXPECT_TRUE(p.saveTo((dir_ / "new.txt").string()));
    EXPECT_EQ(readFile(path), "runs=3\n");
    EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "save.txt.tmp"));
    // The checks above are EXPECTs, which do not leave the test when they fail, so this line is
    // reached either way. An ASSERT among them could return with writing still off.
    game::setProgressSaveEnabled(true);
    EXPECT_TRUE(p.saveTo(path.string()));
    EXPECT_EQ(loadText(readFile(path)).runs, 9);
}

TEST_F(ProgressFile, AtomicWriteReplacesWholeFiles) {
    const fs::path path = dir_ / "island.bin";
    // The explicit length is needed because the first byte is a NUL, at which a plain literal
    // would end. The bytes show that the content is not treated as text.
    const std::string bytes("\x00\x01zz\xff", 5);
    ASSERT_TRUE(game::writeUserFileAtomic(path.string(), bytes));
    EXPECT_EQ(readFile(path), bytes);
    // A shorter text after a longer one: writing over the old file in place without truncating it
    // would leave its last four bytes behind.
    ASSERT_TRUE(game::writeUserFileAtomic(path.string(), "x"));
    EXPECT_EQ(readFile(path), "x");
    // Empty content makes an empty file; it does not remove the old one.
    ASSERT_TRUE(game::writeUserFileAtomic(path.string(), ""));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "island.bin.tmp"));
}

TEST(ProgressFilePath, IsSaveTxtInTheUserFolder) {
    const std::string path = game::progressFilePath();
    // The name is joined without a separator, so the text from userFolder has to end in one.
    EXPECT_EQ(path, game::userFolder() + "save.txt");
}

TEST(GraphicsPresets, ApplyAndDetect) {
    Settings s;
    EXPECT_EQ(s.detectGraphicsPreset(), 2);  // the defaults are the high preset

    // Set to values other than the defaults before the preset is applied, so that a preset
    // touching them would show below.
    s.fpsLimit = 60;
    s.vsync = false;
    s.applyGraphicsPreset(0);
    EXPECT_EQ(s.graphicsPreset, 0);
    EXPECT_EQ(s.renderScale, 70);
    EXPECT_FALSE(s.bloom);
    EXPECT_FALSE(s.shadows);
    EXPECT_TRUE(s.outline);
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.viewDistance, 1);
    EXPECT_EQ(s.particles, 0);
    EXPECT_EQ(s.grass, 0);
    EXPECT_FALSE(s.heroDetail);
    EXPECT_FALSE(s.enemyDetail);
    EXPECT_FALSE(s.ragdolls);
    EXPECT_EQ(s.portals, 1);
    EXPECT_EQ(s.fpsLimit, 60);  // not part of a preset
    EXPECT_FALSE(s.vsync);
    // Detection leaves fpsLimit and vsync out as well: 60 and false do not make the row custom.
    EXPECT_EQ(s.detectGraphicsPreset(), 0);

    s.applyGraphicsPreset(1);
    EXPECT_EQ(s.renderScale, 85);
    EXPECT_FALSE(s.enemyDetail);
    EXPECT_EQ(s.particles, 1);
    EXPECT_EQ(s.detectGraphicsPreset(), 1);

    // One option off the row makes it custom; 3 asks for detection.
    s.grass = 2;
    EXPECT_EQ(s.detectGraphicsPreset(), 3);
    s.applyGraphicsPreset(3);
    EXPECT_EQ(s.graphicsPreset, 3);
    s.grass = 1;
    s.applyGraphicsPreset(3);
    EXPECT_EQ(s.graphicsPreset, 1);

    // Values no caller passes change nothing.
    const std::string before = [&] {
        Progress p;
        p.settings = s;
        return p.toText();
    }();
    s.applyGraphicsPreset(7);
    s.applyGraphicsPreset(-1);
    Progress after;
    after.settings = s;
    EXPECT_EQ(after.toText(), before);
}

TEST(SanitizeName, Table) {
    const std::string ae = "\xC4\x85";  // a two-byte letter
    // The strings test two limits. Sixteen two-byte letters fit, so the 16 counts characters, not
    // bytes. Eleven four-byte characters are below 16 yet lose the last one, because their 44
    // bytes are too many while the 40 bytes of ten still fit.
    std::string two14, two16, two21;
    for (int i = 0; i < 14; ++i) two14 += ae;
    for (int i = 0; i < 16; ++i) two16 += ae;
    for (int i = 0; i < 21; ++i) two21 += ae;
    const std::string four = "\xF0\x9F\x90\xB6";  // a four-byte character
    std::string four10, four11;
    for (int i = 0; i < 10; ++i) four10 += four;
    four11 = four10 + four;

    struct Case {
        std::string in;
        std::string out;
    };
    // A broken UTF-8 sequence ends the name at that point, so "cd" after a stray 0xFF is lost,
    // while control characters and equals signs are only skipped. The literals are split after
    // "\xFF" because c and d are hex digits and would join the escape. In the last case the 16
    // characters counted are 8 blanks and 8 letters, which leaves abcdefgh after trimming.
    const Case cases[] = {
        {"Burek", "Burek"},
        {"", ""},
        {"Bu\x01r\ne\x7Fk=", "Burek"},
        {"  Rex  ", "Rex"},
        {"    ", ""},
        {"\t \n", ""},
        {"Szarik Trzeci", "Szarik Trzeci"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
        {two14, two14},
        {two21, two16},
        {four11, four10},
        {"==a==b", "ab"},
        {"ab\xFF"
         "cd",
         "ab"},
        {"ab\x85"
         "cd",
         "ab"},
        {"ab\xC4", "ab"},
        {"ab\xC4"
         "z",
         "ab"},
        {"ab\xE2\x82", "ab"},
        {"Pi\xC3\xB3rko", "Pi\xC3\xB3rko"},
        // Skipped characters do not count towards the 16.
        {"\x01\x02\x03\x04\x05\x06\x07\x08"
         "abcdefghijklmnopq",
         "abcdefghijklmnop"},
        // Blanks count while walking and are trimmed after it.
        {"        abcdefghijkl", "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(game::sanitizeName(c.in), c.out);
    }
}

Look makeLook(std::initializer_list<int> colours, std::initializer_list<int> sliders,
              std::initializer_list<int> parts) {
    // Entries that a list leaves out keep the value Look{} gives them. The lists are not checked
    // for length, so they may hold at most 6 colours, 6 sliders and 3 parts.
    Look l{};
    int i = 0;
    for (int c : colours) l.colour[i++] = static_cast<std::uint8_t>(c);
    i = 0;
    for (int s : sliders) l.slider[i++] = static_cast<std::int8_t>(s);
    i = 0;
    for (int p : parts) l.parts[i++] = static_cast<std::uint8_t>(p);
    return l;
}

TEST(SanitizeHeroLook, Table) {
    struct Case {
        const char* what;
        Look in;
        Look out;
    };
    // Each palette has its own size, so cloth allows 11 and leather 8, and a choice past the end
    // goes to 0, not to the last entry. Only 255 counts as custom; 200 and 254 reset. Sliders
    // clamp instead, -128 to -10. Headgear 2 and 9 become 1 and so keep hair and beard, while 10
    // becomes 0 and takes both along.
    const Case cases[] = {
        {"zero look stays", makeLook({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0}),
         makeLook({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0})},
        {"last palette entries stay", makeLook({11, 8, 7, 11, 9, 7}, {}, {1, 6, 5}),
         makeLook({11, 8, 7, 11, 9, 7}, {}, {1, 6, 5})},
        {"choices at their limits reset", makeLook({12, 9, 8, 12, 10, 8}, {}, {1, 0, 0}),
         makeLook({0, 0, 0, 0, 0, 0}, {}, {1, 0, 0})},
        {"custom colour stays", makeLook({255, 255, 200, 254, 255, 255}, {}, {3, 0, 0}),
         makeLook({255, 255, 0, 0, 255, 255}, {}, {3, 0, 0})},
        {"sliders clamp as signed", makeLook({}, {-11, 11, -128, 127, 10, -10}, {1, 0, 0}),
         makeLook({}, {-10, 10, -10, 10, 10, -10}, {1, 0, 0})},
        {"headgear 2 becomes 1", makeLook({}, {}, {2, 3, 2}), makeLook({}, {}, {1, 3, 2})},
        {"headgear 9 becomes 1", makeLook({}, {}, {9, 3, 2}), makeLook({}, {}, {1, 3, 2})},
        {"headgear above 9 becomes none", makeLook({}, {}, {10, 3, 2}), makeLook({}, {}, {0, 0, 0})},
        {"no headgear clears hair and beard", makeLook({}, {}, {0, 4, 5}), makeLook({}, {}, {0, 0, 0})},
        {"hair above 6 and beard above 5", makeLook({}, {}, {3, 7, 6}), makeLook({}, {}, {3, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Look in = c.in;
        // Colour 2 is not 255 in any case of the table, so the 77 shows that custom bytes pass
        // through even when the look does not use them.
        in.custom[2][1] = 77;
        const Look out = game::sanitizeHeroLook(in);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out.colour[i], c.out.colour[i]) << "colour " << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(static_cast<std::int8_t>(out.slider[i]), static_cast<std::int8_t>(c.out.slider[i]))
                << "slider " << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out.parts[i], c.out.parts[i]) << "part " << i;
        EXPECT_EQ(out.custom[2][1], 77);
    }
}

TEST(ChatLanguageFromCode, Table) {
    EXPECT_EQ(game::chatLanguageFromCode("pl"), 0);
    // Blanks and line ends after the code are dropped, as a line read from a file may carry them.
    // Blanks in front and capital letters are not accepted.
    EXPECT_EQ(game::chatLanguageFromCode("en\r\n"), 1);
    EXPECT_EQ(game::chatLanguageFromCode("hr  "), 2);
    EXPECT_EQ(game::chatLanguageFromCode(" hr"), -1);
    EXPECT_EQ(game::chatLanguageFromCode("HR"), -1);
    // An unknown code gives -1, the value that auto has in the file. The language key differs:
    // there de falls back to 1.
    EXPECT_EQ(game::chatLanguageFromCode("de"), -1);
    EXPECT_EQ(game::chatLanguageFromCode(""), -1);
    // A null pointer is allowed and counts as no code.
    EXPECT_EQ(game::chatLanguageFromCode(nullptr), -1);
}

}  // namespace
