/*
 * Formats a message, stamps it with the local time and prints it as one flushed line.
 */
#include "server/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace server {

namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void logLine(const char* format, ...) {
    // Longer text is cut to 511 bytes.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    // The stamp is taken before this lock, so threads may print slightly out of time order.
    std::lock_guard lock(logMutex());
    std::printf("[%s] %s\n", stamp, text);
    std::fflush(stdout);
}

}  // namespace server
