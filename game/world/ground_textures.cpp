#include "game/world/ground_textures.h"

namespace game {

void loadGroundTextures(engine::Texture (&textures)[kGroundTextureCount],
                        const GroundTextureSlot (&slots)[kGroundTextureCount]) {
    for (const int slot : kGroundTextureLoadOrder) {
        engine::Texture& texture = textures[slot];
        const GroundTextureSlot& row = slots[slot];
        if (!texture.load(row.asset)) texture.makeSolid(row.fallback[0], row.fallback[1], row.fallback[2], 255);
        texture.setRepeat();
    }
}

}  // namespace game
