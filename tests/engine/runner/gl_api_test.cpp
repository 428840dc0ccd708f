/*
 * Checks loadGlWith, which fills the global GL function pointers through a resolver passed in as a
 * callback, so no GL context is needed. The resolvers here return a dummy address or null by name,
 * and LogCapture collects the messages a load produces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/runner/gl_api.h"
#include "support/log_capture.h"

namespace {

// Only the address matters, as a non-null result. The loaded pointers may be compared but not
// called, since they point at an int.
int g_dummy = 0;

void* resolverWithout(const char* name, std::initializer_list<const char*> missing) {
    for (const char* m : missing)
        if (std::strcmp(m, name) == 0) return nullptr;
    return &g_dummy;
}

TEST(GlEntryPoints, SixtySevenDistinctNames) {
    ASSERT_EQ(engine::glEntryPointCount(), 67);
    std::set<std::string> names;
    for (int i = 0; i < engine::glEntryPointCount(); ++i) names.insert(engine::glEntryPointName(i));
    EXPECT_EQ(names.size(), 67u);
    EXPECT_STREQ(engine::glEntryPointName(0), "glViewport");
    EXPECT_STREQ(engine::glEntryPointName(66), "glDrawElementsInstanced");
    EXPECT_EQ(engine::glEntryPointName(67), nullptr);
}

TEST(GlEntryPoints, EveryMissingNameIsReportedInOneRun) {
    testsupport::LogCapture log;
    const bool ok = engine::loadGlWith([](const char* name) {
        return resolverWithout(name, {"glScissor", "glDrawElementsInstanced"});
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Brak funkcji OpenGL: glScissor",
                                                        "Brak funkcji OpenGL: glDrawElementsInstanced"}));
    EXPECT_EQ(glScissor, nullptr);
    EXPECT_NE(glViewport, nullptr);  // loading went on past the missing names

    // A load that finds every name must succeed and stay silent even after a failed one.
    testsupport::LogCapture quiet;
    EXPECT_TRUE(engine::loadGlWith([](const char*) -> void* { return &g_dummy; }));
    EXPECT_TRUE(quiet.messages().empty());
}

TEST(GlEntryPoints, ShaderHeader) { EXPECT_STREQ(engine::glslVersionHeader(), "#version 330 core\n"); }

}  // namespace
