#pragma once
// Binding a plain 2D texture name on a unit of its own, for textures their owners create
// themselves (height and mask textures) rather than through engine::Texture.
#include <cstdint>

namespace engine {

// Binds the 2D texture id on GL_TEXTURE0 + unit, then makes unit 0 active again, so that later
// uploads and binds on the default unit leave the bound texture alone.
void bindTexture2DOnUnit(std::uint32_t id, int unit);

}  // namespace engine
