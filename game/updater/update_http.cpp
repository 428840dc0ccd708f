// HTTPS through libcurl.
#include "game/updater/update_http.h"

#include <cstdlib>
#include <mutex>

#include <curl/curl.h>

namespace game {
namespace {

// Runs one blocking HTTPS GET per call and hands the body to the caller's sink piece by piece.
// httpGet keeps a Transfer on its own stack and gives libcurl its address; onBody gets it back
// with each piece, checks the status, stores the content length and passes the bytes on. The
// stopped flag goes the other way: it lets httpGet tell a transfer that onBody ended from one that
// broke.
struct Transfer {
    CURL* curl = nullptr;
    const HttpBodySink* sink = nullptr;
    std::int64_t* contentLength = nullptr;
    bool stopped = false;  // the sink refused a piece, or the answer was not 200
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        t.stopped = true;
        // Taking fewer bytes than offered makes libcurl abort with a write error.
        return 0;  // the body of an error answer is not read
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
        *t.contentLength = static_cast<std::int64_t>(length);
    if (!(*t.sink)(data, n, *t.contentLength)) {
        t.stopped = true;
        return 0;
    }
    return n;
}

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

int httpGet(const std::string& server, const std::string& path, long receiveTimeoutMs, std::int64_t& contentLength,
            const HttpBodySink& sink) {
    contentLength = 0;
    initialiseOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    const std::string url = server + path;
    Transfer transfer{curl, &sink, &contentLength, false};
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Requests run on worker threads, where libcurl must not use signals for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quillmark");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The same trust file setting that the game-server connection honours through OpenSSL.
    if (const char* trust = std::getenv("SSL_CERT_FILE"); trust && *trust) curl_easy_setopt(curl, CURLOPT_CAINFO, trust);
    // Name resolution and connection, then a transfer that may not stand still for longer than
    // the receive time-out.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 11000L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds: 8000 gives 8 and 500 gives 1, where plain division would give 0
    // and switch the limit off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, (receiveTimeoutMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // A 404 whose body onBody refused still reports 404; a failed connection leaves 0.
    if (code == CURLE_OK || transfer.stopped) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    if (status != 0 && curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
        contentLength = static_cast<std::int64_t>(length);
    // libcurl does not copy the list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (status != 200) return static_cast<int>(status);
    return code == CURLE_OK ? 200 : 0;
}

}  // namespace game
