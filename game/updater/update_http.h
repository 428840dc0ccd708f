#pragma once
// The updater's HTTPS GET requests. Only "https://" is spoken, the server's certificate and
// host name are always checked (against the system's authorities, or the trust file that
// SSL_CERT_FILE names), and redirects are not followed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

// Receives each piece of the body of a 200 answer; false stops the transfer.
using HttpBodySink = std::function<bool(const char* data, std::size_t size, std::int64_t contentLength)>;

// GETs server + path with the "Cache-Control: no-cache" header. contentLength is the answer's
// Content-Length (0 when absent). Returns 200 when the whole body of a 200 answer was handed
// over, the status of any other answer (its body is not read), and 0 without an answer, on a
// failed secure connection, a time-out, a broken transfer or a sink that stopped it.
// receiveTimeoutMs bounds how long the transfer may stand still.
int httpGet(const std::string& server, const std::string& path, long receiveTimeoutMs, std::int64_t& contentLength,
            const HttpBodySink& sink);

}  // namespace game
