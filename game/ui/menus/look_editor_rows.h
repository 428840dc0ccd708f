#pragma once
// The character look editor's row bookkeeping and its slider row (look_editor_rows.cpp): items
// are laid out row by row, and the item at the navigation cursor draws the cursor and takes
// confirm as a click.

namespace game {

class Game;

// Starts a new row of the navigation; returns its index.
int beginLookRow(Game& game);
// Adds an item to the row under way; true when the navigation cursor is on it.
bool addLookItem(Game& game);
// The body slider j as one row of the "Ciało" tab.
void lookSliderRow(Game& game, int slider);

}  // namespace game
