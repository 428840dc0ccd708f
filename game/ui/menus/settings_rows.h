#pragma once
// The four row widgets of the settings screen. They share, for one frame, the changed flag, the
// selected row's help text, the scroll request and the section's copy of the navigation record.
#include "game/draw/view_records.h"

namespace game {

class Game;

struct SettingsRows {
    Game& game;
    MenuNav nav;                 // the section's copy: all zero while a text field takes the keys
    bool changed = false;        // some row changed a setting this frame
    const char* help = nullptr;  // the selected row's help text (Polish), none when null
    bool scrollRequest = false;  // the selected row scrolls to the middle of the rows area
    float pitch = 0.0f;          // from one row's top to the next one's
};

// The row's frame and hover rule; true when the row is the selected one.
bool settingsRow(SettingsRows& rows, int row, const char* help);
// Ends a row that began at the given layout y: the next one begins one pitch below.
void endSettingsRow(const SettingsRows& rows, float top);
// Draws the label aligned to the frame padding and moves 250 px from the row's start.
void settingsRowLabel(SettingsRows& rows, int row, const char* label, float rowStartX);
// A 0 .. maximum x 100 % slider over value; sets the changed flag when the value moved.
void sliderRow(SettingsRows& rows, int row, const char* label, float& value, float maximum, const char* help);
// A checkbox over value with the on and off texts; true when the value changed.
bool toggleRow(SettingsRows& rows, int row, const char* label, bool& value, const char* help,
               const char* onText = "włączone", const char* offText = "wyłączone");
// Arrows around the current choice's name; the step asked this frame: -1, 0 or +1.
int choiceRow(SettingsRows& rows, int row, const char* label, int current, const char* const* names, int count,
              const char* help, bool translateNames = true);

// The sections' rows (settings_sections.cpp).
void soundSettingsRows(SettingsRows& rows);
void graphicsSettingsRows(SettingsRows& rows);
void controlsSettingsRows(SettingsRows& rows);
void generalSettingsRows(SettingsRows& rows);

}  // namespace game
