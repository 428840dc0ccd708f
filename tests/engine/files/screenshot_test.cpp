/*
 * Checks how screenshots are named, where their folder is placed and how OpenGL pixels end up in a
 * PNG, using real files on disk. Tests that need files take an empty folder from the scratch
 * helper, under a parent named after the process id, and delete that parent when they finish.
 * Results are read back from the returned strings, the decoded image and the captured log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stb_image.h>

#include "engine/files/screenshot.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("qv-shot-" + std::to_string(::getpid())) / name;
    // Clearing first means leftovers from an aborted run with the same process id cannot affect
    // the result.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(Screenshots, DefaultNameIsZeroPadded) {
    EXPECT_EQ(engine::defaultScreenshotName(2026, 3, 4, 5, 6, 7), "zrzut_2026-03-04_05-06-07.png");
    EXPECT_EQ(engine::defaultScreenshotName(987, 12, 31, 23, 59, 58), "zrzut_0987-12-31_23-59-58.png");
}

TEST(Screenshots, FolderFollowsTheProjectMarkerUpToFiveLevelsUp) {
    const fs::path root = scratch("tree");
    const fs::path deep = root / "a" / "b" / "c" / "d" / "e" / "f";
    fs::create_directories(deep);
    const std::string base = deep.string() + "/";

    // No marker anywhere: beside the executable.
    EXPECT_EQ(engine::findScreenshotsDirFrom(base), base + "screenshots/");

    // Marker three levels up.
    std::ofstream(root / "a" / "b" / "c" / "CMakePresets.json").close();
    // The base is folder f, so three steps up pass e and d and land in c.
    EXPECT_EQ(engine::findScreenshotsDirFrom(base), base + "../../../screenshots/");

    // Five levels up is the farthest folder looked at; six is too far.
    fs::remove(root / "a" / "b" / "c" / "CMakePresets.json");
    std::ofstream(root / "a" / "CMakePresets.json").close();
    EXPECT_EQ(engine::findScreenshotsDirFrom(base), base + "../../../../../screenshots/");
    // This marker has to go first, or it would still be found five levels up and hide the
    // six-level case.
    fs::remove(root / "a" / "CMakePresets.json");
    std::ofstream(root / "CMakePresets.json").close();
    EXPECT_EQ(engine::findScreenshotsDirFrom(base), base + "screenshots/");
    fs::remove_all(root.parent_path());
}

TEST(Screenshots, WrittenPngIsTopRowFirstAndOpaque) {
    const fs::path dir = scratch("png");
    engine::ScreenshotJob job;
    job.path = (dir / "shot.png").string();
    job.width = 2;
    job.height = 3;
    // OpenGL order: bottom row first. Rows are red, green, blue from the bottom; alpha varies.
    job.pixels = {255, 0, 0, 0, 255, 0, 0, 10, 0, 255, 0, 20, 0, 255, 0, 30, 0, 0, 255, 40, 0, 0, 255, 255};
    testsupport::LogCapture log;
    engine::writeScreenshotPng(job);
    EXPECT_EQ(log.count("Zrzut ekranu: " + job.path), 1);

    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(job.path.c_str(), &w, &h, &n, 4);
    // Fatal checks, because the lines below index into the image using these dimensions.
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 3);
    EXPECT_EQ(img[2], 255);  // top row is the last OpenGL row: blue
    EXPECT_EQ(img[0], 0);
    // A row is 2 pixels of 4 bytes, so byte 16 starts the third and last row.
    EXPECT_EQ(img[8 * 2 + 0], 255);  // bottom row red
    for (int i = 3; i < w * h * 4; i += 4) EXPECT_EQ(img[i], 255);
    stbi_image_free(img);
    fs::remove_all(dir.parent_path());
}

TEST(Screenshots, UnwritableFileIsReportedNotClaimed) {
    engine::ScreenshotJob job;
    job.path = "/nonexistent-folder-qv/shot.png";
    job.width = 1;
    job.height = 1;
    job.pixels = {1, 2, 3, 4};
    testsupport::LogCapture log;
    engine::writeScreenshotPng(job);
    EXPECT_EQ(log.count("Nie udalo sie zapisac zrzutu " + job.path), 1);
    // A failed write must not also log the success line.
    EXPECT_FALSE(log.containsPrefix("Zrzut ekranu"));
}

TEST(Screenshots, ZeroSizedFrameTakesNoScreenshot) {
    EXPECT_EQ(engine::takeScreenshot(0, 10, "x.png"), "");
    // One zero side is enough, whether or not a file name is given.
    EXPECT_EQ(engine::takeScreenshot(10, 0, ""), "");
}

}  // namespace
