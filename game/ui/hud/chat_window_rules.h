#pragma once
// The chat window's rules that need no window: how many lines it shows, how a line fades while
// the window is closed, and when Enter may open it.

namespace game {

// The newest 14 lines while the window is open, the newest 7 while it is closed.
int chatLinesShown(bool open);
// A line's opacity: whole while open; while closed it fades out between 12 and 14 s of age (0 =
// not drawn).
float chatLineAlpha(float age, bool open);
// Enter opens the window only while chat is available, the run runs, neither the session's pause
// menu nor the full map is open, no boss intro plays, no text field has the keyboard and no screen
// or panel took the frame's presses (the Enter that closed a menu is not the chat's).
bool chatMayOpen(bool available, bool running, bool sessionMenuOpen, bool mapOpen, bool bossIntro, bool typing,
                 bool pressesTaken);

}  // namespace game
