// The desktop's own interface scale: GDK_SCALE (times GDK_DPI_SCALE), else Xft.dpi / 96.
#include "platform/world/desktop_scale.h"

#include <gtest/gtest.h>

#include <optional>

namespace ruler::platform {
namespace {

// Checks how a scale is read from the two GDK variables and from X resource text, and that
// unusable values give no scale instead of a wrong one.
TEST(DesktopScale, FromGdkVariables) {
    struct Case {
        const char* scale;
        const char* dpiScale;
        std::optional<float> expected;
    } cases[] = {
        {nullptr, nullptr, std::nullopt}, {"2", nullptr, 2.0f},     {"2", "0.5", 1.0f}, {nullptr, "1.25", 1.25f},
        {"abc", nullptr, std::nullopt},   {"0", nullptr, std::nullopt}, {"1000", nullptr, std::nullopt},
        {" 3 ", nullptr, 3.0f},
    };
    // The two values are multiplied, and a missing one counts as 1: "2" and "0.5" give 1, "1.25"
    // alone gives 1.25. A null scale is printed as a dash, since a null char pointer must not be
    // streamed.
    for (const Case& c : cases) EXPECT_EQ(ScaleFromGdk(c.scale, c.dpiScale), c.expected) << (c.scale ? c.scale : "-");
}

TEST(DesktopScale, FromXftDpi) {
    EXPECT_EQ(ScaleFromXResources("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 2.0f);
    // 144 / 96 = 1.5, here without a tab or a closing newline.
    EXPECT_EQ(ScaleFromXResources("Xft.dpi: 144"), 1.5f);
    EXPECT_EQ(ScaleFromXResources("Xft.hinting:\t1\n"), std::nullopt);
    EXPECT_EQ(ScaleFromXResources(""), std::nullopt);
    EXPECT_EQ(ScaleFromXResources("Xft.dpi:\tlots\n"), std::nullopt);
    EXPECT_EQ(ScaleFromXResources("Xft.dpi:\t1\n"), std::nullopt);  // a scale of 0.01
}

}  // namespace
}  // namespace ruler::platform
