/*
 * Saves the rendered frame as a PNG without holding the main thread for the encoding. The pixels
 * are read from OpenGL on the calling thread and moved, with their size and path, into a job that
 * a writer thread flips, encodes and writes. At most one writer exists: a new screenshot first
 * waits for the previous one. joinScreenshotWriter must also run before the program ends, since
 * destroying a joinable std::thread terminates it.
 */
#include "engine/files/screenshot.h"

#include <cstdio>
#include <thread>
#include <utility>

#include <SDL3/SDL.h>
#include <stb_image_write.h>

#include "engine/runner/gl_api.h"

namespace engine {
namespace {

// The one pending writer; touched only by the main thread.
std::thread g_writer;

}  // namespace

std::string defaultScreenshotName(int year, int month, int day, int hour, int minute, int second) {
    char name[96];
    std::snprintf(name, sizeof(name), "zrzut_%04d-%02d-%02d_%02d-%02d-%02d.png", year, month, day, hour, minute,
                  second);
    return name;
}

std::string findScreenshotsDirFrom(const std::string& base) {
    std::string dir = base;
    // Tries the base itself, then one to five levels up. With the file two levels above "a/b/c/",
    // the answer is "a/b/c/../../screenshots/".
    for (int i = 0; i < 6; ++i) {
        SDL_PathInfo info;
        if (SDL_GetPathInfo((dir + "CMakePresets.json").c_str(), &info)) return dir + "screenshots/";
        dir += "../";
    }
    return base + "screenshots/";
}

std::string findScreenshotsDir() {
    const char* base = SDL_GetBasePath();
    return findScreenshotsDirFrom(base ? base : "");
}

std::string screenshotsDir() {
    std::string dir = findScreenshotsDir();
    SDL_CreateDirectory(dir.c_str());
    return dir;
}

void prepareScreenshotPixels(std::vector<unsigned char>& rgba, int width, int height) {
    const size_t stride = size_t(width) * 4;
    // Swaps row i with its mirror, so only half the rows are visited; with height 5, rows 0-4 and
    // 1-3 swap and row 2 stays.
    for (int i = 0; i < height / 2; ++i) {
        unsigned char* a = rgba.data() + size_t(i) * stride;
        unsigned char* b = rgba.data() + size_t(height - 1 - i) * stride;
        std::swap_ranges(a, a + stride, b);
    }
    // Byte 3 of each pixel is alpha; whatever blending left there would otherwise show as
    // transparency in the PNG.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

void writeScreenshotPng(ScreenshotJob job) {
    prepareScreenshotPixels(job.pixels, job.width, job.height);
    std::vector<unsigned char> png;
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<unsigned char>*>(context);
            const auto* bytes = static_cast<const unsigned char*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, job.width, job.height, 4, job.pixels.data(), job.width * 4);
    if (!encoded || png.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie udalo sie zapisac zrzutu %s", job.path.c_str());
        return;
    }
    FILE* f = std::fopen(job.path.c_str(), "wb");
    if (!f) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie udalo sie zapisac zrzutu %s", job.path.c_str());
        return;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes what stdio still buffers, so a write error may appear only here. It runs
    // even after a short write, so the file is closed either way.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        // A full disk must not be reported as a saved screenshot.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie udalo sie zapisac zrzutu %s", job.path.c_str());
        return;
    }
    SDL_Log("Zrzut ekranu: %s", job.path.c_str());
}

void joinScreenshotWriter() {
    if (g_writer.joinable()) g_writer.join();
}

std::string takeScreenshot(int width, int height, const std::string& name) {
    if (width < 1 || height < 1) return {};
    ScreenshotJob job;
    job.width = width;
    job.height = height;
    job.pixels.resize(size_t(width) * size_t(height) * 4);
    // Rows are read without padding, matching the buffer of exactly width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, job.pixels.data());
    // The rows are flipped and made opaque on the writer thread (prepareScreenshotPixels).

    const std::string dir = findScreenshotsDir();
    SDL_CreateDirectory(dir.c_str());

    SDL_Time now = 0;
    SDL_DateTime dt{};
    SDL_GetCurrentTime(&now);
    SDL_TimeToDateTime(now, &dt, true);
    // A given name is used as it is, so it must bring its own extension.
    job.path =
        dir + (name.empty() ? defaultScreenshotName(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second) : name);
    // Copied before the job is moved into the thread, which leaves job.path unusable for the
    // return value.
    std::string path = job.path;

    // Assigning to a std::thread that is still joinable terminates the program, so this join must
    // come first.
    joinScreenshotWriter();
    g_writer = std::thread(writeScreenshotPng, std::move(job));
    return path;
}

}  // namespace engine
