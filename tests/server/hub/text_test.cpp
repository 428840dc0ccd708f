// The cleaning of what players type: nicks, chat lines and room names, and the version check.
#include "server/hub/text.h"

namespace {

// Both ends of the length range are pinned: three and sixteen characters pass, two and seventeen
// fail. "Zażółć" has six letters and still fails, so only unaccented letters count.
TEST(ServerText, NicksAreThreeToSixteenLettersDigitsUnderscoresOrDashes) {
    for (const char* good : {"abc", "Gracz_1", "a-b-c", "ABCDEFGHIJKLMNOP"}) EXPECT_TRUE(server::validNick(good)) << good;
    for (const char* bad : {"ab", "ABCDEFGHIJKLMNOPQ", "ab c", "x'; DROP TABLE profiles;--", "../../etc", "Zażółć",
                            "tab\tx", ""})
        EXPECT_FALSE(server::validNick(bad)) << bad;
}

// The limit counts bytes, and trimming must also follow the cut: "abc  def" cut to five bytes
// leaves two spaces at the end, and the result is "abc".
TEST(ServerText, ControlBytesBecomeSpacesEndsAreTrimmedAndCutsKeepWholeCharacters) {
    struct Case {
        std::string in;
        std::size_t max;
        std::string out;
    };
    // The "\x7f" literal is split from "c" because a hex escape would take the "c" as another
    // digit.
    const Case cases[] = {
        {"  hello\t ", 255, "hello"},
        {"   ", 255, ""},
        {"a\nb\x7f" "c", 255, "a b c"},
        {"Cześć z miasta", 255, "Cześć z miasta"},
        // "ś" is two bytes; a cut between them drops the whole character.
        {"Cześć", 4, "Cze"},
        {"abc  def", 5, "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::cleanText(c.in, c.max), c.out) << c.in;
}

// Parts compare as numbers: 99 is below 112, though as text "99" would sort after "112". Anything
// but three numeric parts gives false, so an unreadable version is not treated as old.
TEST(ServerText, OnlyAReadableOlderVersionIsTooOld) {
    EXPECT_TRUE(server::versionOlderThan("0.112.2", "0.112.3"));
    EXPECT_TRUE(server::versionOlderThan("0.99.10", "0.112.3"));
    EXPECT_FALSE(server::versionOlderThan("0.112.3", "0.112.3"));
    EXPECT_FALSE(server::versionOlderThan("1.0.0", "0.112.3"));
    for (const char* unreadable : {"test", "", "0.112", "0.112.3.1", "a.b.c", "0..1"})
        EXPECT_FALSE(server::versionOlderThan(unreadable, "0.112.3")) << unreadable;
}

}  // namespace
