// Loading the locale tables: ids, overlay of a locale on the default, first-run choice,
// stepping, lookups, and tables that break the files' rules.
#include "locale/locales_api.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/drawing/accessibility.h"
#include "platform/harness/calls.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/state_writer.h"

namespace ruler::locale {
namespace {

using platform::Log;
using platform::Prefs;

const std::string kKeys = "code\ngreeting\nbye\nunit\n";
const std::string kEn = "10\nHello\nGoodbye\ncm\n";

// LocalesAPI keeps its tables, current locale and overrides in statics, so a test has to start and
// end with a reset or it would inherit what the previous one loaded. Preferences live apart from
// those statics, which lets a test drop one and keep the other. The usual course is to set
// overrides, call Load, then switch locales and look texts up.
class LocalesApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        LocalesAPI::ResetForTests();
        // Language 42 counts as undetermined and matches no file, so a test that sets nothing else
        // starts on locale 0 whatever machine it runs on.
        LocalesAPI::SetSystemLanguageOverride(42);
        Log::Clear();
    }
    void TearDown() override { LocalesAPI::ResetForTests(); }

    // An absent keys file is passed as nullopt, which differs from an empty one. SetAssets just
    // hands the texts over; the tables are built in Initialize, so overrides and preferences must
    // be set before this call.
    static void Load(std::optional<std::string> keys, std::vector<std::string> values) {
        LocalesAPI::SetAssets(std::move(keys), std::move(values));
        LocalesAPI::Initialize();
    }
    // One values file per code, each with its code as the greeting.
    static std::vector<std::string> FilesWithCodes(const std::vector<std::string>& codes) {
        std::vector<std::string> files;
        // Code "15" gives the lines "15", "hello 15", "bye", "cm" and an empty one: five, the same
        // as kKeys, so these files cause no length mismatch.
        for (const std::string& code : codes) files.push_back(code + "\nhello " + code + "\nbye\ncm\n");
        return files;
    }
    // A process restart: statics gone, preferences kept.
    static void Restart() {
        LocalesAPI::ResetForTests();
        LocalesAPI::SetSystemLanguageOverride(42);
    }
    static std::size_t LogCount() { return Log::Lines().size(); }
};

TEST_F(LocalesApiTest, LookupsBeforeLoadingYieldNull) {
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "*null*");
    LocalesAPI::SetAssets(kKeys, {kEn});
    EXPECT_FALSE(LocalesAPI::isLocaled);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "*null*") << "handed over but not initialised";
    EXPECT_EQ(LocalesAPI::GetIdFromKey("greeting"), -1);
    EXPECT_EQ(LocalesAPI::GetValueFromId(1), "*null*");

    LocalesAPI::Initialize();
    ASSERT_TRUE(LocalesAPI::isLocaled);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "Hello");
    // Five lines give the valid ids 0 to 4, so 5 is the first one past the end. The two extreme
    // values catch a bounds check that adds to or negates the id.
    for (int id : {-2, -1, 5, 6, INT_MAX, INT_MIN}) EXPECT_EQ(LocalesAPI::GetValueFromId(id), "*null*") << id;
    EXPECT_EQ(LocalesAPI::GetValueFromKey("absent"), "*null*");
}

TEST_F(LocalesApiTest, KeyIdsAreLineNumbers) {
    struct Case {
        const char* name;
        std::string keys;
        std::string values;
    };
    const Case cases[] = {
        {"LF", "code\ngreeting\nbye\nunit\n", "10\nHello\nGoodbye\ncm\n"},
        {"CRLF", "code\r\ngreeting\r\nbye\r\nunit\r\n", "10\r\nHello\r\nGoodbye\r\ncm\r\n"},
        {"CRLF keys, LF values", "code\r\ngreeting\r\nbye\r\nunit\r\n", "10\nHello\nGoodbye\ncm\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is rebuilt for each row, so a row can't pass on ids left by the one before.
        LocalesAPI::ResetForTests();
        Load(c.keys, {c.values});
        EXPECT_EQ(LocalesAPI::GetIdFromKey("code"), 0);
        EXPECT_EQ(LocalesAPI::GetIdFromKey("unit"), 3);
        EXPECT_EQ(LocalesAPI::GetValueFromKey("unit"), "cm") << "no '\\r' left in values";
        EXPECT_EQ(LocalesAPI::GetIdFromKey(""), 4) << "the trailing break makes an empty last key";
        EXPECT_EQ(LocalesAPI::LocaleKeys().size(), 5u);
    }
    // First line wins for a duplicate; keys are compared exactly.
    LocalesAPI::ResetForTests();
    Load("code\nsame\nother\nsame", {"10\nfirst\nmiddle\nsecond"});
    EXPECT_EQ(LocalesAPI::GetIdFromKey("same"), 1);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("same"), "first");
    EXPECT_EQ(LocalesAPI::GetIdFromKey("Same"), -1);
    EXPECT_EQ(LocalesAPI::GetIdFromKey("same "), -1);
}

TEST_F(LocalesApiTest, LocaleIsLaidOverTheDefault) {
    // Empty line: default text. Single space: replaces it with the space. Line 0: own code.
    Load(kKeys, {kEn, "15\n \n\nZentimeter\n", "14\nBonjour"});
    // File 1 splits into "15", a space, an empty line, "Zentimeter" and an empty line. Ids 0, 1
    // and 3 take those texts, while id 2 is empty and keeps "Goodbye" from file 0.
    LocalesAPI::Setlocale(1);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("code"), "15");
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), " ");
    EXPECT_EQ(LocalesAPI::GetValueFromKey("bye"), "Goodbye");
    EXPECT_EQ(LocalesAPI::GetValueFromKey("unit"), "Zentimeter");
    // File 2 has two lines, so it replaces ids 0 and 1 and leaves ids 2 to 4 as in the default.
    LocalesAPI::Setlocale(2);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "Bonjour");
    EXPECT_EQ(LocalesAPI::GetValueFromKey("unit"), "cm") << "a shorter file keeps the default's later texts";
    // Going back to 0 after two overlays shows that they did not write into the default's own
    // texts.
    LocalesAPI::Setlocale(0);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "Hello") << "a fresh table, nothing left from before";
}

TEST_F(LocalesApiTest, TheRunningLanguageAndItsTextsReachAssistiveTechnology) {
    // Codes and indices differ: index 1 holds code 1, index 2 code 41 and index 3 code 42. Index 0
    // comes last in the rows, so the loop ends on the default, whose greeting the lookups below
    // expect.
    Load(kKeys, FilesWithCodes({"10", "1", "41", "42"}));
    const struct {
        int locale;
        const char* tag;
        bool rightToLeft;
    } cases[] = {{1, "ar", true}, {2, "zh-Hant", false}, {3, "und", false}, {0, "en", false}};
    for (const auto& c : cases) {
        LocalesAPI::Setlocale(c.locale);
        EXPECT_EQ(platform::Accessibility::Language(), c.tag);
        EXPECT_EQ(platform::Accessibility::RightToLeft(), c.rightToLeft) << c.tag;
    }
    // The platform reaches the texts through this callback. It must turn the "*null*" of a failed
    // lookup into an empty string, or a screen reader would be given the marker as a label.
    ASSERT_TRUE(platform::Accessibility::lookUp);
    EXPECT_EQ(platform::Accessibility::lookUp("greeting"), "hello 10");
    EXPECT_EQ(platform::Accessibility::lookUp("no.such.key"), "") << "an unknown key names nothing";
    // TearDown resets LocalesAPI by name, so this test puts the accessibility state back itself.
    platform::Accessibility::ResetForTests();
}

TEST_F(LocalesApiTest, FirstRunChoosesAndStores) {
    // testLocale -1 forces nothing, and the choice then falls to the first file whose code equals
    // systemLanguage, or to 0 if none does. The overflow row uses 4294967306, which is 2^32 + 10:
    // cut to 32 bits it would read as 10 and wrongly pick index 1 instead of 2. A forced 5 with
    // four files ends at index 3.
    struct Case {
        const char* name;
        int systemLanguage;
        int testLocale;
        std::vector<std::string> codes;
        int expected;
    };
    const Case cases[] = {
        {"matching file", 15, -1, {"10", "15", "14"}, 1},
        {"no matching file", 30, -1, {"10", "15"}, 0},
        {"first match wins", 14, -1, {"10", "14", "14"}, 1},
        {"only exact codes match", 40, -1, {"10", "6"}, 0},
        {"undetermined language", 42, -1, {"10", "42"}, 0},
        {"signed and spaced code", 15, -1, {"10", " +15\r"}, 1},
        {"overflowing code is not wrapped", 10, -1, {"15", "4294967306", "10"}, 2},
        {"forced locale", 15, 2, {"10", "15", "14"}, 2},
        {"forced locale is clamped", 15, 5, {"10", "15", "14", "34"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New preferences make each row a first run; otherwise the first row's stored choice would
        // be used for the rest.
        Prefs::OpenInMemory();
        LocalesAPI::ResetForTests();
        LocalesAPI::SetSystemLanguageOverride(c.systemLanguage);
        // Set between the reset and Load, because the choice is made during Initialize.
        LocalesAPI::TEST_firstRunLocale = c.testLocale;
        Load(kKeys, FilesWithCodes(c.codes));
        EXPECT_EQ(LocalesAPI::currentLocale, c.expected);
        // The fallback values 1 and -1 differ from any expected result, so these two checks fail
        // if nothing was stored.
        EXPECT_EQ(Prefs::GetInt("first_run", 1), 0);
        EXPECT_EQ(Prefs::GetInt("currentLocale", -1), c.expected);
    }
}

TEST_F(LocalesApiTest, LaterRunsUseTheLocaleStoredOnTheFirstRun) {
    LocalesAPI::SetSystemLanguageOverride(15);
    Load(kKeys, FilesWithCodes({"10", "15", "14"}));
    ASSERT_EQ(LocalesAPI::currentLocale, 1);
    // Stepping moves the running locale to 2 while the stored one stays 1, so the restart below
    // can tell which of the two is read.
    LocalesAPI::SetNextLocale();
    EXPECT_EQ(LocalesAPI::currentLocale, 2);
    EXPECT_EQ(Prefs::GetInt("currentLocale", -1), 1) << "switching is not stored";

    Restart();
    // Language 14 would select index 2 if the choice were made again. Restart sets 42, so this
    // override has to follow it.
    LocalesAPI::SetSystemLanguageOverride(14);  // the desktop language no longer matters
    Load(kKeys, FilesWithCodes({"10", "15", "14"}));
    EXPECT_EQ(LocalesAPI::currentLocale, 1);
}

TEST_F(LocalesApiTest, StoredLocaleOutsideTheFilesIsClampedWithOneLogLine) {
    struct Case {
        int stored;
        int expected;
    };
    for (const Case c : {Case{7, 2}, Case{-3, 0}, Case{INT_MAX, 2}}) {
        // A first_run of 0 says the choice was already made, which sends Initialize to the stored
        // index instead of the language match.
        Prefs::SetInt("first_run", 0);
        Prefs::SetInt("currentLocale", c.stored);
        Restart();
        // Counted after the restart and before Load, so the one extra line must come from
        // clamping. Three files allow 0 to 2, hence 7 becomes 2 and -3 becomes 0.
        const std::size_t before = LogCount();
        Load(kKeys, FilesWithCodes({"10", "15", "14"}));
        EXPECT_EQ(LocalesAPI::currentLocale, c.expected) << c.stored;
        EXPECT_TRUE(LocalesAPI::isLocaled);
        EXPECT_EQ(LogCount(), before + 1) << c.stored;
    }
}

TEST_F(LocalesApiTest, SteppingWrapsAroundAndRaisesOnLocaledEachTime) {
    Load(kKeys, FilesWithCodes({"10", "15", "14"}));
    struct Counter {
        int calls = 0;
        void Count() { ++calls; }
    } counter;
    // Subscribed after Load, so the count covers just the switches made below.
    LocalesAPI::OnLocaled.Subscribe<&Counter::Count>(&counter);

    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        LocalesAPI::SetNextLocale();
        seen.push_back(LocalesAPI::currentLocale);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    LocalesAPI::Setlocale(0);
    LocalesAPI::SetPrevLocale();
    EXPECT_EQ(LocalesAPI::currentLocale, 2);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "hello 14") << "the stepped-to locale is loaded";
    // Four steps forward, one direct Setlocale and one step back make six.
    EXPECT_EQ(counter.calls, 6);
    // The event outlives this test but the counter is a local, so leaving it subscribed would keep
    // a dangling pointer for the next switch.
    LocalesAPI::OnLocaled.Unsubscribe<&Counter::Count>(&counter);
}

TEST_F(LocalesApiTest, TablesThatBreakTheRulesStayBounded) {
    // Default values one line short of the keys (no trailing break): the last key has no text.
    std::size_t before = LogCount();
    Load(kKeys, {"10\nHello\nGoodbye\ncm"});
    EXPECT_EQ(LocalesAPI::GetValueFromKey("unit"), "cm");
    // The empty key is still found, at id 4, but the four value lines end at id 3. An id that
    // exists among the keys can therefore lack a value.
    EXPECT_EQ(LocalesAPI::GetValueFromKey(""), "*null*");
    EXPECT_EQ(LogCount(), before + 1);

    // A locale longer than the default: the extra lines are never reachable.
    LocalesAPI::ResetForTests();
    before = LogCount();
    // Two keys against five lines in the second file: "15", "Hallo", "extra", "more" and an empty
    // one. The overlay has to stop at id 1.
    Load("code\ngreeting", {"10\nHello", "15\nHallo\nextra\nmore\n"});
    LocalesAPI::Setlocale(1);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "Hallo");
    EXPECT_EQ(LocalesAPI::GetValueFromId(2), "*null*");
    EXPECT_LE(LocalesAPI::LocaleValues().size(), LocalesAPI::LocaleKeys().size());
    EXPECT_EQ(LogCount(), before + 1);

    // A locale index outside the files, asked for directly.
    LocalesAPI::Setlocale(99);
    // With two files the valid indices are 0 and 1, so 99 is clamped to the last file and -5 to
    // the first.
    EXPECT_EQ(LocalesAPI::currentLocale, 1);
    LocalesAPI::Setlocale(-5);
    EXPECT_EQ(LocalesAPI::currentLocale, 0);

    // Locales without a code line (its first text where the code belongs, or no line break)
    // are named once each; an explicit "not determined" code and an empty file are not.
    LocalesAPI::ResetForTests();
    before = LogCount();
    Load("code\ngreeting", {"10\nHello", "Hallo\n", "42\nHej", "", "15"});
    EXPECT_EQ(LogCount(), before + 2);
    // The count taken before loading is also the index of the first new log line, so these two
    // look at what this load wrote, in file order. File 4 is "15" with no break after it.
    EXPECT_NE(Log::Lines()[before].find("Values file 1 has no language code"), std::string::npos);
    EXPECT_NE(Log::Lines()[before + 1].find("Values file 4 has no language code"), std::string::npos);
}

TEST_F(LocalesApiTest, WithoutFilesEverythingStaysUnloaded) {
    struct Case {
        const char* name;
        std::optional<std::string> keys;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"nothing", std::nullopt, {}},
        {"keys only", kKeys, {}},
        {"values only", std::nullopt, {kEn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::OpenInMemory();
        LocalesAPI::ResetForTests();
        Load(c.keys, c.values);
        // Stepping wraps by the number of files, which can be zero here, so each switch must
        // return before using that number and leave the locale at 0.
        LocalesAPI::SetNextLocale();
        LocalesAPI::SetPrevLocale();
        LocalesAPI::Setlocale(3);
        EXPECT_FALSE(LocalesAPI::isLocaled);
        EXPECT_EQ(LocalesAPI::currentLocale, 0);
        EXPECT_EQ(LocalesAPI::GetValueFromKey("greeting"), "*null*");
        EXPECT_FALSE(Prefs::HasKey("first_run")) << "no choice was made, so none is stored";
    }
}

// Random bytes as keys and values files, then every operation: nothing crashes (the
// sanitizer builds catch bad reads) and lookups stay within the tables.
TEST_F(LocalesApiTest, RandomBytesNeverBreakTheLoader) {
    // The fixed seed makes a failing round come out the same on the next run.
    std::mt19937 rng(20270310);
    // The line break appears four times to make short and empty lines frequent. The last three
    // bytes are a two-byte UTF-8 letter and 0xFF, which is never valid in UTF-8.
    const std::string alphabet = "0123456789+- \t\r\n\n\n\nab.\xC3\xA9\xFF";
    auto randomText = [&](std::size_t maxLen) {
        std::string s(std::uniform_int_distribution<std::size_t>(0, maxLen)(rng), '\0');
        for (char& ch : s) {
            // About one character in four is any byte at all, including zero; the rest come from
            // the alphabet, so the text still has lines, digits and signs to parse.
            ch = rng() % 4 == 0 ? static_cast<char>(rng() % 256)
                                : alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        }
        return s;
    };
    for (int round = 0; round < 400; ++round) {
        Prefs::OpenInMemory();
        // One round in three plays a later run with an arbitrary stored index, often negative or
        // huge. The others go through the first-run choice.
        if (round % 3 == 1) {
            Prefs::SetInt("first_run", 0);
            Prefs::SetInt("currentLocale", static_cast<int>(rng()));
        }
        LocalesAPI::ResetForTests();
        LocalesAPI::SetSystemLanguageOverride(static_cast<int>(rng() % 44));
        // Gives -2 to 5 against at most four files, so a forced locale can be absent, valid or
        // past the end.
        LocalesAPI::TEST_firstRunLocale = static_cast<int>(rng() % 8) - 2;
        std::vector<std::string> values(rng() % 5);
        for (std::string& v : values) v = randomText(200);
        const std::string keys = randomText(200);
        Load(keys, values);
        for (int step = 0; step < 4; ++step) {
            (rng() % 2 ? LocalesAPI::SetNextLocale : LocalesAPI::SetPrevLocale)();
            // A keys text is handed over in every round, even if it is empty, so whether anything
            // loads depends on there being at least one values file.
            ASSERT_EQ(LocalesAPI::isLocaled, !values.empty());
            if (values.empty()) continue;
            ASSERT_GE(LocalesAPI::currentLocale, 0);
            ASSERT_LT(LocalesAPI::currentLocale, LocalesAPI::LocaleCount());
            const auto& keyLines = LocalesAPI::LocaleKeys();
            for (std::size_t i = 0; i < keyLines.size(); ++i) {
                const int id = LocalesAPI::GetIdFromKey(keyLines[i]);
                ASSERT_GE(id, 0);
                // Duplicate lines resolve to the first of them, so the id can be smaller than i
                // but not larger, and the line it points to must hold the same text.
                ASSERT_LE(static_cast<std::size_t>(id), i);
                ASSERT_EQ(keyLines[static_cast<std::size_t>(id)], keyLines[i]);
                // The result is ignored on purpose: random values may be shorter than the keys,
                // and the read itself is what the sanitizers watch.
                LocalesAPI::GetValueFromId(id);
            }
            ASSERT_EQ(LocalesAPI::GetValueFromId(static_cast<int>(keyLines.size())), "*null*");
        }
    }
}

// Small malformed files kept beside this test (also a seed corpus for a fuzzer): each as the
// keys file, as the default values file and as a second locale.
TEST_F(LocalesApiTest, MalformedFilesLoadWithoutHarm) {
    // The folder is found from the source path recorded at compile time, so the source tree has to
    // be present where the test runs.
    const std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path() / "malformed";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps "\r\n" and other control bytes as they are in the file; text mode may
        // translate them on some platforms.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const std::pair<std::string, std::vector<std::string>> setups[] = {
            {text, {kEn}},
            {kKeys, {text}},
            {kKeys, {kEn, text}},
        };
        for (const auto& [keys, values] : setups) {
            Prefs::OpenInMemory();
            LocalesAPI::ResetForTests();
            LocalesAPI::SetSystemLanguageOverride(15);
            Load(keys, values);
            LocalesAPI::SetNextLocale();
            // Bad content still counts as loaded, because both a keys text and a values file were
            // given.
            EXPECT_TRUE(LocalesAPI::isLocaled);
            EXPECT_EQ(LocalesAPI::GetValueFromId(1 << 20), "*null*");
        }
    }
    // Guards against a folder that has lost its files, where the loop would check nothing and the
    // test would still pass.
    EXPECT_GE(files, 5);
}

// Records what the dump would get.
class RecordingWriter : public platform::StateWriter {
public:
    // Everything is joined into one string, such as "Name{a=1;b=true;}", so a test can search for
    // a whole object with its fields in order.
    std::string out;
    void Field(std::string_view n, bool v) override { Put(n, v ? "true" : "false"); }
    void Field(std::string_view n, int v) override { Put(n, std::to_string(v)); }
    void Field(std::string_view n, long long v) override { Put(n, std::to_string(v)); }
    void Field(std::string_view n, float v) override { Put(n, std::to_string(v)); }
    void Field(std::string_view n, double v) override { Put(n, std::to_string(v)); }
    void Field(std::string_view n, std::string_view v) override { Put(n, std::string(v)); }
    void Null(std::string_view n) override { Put(n, "null"); }
    void BeginObject(std::string_view n) override { out += std::string(n) + "{"; }
    void EndObject() override { out += "}"; }
    void BeginArray(std::string_view n) override { out += std::string(n) + "["; }
    void EndArray() override { out += "]"; }

private:
    void Put(std::string_view n, const std::string& v) { out += std::string(n) + "=" + v + ";"; }
};

TEST_F(LocalesApiTest, ScriptsStepTheLocaleAndTheDumpShowsIt) {
    Load(kKeys, FilesWithCodes({"10", "15", "14"}));

    const platform::Calls::Entry* next = platform::Calls::Find("LocalesAPI.SetNextLocale");
    const platform::Calls::Entry* prev = platform::Calls::Find("LocalesAPI.SetPrevLocale");
    ASSERT_TRUE(next);
    ASSERT_TRUE(prev);
    // The entries are called with no instance, as the methods behind them are static. From index
    // 0, one step back gives 2, and two steps forward pass through 0 to reach 1.
    prev->Invoke(nullptr, platform::CallArgs({}));
    EXPECT_EQ(LocalesAPI::currentLocale, 2);
    next->Invoke(nullptr, platform::CallArgs({}));
    next->Invoke(nullptr, platform::CallArgs({}));
    EXPECT_EQ(LocalesAPI::currentLocale, 1);
    // An argument the method doesn't take is refused before the call is made: the dump below still
    // shows locale 1.
    EXPECT_THROW(next->Invoke(nullptr, platform::CallArgs({1.0})), platform::CallError);

    RecordingWriter w;
    platform::StaticState::WriteAll(w);
    // Searched for as a substring, since WriteAll covers every registered class and not just this
    // one.
    EXPECT_NE(w.out.find("LocalesAPI{currentLocale=1;isLocaled=true;}"), std::string::npos) << w.out;
}

}  // namespace
}  // namespace ruler::locale
