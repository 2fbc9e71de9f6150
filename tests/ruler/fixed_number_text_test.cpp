// The value labels' fixed-decimal formatter: the same text as the shared number formatting
// in every locale, and learned symbols actually in use where the locale allows.
#include "ruler/fixed_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/runtime/text.h"

namespace ruler::scale {
namespace {

using platform::Text;

class FixedNumberTextTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Text::LocaleName(); }
    void TearDown() override {
        Text::SetLocaleForTests(previous_);
        FixedNumberText::Learn();
    }

private:
    std::string previous_;
};

constexpr const char* kPatterns[] = {"0", "0.0", "0.00", "0.000", "0.0000"};

// Locales with other separators, digits and minus signs (bidi marks, U+2212).
constexpr const char* kLocales[] = {"en_US_POSIX", "de_DE", "fr_CH", "ar_EG", "fa_IR", "bn_BD", "he_IL",
                                    "sv_SE",       "ru_RU", "hi_IN", "ja_JP", "pt_BR", "tr_TR"};

TEST_F(FixedNumberTextTest, WritesTheSharedTextInEveryLocale) {
    // Halves at each decimal, carries through nines, negative zeros, float inputs, large values.
    std::vector<double> values = {0,       -0.0,  0.5,    1.5,      2.675,   -2.675,  0.125,    0.005,
                                  0.0049,  9.995, 99.995, -9.995,   0.00005, 0.99995, 1.0f / 3, 1.05f,
                                  4.5606f, 1e-9,  -1e-9,  123456.5, 1e15,    -0.004,  5.827431f};
    std::mt19937 random(42);
    std::uniform_real_distribution<float> spread(-2000, 2000);
    for (int i = 0; i < 300; ++i) values.push_back(spread(random));
    for (const char* locale : kLocales) {
        Text::SetLocaleForTests(locale);
        FixedNumberText::Learn();
        EXPECT_TRUE(FixedNumberText::IsExact()) << locale << " fell back to the shared formatting";
        FixedNumberText text;
        for (double v : values)
            for (int decimals = 0; decimals <= 4; ++decimals)
                ASSERT_EQ(std::string(text.Format(v, decimals)), Text::FormatNumber(v, kPatterns[decimals]))
                    << locale << " " << v << " " << decimals;
    }
}

TEST_F(FixedNumberTextTest, FollowsALocaleChangeAtTheNextLearn) {
    Text::SetLocaleForTests("en_US");
    FixedNumberText::Learn();
    FixedNumberText text;
    EXPECT_EQ(text.Format(12.5, 2), "12.50");
    Text::SetLocaleForTests("de_DE");
    FixedNumberText::Learn();
    EXPECT_EQ(text.Format(12.5, 2), "12,50");
}

TEST_F(FixedNumberTextTest, ValuesThatCannotBeWrittenLikeTheSharedOnesStillAre) {
    Text::SetLocaleForTests("en_US");
    FixedNumberText::Learn();
    FixedNumberText text;
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(std::string(text.Format(v, 2)), Text::FormatNumber(v, "0.00")) << v;
    EXPECT_EQ(text.Format(1e200, 2), "") << "longer than the buffer";
}

}  // namespace
}  // namespace ruler::scale
