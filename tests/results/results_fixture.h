#pragma once
// The app's real scene for the saved-results tests, driven one frame at a time with
// synthetic touches through the real dispatch, English texts and "C" number formatting.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "locale/locales_api.h"
#include "modes/main_controller.h"
#include "platform/world/bridge.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/text.h"
#include "platform/drawing/text_field.h"
#include "platform/runtime/time.h"
#include "platform/drawing/ui_events.h"
#include "results/delete_result_panel_script.h"
#include "results/results_store.h"
#include "results/save_window_script.h"
#include "results/saved_results_page_script.h"
#include "support/app_scene.h"

namespace ruler::results::testing {

constexpr int kEnglish = 10;

// The preferences store on a file, with another connection that can take its write lock the
// way a second process would; the store's writes then fail once its wait runs out.
class LockableFileStore {
public:
    LockableFileStore()
        : dir_(std::filesystem::path(::testing::TempDir()) / ("results_lock_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        // A held lock fails the writes after a short wait, not the app's two seconds.
        platform::Prefs::SetLockWaitsForTests(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
        EXPECT_TRUE(platform::Prefs::Open(dir_));
    }
    ~LockableFileStore() {
        Unlock();
        platform::Prefs::OpenInMemory();
        platform::Prefs::SetLockWaitsForTests({}, {});
        std::filesystem::remove_all(dir_);
    }
    void Lock() {
        ASSERT_EQ(sqlite3_open_v2((dir_ / "prefs.sqlite3").c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Runs SQL on the store file over a connection of its own, as another process would.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((dir_ / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    void Unlock() {
        if (!other_) return;
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }

private:
    std::filesystem::path dir_;
    sqlite3* other_ = nullptr;
};

class ResultsScene : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Text::SetLocaleForTests("en_US_POSIX");
        locale::LocalesAPI::SetSystemLanguageOverride(kEnglish);
        test::UsePhoneDisplay();
        // A later session's start, past the splash and the introduction that would take
        // the presses.
        platform::Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
        platform::Bridge::ResetForTests();
        platform::Log::Clear();
        platform::Input::Reset();
        platform::UiEvents::Reset();
        DeleteResultPanelScript::ClearPending();
        Restart();
    }
    void TearDown() override {
        scene.reset();
        platform::Input::Reset();
        platform::UiEvents::Reset();
        locale::LocalesAPI::ClearSystemLanguageOverride();
        platform::Settings::LoadFromText("{}");
    }
    // A new scene over the same store, as after a restart of the app.
    void Restart() {
        scene.reset();
        scene = test::BuildAppScene();
        platform::UiEvents::Install(*scene);
        main = modes::MainController::Current();
        store = ResultsStore::Current();
        window = SaveWindowScript::Current();
        page = SavedResultsPageScript::Current();
        panel = DeleteResultPanelScript::Current();
        ASSERT_TRUE(store && window && page && panel) << "the scene builds no saved-results pages";
    }

    void Frame(std::vector<platform::Touch> touches = {}) {
        platform::Input::SetFrame(std::move(touches), {}, false);
        platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
        platform::Input::Clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Finger(platform::Vec2 at, platform::TouchPhase phase) { Frame({platform::Touch{0, at, phase}}); }
    // A tap at the centre of the first active node with this name or path suffix.
    void Press(const std::string& name) {
        platform::Node* node = scene->FindNode(name, true);
        ASSERT_NE(node, nullptr) << name;
        const platform::Vec2 at = node->ClipRect().Center();
        Finger(at, platform::TouchPhase::Began);
        Finger(at, platform::TouchPhase::Ended);
    }
    void Drag(platform::Vec2 from, platform::Vec2 to, int steps = 6) {
        Finger(from, platform::TouchPhase::Began);
        for (int k = 1; k <= steps; ++k)
            Finger(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)),
                   platform::TouchPhase::Moved);
        Finger(to, platform::TouchPhase::Ended);
    }
    // Opens a measuring mode and lets its opening animation settle.
    void OpenMode(int mode) {
        main->SetMode(mode);
        Frames(90);
    }
    platform::TextField& Field(const std::string& name) {
        platform::Node* node = scene->FindNode(name);
        platform::TextField* field = node ? node->GetComponent<platform::TextField>() : nullptr;
        if (!field) ADD_FAILURE() << "no text field " << name;
        static platform::TextField none;
        return field ? *field : none;
    }
    static std::vector<std::string> ToastTexts() {
        std::vector<std::string> texts;
        for (const auto& t : platform::Bridge::Toasts()) texts.push_back(t.text);
        return texts;
    }
    // The ids the page's shown rows carry, in list order, and their two texts.
    struct Row {
        int id;
        std::string name, value;
        friend bool operator==(const Row&, const Row&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Row& r) {
            return os << "{" << r.id << ", \"" << r.name << "\", \"" << r.value << "\"}";
        }
    };
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (int p = 0; p < page->ShownRows(); ++p) {
            const ResultLayoutScript* r = page->resultLayoutScripts.at(static_cast<std::size_t>(p)).get();
            if (!r) {
                ADD_FAILURE() << "row " << p << " is gone";
                continue;
            }
            rows.push_back({r->resultid, r->uitextName->GetText(), r->uitextValue->GetText()});
        }
        return rows;
    }

    std::unique_ptr<platform::Scene> scene;
    modes::MainController* main = nullptr;
    ResultsStore* store = nullptr;
    SaveWindowScript* window = nullptr;
    SavedResultsPageScript* page = nullptr;
    DeleteResultPanelScript* panel = nullptr;
};

inline std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& v) {
    for (const auto& s : v) os << "[" << s << "]";
    return os;
}

}  // namespace ruler::results::testing
