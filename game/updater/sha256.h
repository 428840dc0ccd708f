#pragma once
// SHA-256 of a stream of bytes, written as 64 lowercase hexadecimal digits.
#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace game {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False when the hash could not be set up, or once feeding it failed.
    bool ok() const { return ok_; }
    bool update(const void* data, std::size_t size);
    // The digest in lowercase hex; empty when the hash failed. Ends the hash.
    std::string finishHex();

private:
    evp_md_ctx_st* context_ = nullptr;
    bool ok_ = false;
};

}  // namespace game
