#pragma once
// The multiplayer screens' texts that need no window: whether a listed server can be joined, its
// button and detail lines, and the default name of a new server.
#include <cstddef>
#include <string>

#include "game/online/server/online_client.h"

namespace game {

// Longest parts of other players' texts shown in a server's lines, cut before a whole character.
inline constexpr std::size_t kServerNameShown = 64;
inline constexpr std::size_t kHostNickShown = 32;
inline constexpr std::size_t kServerVersionShown = 24;
// The new server's name buffer holds 40 bytes with the terminator.
inline constexpr std::size_t kNewServerNameBytes = 40;

// A server runs exactly this game's version.
bool serverCompatible(const OnlineServerEntry& entry);
// It can be joined: compatible and not full.
bool serverJoinable(const OnlineServerEntry& entry);
// "%s  (host: %s)   %d / %d", translated, with the name and the host's nick.
std::string serverButtonLabel(const OnlineServerEntry& entry);
// The line under the button: visibility, friend, run under way, another version or full.
std::string serverDetailLine(const OnlineServerEntry& entry);
// "Gra %s" with the nick, translated, at most 39 bytes and never split inside a character.
std::string defaultServerName(const std::string& nick);

// The client's notice under the online screens' entries (while its time runs), wrapped at
// width: red when it reports an error, green otherwise. Inside a window.
void drawOnlineNotice(const OnlineClient& online, float width);

}  // namespace game
