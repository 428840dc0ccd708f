/*
 * Loads and releases the interface's images as one set; destroy lists the same nine textures as
 * load, so an image added to one must be added to the other.
 */
#include "game/ui/ui_atlas.h"

#include <initializer_list>

namespace game {

void UiAtlas::load() {
    icons.load("ui/icons.png");
    icons2.load("ui/icons2.png");
    icons3.load("ui/icons3.png");
    emblem.load("ui/emblem.png");
    frame.load("ui/frame.png");
    buttons.load("ui/buttons.png");
    cards.load("ui/cards.png");
    hud.load("ui/hud.png");
    crest.load("ui/crest.png");
}

void UiAtlas::destroy() {
    for (engine::Texture* t : {&icons, &icons2, &icons3, &emblem, &frame, &buttons, &cards, &hud, &crest}) t->destroy();
}

}  // namespace game
