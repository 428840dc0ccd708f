#pragma once
// The game server's default host, shared by the network session (its address field) and the
// server client.

namespace game {

// Host of the game server that the default address names. The project runs no public server:
// the name is reserved and resolves nowhere; players point the address at the server they run.
inline constexpr const char* kGameServerHost = "serwer.quorranvesk.example";

}  // namespace game
