#pragma once
// The soundtrack screen's pieces that stand apart from the window: the rating step of the
// arrow keys, the row outline and the rating star.
#include <imgui.h>

#include "game/draw/view_records.h"

namespace game {

// The rating after the left or right press on a track row (right wins when both are pressed),
// kept in 1..5; the same rating when nothing changes.
int soundtrackRatingStep(int rating, const MenuNav& nav);

// Outline width of a row: 2 for the active row (the pinned track, or "Auto" with nothing
// pinned), 1 for the selected row, 0 otherwise.
float soundtrackRowOutline(bool active, bool selected);

// The ten points of a five-pointed star around c, the first straight up: the tips (even points)
// at radius outer, the inner corners (odd points) at 0.45 x outer.
void ratingStarPoints(ImVec2 centre, float outer, ImVec2 points[10]);

// One rating star: filled when fill is not 0 (the inner pentagon and the five tips), then its
// closed outline 1.5 px wide.
void drawRatingStar(ImDrawList* list, ImVec2 centre, float outer, ImU32 fill, ImU32 outline);

}  // namespace game
