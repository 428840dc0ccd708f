#pragma once
#include <cstddef>

namespace engine {

// One Polish/English pair. The Polish text is the key, byte for byte as the code passes it to tr()
// (UTF-8, printf placeholders included); the English text keeps the same placeholders in the same order.
struct TranslationPair {
    const char* polish;
    const char* english;
};

// The fixed table, constant data for the whole run. A few Polish texts occur in two rows; the later
// row stays in its place but is never looked up.
extern const TranslationPair kTranslationPairs[];
extern const std::size_t kTranslationPairCount;

}  // namespace engine
