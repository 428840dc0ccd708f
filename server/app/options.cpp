/*
 * Turns the argument list into ServerOptions, or stops at the first argument it cannot accept with
 * one message in error. A switch is split into name and value and goes to the port, text or number
 * branch; the numeric limits come from a table that pairs a range and unit with a destination.
 * Rules that span several switches, and the TLS port defaults, wait until the loop is over, so
 * switch order does not affect them. Values are stored as they are read: a repeated switch keeps
 * its last value, and a failed parse can leave options partly filled.
 */
#include "server/app/options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <thread>

namespace server {

// The numbers in this text are written by hand: a changed range, default port or thread cap below
// has to be changed here too.
const char* const kServerUsage =
    "quorran-vesk-server [--port N] [--tls-port N] [--https-port N] [--cert FILE --key FILE] [--data DIR]\n"
    "                    [--store postgresql://...] [--bus redis://...] [--io-threads N]\n"
    "  --port N        plain game messages and WebSocket on /siec (default 7000; 0 = any free port)\n"
    "  --tls-port N    the same over TLS, for wss:// (default 7443 with --cert/--key)\n"
    "  --https-port N  the update endpoints over HTTPS (default 443 with --cert/--key)\n"
    "  --cert, --key   PEM certificate chain and private key; without them the TLS ports stay closed\n"
    "  --data DIR      folder of the database and the stored files (default serwer_dane); processes\n"
    "                  that serve one game together share it\n"
    "  --store URL     profiles and friends in PostgreSQL (postgresql://user@host:port/db; the\n"
    "                  password from the URL or PGPASSWORD) instead of serwer.db in the data folder\n"
    "  --bus URL       share players, sessions, the town and chat with the other server processes\n"
    "                  through Redis (redis://[:password@]host:port[/db]; or QV_REDIS_PASSWORD)\n"
    "  --io-threads N  threads that carry the connections, 1..64 (default: one per core, at most 16)\n"
    "Limits (0 turns a limit off where it says so):\n"
    "  --max-connections N              connections at once (default 20000)\n"
    "  --max-connections-per-address N  connections from one address at once (default 64; 0 off)\n"
    "  --idle-seconds S                 a client that sends no whole message this long is dropped\n"
    "                                   (default 60)\n"
    "  --max-send-queue-mb N            data waiting to be sent to all clients together; past it those\n"
    "                                   that hold the most are dropped (default 256; 0 off)\n"
    "  --upload-quota-address-mb N      uploads from one address in an hour (default 200; 0 off)\n"
    "  --upload-quota-profile-mb N      uploads of one profile in an hour (default 100; 0 off)\n"
    "  --data-quota-mb N                stored reports and replays in the data folder together; past\n"
    "                                   it new uploads are refused (default 20000; 0 off)\n";

namespace {

// The whole text must be the number: "70x", " 70" and an empty text fail, and out keeps its old
// value on failure.
bool parseNumber(const std::string& text, int low, int high, int& out) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// Since 0 is the lowest port accepted, -1 never comes from the command line and can mark a port as
// not given.
bool parsePort(const std::string& text, int& port) { return parseNumber(text, 0, 65535, port); }

// Parsing as unsigned refuses a minus sign, so "-1" fails instead of wrapping to a huge limit; a
// number beyond 64 bits fails too.
bool parseCount(const std::string& text, std::uint64_t low, std::uint64_t high, std::uint64_t& out) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// Decimal megabytes: 256 on the command line becomes 256,000,000 bytes.
constexpr std::uint64_t kMegabyte = 1'000'000;

// The limits an operator sets: each a whole number within its range, times its unit.
struct LimitOption {
    const char* name;
    // low and high bound the number as typed, before it is multiplied by unit.
    std::uint64_t low, high, unit;
    void (*store)(ServerOptions&, std::uint64_t);
};

// A row added here is recognised and parsed with no change to the parser. The largest product,
// 1,000,000,000 times 1,000,000, is 10^15 and fits 64 bits; keep that true for new rows. A low of
// 0 lets the operator type 0.
const LimitOption kLimitOptions[] = {
    {"--max-connections", 1, 1'000'000, 1,
     [](ServerOptions& o, std::uint64_t v) { o.limits.maxConnections = v; }},
    {"--max-connections-per-address", 0, 1'000'000, 1,
     [](ServerOptions& o, std::uint64_t v) { o.limits.maxConnectionsPerAddress = v; }},
    {"--idle-seconds", 5, 86'400, 1,
     [](ServerOptions& o, std::uint64_t v) { o.limits.idleSeconds = static_cast<double>(v); }},
    {"--max-send-queue-mb", 0, 1'000'000, kMegabyte,
     [](ServerOptions& o, std::uint64_t v) { o.limits.maxQueuedBytesTotal = v; }},
    {"--upload-quota-address-mb", 0, 1'000'000'000, kMegabyte,
     [](ServerOptions& o, std::uint64_t v) { o.files.uploadBytesPerHourPerAddress = v; }},
    {"--upload-quota-profile-mb", 0, 1'000'000'000, kMegabyte,
     [](ServerOptions& o, std::uint64_t v) { o.files.uploadBytesPerHourPerProfile = v; }},
    {"--data-quota-mb", 0, 1'000'000'000, kMegabyte,
     [](ServerOptions& o, std::uint64_t v) { o.files.maxStoredBytes = v; }},
};

// Null when the name is not in the table; otherwise a pointer to a static row, which stays valid.
const LimitOption* limitOption(const std::string& name) {
    for (const LimitOption& o : kLimitOptions)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error) {
    // Kept apart from options because their defaults depend on whether a certificate is given,
    // known only after the loop. -1 means not given, which an explicit 0 must not be confused
    // with.
    int tlsPort = -1, httpsPort = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasValue = false;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Checked before a value is fetched, so an unknown switch at the end is reported as
        // unknown and not as lacking a value. The last branch below relies on this list: a name
        // added here without its own branch would be stored as the data folder.
        const bool known = name == "--port" || name == "--tls-port" || name == "--https-port" || name == "--cert" ||
                           name == "--key" || name == "--data" || name == "--store" || name == "--bus" ||
                           name == "--io-threads" || limitOption(name);
        if (!known) {
            error = "nieznana opcja " + name;
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = "brak wartosci dla " + name;
                return false;
            }
            // Advancing i keeps the loop from reading the value as a switch.
            value = args[++i];
        }
        // Null for switches that are not ports, which sends them on to the branches below.
        int* port = name == "--port" ? &options.listen.port : name == "--tls-port" ? &tlsPort
                                                                : name == "--https-port" ? &httpsPort : nullptr;
        if (port) {
            if (!parsePort(value, *port)) {
                error = "zly numer portu: " + value;
                return false;
            }
        } else if (name == "--cert") {
            options.certificateFile = value;
        } else if (name == "--key") {
            options.keyFile = value;
        } else if (name == "--store") {
            // Only the scheme is checked here. The message leaves the value out, so a password
            // within the URL is not repeated in it.
            if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0) {
                error = "--store przyjmuje adres postgresql://";
                return false;
            }
            options.storeUrl = value;
        } else if (const LimitOption* limit = limitOption(name)) {
            std::uint64_t v = 0;
            if (!parseCount(value, limit->low, limit->high, v)) {
                error = "zla wartosc " + name + ": " + value;
                return false;
            }
            // The range check comes first, so this product stays within the bounds of the table.
            limit->store(options, v * limit->unit);
        } else if (name == "--io-threads") {
            // 0 is refused, which leaves it free to mean "not given" in ioThreadsFor.
            if (!parseNumber(value, 1, 64, options.ioThreads)) {
                error = "zla liczba watkow: " + value;
                return false;
            }
        } else if (name == "--bus") {
            if (value.rfind("redis://", 0) != 0) {
                error = "--bus przyjmuje adres redis://";
                return false;
            }
            options.busUrl = value;
        } else {
            // Only --data reaches this branch.
            options.dataFolder = value;
        }
    }
    // Differs when exactly one of the two is set; an empty value, as in "--cert=", counts as not
    // set.
    if (options.certificateFile.empty() != options.keyFile.empty()) {
        error = "--cert i --key podaje sie razem";
        return false;
    }
    if (options.dataFolder.empty()) {
        error = "pusty folder danych";
        return false;
    }
    const bool tls = !options.certificateFile.empty();
    // With a certificate, no --tls-port gives 7443 and an explicit 0 stays 0. Without one the
    // result is -1 even if a port was given.
    options.listen.tlsPort = tls ? (tlsPort >= 0 ? tlsPort : 7443) : -1;
    options.listen.httpsPort = tls ? (httpsPort >= 0 ? httpsPort : 443) : -1;
    return true;
}

int ioThreadsFor(const ServerOptions& options) {
    if (options.ioThreads > 0) return options.ioThreads;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1; 32
    // cores give 16. The cap of 16 does not bind an explicit --io-threads, which may go up to 64.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
}

}  // namespace server
