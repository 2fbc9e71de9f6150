// A label's text in its box: kept as it is where it fits, else shrunk down to the floor,
// then wrapped, then cut with an ellipsis; a text that keeps its end loses its middle.
#include "platform/drawing/text_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drawing/fonts.h"
#include "platform/drawing/text_layout.h"

namespace ruler::platform {
namespace {

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (fonts.PrimaryFace() < 0) GTEST_SKIP() << "no font on this machine";
    }
    int Width(const std::string& text, int size) { return layout.Measure(TextLayout::ToUtf16(text), size, false); }

    FontLibrary fonts;
    TextLayout layout{fonts};
    TextFitter fitter{layout};
};

TEST_F(TextFitTest, ShrinksThenWrapsThenCuts) {
    const std::string word = "Calibration";
    const int full = Width(word, 20);
    const int lineHeight = layout.MeasureLine(u"Calibration", 20, false).advance;
    struct Case {
        const char* what;
        std::string text;
        int boxWidth, boxHeight;
        bool wrap;
        int lines;        // lines drawn
        bool smaller;     // drawn under its own size
        bool ellipsis;    // ends in an ellipsis
    } cases[] = {
        {"fits", word, full + 2, lineHeight, false, 1, false, false},
        {"a little too wide: smaller", word, full * 9 / 10, lineHeight, false, 1, true, false},
        {"two words too wide at the floor: wrapped", word + " " + word, full * 11 / 10, 3 * lineHeight, false, 2, true, false},
        {"no room for a second line: cut", word + " " + word, full * 11 / 10, lineHeight, false, 1, true, true},
        {"a wrapping text runs out of lines: cut", word + " " + word + " " + word + " " + word, full * 11 / 10,
         2 * lineHeight, true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFit& f = fitter.Fit(c.text, 20, false, c.wrap, c.boxWidth, c.boxHeight);
        EXPECT_LE(f.width, c.boxWidth);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.pixelSize < 20, c.smaller);
        EXPECT_GE(f.pixelSize, TextFitter::FloorSize(20));
        EXPECT_EQ(f.text.ends_with("\u2026"), c.ellipsis) << f.text;
        if (c.lines > 1) EXPECT_LE(f.height, c.boxHeight);
    }
}

TEST_F(TextFitTest, KeepingTheEndCutsTheMiddle) {
    std::string text = "Saved:";
    while (text.size() < 300) text += " long name";
    text += " (3.24, 8.89)";
    const int box = Width("Saved: long name long", 16);
    const int lineHeight = layout.MeasureLine(u"Saved", 16, false).advance;
    const TextFit& f = fitter.Fit(text, 16, false, true, box, 2 * lineHeight, true);
    EXPECT_TRUE(f.text.starts_with("Saved:")) << f.text;
    EXPECT_TRUE(f.text.ends_with("8.89)")) << f.text;
    EXPECT_NE(f.text.find("\u2026"), std::string::npos);
    EXPECT_LE(f.width, box);
    EXPECT_LE(f.height, 2 * lineHeight);
}

// An Arabic face's lines are far taller than its size, yet it is an outline face drawn at
// the size asked for; only fixed-size colour emoji are scaled to the line.
TEST_F(TextFitTest, ArabicIsDrawnAtTheSizeAsked) {
    const int arabic = fonts.FaceFor(U'\u0628');
    if (arabic < 0) GTEST_SKIP() << "no Arabic face";
    EXPECT_FALSE(fonts.IsBitmap(arabic));
    const int emoji = fonts.FaceFor(U'\U0001F600');
    if (emoji >= 0 && emoji != fonts.PrimaryFace()) EXPECT_TRUE(fonts.IsBitmap(emoji));
    // Twice the size, twice the width: nothing scales the glyphs behind the size's back.
    const int small = Width("\u0645\u0633\u0637\u0631\u0629", 20), large = Width("\u0645\u0633\u0637\u0631\u0629", 40);
    EXPECT_NEAR(static_cast<float>(large) / static_cast<float>(small), 2.0f, 0.15f);
    EXPECT_GT(small, Width("abcde", 20) / 2) << "an Arabic word of five letters is no dot beside a Latin one";
}

// A megabyte in a small box costs only what the box can show.
TEST_F(TextFitTest, AHugeTextIsLaidOutOnlyAsFarAsItShows) {
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "Desk 日本 ";
    const std::uint64_t before = TextLayout::LaidOutUnits();
    const TextFit& f = fitter.Fit(huge, 16, false, false, 300, 40);
    EXPECT_TRUE(f.text.ends_with("\u2026"));
    EXPECT_LE(f.width, 300);
    EXPECT_LT(TextLayout::LaidOutUnits() - before, 65536u);
}

}  // namespace
}  // namespace ruler::platform
