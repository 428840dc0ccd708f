#pragma once
// A test's interface language: set while the switch lives, the process's own given back after.
#include <cstdint>

#include "engine/text/translate.h"

namespace testsupport {

class LanguageSwitch {
public:
    explicit LanguageSwitch(std::uint8_t language) : before_(engine::currentLanguage()) {
        engine::setLanguage(language);
    }
    ~LanguageSwitch() { engine::setLanguage(static_cast<std::uint8_t>(before_)); }
    LanguageSwitch(const LanguageSwitch&) = delete;
    LanguageSwitch& operator=(const LanguageSwitch&) = delete;

private:
    int before_;
};

}  // namespace testsupport
