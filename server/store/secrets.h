#pragma once
// Profile ids, tokens and friend codes, and the token's stored form. A token is 192 random bits;
// the store keeps only its SHA-256, and a login compares hashes in constant time. Tokens are never
// logged.
#include <string>
#include <string_view>

namespace server {

// Random bytes from the system's generator, as lower-case hex (two digits a byte). Empty when the
// generator fails, which the callers treat as a failed request.
std::string randomHex(int bytes);

std::string newProfileId();   // 16 hex digits
std::string newToken();       // 48 hex digits
std::string newFriendCode();  // 8 characters without look-alikes (no 0/O, 1/I/L)

std::string hashToken(std::string_view token);
// True when `token` hashes to `storedHash`; the comparison takes the same time wherever they differ.
bool tokenMatches(std::string_view storedHash, std::string_view token);

// A friend code as a player may type it ("k7q2-9xmp", " K7Q2 9XMP"): separators dropped, upper case.
std::string normalizeFriendCode(std::string_view typed);

}  // namespace server
