// The shipped locale tables, and the component that reads them from the asset folder.
#include "locale/locales_custom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "locale/locale_component.h"
#include "locale/locale_lines.h"
#include "locale/locales_api.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/widgets.h"

namespace ruler::locale {
namespace {

namespace fs = std::filesystem;
using platform::Log;
using platform::Prefs;
using platform::Scene;

// Binary mode keeps carriage returns and a byte-order mark in the text, so the tests see the bytes
// the tables really hold. A file that can't be opened gives an empty string and no error, so
// callers need their own check that something was read.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes as given, embedded zeros included. The stream closes on return, so the file is
// complete before a component reads it.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Drops the extension alone, so "pt-BR.txt" gives "pt-BR", the form used in the code table and in
// the "language." keys.
std::string TagOf(const std::string& fileName) { return fs::path(fileName).stem().string(); }

// Keys and texts are matched by line number: line i of a values file is the text for line i of
// keys.txt. One line too many or too few would shift the texts after it, so the counts are
// compared before the contents.
TEST(ShippedLocales, EveryValuesFileHasATextForEveryKey) {
    const fs::path folder = LocalesCustom::DefaultFolder();
    const std::vector<std::string> keys = SplitLocaleLines(ReadAll(folder / "keys.txt"));
    // Guards against a wrong folder: ReadAll would then return an empty string and the loops below
    // would have almost nothing to check.
    ASSERT_GT(keys.size(), 10u);
    std::set<std::string> unique;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].empty()) {
            EXPECT_EQ(i, keys.size() - 1) << "only the line after the final break may be empty";
            continue;
        }
        EXPECT_TRUE(unique.insert(keys[i]).second) << "duplicate key " << keys[i];
    }
    for (const std::string& file : LocalesCustom::ShippedLocaleFiles()) {
        SCOPED_TRACE(file);
        const std::vector<std::string> values = SplitLocaleLines(ReadAll(folder / file));
        // This must be an ASSERT, because the loop below indexes values with positions taken from
        // keys. It also ends the test at the first file of the wrong length.
        ASSERT_EQ(values.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].empty()) continue;
            EXPECT_FALSE(values[i].empty()) << keys[i];
            // front() and back() are undefined on an empty string, and the expectation above
            // reports the failure without stopping.
            if (values[i].empty()) continue;
            EXPECT_NE(values[i].front(), ' ') << keys[i];
            EXPECT_NE(values[i].back(), ' ') << keys[i];
        }
    }
}

TEST(ShippedLocales, FolderListAndLanguageCodesAgree) {
    const fs::path folder = LocalesCustom::DefaultFolder();
    std::set<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt" && entry.path().filename() != "keys.txt")
            onDisk.insert(entry.path().filename().string());
    const auto& shipped = LocalesCustom::ShippedLocaleFiles();
    // Comparing sets ignores order, so a file missing from either side fails here, while the place
    // of English is checked separately below.
    EXPECT_EQ(onDisk, std::set<std::string>(shipped.begin(), shipped.end())) << "a file on disk not in the list";
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped.front(), "en.txt") << "English is the default locale";

    const std::map<std::string, int> codes{
        {"en", 10}, {"de", 15}, {"fr", 14}, {"es", 34}, {"it", 21}, {"pt-BR", 28}, {"pl", 27},
        {"tr", 37}, {"ru", 30}, {"ar", 1},  {"ja", 22}, {"ko", 23}, {"zh-Hans", 40}, {"zh-Hant", 41},
    };
    std::set<int> seen;
    for (const std::string& file : shipped) {
        const int code = LanguageCodeOfValuesFile(ReadAll(folder / file));
        // Stops before codes.at() would throw for a shipped file that has no row in the table. A
        // new language needs a row here as well as its file.
        ASSERT_TRUE(codes.count(TagOf(file))) << file;
        EXPECT_EQ(code, codes.at(TagOf(file))) << file;
        EXPECT_TRUE(seen.insert(code).second) << "two files for code " << code;
    }
}

// LocalesAPI and Prefs hold static state that outlives a scene, so it is reset before each test,
// and the locale state again afterwards.
class LocalesCustomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        LocalesAPI::ResetForTests();
        Log::Clear();
    }
    void TearDown() override {
        LocalesAPI::ResetForTests();
        std::error_code ec;
        // The error_code overload does not throw, and removing the empty path does nothing, so
        // tests that never called TempFolder() pass through here too.
        fs::remove_all(temp_, ec);
    }

    // A LocalesCustom and a localised label, created together and started.
    LocalesCustom* Build(const std::function<void(LocalesCustom&)>& configure = {}) {
        {
            Scene::BuildScope build(scene);
            custom_ = scene.Root()->CreateChild("Locales")->AddComponent<LocalesCustom>();
            // configure runs before StartPending(), so a changed folder, file list or forced
            // locale is in place when the component starts.
            if (configure) configure(*custom_);
            platform::Node* node = scene.Root()->CreateChild("title");
            label_ = node->AddComponent<platform::Label>();
            // A marker text: a label that still shows it afterwards was never localised.
            label_->SetText("scene text");
            node->AddComponent<LocaleComponent>()->key = "settings.title";
        }
        scene.StartPending();
        return custom_;
    }
    fs::path TempFolder() {
        // The process id keeps test processes running at the same time out of each other's folder.
        temp_ = fs::path(testing::TempDir()) / ("locales_" + std::to_string(::getpid()));
        fs::create_directories(temp_);
        return temp_;
    }

    Scene scene{1080, 2400};
    LocalesCustom* custom_ = nullptr;
    platform::Label* label_ = nullptr;
    fs::path temp_;
};

// Override 15 is the code of de.txt, so the first locale is German and not the default, English.
// One SetNextLocale() per locale must then visit each table and end on German again.
TEST_F(LocalesCustomTest, ShippedTablesLoadInTheDesktopLanguageAndStepThroughAll) {
    LocalesAPI::SetSystemLanguageOverride(15);
    Build();
    ASSERT_TRUE(LocalesAPI::isLocaled);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("locale.name"), "Deutsch");
    EXPECT_EQ(label_->GetText(), "Einstellungen");

    const fs::path folder = LocalesCustom::DefaultFolder();
    std::set<std::string> names;
    for (int i = 0; i < LocalesAPI::LocaleCount(); ++i) {
        const std::string tag = TagOf(LocalesCustom::ShippedLocaleFiles()[LocalesAPI::currentLocale]);
        // currentLocale is an index into the shipped list. Each table names its own language
        // twice, as "locale.name" and as "language." plus its tag, so a table loaded into the
        // wrong slot shows up as a mismatch.
        EXPECT_EQ(LocalesAPI::GetValueFromKey("locale.name"), LocalesAPI::GetValueFromKey("language." + tag)) << tag;
        names.insert(LocalesAPI::GetValueFromKey("locale.name"));
        EXPECT_EQ(label_->GetText(), LocalesAPI::GetValueFromKey("settings.title"));
        LocalesAPI::SetNextLocale();
    }
    EXPECT_EQ(names.size(), LocalesCustom::ShippedLocaleFiles().size());
    EXPECT_EQ(LocalesAPI::GetValueFromKey("locale.name"), "Deutsch") << "a full round comes back";

    // The keys the app's own code looks up.
    for (const char* key : {"ruler.cm", "ruler.inch", "ruler.callibrationSaved", "ruler.callibrationReset",
                            "ruler.resultSaved", "result.deleted", "locale.name", "notif1", "notif2", "notif3"})
        EXPECT_GE(LocalesAPI::GetIdFromKey(key), 0) << key;
}

// An index of 1000 lies past the end and is brought down to the last locale. The result is also
// stored, and the -1 default tells a missing entry from a stored one.
TEST_F(LocalesCustomTest, ForcedFirstRunLocaleComesFromTheComponent) {
    Build([](LocalesCustom& c) { c.TEST_firstRunLocale = 1000; });
    EXPECT_EQ(LocalesAPI::currentLocale, LocalesAPI::LocaleCount() - 1);
    EXPECT_EQ(Prefs::GetInt("currentLocale", -1), LocalesAPI::LocaleCount() - 1);
}

TEST_F(LocalesCustomTest, MissingTablesGiveOneClearMessage) {
    testing::internal::CaptureStderr();
    Build([](LocalesCustom& c) { c.folder = "/nonexistent/locales"; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent/locales/keys.txt"), std::string::npos) << err;
    // One line break means one message: a missing keys.txt must not be followed by a complaint for
    // each values file.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_FALSE(LocalesAPI::isLocaled);
    EXPECT_EQ(label_->GetText(), "scene text");
    EXPECT_FALSE(Prefs::HasKey("first_run"));
}

// The six assets take indices 0 to 5, and an unreadable one keeps its slot and shows the default
// texts. Without that, de.txt would move from 5 to 1 and a stored index would point at another
// language.
TEST_F(LocalesCustomTest, UnreadableLocaleFallsBackToTheDefaultAndKeepsLaterIndices) {
    const fs::path folder = TempFolder();
    WriteAll(folder / "keys.txt", "code\nsettings.title\n");
    // The literal is split because a hex escape takes as many hex digits as follow it, so "\xBF10"
    // would be read as one escape.
    WriteAll(folder / "en.txt", "\xEF\xBB\xBF" "10\nSettings\n");  // the byte-order mark is dropped before the code is read
    // One byte over the limit, the smallest size that must be refused.
    WriteAll(folder / "big.txt", std::string(LocalesCustom::kMaxFileBytes + 1, '\n'));
    WriteAll(folder / "latin1.txt", "15\nEinstellungen f\xFCr\n");  // not UTF-8
    // The explicit length of 18 is needed because a string built from a plain literal would stop
    // at the zero byte: 3 bytes for the code line, 3 for "Ein", the zero, 10 letters and the final
    // break.
    WriteAll(folder / "binary.txt", std::string("15\nEin\0stellungen\n", 18));
    // Windows line ends: the label check below fails if the carriage return stays in the text.
    WriteAll(folder / "de.txt", "15\r\nEinstellungen\r\n");
    LocalesAPI::SetSystemLanguageOverride(15);
    Build([&](LocalesCustom& c) {
        c.folder = folder;
        c.localesAssets = {"en.txt", "missing.txt", "big.txt", "latin1.txt", "binary.txt", "de.txt"};
    });
    EXPECT_EQ(Log::Lines().size(), 4u) << "one line per unreadable file";
    EXPECT_EQ(LocalesAPI::currentLocale, 5) << "the damaged files with code 15 are not chosen";
    EXPECT_EQ(label_->GetText(), "Einstellungen");
    LocalesAPI::Setlocale(1);
    EXPECT_EQ(label_->GetText(), "Settings");
    LocalesAPI::Setlocale(0);
    EXPECT_EQ(LocalesAPI::GetValueFromKey("code"), "10");
}

}  // namespace
}  // namespace ruler::locale
