// SHA-256 through OpenSSL's digest interface.
#include "game/updater/sha256.h"

#include <openssl/evp.h>

namespace game {

// Any failed step clears ok_, and nothing sets it again, so a caller may feed all its data and
// check only the end.
Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

bool Sha256::update(const void* data, std::size_t size) {
    // An empty block leaves the hash as it was.
    if (ok_ && size > 0) ok_ = EVP_DigestUpdate(context_, data, size) == 1;
    return ok_;
}

std::string Sha256::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Checking the length also guarantees that the loop yields exactly 64 digits.
    if (!ok_ || EVP_DigestFinal_ex(context_, digest, &length) != 1 || length != 32) {
        ok_ = false;
        return std::string();
    }
    ok_ = false;  // finished: nothing more goes in
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xa7 becomes "a7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace game
