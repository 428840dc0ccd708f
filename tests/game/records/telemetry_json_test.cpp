// The report's JSON pieces: strings, numbers (whatever the C locale), maps in byte order, and the
// table names that events write between quotes without escaping.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "game/core/world_events.h"
#include "game/records/telemetry_json.h"
#include "game/world/stage_objects.h"

namespace {

// Calls the JSON helpers with fixed inputs and compares the exact text they return, so a change of
// one byte in the output fails. No game is built here. The map cases also show that map values
// follow the same number rules as single values, for example 20.0 written as 20 and 0.5 as 0.50.
// The last test runs over constant tables instead of calling a helper.
TEST(TelemetryJson, EscapeQuotesBackslashesAndControlBytesOnly) {
    EXPECT_EQ(game::jsonEscape("a\nb"), "\"a\\u000ab\"");
    EXPECT_EQ(game::jsonEscape("say \"hi\" \\ now"), "\"say \\\"hi\\\" \\\\ now\"");
    EXPECT_EQ(game::jsonEscape("\x01\x1f"), "\"\\u0001\\u001f\"");
    EXPECT_EQ(game::jsonEscape("Łotrzyk"), "\"Łotrzyk\"");  // UTF-8 bytes pass unchanged
    EXPECT_EQ(game::jsonEscape(""), "\"\"");
}

TEST(TelemetryJson, NumbersAreWholeOrTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // The pair around 1e15 marks the end of the whole-number form: 999999999999999 has no
    // decimals, while 1e15 gets two. Infinity and NaN have no JSON spelling, so 0 is expected for
    // them.
    const Case cases[] = {
        {3.0, "3"},
        {2.5, "2.50"},
        {1.0 / 3.0, "0.33"},
        {-7.0, "-7"},
        {-0.0, "0"},
        {12.3f, "12.30"},  // an event time in single precision
        {1e15, "1000000000000000.00"},
        {999999999999999.0, "999999999999999"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(game::jsonNumber(c.value), c.text) << c.value;
}

TEST(TelemetryJson, NumbersKeepTheDotUnderACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : {"pl_PL.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    const std::string text = game::jsonNumber(2.5);
    // The locale belongs to the whole process and GTEST_SKIP returns from the test, so it is
    // restored before either can matter.
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(text, "2.50");
}

TEST(TelemetryJson, MapsListTheirKeysInByteOrder) {
    // Ł starts with the byte 0xC5, above every ASCII letter, so Łotr comes after Nekromanta, not
    // beside Lotr.
    const std::map<std::string, std::int32_t> kills = {{"Nekromanta", 2}, {"Imp", 5}, {"Łotr", 1}, {"Lotr", 3}};
    EXPECT_EQ(game::jsonObjectFromMap(kills), "{\"Imp\":5,\"Lotr\":3,\"Nekromanta\":2,\"Łotr\":1}");
    const std::map<std::string, double> damage = {{"Pies", 20.0}, {"Inne", 0.5}};
    EXPECT_EQ(game::jsonObjectFromMap(damage), "{\"Inne\":0.50,\"Pies\":20}");
    EXPECT_EQ(game::jsonObjectFromMap(std::map<std::string, double>{}), "{}");
}

// Shrine and world-event names go into their events verbatim between quotes.
TEST(TelemetryJson, QuotedTableTextsHoldNoQuoteOrBackslash) {
    const auto clean = [](const char* text) { return std::string(text).find_first_of("\"\\") == std::string::npos; };
    for (const game::ShrineKindInfo& shrine : game::kShrineKinds) EXPECT_TRUE(clean(shrine.name)) << shrine.name;
    for (const game::WorldEventInfo& event : game::kWorldEventTable) EXPECT_TRUE(clean(event.notice)) << event.notice;
}

}  // namespace
