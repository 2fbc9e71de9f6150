// The locale file line format and the mapping of the desktop locale to language codes.
#include "locale/locale_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world/system_language.h"

namespace ruler::locale {
namespace {

using Lines = std::vector<std::string>;
using platform::LanguageCodeFromEnvironment;
using platform::LanguageCodeFromPosixLocale;
using platform::LanguagePreferences;

// Removes each '\r' and cuts at each '\n'; what follows the last break is a line too, so n breaks
// give n + 1 lines: "a\r\nb\r\n" has two and gives "a", "b" and "". Even an empty text gives one
// empty line.
TEST(LocaleLines, SplitDropsCarriageReturnsAndKeepsEmptyLines) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // The last case passes its lengths, 4 and 3, because a string built from the bare literal
    // would end at the '\0', and that byte has to stay inside the line.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {"", ""}},
        {"\r", {""}},
        {"a\rb\n", {"ab", ""}},  // a lone '\r' is removed, not a line break
        {" \n", {" ", ""}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3), ""}},
    };
    // PrintToString escapes control characters, so a failing case shows its '\r', '\n' or '\0'
    // readably.
    for (const Case& c : cases) EXPECT_EQ(SplitLocaleLines(c.text), c.lines) << testing::PrintToString(c.text);
}

// The whole text must be one number: anything left over rejects it, so "15abc" gives no value
// rather than 15.
TEST(LocaleLines, LanguageCodeAcceptsSpaceAndSignAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<int> code;
    };
    // Both ends of the int range parse and one step beyond either does not. The lowest value is
    // written as a subtraction because the literal 2147483648 does not fit an int.
    const Case cases[] = {
        {"15", 15},
        {" 15 ", 15},
        {"\t+15\r", 15},
        {"-1", -1},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},   // overflows int
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"1 5", std::nullopt},
        {"15abc", std::nullopt},
        {"0x1F", std::nullopt},
        {"1.0", std::nullopt},
        {"English", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLanguageCode(c.text), c.code) << '"' << c.text << '"';
}

// The '\n' is required: "15" alone parses as a code but is undetermined as a file. An overflowing
// or empty first line is undetermined as well.
TEST(LocaleLines, ValuesFileCodeComesFromTheTextBeforeTheFirstBreak) {
    EXPECT_EQ(LanguageCodeOfValuesFile("15\nDeutsch\n"), 15);
    // The '\r' left before the break counts as trailing space.
    EXPECT_EQ(LanguageCodeOfValuesFile("15\r\nDeutsch\r\n"), 15);
    EXPECT_EQ(LanguageCodeOfValuesFile("15"), kLanguageUndetermined) << "no line break at all";
    // SplitLocaleLines would turn this text into "15" and "x"; here the '\r' stays between the
    // digits.
    EXPECT_EQ(LanguageCodeOfValuesFile("1\r5\nx"), kLanguageUndetermined) << "raw text, '\\r' not removed first";
    EXPECT_EQ(LanguageCodeOfValuesFile("99999999999\nx"), kLanguageUndetermined);
    EXPECT_EQ(LanguageCodeOfValuesFile("\nx"), kLanguageUndetermined);
}

// Letter case, the encoding after '.' and the modifier after '@' do not change the code. Related
// languages may share one, as nb and nn do with 26. Names that match no language give 42.
TEST(SystemLanguage, PosixLocaleNamesMapToCodes) {
    struct Case {
        const char* locale;
        int code;
    };
    // For Chinese the script decides first, then the territory: zh_TW is 41, zh_Hans_HK is 40, and
    // zh alone is 40.
    const Case cases[] = {
        {"de_DE.UTF-8", 15},
        {"de_AT", 15},
        {"en_US.UTF-8", 10},
        {"en", 10},
        {"fr_CA.utf8@euro", 14},
        {"pt_BR", 28},
        {"pt_PT.UTF-8", 28},
        {"zh_CN", 40},
        {"zh_CN.GB18030", 40},
        {"zh_SG.UTF-8", 40},
        {"zh", 40},
        {"zh_TW", 41},
        {"zh_TW.Big5", 41},
        {"zh_HK.UTF-8", 41},
        {"zh-Hant", 41},
        {"zh_Hans_HK", 40},  // an explicit script wins over the territory
        {"ja_JP.eucJP", 22},
        {"ko_KR.UTF-8", 23},
        {"ru_RU.KOI8-R", 30},
        {"ar_EG.UTF-8", 1},
        {"tr_TR.UTF-8", 37},
        {"nb_NO.UTF-8", 26},
        {"nn_NO", 26},
        {"sr_RS@latin", 31},
        {"hr_HR", 31},
        {"he_IL", 17},
        {"iw_IL", 17},
        {"uk_UA", 38},
        {"DE_de", 15},
        {"C", 42},
        {"C.UTF-8", 42},
        {"POSIX", 42},
        {"", 42},
        {"xx_YY", 42},
        {"eo", 42},
        {"_DE", 42},
        {"@", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageCodeFromPosixLocale(c.locale), c.code) << c.locale;
}

// The arguments are in order of precedence, and the first that is neither null nor empty decides
// alone, even when it maps to 42.
TEST(SystemLanguage, EnvironmentPrecedenceIsLcAllThenLcMessagesThenLang) {
    EXPECT_EQ(LanguageCodeFromEnvironment("fr_FR", "de_DE", "ja_JP"), 14);
    EXPECT_EQ(LanguageCodeFromEnvironment("", "de_DE", "ja_JP"), 15) << "an empty value counts as unset";
    EXPECT_EQ(LanguageCodeFromEnvironment(nullptr, nullptr, "ja_JP.UTF-8"), 22);
    EXPECT_EQ(LanguageCodeFromEnvironment("C", "de_DE", "ja_JP"), 42) << "a set LC_ALL decides, even \"C\"";
    EXPECT_EQ(LanguageCodeFromEnvironment(nullptr, nullptr, nullptr), 42);
}

// GNU LANGUAGE comes first, as a list, unless the messages locale is C or POSIX.
TEST(SystemLanguage, LanguageListComesBeforeTheMessagesLocale) {
    // The codes run from most to least preferred: the usable entries of the list, then the
    // messages locale. "de_AT:fr" with en_US gives 15, 14, then 10. LC_MESSAGES hides LANG instead
    // of adding to it, so pl_PL over ru_RU gives 27 alone.
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::vector<int> codes;
    } cases[] = {
        {"de_AT:fr", nullptr, nullptr, "en_US.UTF-8", {15, 14, 10}},
        {"eo:ja::de", nullptr, nullptr, "en_US.UTF-8", {22, 15, 10}},  // unknown and empty entries skipped
        {"fr:en", "en_GB.UTF-8", nullptr, nullptr, {14, 10}},         // listed once
        {"de", nullptr, nullptr, "C.UTF-8", {42}},                     // ignored under C
        {"de", "POSIX", nullptr, "fr_FR", {42}},
        {"de", nullptr, nullptr, nullptr, {42}},                       // no locale at all is C
        {"", nullptr, nullptr, "ru_RU", {30}},
        {nullptr, nullptr, "pl_PL", "ru_RU", {27}},
    };
    // The vectors must match exactly, so a wrong order or a repeated code fails too.
    for (const Case& c : cases)
        EXPECT_EQ(LanguagePreferences(c.language, c.lcAll, c.lcMessages, c.lang), c.codes) << (c.language ? c.language : "-");
}

}  // namespace
}  // namespace ruler::locale
