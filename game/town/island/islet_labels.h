#pragma once
// Where an islet label stands on the screen: shown only in front of the camera, inside the view
// and within its reach, fading in over the last 8 m of the reach, sized by its distance.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct ImDrawList;

namespace game {

class Game;

struct IsletLabelPlace {
    bool shown = false;
    glm::vec2 ndc{0.0f};
    float alpha = 0.0f;
    float size = 0.0f;   // of the title, in pixels
    float depth = 0.0f;  // the point's clip w
};

// clip: the label's point in clip space.
IsletLabelPlace isletLabelPlace(const glm::vec4& clip, float reach);

void isleLabels(Game& game, ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size, int hero);

}  // namespace game
