#pragma once
// The load tool's settings from its command line.
#include <string>
#include <vector>

namespace server::load {

struct LoadOptions {
    int port = 7000;                  // the server's plain port on 127.0.0.1
    int joinPort = 0;                 // the joining half's server (another process); 0: `port`
    int clients = 1000;               // an even number: half host a session, half join one (with
                                      // stalled guests: a host and its guests, session by session)
    double packetsPerSecond = 60;     // relay packets each client sends
    double seconds = 60;              // how long they send
    int packetBytes = 64;             // bytes of one relay packet (at least 16)
    int threads = 2;                  // threads of the tool's own clients
    double setupSeconds = 120;        // the most the connections, profiles and sessions may take
    double drainSeconds = 3;          // waiting for packets still under way after the last send
    std::string version = "0.112.3";  // the game version the clients log in with
    int serverPid = 0;                // the server process whose CPU time is reported
    std::string startServer;          // a server binary to start (on a free port, in a scratch folder)
    int serverThreads = 0;            // its io threads (0: its own default)
    int clientsPerAddress = 32;       // clients that share one loopback address (127.0.0.1 on)
    // What the started servers are given, and what runs beside the relay.
    std::string store;                // --store of the started servers (empty: their own SQLite)
    double storeDelayMs = 0;          // added to every round trip to a PostgreSQL store, through a proxy
    std::string bus;                  // --bus of the started servers
    int processes = 1;                // servers to start; with 2 the joining half connects to the second
    double sidePerSecond = 0;         // logins with a friend request each, per second, while relaying
    int stalledGuests = 0;            // 1 to 3: each session's guests never read, and its host sends to all
    std::string serverArgs;           // more arguments for the started servers, split at blanks
};

extern const char* const kLoadUsage;

// False with a message when the command line is not understood.
bool parseLoadOptions(const std::vector<std::string>& args, LoadOptions& options, std::string& error);

}  // namespace server::load
