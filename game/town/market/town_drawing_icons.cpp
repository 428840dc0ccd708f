// The floating item icons over the town's goods: a soft glow and the item's icon on a quad that
// always faces the camera, seen through walls, fading out with distance.
#include <cmath>

#include <SDL3/SDL.h>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <imgui.h>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_drawing.h"
#include "game/town/travel/gate_pillars.h"

namespace game {

namespace {

constexpr const char* kIconVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uSize;
uniform vec4 uUvRect;
out vec2 vLocal;
out vec2 vUV;
void main() {
    vLocal = 2.0 * aPosition.xy;
    vUV = vec2(mix(uUvRect.x, uUvRect.z, aPosition.x + 0.5), mix(uUvRect.y, uUvRect.w, 0.5 - aPosition.y));
    vec3 world = uCenter + (uRight * aPosition.x + uUp * aPosition.y) * uSize;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

constexpr const char* kIconFragment = R"(
precision mediump float;
in vec2 vLocal;
in vec2 vUV;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uGlow;
out vec4 fragColor;
void main() {
    if (uGlow > 0.5) {
        fragColor = vec4(uColor.rgb, (1.0 - smoothstep(0.0, 1.0, length(vLocal))) * uColor.a);
    } else {
        vec4 texel = texture(uTex, vUV);
        fragColor = vec4(texel.rgb * uColor.rgb, texel.a * uColor.a);
    }
}
)";

// Builds the program and the quad once; a failed build is not tried again.
bool iconProgramReady(Game& game) {
    if (game.gpu.shopIconProgram.program != 0) return true;
    if (game.gpu.shopIconFailed) return false;
    if (!game.gpu.shopIconProgram.build(kIconVertex, kIconFragment)) {
        game.gpu.shopIconFailed = true;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak programu ikon sklepu");
        return false;
    }
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    const std::vector<engine::MeshVertex> vertices = {
        {{-0.5f, -0.5f, 0.0f}, normal},
        {{0.5f, -0.5f, 0.0f}, normal},
        {{0.5f, 0.5f, 0.0f}, normal},
        {{-0.5f, 0.5f, 0.0f}, normal},
    };
    game.gpu.shopIconQuad.upload(vertices, {0, 1, 2, 2, 3, 0});
    return true;
}

// The quad's axes facing the eye: false when the eye is at the centre or straight above or below.
bool iconAxes(const glm::vec3& centre, const glm::vec3& eye, glm::vec3& right, glm::vec3& up) {
    const glm::vec3 toGood = centre - eye;
    const float squared = glm::dot(toGood, toGood);
    if (squared < 0.0001f) return false;
    const glm::vec3 d = toGood / std::sqrt(squared);
    const glm::vec3 side = glm::cross(d, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(side, side) < 0.000001f) return false;
    right = glm::normalize(side);
    up = glm::normalize(glm::cross(right, d));
    return true;
}

float iconPulse(const Game& game, const ShopItem& good) {
    return 1.0f + 0.05f * std::sin(3.0f * game.frameState.renderTime + good.position.y) + 0.3f * good.flash;
}

}  // namespace

glm::vec3 shopIconCentre(const Game& game, const ShopItem& good) {
    return {good.position.x,
            game.groundHeight(good.position) + 1.55f + 0.14f * shopGoodBob(good, game.frameState.renderTime),
            good.position.y};
}

float shopIconSide(const Game& game, const ShopItem& good) { return 1.45f * iconPulse(game, good); }

bool shopIconClear(const LabelRoom& room, const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& centre,
                   float side) {
    glm::vec3 right, up;
    if (!iconAxes(centre, eye, right, up)) return true;
    const float h = 0.5f * side;
    const glm::vec3 corners[4] = {centre - h * right - h * up, centre + h * right - h * up, centre + h * right + h * up,
                                  centre - h * right + h * up};
    DepthRect box;
    if (!screenBoxOf(viewProj, corners, 4, room.origin, room.size, box)) return false;
    const float depth = (viewProj * glm::vec4(centre, 1.0f)).w;
    return room.showsClear(box.rect, depth);
}

void Game::drawShopIcons(const glm::vec3& eye) {
    if (!sim.world.inTown || sim.world.shopItems.empty() || sim.menuBackdrop != 0 || gpu.uiAtlases.icons.id == 0)
        return;
    if (!iconProgramReady(*this)) return;
    const engine::Shader& program = gpu.shopIconProgram;
    program.use();
    program.setMat4("uViewProj", glm::value_ptr(frameState.viewProj));
    program.setInt("uTex", 0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);  // the icons show through walls
    glActiveTexture(GL_TEXTURE0);

    // What the icons keep clear of, in the first view on the screen: the HUD's panels, and in the
    // live world the pillars of its gates (a portal view draws only inside its opening).
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const glm::vec4& view = frameState.viewRects[0];
    LabelRoom room =
        labelRoom(*this, {view.x * display.x, view.y * display.y}, {view.z * display.x, view.w * display.y});
    std::vector<DepthRect> pillars;
    if (!frameState.drawingPortalView) gatePillarRects(*this, frameState.viewProj, room.origin, room.size, pillars);
    room.placed = nullptr;
    room.pillars = &pillars;

    for (const ShopItem& good : sim.world.shopItems) {
        if (good.sold || isHeroSpring(good)) continue;
        const glm::vec3 centre = shopIconCentre(*this, good);
        const float distance = glm::length(centre - eye);
        const float fade = shopIconFade(distance);
        glm::vec3 right, up;
        if (fade <= kShopIconMinFade || !sphereVisible(centre, 1.0f) || !iconAxes(centre, eye, right, up)) continue;
        const float pulse = iconPulse(*this, good);
        if (!shopIconClear(room, frameState.viewProj, eye, centre, 1.45f * pulse)) continue;
        program.setVec3("uCenter", glm::value_ptr(centre));
        program.setVec3("uRight", glm::value_ptr(right));
        program.setVec3("uUp", glm::value_ptr(up));

        const glm::vec3 colour = shopGoodColour(good);
        const glm::vec4 glow(colour, 0.45f * fade);
        program.setFloat("uGlow", 1.0f);
        program.setFloat("uSize", 2.4f * pulse);
        program.setVec4("uColor", glm::value_ptr(glow));
        gpu.shopIconQuad.draw();

        std::uint32_t texture = 0;
        glm::vec4 uv(0.0f);
        if (gpu.uiAtlases.iconUv(shopGoodIcon(good), texture, uv) && texture != 0) {
            const glm::vec4 white(1.0f, 1.0f, 1.0f, fade);
            glBindTexture(GL_TEXTURE_2D, texture);
            program.setFloat("uGlow", 0.0f);
            program.setFloat("uSize", 1.45f * pulse);
            program.setVec4("uUvRect", glm::value_ptr(uv));
            program.setVec4("uColor", glm::value_ptr(white));
            gpu.shopIconQuad.draw();
        }
        frameState.drawCalls += 2;
    }

    // Back to the state the world pass keeps around its steps: depth test, culling and depth
    // writes on, blending off, no texture on unit 0 and the basic program bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    gpu.shaders.basic.use();
}

}  // namespace game
