#pragma once
#include <cstdint>

namespace engine {

// Every text the player sees is written in the code as a Polish UTF-8 literal and passed through tr()
// where it is shown. The literal itself is the key into the built-in Polish/English table, so no
// identifiers or resource files are involved.
//
// Formatting: the caller formats after translating, e.g. snprintf(buf, n, tr("Złoto: %d"), gold);
// both texts of a row carry the same conversions in the same order. A text that is shown without
// arguments must be drawn unformatted (ImGui::TextUnformatted, or "%s" with the text as argument),
// never used as a format string: several rows hold a plain percent sign ("+25% obrażeń ugryzienia
// psa", "+3% doświadczenia") that a printf-style function would read as a conversion (here "% o",
// "% d") and fetch an argument that was never passed. Such rows carry no conversions at all.

// Language indexes.
inline constexpr int kLanguagePolish = 0;
inline constexpr int kLanguageEnglish = 1;

struct LanguageInfo {
    const char* code;  // "pl", "en"
    const char* name;  // shown as it stands in the language choice
};
inline constexpr int kLanguageCount = 2;
inline constexpr LanguageInfo kLanguages[kLanguageCount] = {{"pl", "Polski"}, {"en", "English"}};

// The text to show for a Polish literal: the table's English text when English is selected and the
// text has a row, otherwise the argument itself (pointer-identical; null and "" come back as they
// are). The result is either the argument or a pointer into the constant table, valid for the whole
// run. Safe from any thread; the lookup map is built once, on the first call that needs it, and a
// hit allocates nothing.
const char* tr(const char* text);

int currentLanguage();
// 0 selects Polish, 1 English; any larger value selects English. English is selected at start.
void setLanguage(std::uint8_t language);
// The index of the language whose code equals the argument exactly ("pl" -> 0, "en" -> 1);
// English for a null pointer or any other text.
int languageFromCode(const char* code);

// While on, tr() remembers every text it could not translate that contains a Polish letter (a UTF-8
// lead byte 0xC3, 0xC4 or 0xC5); numbers, names and other texts without such letters are left out.
// Off at start.
void setRecordMissingTranslations(bool on);
// Every remembered text followed by "\n", in byte-wise order, each once. The pointer stays valid
// until the next call.
const char* missingTranslations();

}  // namespace engine
