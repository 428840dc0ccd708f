#pragma once
// The server's log: one line each, with the date and time, to standard output. Lines name
// connections by address and profiles by nick; tokens never appear in them. Every part of the
// server writes to it, so it sits below them all.

namespace server {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace server
