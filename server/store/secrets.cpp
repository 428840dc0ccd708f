#include "server/store/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <vector>

namespace server {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

std::string toHex(const unsigned char* bytes, std::size_t n) {
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 15]);
    }
    return out;
}

}  // namespace

std::string randomHex(int bytes) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
    if (RAND_bytes(buffer.data(), bytes) != 1) return {};
    return toHex(buffer.data(), buffer.size());
}

std::string newProfileId() { return randomHex(8); }
std::string newToken() { return randomHex(24); }

std::string newFriendCode() {
    std::string code;
    while (code.size() < 8) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) return {};
        // 31 symbols: bytes of 248 and above are drawn again, so every symbol is equally likely.
        if (b >= 248) continue;
        code.push_back(kCodeAlphabet[b % kCodeAlphabet.size()]);
    }
    return code;
}

std::string hashToken(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
    return toHex(digest.data(), length);
}

bool tokenMatches(std::string_view storedHash, std::string_view token) {
    if (token.empty() || storedHash.size() != 64) return false;
    const std::string hash = hashToken(token);
    return hash.size() == storedHash.size() && CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

std::string normalizeFriendCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        code.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return code;
}

}  // namespace server
