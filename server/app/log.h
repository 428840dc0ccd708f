#pragma once
// The server's log: one line each, with the date and time, to standard output. Lines name
// connections by address and profiles by nick; tokens never appear in them.
#include <functional>
#include <string_view>

namespace server {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests catch the lines instead of printing them; an empty function prints again.
void setLogSink(std::function<void(std::string_view)> sink);

}  // namespace server
