#include "platform/runtime/text.h"

#include <gtest/gtest.h>
#include <unicode/uclean.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/runtime/log.h"

namespace ruler::platform {
namespace {

// Every test pins its locale; the one in force before is put back afterwards.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Text::LocaleName(); }
    void TearDown() override { Text::SetLocaleForTests(previous_); }

private:
    std::string previous_;
};

struct NumberCase {
    const char* locale;
    double value;
    const char* pattern;
    const char* expected;
};

// Arabic (Egypt) writes Arabic-Indic digits and U+066B as the decimal separator; its minus
// sign is U+061C ARABIC LETTER MARK followed by '-'. Labels get these bytes as they are.
TEST_F(TextTest, FormatNumberFollowsPatternAndLocale) {
    const NumberCase cases[] = {
        {"en_US", 12.5, "0.00", "12.50"},
        {"en_US", 12345.678, "0.00", "12345.68"},  // no grouping separators
        {"en_US", 1e20, "0", "100000000000000000000"},
        {"en_US", 3.0, "0", "3"},
        {"en_US", 0.75, "0", "1"},
        {"en_US", 1.5, "0.0000", "1.5000"},
        {"en_US", 0.25, "0.0000", "0.2500"},
        {"en_US", 5.25, "00.0", "05.3"},
        {"en_US", 1.25, "0.0#", "1.25"},
        {"en_US", 1.5, "0.0#", "1.5"},
        {"en_US_POSIX", 12.5, "0.00", "12.50"},
        {"de_DE", 12.5, "0.00", "12,50"},
        {"de_DE", 12345.678, "0.00", "12345,68"},
        {"de_DE", -1.5, "0.0", "-1,5"},
        {"ar_EG", 12.5, "0.00", "\u0661\u0662\u066B\u0665\u0660"},
        {"ar_EG", 0.125, "0.00", "\u0660\u066B\u0661\u0663"},
        {"ar_EG", -1.5, "0.0", "\u061C-\u0661\u066B\u0665"},
    };
    for (const NumberCase& c : cases) {
        Text::SetLocaleForTests(c.locale);
        EXPECT_EQ(Text::FormatNumber(c.value, c.pattern), c.expected) << c.locale << " " << c.value << " " << c.pattern;
    }
}

// Ties round away from zero (ICU's own default is half-even). The ties here are exact in
// binary; 2.675 is not, and rounds up because the shortest decimal form is what is rounded.
TEST_F(TextTest, FormatNumberRoundsHalfAwayFromZero) {
    const NumberCase cases[] = {
        {"en_US", 0.5, "0", "1"},
        {"en_US", 2.5, "0", "3"},
        {"en_US", -2.5, "0", "-3"},
        {"en_US", 0.125, "0.00", "0.13"},
        {"en_US", -0.125, "0.00", "-0.13"},
        {"de_DE", 0.03125, "0.0000", "0,0313"},
        {"en_US", 2.675, "0.00", "2.68"},
    };
    for (const NumberCase& c : cases) {
        Text::SetLocaleForTests(c.locale);
        EXPECT_EQ(Text::FormatNumber(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
    }
}

TEST_F(TextTest, FormatNumberDropsMinusOnValuesThatRoundToZero) {
    Text::SetLocaleForTests("en_US");
    EXPECT_EQ(Text::FormatNumber(-0.001, "0.00"), "0.00");
    EXPECT_EQ(Text::FormatNumber(-0.0, "0.00"), "0.00");
    EXPECT_EQ(Text::FormatNumber(-0.4, "0"), "0");
    EXPECT_EQ(Text::FormatNumber(-0.001, "0.0000"), "-0.0010");
    Text::SetLocaleForTests("ar_EG");
    EXPECT_EQ(Text::FormatNumber(-0.001, "0.00"), "\u0660\u066B\u0660\u0660");
}

TEST_F(TextTest, NonFiniteValuesGiveLocaleText) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const char* locale : {"en_US", "de_DE", "ar_EG", "en_US_POSIX"}) {
        Text::SetLocaleForTests(locale);
        for (double v : values) {
            char buffer[64];
            size_t length = Text::FormatNumberTo(v, "0.00", buffer, sizeof buffer);
            EXPECT_GT(length, 0u) << locale << " " << v;
            EXPECT_EQ(std::string(buffer, length), Text::FormatNumber(v, "0.00")) << locale << " " << v;
        }
    }
    Text::SetLocaleForTests("en_US");
    EXPECT_EQ(Text::FormatNumber(std::nan(""), "0.00"), "NaN");
    EXPECT_EQ(Text::FormatNumber(-std::numeric_limits<double>::infinity(), "0.00"), "-\u221E");
}

TEST_F(TextTest, FormatNumberToWritesTerminatedTextOrNothing) {
    Text::SetLocaleForTests("ar_EG");
    const std::string expected = "\u0661\u0662\u066B\u0665\u0660";  // 10 bytes
    char buffer[32];
    ASSERT_EQ(Text::FormatNumberTo(12.5, "0.00", buffer, sizeof buffer), expected.size());
    EXPECT_STREQ(buffer, expected.c_str());

    EXPECT_EQ(Text::FormatNumberTo(12.5, "0.00", buffer, expected.size() + 1), expected.size());
    // Room for the text but not its NUL is too small, as is anything shorter.
    for (size_t size : {expected.size(), size_t{3}, size_t{1}}) {
        buffer[0] = 'x';
        EXPECT_EQ(Text::FormatNumberTo(12.5, "0.00", buffer, size), 0u) << size;
        EXPECT_EQ(buffer[0], '\0') << size;
    }
    EXPECT_EQ(Text::FormatNumberTo(12.5, "0.00", buffer, 0), 0u);
    EXPECT_EQ(Text::FormatNumberTo(12.5, "0.00", nullptr, 8), 0u);
}

TEST_F(TextTest, MalformedPatternGivesNothingAndLogsOnce) {
    Text::SetLocaleForTests("en_US");
    for (const char* pattern : {"", ".00", "0.", "0,00", "#.##", "0.00x", "0.#0", "abc"}) {
        Log::Clear();
        char buffer[32] = "x";
        EXPECT_EQ(Text::FormatNumber(1.5, pattern), "") << pattern;
        EXPECT_EQ(Text::FormatNumberTo(1.5, pattern, buffer, sizeof buffer), 0u) << pattern;
        EXPECT_STREQ(buffer, "") << pattern;
        auto lines = Log::Lines();
        ASSERT_EQ(lines.size(), 1u) << pattern;
        EXPECT_NE(lines[0].find('"' + std::string(pattern) + '"'), std::string::npos) << lines[0];
    }
}

// More patterns than the formatter cache holds, in turn, and a locale change in between:
// every call must still use its own pattern and the current locale.
TEST_F(TextTest, FormatterCacheFollowsPatternAndLocale) {
    Text::SetLocaleForTests("en_US");
    for (int round = 0; round < 2; ++round) {
        for (int decimals = 0; decimals < 12; ++decimals) {
            std::string zeros(static_cast<size_t>(decimals), '0');
            std::string pattern = decimals ? "0." + zeros : "0";
            EXPECT_EQ(Text::FormatNumber(2.0, pattern), decimals ? "2." + zeros : "2") << pattern;
        }
    }
    EXPECT_EQ(Text::FormatNumber(2.0, "0.0"), "2.0");
    Text::SetLocaleForTests("de_DE");
    EXPECT_EQ(Text::FormatNumber(2.0, "0.0"), "2,0");
}

// The per-frame labels must not build a formatter per call. ICU's allocations are counted
// through its memory hooks (which forward to malloc). A fresh formatter costs about 80;
// ICU 72 itself allocates once on every format call (a small array copy) and once more for
// the odd value whose shortest form has 17 digits next to a rounding midpoint.
std::atomic<bool> countIcuAllocations{false};
std::atomic<long> icuAllocations{0};
void* CountingAlloc(const void*, size_t size) {
    if (countIcuAllocations) ++icuAllocations;
    return std::malloc(size);
}
void* CountingRealloc(const void*, void* block, size_t size) {
    if (countIcuAllocations) ++icuAllocations;
    return std::realloc(block, size);
}
void ForwardingFree(const void*, void* block) { std::free(block); }

TEST_F(TextTest, FormatNumberToDoesNotBuildFormattersPerCall) {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, CountingAlloc, CountingRealloc, ForwardingFree, &status);
    if (U_FAILURE(status)) GTEST_SKIP() << "ICU memory hooks unavailable: " << u_errorName(status);

    Text::SetLocaleForTests("de_DE");
    char buffer[32];
    Text::FormatNumberTo(1.0, "0.00", buffer, sizeof buffer);
    Text::FormatNumberTo(1.0, "0.0", buffer, sizeof buffer);
    constexpr int kCalls = 1000;
    icuAllocations = 0;
    countIcuAllocations = true;
    for (int i = 0; i < kCalls; ++i) {
        Text::FormatNumberTo(i * 0.37 - 100.0, (i % 2) ? "0.00" : "0.0", buffer, sizeof buffer);
    }
    countIcuAllocations = false;
    EXPECT_LE(icuAllocations.load(), 2 * kCalls);
    EXPECT_STREQ(buffer, "269,63");
}

struct CaseCase {
    const char* locale;
    const char* input;
    const char* expected;
};

TEST_F(TextTest, ToUpperFollowsLocale) {
    const CaseCase cases[] = {
        {"en_US", "istanbul", "ISTANBUL"},
        {"tr_TR", "istanbul", "\u0130STANBUL"},
        {"tr_TR", "\u0131s\u0131k", "ISIK"},  // dotless i stays dotless
        {"de_DE", "stra\u00DFe", "STRASSE"},
        {"en_US", "5.83 cm, 2 in", "5.83 CM, 2 IN"},
        {"en_US", "", ""},
    };
    for (const CaseCase& c : cases) {
        Text::SetLocaleForTests(c.locale);
        EXPECT_EQ(Text::ToUpper(c.input), c.expected) << c.locale << " " << c.input;
    }
}

TEST_F(TextTest, ToTitleKeepsCapitalWordsAndTitlesTheRest) {
    const CaseCase cases[] = {
        {"en_US", "hello WORLD usb", "Hello WORLD Usb"},
        {"en_US", "USB cable", "USB Cable"},
        {"en_US", "GPS", "GPS"},
        {"en_US", "MP3 player", "MP3 Player"},
        {"en_US", "gPS hELLO", "Gps Hello"},
        {"en_US", "don't stop", "Don't Stop"},  // the apostrophe does not start a word
        {"en_US", "  two  spaces, one-dash! ", "  Two  Spaces, One-Dash! "},
        {"tr_TR", "istanbul \u0131l\u0131k", "\u0130stanbul Il\u0131k"},
        {"nl_NL", "ijsland", "IJsland"},
        {"en_US", "", ""},
    };
    for (const CaseCase& c : cases) {
        Text::SetLocaleForTests(c.locale);
        EXPECT_EQ(Text::ToTitle(c.input), c.expected) << c.locale << " " << c.input;
    }
}

// Each maximal invalid subsequence becomes one U+FFFD.
TEST_F(TextTest, InvalidUtf8BecomesReplacementCharacters) {
    Text::SetLocaleForTests("en_US");
    const CaseCase upper[] = {
        {"", "a\xFF" "b", "A\uFFFD" "B"},
        {"", "ab\xE2\x82", "AB\uFFFD"},           // truncated sequence at the end
        {"", "\xC0\xAF" "x", "\uFFFD\uFFFDX"},    // overlong form
        {"", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    };
    for (const CaseCase& c : upper) EXPECT_EQ(Text::ToUpper(c.input), c.expected) << c.input;
    EXPECT_EQ(Text::ToTitle("usb\xFF" "cable \x80word"), "Usb\uFFFD" "Cable \uFFFDWord");
}

TEST(TextLocale, EnvironmentResolvesThePosixWay) {
    struct EnvCase {
        const char* lcAll;
        const char* lcCategory;
        const char* lang;
        const char* expected;
    };
    const EnvCase cases[] = {
        {nullptr, nullptr, nullptr, "en_US_POSIX"},
        {"", "", "", "en_US_POSIX"},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {"", "", "pt_BR", "pt_BR"},
        {nullptr, "pt_BR.UTF-8", "en_US.UTF-8", "pt_BR"},
        {"fr_FR.UTF-8", "pt_BR", "en_US", "fr_FR"},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "en_US_POSIX"},
        {nullptr, "POSIX", "de_DE", "en_US_POSIX"},
        {nullptr, nullptr, "C.UTF-8", "en_US_POSIX"},
        {nullptr, nullptr, "sr_RS@latin", "sr_Latn_RS"},
        {nullptr, nullptr, "sr_RS.UTF-8@cyrillic", "sr_Cyrl_RS"},
        {nullptr, nullptr, "de_DE.ISO-8859-15@euro", "de_DE"},
        {nullptr, nullptr, "ca_ES.UTF-8@valencia", "ca_ES_VALENCIA"},
        {nullptr, nullptr, "en-GB", "en_GB"},
        {nullptr, nullptr, "/etc/passwd", "en_US_POSIX"},
        {nullptr, nullptr, "english", "en_US_POSIX"},
    };
    for (const EnvCase& c : cases) {
        EXPECT_EQ(Text::LocaleIdFromEnvironment(c.lcAll, c.lcCategory, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCategory ? c.lcCategory : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace ruler::platform
