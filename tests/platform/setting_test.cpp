// Typed settings: a stored choice or switch reads back what was chosen and falls back to its
// default for anything it could not have written; shipped settings answer their default for
// an absent or mistyped value; the shipped settings file carries no test-only key.
#include "platform/world/setting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/world/prefs.h"
#include "platform/world/settings.h"

namespace ruler::platform {
namespace {

constexpr std::array<std::string_view, 3> kWords{"light", "dark", "system"};
// The default is a word of the list itself, at index 2, so a fallback gives both the word "system"
// and the index 2.
constexpr StoredChoice kChoice{"choice", kWords, "system"};
constexpr StoredBool kSwitch{"switch", true};

// The store is shared by the whole process, so each test starts by emptying it; a key left by
// another test would otherwise hide the defaults.
class SettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
    }
};

TEST_F(SettingTest, AStoredChoiceReadsOnlyAWordOfItsList) {
    EXPECT_EQ(kChoice.Get(), "system");
    EXPECT_EQ(kChoice.Index(), 2u);
    EXPECT_TRUE(kChoice.Set("dark"));
    EXPECT_EQ(kChoice.Get(), "dark");
    EXPECT_EQ(kChoice.Index(), 1u);
    EXPECT_EQ(Prefs::GetString("choice"), "dark") << "kept as the word";

    EXPECT_FALSE(kChoice.Set("sepia"));
    EXPECT_EQ(kChoice.Get(), "dark") << "a refused word writes nothing";
    // The unary plus turns each lambda into a plain function pointer; the three closures have
    // different types, and the braced list could not be looped over without it.
    for (auto write : {+[] { Prefs::SetString("choice", "Dark"); }, +[] { Prefs::SetString("choice", ""); },
                       +[] { Prefs::SetInt("choice", 1); }}) {
        write();
        EXPECT_EQ(kChoice.Get(), "system");
        EXPECT_EQ(kChoice.Index(), 2u);
    }
}

TEST_F(SettingTest, AStoredSwitchIsOneOrZeroAndAnythingElseReadsOff) {
    EXPECT_TRUE(kSwitch.Get()) << "absent: the default";
    EXPECT_TRUE(kSwitch.Set(false));
    // The fallback of -1 tells a stored 0 from an absent key.
    EXPECT_EQ(Prefs::GetInt("switch", -1), 0);
    EXPECT_FALSE(kSwitch.Get());
    EXPECT_TRUE(kSwitch.Set(true));
    EXPECT_EQ(Prefs::GetInt("switch", -1), 1);
    // The default is on, so reading off shows that an integer other than 1 does not fall back to
    // it; the string below does.
    Prefs::SetInt("switch", 2);
    EXPECT_FALSE(kSwitch.Get());
    Prefs::SetString("switch", "1");
    EXPECT_TRUE(kSwitch.Get()) << "stored as another type: the default";
}

TEST_F(SettingTest, ShippedSettingsAnswerTheirDefaultForAnAbsentOrMistypedValue) {
    constexpr ShippedBool flag{"flag", true};
    constexpr ShippedText name{"name", "Ruler"};
    constexpr ShippedTextList list{"list"};
    Settings::LoadFromText(R"({"flag": false, "name": "Règle", "list": ["a", 1, "b"]})");
    EXPECT_FALSE(flag.Get());
    EXPECT_EQ(name.Get(), "Règle");
    EXPECT_EQ(list.Get(), (std::vector<std::string>{"a", "b"}));
    // A lone string is not taken as a list of one.
    Settings::LoadFromText(R"({"flag": "no", "name": 3, "list": "a"})");
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(name.Get(), "Ruler");
    EXPECT_TRUE(list.Get().empty());
    // Settings are shared too, so the values loaded here are cleared for later tests.
    Settings::LoadFromText("{}");
}

TEST(ShippedSettingsFile, CarriesNoTestOnlyKey) {
    std::ifstream in(std::filesystem::path(RULER_TEST_DIR) / ".." / "assets" / "settings.json");
    ASSERT_TRUE(in);
    const nlohmann::json shipped = nlohmann::json::parse(in);
    ASSERT_TRUE(shipped.is_object());
    // This walks the top-level keys; keys nested inside a value are not looked at.
    for (const auto& [key, value] : shipped.items()) EXPECT_FALSE(key.starts_with("TEST_")) << key;
}

}  // namespace
}  // namespace ruler::platform
