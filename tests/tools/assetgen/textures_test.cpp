// Checks the ground textures and the window icon that the asset tool writes into the assets
// folder beside the executables during the build.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kGroundTextures[] = {
    "dirt.png",     "grass.png",      "path.png",     "moss.png", "raj_ziemia.png", "raj_trawa.png",
    "raj_bruk.png", "raj_kwiaty.png", "ash_dirt.png", "ash.png",  "basalt.png",     "char.png",
};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// Decodes an asset file as RGBA8; false when it is missing or not an image.
bool decodeAsset(const std::string& name, Decoded& out) {
    const std::string path = std::string(SDL_GetBasePath()) + "assets/" + name;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

float pixelDiff(const std::uint8_t* a, const std::uint8_t* b) {
    return float(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]));
}

// Mean colour difference between column a and column b (or rows, when `rows` is set).
float lineDiff(const Decoded& img, int a, int b, bool rows) {
    const int n = rows ? img.width : img.height;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += rows ? pixelDiff(img.at(i, a), img.at(i, b)) : pixelDiff(img.at(a, i), img.at(b, i));
    return float(sum / n);
}

struct SeamStats {
    float seam = 0;          // difference across the wrap-around edge
    float interiorMean = 0;  // mean difference between neighbouring interior lines
    float interiorSd = 0;    // its spread over the lines
    float farPair = 0;       // difference between two lines half a tile apart
};

SeamStats seamStats(const Decoded& img, bool rows) {
    const int n = rows ? img.height : img.width;
    SeamStats s;
    double sum = 0.0, sumSq = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double d = lineDiff(img, i, i + 1, rows);
        sum += d;
        sumSq += d * d;
    }
    const double mean = sum / (n - 1);
    s.interiorMean = float(mean);
    s.interiorSd = float(std::sqrt(std::fmax(0.0, sumSq / (n - 1) - mean * mean)));
    s.seam = lineDiff(img, n - 1, 0, rows);
    s.farPair = lineDiff(img, n / 2 - 1, 0, rows);
    return s;
}

// The wrap-around edge must look like any other pair of neighbouring lines: within four standard
// deviations of their mean difference.
bool seamless(float seam, const SeamStats& s) { return seam <= s.interiorMean + 4.0f * s.interiorSd + 0.5f; }

TEST(GeneratedGroundTextures, DecodeAtTheirSizeWithRealDetailAndTileSeamlessly) {
    for (const char* file : kGroundTextures) {
        SCOPED_TRACE(file);
        Decoded img;
        ASSERT_TRUE(decodeAsset(std::string("textures/ground/") + file, img));
        EXPECT_EQ(img.width, 512);
        EXPECT_EQ(img.height, 512);

        // Opaque, and a pattern rather than a flat colour.
        double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
        bool opaque = true;
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
            opaque = opaque && img.rgba[i + 3] == 255;
            for (int c = 0; c < 3; ++c) {
                sum[c] += img.rgba[i + c];
                sumSq[c] += double(img.rgba[i + c]) * img.rgba[i + c];
            }
        }
        EXPECT_TRUE(opaque);
        const double count = double(img.width) * img.height;
        double spread = 0.0;
        for (int c = 0; c < 3; ++c) spread += std::sqrt(sumSq[c] / count - (sum[c] / count) * (sum[c] / count));
        EXPECT_GT(spread, 15.0) << "almost a flat colour";

        for (const bool rows : {false, true}) {
            const SeamStats s = seamStats(img, rows);
            EXPECT_TRUE(seamless(s.seam, s)) << (rows ? "rows" : "columns") << ": seam " << s.seam << ", interior "
                                             << s.interiorMean << " +- " << s.interiorSd;
            // The measure can see a seam: two lines half a tile apart are told apart.
            EXPECT_FALSE(seamless(s.farPair, s)) << (rows ? "rows" : "columns") << ": far pair " << s.farPair;
        }
    }
}

TEST(GeneratedGroundTextures, DifferFromEachOther) {
    struct Mean {
        const char* file;
        double rgb[3];
    };
    std::vector<Mean> means;
    for (const char* file : kGroundTextures) {
        Decoded img;
        ASSERT_TRUE(decodeAsset(std::string("textures/ground/") + file, img)) << file;
        Mean m{file, {0, 0, 0}};
        for (std::size_t i = 0; i < img.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) m.rgb[c] += img.rgba[i + c];
        for (double& v : m.rgb) v /= double(img.rgba.size() / 4);
        means.push_back(m);
    }
    for (std::size_t i = 0; i < means.size(); ++i) {
        for (std::size_t j = i + 1; j < means.size(); ++j) {
            const double d = std::fabs(means[i].rgb[0] - means[j].rgb[0]) +
                             std::fabs(means[i].rgb[1] - means[j].rgb[1]) +
                             std::fabs(means[i].rgb[2] - means[j].rgb[2]);
            EXPECT_GT(d, 6.0) << means[i].file << " and " << means[j].file << " have nearly the same mean colour";
        }
    }
}

TEST(GeneratedIcon, IsASquareEmblemOnATransparentBackground) {
    Decoded img;
    ASSERT_TRUE(decodeAsset("ui/ikona.png", img));
    ASSERT_EQ(img.width, 256);
    ASSERT_EQ(img.height, 256);

    // Transparent corners, an opaque centre, and a silhouette that fills a good part of the square.
    for (const auto& corner : {std::pair{0, 0}, std::pair{255, 0}, std::pair{0, 255}, std::pair{255, 255}})
        EXPECT_EQ(img.at(corner.first, corner.second)[3], 0);
    EXPECT_EQ(img.at(128, 128)[3], 255);
    int opaque = 0, clear = 0, partial = 0;
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) {
        if (img.rgba[i] == 255)
            ++opaque;
        else if (img.rgba[i] == 0)
            ++clear;
        else
            ++partial;
    }
    const int total = 256 * 256;
    EXPECT_GT(opaque, total * 4 / 10);
    EXPECT_GT(clear, total / 10);
    EXPECT_GT(partial, 0) << "edges are anti-aliased";
}

}  // namespace
