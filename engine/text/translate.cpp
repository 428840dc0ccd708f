#include "engine/text/translate.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/translation_table.h"

namespace engine {
namespace {

// 64-bit FNV-1a over the text's bytes.
struct TextHash {
    std::size_t operator()(std::string_view text) const noexcept {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (unsigned char byte : text) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

// Keys are views of the table's own Polish texts: compared by length and bytes, never copied.
using LookupMap = std::unordered_map<std::string_view, const TranslationPair*, TextHash>;

const LookupMap& lookupMap() {
    // Function-local static: built once, thread-safely, on the first tr() that needs it.
    static const LookupMap map = [] {
        LookupMap built;
        built.reserve(kTranslationPairCount);
        for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
            const TranslationPair& pair = kTranslationPairs[i];
            // emplace keeps the row already present, so a repeated Polish text resolves to its earlier row.
            built.emplace(std::string_view(pair.polish), &pair);
        }
        return built;
    }();
    return map;
}

std::atomic<std::uint8_t> g_language{static_cast<std::uint8_t>(kLanguageEnglish)};
std::atomic<bool> g_recordMissing{false};

// Recording sits off the hit path, so a lock costs nothing there and keeps a stray call from another
// thread from corrupting the set.
std::mutex g_missingMutex;
std::set<std::string> g_missing;
std::string g_missingText;

bool hasPolishLetter(std::string_view text) {
    for (unsigned char byte : text) {
        if (byte == 0xC3 || byte == 0xC4 || byte == 0xC5) return true;
    }
    return false;
}

}  // namespace

const char* tr(const char* text) {
    if (text == nullptr || text[0] == '\0') return text;
    const std::uint8_t language = g_language.load(std::memory_order_relaxed);
    if (language == kLanguagePolish) return text;

    const std::string_view key(text);
    const LookupMap& map = lookupMap();
    const auto found = map.find(key);
    if (found == map.end()) {
        if (g_recordMissing.load(std::memory_order_relaxed) && hasPolishLetter(key)) {
            std::lock_guard<std::mutex> lock(g_missingMutex);
            g_missing.emplace(key);
        }
        return text;
    }
    const char* english = found->second->english;
    if (language == kLanguageEnglish && english != nullptr && english[0] != '\0') return english;
    return text;
}

int currentLanguage() { return g_language.load(std::memory_order_relaxed); }

void setLanguage(std::uint8_t language) {
    g_language.store(language >= 2 ? static_cast<std::uint8_t>(kLanguageEnglish) : language, std::memory_order_relaxed);
}

int languageFromCode(const char* code) {
    if (code == nullptr) return kLanguageEnglish;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (std::strcmp(code, kLanguages[i].code) == 0) return i;
    }
    return kLanguageEnglish;
}

void setRecordMissingTranslations(bool on) { g_recordMissing.store(on, std::memory_order_relaxed); }

const char* missingTranslations() {
    std::lock_guard<std::mutex> lock(g_missingMutex);
    g_missingText.clear();
    for (const std::string& text : g_missing) {
        g_missingText += text;
        g_missingText += '\n';
    }
    return g_missingText.c_str();
}

}  // namespace engine
