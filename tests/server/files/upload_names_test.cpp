// Only run keys and replay-copy names become files, and the file name is made from the checked
// name alone: a name that could climb out of its folder or name another file never gets through.
#include "server/files/upload_names.h"

namespace {

using server::UploadKind;

TEST(UploadNames, AcceptOnlyRunKeysAndReplayCopyNames) {
    struct Case {
        const char* name;
        UploadKind kind;
        const char* stored;
    };
    const Case cases[] = {
        {"0123456789abcdef", UploadKind::Report, "0123456789abcdef.json"},
        {"p0123456789abcdef", UploadKind::Replay, "p0123456789abcdef.qvr"},
        {"ffffffff00000000", UploadKind::Report, "ffffffff00000000.json"},
        {"", UploadKind::None, ""},
        {"p", UploadKind::None, ""},
        {"0123456789abcde", UploadKind::None, ""},    // 15 digits
        {"0123456789abcdef0", UploadKind::None, ""},  // 17 digits
        {"0123456789ABCDEF", UploadKind::None, ""},   // the game writes lowercase
        {"0123456789abcdeg", UploadKind::None, ""},
        {"P0123456789abcdef", UploadKind::None, ""},
        {"q0123456789abcdef", UploadKind::None, ""},
        {"pp0123456789abcde", UploadKind::None, ""},
        {"../../../etc/pass", UploadKind::None, ""},
        {"p../0123456789abc", UploadKind::None, ""},
        {"0123456789abcdef.json", UploadKind::None, ""},
        {"0123456789abcde/", UploadKind::None, ""},
        {"/tmp/01234567890a", UploadKind::None, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::uploadKindOf(c.name), c.kind) << c.name;
        EXPECT_EQ(server::storedFileName(c.name), c.stored) << c.name;
    }
    // A name with a NUL inside is not a run key either.
    const std::string withNul("0123456789abcde\0", 16);
    EXPECT_EQ(server::uploadKindOf(withNul), UploadKind::None);
}

TEST(UploadNames, FileNamesMapBackOnlyWhenTheServerWouldHaveMadeThem) {
    EXPECT_EQ(server::uploadNameOfFile("0123456789abcdef.json"), "0123456789abcdef");
    EXPECT_EQ(server::uploadNameOfFile("p0123456789abcdef.qvr"), "p0123456789abcdef");
    // A report name with the replay extension and the other way round, leftovers and strangers.
    for (const char* file : {"0123456789abcdef.qvr", "p0123456789abcdef.json", "p0123456789abcdef.qvr.tmp", "3.part",
                             ".qvr", "notes.txt", "P0123456789ABCDEF.qvr"})
        EXPECT_EQ(server::uploadNameOfFile(file), "") << file;
}

}  // namespace
