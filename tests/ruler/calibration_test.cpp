// Calibration through the real scene: where a drag may start, how far a drag moves the
// factor, its floor, and what save, reset and leaving do with the stored factor.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/app_scene.h"
#include "app/main_scene.h"
#include "locale/locales_api.h"
#include "modes/main_controller.h"
#include "platform/world/bridge.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"
#include "platform/drawing/widgets.h"
#include "ruler/mode0_controller.h"
#include "ruler/ruler_canvas.h"

namespace ruler::scale {
namespace {

using modes::MainController;
using platform::Input;
using platform::PointerState;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;

constexpr int kW = 1080;
constexpr int kH = 2400;

// Drives calibration by synthetic input in the full app scene, in mode 0. The factor is the static
// RulerCanvas::correction, so it outlives a scene; tests call Start again wherever a case must
// begin from the stored factor. A drag changes it by 0.0001 per pixel, rightwards up and leftwards
// down.
class CalibrationTest : public ::testing::Test {
protected:
    // The locale fixes the decimal point the label checks expect, and the emptied in-memory store
    // makes the factor start at 1. Display values are set before Start, which builds the scene.
    void SetUp() override {
        platform::Text::SetLocaleForTests("en_US_POSIX");
        platform::Prefs::OpenInMemory();
        platform::Prefs::DeleteAll();
        platform::Bridge::ResetForTests();
        platform::Display::SetDensity(platform::Density{400, 402});
        platform::Display::SetSize(kW, kH);
        platform::Display::SetUiScale(2.5f);
        Input::Reset();
        Start();
    }
    void TearDown() override { Input::Reset(); }
    void Start() {
        // The old scene is destroyed before the new one is built, so the two never exist together.
        // main and calibration point into the scene and are fetched again here; pointers taken
        // before a Start are stale.
        scene.reset();
        scene = test::BuildAppScene();
        main = MainController::Current();
        calibration = main->ControllerOf<ruler::scale::Mode0Controller>();
        main->SetMode(0);
    }
    // Input is set before the scene's frame and cleared after it, so each call stands for exactly
    // one frame and a finger must be passed again to stay down.
    void Frame(std::vector<Touch> touches, PointerState pointer = {}) {
        Input::SetFrame(std::move(touches), pointer, false);
        platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
        Input::Clear();
    }
    void Finger(float x, float y, TouchPhase phase) { Frame({Touch{0, {x, y}, phase}}); }
    // Splits the distance evenly over the moves at a constant y. The release repeats the last
    // position, so it adds no distance of its own.
    void Drag(Vec2 from, float toX, int steps) {
        Finger(from.x, from.y, TouchPhase::Began);
        for (int k = 1; k <= steps; ++k)
            Finger(from.x + (toX - from.x) * static_cast<float>(k) / static_cast<float>(steps), from.y,
                   TouchPhase::Moved);
        Finger(toX, from.y, TouchPhase::Ended);
    }
    std::string Shown() const { return calibration->meterCorrection->GetText(); }
    static std::vector<std::string> ToastTexts() {
        std::vector<std::string> texts;
        for (const auto& t : platform::Bridge::Toasts()) texts.push_back(t.text);
        return texts;
    }

    std::unique_ptr<platform::Scene> scene;
    MainController* main = nullptr;
    Mode0Controller* calibration = nullptr;
};

TEST_F(CalibrationTest, DragsStartOnlyInTheWorkingArea) {
    struct Case {
        // x = 70 is still outside and 71 is inside. At the corner where x and y are both largest,
        // a start is refused only when it is near both edges: moving 100 pixels away from either
        // one is enough.
        Vec2 at;
        bool starts;
    } cases[] = {{{50, 1200}, false},         {{70, 1200}, false},         {{71, 1200}, true},
                 {{kW - 10, kH - 10}, false}, {{kW - 10, kH - 100}, true}, {{kW - 100, kH - 10}, true},
                 {{kW - 10, 10}, true}};
    for (const Case& c : cases) {
        for (bool pointer : {false, true}) {
            // A fresh scene for each case and input kind; otherwise the 0.01 from one drag would
            // carry into the next.
            Start();
            if (pointer) {
                // The pointer's flags after the position are pressed this frame, held, and
                // released this frame, matching Began, Moved and Ended below.
                Frame({}, {c.at, true, true, false});
                Frame({}, {c.at + Vec2{100, 0}, false, true, false});
                Frame({}, {c.at + Vec2{100, 0}, false, false, true});
            } else {
                Finger(c.at.x, c.at.y, TouchPhase::Began);
                Finger(c.at.x + 100, c.at.y, TouchPhase::Moved);
                Finger(c.at.x + 100, c.at.y, TouchPhase::Ended);
            }
            // 100 pixels make 0.01. Some of these drags end at x = 1170, beyond the 1080 wide
            // screen, and still count in full: only the starting point decides.
            EXPECT_NEAR(RulerCanvas::correction, c.starts ? 1.01f : 1.0f, 1e-6)
                << c.at.x << "," << c.at.y << (pointer ? " pointer" : " touch");
            EXPECT_EQ(Shown(), c.starts ? "1.0100" : "1.0000");
            EXPECT_FALSE(calibration->isScroll);
        }
    }
}

TEST_F(CalibrationTest, FiveHundredPixelsRaiseTheFactorByFiveHundredthsInAnyNumberOfFrames) {
    // From one jump of 500 pixels to 200 moves of 2.5. Many small float additions drift slightly,
    // hence the wider tolerance here.
    for (int steps : {1, 3, 25, 200}) {
        Start();
        Drag({300, 1200}, 800, steps);
        EXPECT_NEAR(RulerCanvas::correction, 1.05f, 1e-5) << steps << " frames (float steps add up)";
        EXPECT_EQ(Shown(), "1.0500") << steps;
        EXPECT_FLOAT_EQ(RulerCanvas::interval, RulerCanvas::dpc * RulerCanvas::correction);
        // The label at index 1 stands two intervals along, so its position shows that the strip
        // was laid out again during the drag, with nothing saved.
        EXPECT_FLOAT_EQ(RulerCanvas::Current()->numbersTopDark[1].rectTransform->AnchoredPosition().x,
                        2 * RulerCanvas::interval)
            << "the top strip follows live";
    }
}

TEST_F(CalibrationTest, AHeldPointerTakesOneDragStepPerFrame) {
    Frame({}, {{300, 1200}, true, true, false});
    // Frames at an unchanged position add nothing: 100 + 0 + 50 + 0 pixels make 0.015.
    for (float x : {400.0f, 400.0f, 450.0f, 450.0f}) Frame({}, {{x, 1200}, false, true, false});
    EXPECT_NEAR(RulerCanvas::correction, 1.015f, 1e-6);
    Frame({}, {{450, 1200}, false, false, true});
    EXPECT_FALSE(calibration->isScroll);
    // If the released pointer still dragged, these 450 pixels would bring the factor to 1.06.
    Frame({}, {{900, 1200}, false, false, false});
    EXPECT_NEAR(RulerCanvas::correction, 1.015f, 1e-6) << "a free pointer drags nothing";
}

TEST_F(CalibrationTest, TheFactorStopsAtItsFloorAndLeavesIt) {
    // Each drag covers 929 pixels, or 0.0929. Two leave about 0.814, still above the floor of 0.1;
    // the twenty after them would go far below zero without it.
    Drag({1000, 1200}, 71, 1);
    Drag({1000, 1200}, 71, 1);
    EXPECT_GT(RulerCanvas::correction, RulerCanvas::kMinCorrection);
    for (int i = 0; i < 20; ++i) Drag({1000, 1200}, 71, 1);
    EXPECT_EQ(RulerCanvas::correction, RulerCanvas::kMinCorrection);
    EXPECT_EQ(Shown(), "0.1000");
    EXPECT_GT(RulerCanvas::horNumbersCount, 0) << "the strips keep their labels";
    // What was dragged past the floor is not remembered: the first 100 pixels back raise the
    // factor at once, to 0.11.
    Drag({300, 1200}, 400, 1);
    EXPECT_NEAR(RulerCanvas::correction, RulerCanvas::kMinCorrection + 0.01f, 1e-6);
}

TEST_F(CalibrationTest, TheFactorStopsAtItsCeiling) {
    // Set directly, since dragging from 1 to 10 would take 90000 pixels. From 9.95, the 900 pixels
    // below would reach 10.04, so the factor has to be held at 10.
    RulerCanvas::correction = RulerCanvas::kMaxCorrection - 0.05f;
    Drag({100, 1200}, 1000, 1);
    EXPECT_EQ(RulerCanvas::correction, RulerCanvas::kMaxCorrection);
    EXPECT_EQ(Shown(), "10.0000");
    Drag({1000, 1200}, 900, 1);
    EXPECT_NEAR(RulerCanvas::correction, RulerCanvas::kMaxCorrection - 0.01f, 1e-5);
}

TEST_F(CalibrationTest, AStationaryFingerRefreshesWithoutChanging) {
    Finger(500, 1200, TouchPhase::Began);
    // A marker text: only a rewrite of the label during the stationary frame can turn it back into
    // "1.0000".
    calibration->meterCorrection->SetText("stale");
    Finger(500, 1200, TouchPhase::Stationary);
    EXPECT_EQ(RulerCanvas::correction, 1);
    EXPECT_EQ(Shown(), "1.0000");
}

TEST_F(CalibrationTest, AnOpenDialogDoesNotBlockCalibration) {
    main->savewindowIsOpen = true;
    Drag({300, 1200}, 400, 2);
    EXPECT_NEAR(RulerCanvas::correction, 1.01f, 1e-6);
    main->savewindowIsOpen = false;
}

TEST_F(CalibrationTest, SaveStoresTheFactorAndSaysSo) {
    Drag({300, 1200}, 500, 2);
    calibration->SaveCorrection();
    // The default of 0 makes a missing key fail the check instead of passing for a stored factor.
    EXPECT_NEAR(platform::Prefs::GetFloat("correction", 0), 1.02f, 1e-6);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{locale::LocalesAPI::GetValueFromKey("ruler.callibrationSaved")});
}

// A store that opened normally and then refuses the write (another program holding it):
// the factor holds for the run, and the toast does not claim it is kept.
TEST_F(CalibrationTest, ASaveTheStoreRefusesIsNotConfirmed) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("calibration_lock_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Short waits, set before the store opens, so the refused write gives up quickly.
    platform::Prefs::SetLockWaitsForTests(std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    ASSERT_TRUE(platform::Prefs::Open(dir));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "prefs.sqlite3").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the other connection cannot write
    // until the rollback. It comes after Prefs::Open because opening has to succeed and only the
    // save may fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Drag({300, 1200}, 500, 2);
    calibration->SaveCorrection();
    // The lock is released before the key is looked up, so its absence means nothing was written,
    // not that the store was busy.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{locale::LocalesAPI::GetValueFromKey("store.calibrationNotKept")});
    EXPECT_NEAR(RulerCanvas::correction, 1.02f, 1e-6);
    EXPECT_FALSE(platform::Prefs::HasKey("correction"));
    // Switches the store away from the directory before its files are removed.
    platform::Prefs::OpenInMemory();
    platform::Prefs::SetLockWaitsForTests({}, {});
    std::filesystem::remove_all(dir);
}

TEST_F(CalibrationTest, ResetStoresOneAndShowsTwoToastsSavedFirst) {
    Drag({300, 1200}, 500, 2);
    calibration->ResetCorrection();
    EXPECT_EQ(RulerCanvas::correction, 1);
    EXPECT_EQ(Shown(), "1.0000");
    EXPECT_EQ(platform::Prefs::GetFloat("correction", 0), 1);
    EXPECT_EQ(ToastTexts(), (std::vector<std::string>{locale::LocalesAPI::GetValueFromKey("ruler.callibrationSaved"),
                                                      locale::LocalesAPI::GetValueFromKey("ruler.callibrationReset")}));
    // The comparison above looks up the same key on both sides and would hold even for a key
    // without a text. This rules that out for the first toast.
    EXPECT_NE(ToastTexts()[0], "*null*");
    EXPECT_FLOAT_EQ(RulerCanvas::Current()->numbersTopDark[1].rectTransform->AnchoredPosition().x, 2 * RulerCanvas::dpc);
}

TEST_F(CalibrationTest, LeavingDiscardsWhatWasNotSaved) {
    struct Case {
        bool store;
        float stored;
        // With nothing stored the factor returns to 1, and a stored 1.1 comes back as it is. A
        // stored 0.01 lies below the floor and gives 1, not the floor of 0.1.
        float restored;
    } cases[] = {{false, 0, 1}, {true, 1.1f, 1.1f}, {true, 0.01f, 1}};
    for (const Case& c : cases) {
        platform::Prefs::DeleteAll();
        // Stored before Start, so the new scene begins with this factor; the drag then adds 0.06
        // that is never saved.
        if (c.store) platform::Prefs::SetFloat("correction", c.stored);
        Start();
        Drag({300, 1200}, 900, 3);
        // The close control: discard, then back to the plain ruler.
        main->Find(0)->adapt->FindDescendant("buttonClose")->GetComponent<platform::Button>()->Click();
        EXPECT_FLOAT_EQ(RulerCanvas::correction, c.restored) << c.stored;
        EXPECT_EQ(main->currentMode, 1);
        // Checks the bottom strip as well: its labels must move back to the restored factor, not
        // just the number.
        EXPECT_FLOAT_EQ(RulerCanvas::Current()->numbersBottomDark[1].rectTransform->AnchoredPosition().x,
                        2 * RulerCanvas::dpc * c.restored);
    }
}

}  // namespace
}  // namespace ruler::scale
