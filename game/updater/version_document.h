#pragma once
// The version document that the game server serves at "/api/wersja", read as plain text: no
// network and no files here, so that it can be fed any bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The value of the first occurrence of "key" anywhere in the text: a quoted value up to the next
// quote (escapes are not interpreted), or a bare one up to ',', '}' or a blank; empty when the
// key, its colon or a closing quote is missing.
std::string jsonValue(std::string_view text, std::string_view key);

// What the document names.
struct VersionDocument {
    std::string version;  // "x.y.z"
    std::string sha256;   // empty when the document gives none
    std::int64_t size = 0;
    std::int64_t build = 0;
};

// Reads the answer to the version request: its HTTP status (0 without an answer) and body.
// False with the error text for a status other than 200 or a missing or malformed version.
bool readVersionDocument(int status, std::string_view body, VersionDocument& out, std::string& error);

// True when the "x.y.z" version is newer than this game's own; parts that cannot be read count
// as 0, equal versions are not newer.
bool isNewerVersion(const std::string& serverVersion);

}  // namespace game
