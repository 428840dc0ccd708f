// The ground textures when their images are missing: every slot still gets a texture, a solid
// one of its world style's fallback colour, set to repeat like the real images.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "game/world/ground_textures.h"
#include "support/recording_gl.h"

namespace {

struct Upload {
    int width = 0;
    int height = 0;
    std::array<unsigned char, 4> pixel{};
    bool repeats = false;
};

// The lambdas capture nothing and reach this map through the function; it outlives a test, hence
// the clear before loading.
std::map<GLuint, Upload>& uploads() {
    static std::map<GLuint, Upload> byTexture;
    return byTexture;
}
GLuint& bound() {
    static GLuint texture = 0;
    return texture;
}

TEST(GroundTextures, EveryMissingImageBecomesItsStylesFallbackColour) {
    testsupport::RecordingGl gl;
    uploads().clear();
    qvgl::glBindTexture = [](GLenum, GLuint t) { bound() = t; };
    qvgl::glTexImage2D = [](GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void* data) {
        // Smaller mip levels would overwrite the recorded size, and a null pointer has no pixel to
        // read.
        if (level != 0 || data == nullptr) return;
        Upload& u = uploads()[bound()];
        u.width = w;
        u.height = h;
        const auto* p = static_cast<const unsigned char*>(data);
        u.pixel = {p[0], p[1], p[2], p[3]};
    };
    qvgl::glTexParameteri = [](GLenum, GLenum name, GLint value) {
        // The flag starts false, so a texture whose wrap mode is never set fails the check.
        if (name == GL_TEXTURE_WRAP_S) uploads()[bound()].repeats = value == GL_REPEAT;
    };

    // The real table with every image name pointing nowhere.
    std::array<std::string, game::kGroundTextureCount> names;
    game::GroundTextureSlot missing[game::kGroundTextureCount];
    for (int i = 0; i < game::kGroundTextureCount; ++i) {
        names[i] = "textures/ground/not-there-" + std::to_string(i) + ".png";
        // Copying the real slot first keeps its other settings, so only the image name differs.
        missing[i] = game::kGroundTextures[i];
        // The strings live outside the loop so that these characters last through the load.
        missing[i].asset = names[i].c_str();
    }
    engine::Texture textures[game::kGroundTextureCount];
    game::loadGroundTextures(textures, missing);

    // Slots 0-3 graveyard, 4-7 town, 8-11 ash lands.
    const std::array<unsigned char, 4> graveyard{70, 60, 50, 255}, town{90, 120, 60, 255}, ash{50, 45, 42, 255};
    const std::array<unsigned char, 4> expected[game::kGroundTextureCount] = {
        graveyard, graveyard, graveyard, graveyard, town, town, town, town, ash, ash, ash, ash};
    for (int i = 0; i < game::kGroundTextureCount; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        // Id 0 is GL's "no texture"; stopping here avoids looking up an upload for it.
        ASSERT_NE(textures[i].id, 0u);
        const Upload& u = uploads()[textures[i].id];
        EXPECT_EQ(u.width, 1);
        EXPECT_EQ(u.height, 1);
        EXPECT_EQ(u.pixel, expected[i]);
        EXPECT_TRUE(u.repeats);
        EXPECT_EQ(textures[i].width, 1);
    }
}

}  // namespace
