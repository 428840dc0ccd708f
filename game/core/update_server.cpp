#include "game/core/update_server.h"

#include <cstdlib>
#include <string_view>

#include "game/online/server/online_client.h"

namespace game {

std::string updateServerUrl(const std::string& gameServerAddress) {
    if (const char* given = std::getenv(kUpdateServerVariable); given && std::string_view(given).starts_with("https://")) {
        std::string url = given;
        while (url.size() > 8 && url.back() == '/') url.pop_back();
        return url;
    }
    const std::string host = parseServerAddress(gameServerAddress).host;
    if (host.empty()) return std::string();
    // An IPv6 address is bracketed in a URL.
    return host.find(':') != std::string::npos && host.front() != '[' ? "https://[" + host + "]" : "https://" + host;
}

}  // namespace game
