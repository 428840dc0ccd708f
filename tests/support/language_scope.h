#pragma once
// Switches the game's language for one test and puts the previous one back at its end.
#include <cstdint>

#include "engine/text/translate.h"

namespace testsupport {

class LanguageScope {
public:
    explicit LanguageScope(int language) : before_(engine::currentLanguage()) {
        engine::setLanguage(static_cast<std::uint8_t>(language));
    }
    ~LanguageScope() { engine::setLanguage(static_cast<std::uint8_t>(before_)); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    int before_;
};

// The Polish texts, as the screens' own strings are written.
class PolishScope : public LanguageScope {
public:
    PolishScope() : LanguageScope(engine::kLanguagePolish) {}
};

}  // namespace testsupport
