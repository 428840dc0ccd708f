#pragma once
// The server's command line.
#include <string>
#include <vector>

#include "server/files/file_limits.h"
#include "server/net/limits.h"
#include "server/net/server.h"

namespace server {

struct ServerOptions {
    ListenConfig listen;
    std::string certificateFile;
    std::string keyFile;
    std::string dataFolder = "serwer_dane";
    std::string storeUrl;  // empty: SQLite in the data folder; else postgresql://...
    std::string busUrl;    // empty: this process alone; else redis://...
    int ioThreads = 0;     // threads that carry the connections; 0: one per core
    ConnectionLimits limits;
    FileLimits files;
};

// The io threads a server of `options` runs (one per core, at most 16, unless given).
int ioThreadsFor(const ServerOptions& options);

// Reads "--port N", "--tls-port N", "--https-port N", "--cert FILE", "--key FILE", "--data DIR",
// "--store URL" (postgresql:// or postgres://), "--bus URL" (redis://), "--io-threads N" and the
// limits of kServerUsage, each also as "--name=value". False with `error` on an unknown switch, a missing value, a port
// outside 0..65535, or only one of --cert and --key. With a certificate, the TLS ports open on
// 7443 and 443 unless given; without one they stay closed.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);

extern const char* const kServerUsage;

}  // namespace server
