/*
 * Folds its input byte by byte into one running 64-bit state, so the result depends on the order
 * and width of what is added, and value() can be read between additions.
 */
#pragma once
// FNV-1a, 64 bit, over the bit patterns of what golden tests pin.
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace testsupport {

class Fnv {
public:
    void add(const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    // Hashes the stored bits: 0.0f and -0.0f give different results although they compare equal.
    void add(float f) { add(&f, sizeof f); }
    void add(std::uint8_t v) { add(&v, sizeof v); }
    void add(std::int32_t v) { add(&v, sizeof v); }
    void add(std::uint64_t v) { add(&v, sizeof v); }
    void add(glm::vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(glm::vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace testsupport
