#include "platform/runtime/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace ruler::platform {
namespace {

// Brackets count only outside strings, escaped quotes included; closing brackets give the
// levels back.
TEST(JsonDepth, CountsNestingOutsideStrings) {
    struct Case {
        std::string text;
        int limit;
        bool deeper;
    } cases[] = {
        {"[[1]]", 2, false},
        {"[[1]]", 1, true},
        {R"({"a":[{"b":[]}]})", 4, false},
        {R"({"a":[{"b":[]}]})", 3, true},
        {"[[],[],[]]", 2, false},
        {R"(["[[[[", "]]]"])", 1, false},
        {R"(["\"[[[["])", 1, false},
        {R"(["\\", [[]]])", 2, true},  // the string ends after the escaped backslash
        {"]]]][[", 2, false},          // stray closers give no credit
        {"]]]][[[", 2, true},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonNestedDeeperThan(c.text, c.limit), c.deeper) << c.text << " / " << c.limit;
}

}  // namespace
}  // namespace ruler::platform
