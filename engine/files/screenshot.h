#pragma once
#include <string>
#include <vector>

namespace engine {

// One frame read back from OpenGL, handed to the writer thread.
struct ScreenshotJob {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGBA, rows bottom to top as OpenGL returns them
};

// Reads the finished frame and starts writing it as a PNG on the writer thread (waiting for a
// previous writer first). An empty name means the default dated name. Returns the full path of
// the file being written, or "" when the size is below 1.
std::string takeScreenshot(int width, int height, const std::string& name);
// The screenshots folder (created if needed); also the output folder of the command-line tools.
std::string screenshotsDir();
// The same path without creating it.
std::string findScreenshotsDir();
// Waits for the pending writer, if any.
void joinScreenshotWriter();
// The writer thread's body: flips the rows, encodes a PNG and writes it.
void writeScreenshotPng(ScreenshotJob job);

// "zrzut_%04d-%02d-%02d_%02d-%02d-%02d.png" for the given local date and time.
std::string defaultScreenshotName(int year, int month, int day, int hour, int minute, int second);
// The folder search below a given base folder (ending in a separator): "screenshots/" in the
// first of the base and up to five folders above it that holds "CMakePresets.json", else in
// the base itself.
std::string findScreenshotsDirFrom(const std::string& base);
// Flips the rows in place so the first row is the top of the image, and makes it opaque.
void prepareScreenshotPixels(std::vector<unsigned char>& rgba, int width, int height);

}  // namespace engine
