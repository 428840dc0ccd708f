#pragma once
// The nine images every framed or textured piece of the interface is drawn from. A texture id of
// 0 means the image is missing; the widgets then draw their flat fallbacks.
#include "engine/gfx/texture.h"

namespace game {

struct UiAtlas {
    engine::Texture icons;    // "ui/icons.png"
    engine::Texture icons2;   // "ui/icons2.png"
    engine::Texture icons3;   // "ui/icons3.png"
    engine::Texture emblem;   // "ui/emblem.png"
    engine::Texture frame;    // "ui/frame.png"
    engine::Texture buttons;  // "ui/buttons.png"
    engine::Texture cards;    // "ui/cards.png"
    engine::Texture hud;      // "ui/hud.png"
    engine::Texture crest;    // "ui/crest.png"

    // Loads the nine images; a missing one stays 0.
    void load();
    // Releases them while the GL context is current.
    void destroy();
};

}  // namespace game
