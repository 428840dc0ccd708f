/*
 * Turns the command line into a `LoadOptions`, and holds the usage text. `parseLoadOptions` takes
 * one name and value at a time, checks numbers through two strict helpers, and stores each value
 * as it goes. Rules that tie several options together are tested after the loop, so the options
 * may come in any order.
 */
#include "server/tools/load/load_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace server::load {

// The defaults and ranges in this text are written by hand. The working ones are the initial
// values in `LoadOptions` and the limits in `parseLoadOptions`, so a change to one belongs in the
// other too: 16..3990 here matches the check of `--packet-bytes`.
const char* const kLoadUsage =
    "qv-server-load [options]: relay load against a game server on 127.0.0.1\n"
    "  --port N           the server's plain port (default 7000)\n"
    "  --join-port N      the port of another server process of the same game, where the joining\n"
    "                     half connects, so that every packet crosses between processes (default:\n"
    "                     the same port)\n"
    "  --clients N        clients, paired into relay sessions (even; default 1000)\n"
    "  --rate HZ          relay packets per second per client (default 60)\n"
    "  --seconds S        sending time (default 60)\n"
    "  --packet-bytes B   bytes per relay packet, 16..3990 (default 64)\n"
    "  --threads N        the tool's own threads (default 2)\n"
    "  --setup-seconds S  limit for connecting, profiles and sessions (default 120)\n"
    "  --drain-seconds S  wait for late packets after the last send (default 3)\n"
    "  --game-version V   version the clients log in with (default 0.112.3)\n"
    "  --server-pid PID   report this process's CPU seconds\n"
    "  --start-server BIN start this server binary on a free port with a scratch data folder;\n"
    "                     exit code 77 when it does not exist\n"
    "  --server-threads N the started server's io threads (default: its own, one per core)\n"
    "  --clients-per-address N  clients connecting from one loopback address: 127.0.0.1, then\n"
    "                     127.0.0.2 and so on (default 32, under the server's cap of one address)\n"
    "  --store URL        the started servers' store: postgresql://... (default: each its own SQLite)\n"
    "  --store-delay-ms MS put a proxy before the PostgreSQL store that delays every query by MS\n"
    "  --bus URL          the started servers' Redis bus: redis://...\n"
    "  --processes N      start 1 or 2 server processes of one game (2 needs --store and --bus);\n"
    "                     with 2, the joining half of every session connects to the second\n"
    "  --side-rate HZ     logins a second, each with a friend request, beside the relay load\n"
    "  --stalled-guests N 1 to 3 guests in each session that never read what they are sent, the\n"
    "                     host sending every packet to all of them: the server's send queues fill\n"
    "                     (--clients then counts hosts and guests together)\n"
    "  --server-args \"A\"  more arguments for the started servers, e.g. \"--max-send-queue-mb 100\"\n"
    "Exit code 0 when no packet was lost, duplicated, reordered or damaged (with stalled guests: when\n"
    "every host stayed connected) and no started server held, at any moment, more memory than the\n"
    "README's bound for its connections (its send queue bound + 20 MB + 25 kB a connection + what\n"
    "clients sent that it has not handled yet, 64 MiB + 16 KiB a connection + with --bus 64 MiB for\n"
    "Redis).\n";

namespace {

// Accepts the text only when all of it is one number: "60x" stops before its end and an empty text
// gives an error. `from_chars` also reads "inf" and "nan", which the finite test refuses. It
// ignores the locale, so the decimal sign is a point. `out` changes on success alone.
bool parseNumber(const std::string& text, double& out) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Both limits are inclusive. "3.5" is refused because reading stops at the point, and a number too
// large for an int comes back as an error in `ec`. `out` keeps its value on failure.
bool parseInt(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

// On false, `options` may already hold values from the arguments before the bad one, or the
// refused number itself, so the caller should not go on with it. An option given twice keeps its
// last value.
bool parseLoadOptions(const std::vector<std::string>& args, LoadOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        // "--port=7001" is split at its first '=', so a value may contain more of them, as a URL's
        // query does. `rfind` from position 0 tests that the name starts with "--".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even when it starts with "--", which
            // `--server-args` needs for "--max-send-queue-mb 100".
            value = args[++i];
        } else {
            error = "brak wartosci dla " + name;
            return false;
        }
        // Stays true for the text options, which are stored as they stand.
        bool ok = true;
        double number = 0;
        if (name == "--port") {
            ok = parseInt(value, 1, 65535, options.port);
        } else if (name == "--join-port") {
            ok = parseInt(value, 1, 65535, options.joinPort);
        } else if (name == "--clients") {
            ok = parseInt(value, 2, 100000, options.clients);
        } else if (name == "--rate") {
            ok = parseNumber(value, number) && number > 0 && number <= 1000;
            options.packetsPerSecond = number;
        } else if (name == "--seconds") {
            ok = parseNumber(value, number) && number > 0 && number <= 3600;
            options.seconds = number;
        } else if (name == "--packet-bytes") {
            ok = parseInt(value, 16, 3990, options.packetBytes);
        } else if (name == "--threads") {
            ok = parseInt(value, 1, 64, options.threads);
        } else if (name == "--setup-seconds") {
            // Of the options read by `parseNumber`, this one alone has no upper limit.
            ok = parseNumber(value, number) && number > 0;
            options.setupSeconds = number;
        } else if (name == "--drain-seconds") {
            // Zero is allowed here, unlike for `--seconds`: the tool then need not wait for late
            // packets.
            ok = parseNumber(value, number) && number >= 0 && number <= 60;
            options.drainSeconds = number;
        } else if (name == "--game-version") {
            options.version = value;
        } else if (name == "--server-pid") {
            ok = parseInt(value, 1, 1 << 30, options.serverPid);
        } else if (name == "--start-server") {
            options.startServer = value;
        } else if (name == "--server-threads") {
            ok = parseInt(value, 1, 64, options.serverThreads);
        } else if (name == "--store") {
            options.store = value;
        } else if (name == "--store-delay-ms") {
            ok = parseNumber(value, number) && number >= 0 && number <= 1000;
            options.storeDelayMs = number;
        } else if (name == "--bus") {
            options.bus = value;
        } else if (name == "--processes") {
            ok = parseInt(value, 1, 2, options.processes);
        } else if (name == "--side-rate") {
            ok = parseNumber(value, number) && number >= 0 && number <= 1000;
            options.sidePerSecond = number;
        } else if (name == "--stalled-guests") {
            // Zero is refused; a run without stalled guests leaves the option out and keeps the
            // default 0.
            ok = parseInt(value, 1, 3, options.stalledGuests);
        } else if (name == "--server-args") {
            options.serverArgs = value;
        } else if (name == "--clients-per-address") {
            ok = parseInt(value, 1, 100000, options.clientsPerAddress);
        } else {
            error = "nieznana opcja " + name;
            return false;
        }
        // One place reports a bad value for whichever option was read, so a new branch has only to
        // set `ok`.
        if (!ok) {
            error = "zla wartosc " + name + " " + value;
            return false;
        }
    }
    // A session is one host and its guests, and without stalled guests it still has one. So 0 or 1
    // gives groups of 2, and 3 gives groups of 4. With 2 stalled guests the default of 1000
    // clients is refused, as 1000 leaves 1 over when divided by 3, while 999 passes.
    if (options.clients % (1 + std::max(1, options.stalledGuests)) != 0) {
        error = "--clients musi byc wielokrotnoscia liczby graczy jednej sesji";
        return false;
    }
    // Two processes act as one game only through a common store and bus, and both are handed to
    // servers that the tool starts itself.
    if (options.processes == 2 && (options.startServer.empty() || options.store.empty() || options.bus.empty())) {
        error = "--processes 2 wymaga --start-server, --store i --bus";
        return false;
    }
    if (options.storeDelayMs > 0 && options.store.rfind("postgres", 0) != 0) {
        error = "--store-delay-ms dziala tylko z baza postgresql://";
        return false;
    }
    return true;
}

}  // namespace server::load
