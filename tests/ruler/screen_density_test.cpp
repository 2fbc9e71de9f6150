// The density source and one calibration factor per monitor, with the platform's display
// report faked: what the ruler uses, where it came from, and what a change of monitor does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/app_scene.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/runtime/time.h"
#include "ruler/card_calibration_page.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"

namespace ruler::scale {
namespace {

using platform::Density;
using platform::DensityOrigin;
using platform::Display;
using platform::Prefs;

class ScreenDensityTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UsePhoneDisplay();
        Display::SetMonitor({"Built-in", 1080, 2400});
        platform::Input::Reset();
    }
    void Start() {
        scene.reset();
        scene = test::BuildAppScene();
    }
    void Frame() {
        platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
    }
    // What the window loop does when the window lands on another monitor.
    void MoveTo(const char* name, std::optional<Density> d, int w = 1080, int h = 2400) {
        Display::SetMonitor({name, w, h});
        Display::SetDensity(d, d ? DensityOrigin::System : DensityOrigin::None);
        Frame();
    }
    std::unique_ptr<platform::Scene> scene;
};

TEST_F(ScreenDensityTest, EachMonitorKeepsItsOwnFactorAndCorrectionIsTheOneInUse) {
    Prefs::SetFloat("correction", 1.02f);  // calibrated before monitors were told apart
    Start();
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1.02f);

    MoveTo("External", Density{96, 96}, 1920, 1080);
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, 96);
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1) << "a monitor seen for the first time starts at 1";
    EXPECT_FLOAT_EQ(RulerCanvas::interval, 96 / 2.54f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("correction", 0), 1);

    RulerCanvas::correction = 0.98f;  // calibrated here and saved
    Prefs::SetFloat("correction", 0.98f);
    MoveTo("Built-in", Density{400, 402});
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1.02f);
    EXPECT_FLOAT_EQ(RulerCanvas::interval, 401 / 2.54f * 1.02f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("correction", 0), 1.02f);

    // The same monitor under another size is another monitor; back on the first, its factor.
    MoveTo("External", Density{96, 96}, 1920, 1080);
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 0.98f);
    MoveTo("External", Density{96, 96}, 2560, 1440);
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1);

    // A start on another monitor than the one the stored factor belongs to takes its own.
    Display::SetMonitor({"External", 1920, 1080});
    Display::SetDensity(Density{96, 96});
    Start();
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 0.98f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("correction", 0), 0.98f);
}

TEST_F(ScreenDensityTest, ADensityChangeOnTheSameMonitorKeepsTheLiveFactor) {
    Start();
    RulerCanvas::correction = 1.1f;  // dragging, not saved
    MoveTo("Built-in", Density{300, 300});
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1.1f);
    EXPECT_FLOAT_EQ(RulerCanvas::interval, 300 / 2.54f * 1.1f);
    EXPECT_FALSE(Prefs::HasKey("correctionDisplay"));
}

TEST_F(ScreenDensityTest, ATypedDensityServesWhereTheSystemReportsNone) {
    Display::SetDensity(std::nullopt, DensityOrigin::None);
    Start();
    EXPECT_EQ(RulerCanvas::dpi, 0);
    EXPECT_EQ(ScreenDensity::CurrentSource(), ScreenDensity::Source::None);

    for (const float bad : {0.0f, 19.0f, 2001.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(ScreenDensity::StoreTypedDpi(bad, bad)) << bad;
    EXPECT_FALSE(ScreenDensity::StoredTypedDensity());

    // A 1080 x 2400 screen with a 6.5-inch diagonal: hypot / 6.5 dots per inch, used at once.
    ASSERT_TRUE(ScreenDensity::StoreTypedDiagonalInches(6.5f));
    const float expected = std::hypot(1080.0f, 2400.0f) / 6.5f;
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, expected);
    EXPECT_FLOAT_EQ(RulerCanvas::interval, expected / 2.54f);
    EXPECT_EQ(ScreenDensity::CurrentSource(), ScreenDensity::Source::Typed);

    // Kept for the next start; a density the system reports wins over it.
    Start();
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, expected);
    MoveTo("Built-in", Density{400, 402});
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, 401);
    EXPECT_EQ(ScreenDensity::CurrentSource(), ScreenDensity::Source::System);
}

TEST_F(ScreenDensityTest, WithoutAnyDensityTheCardGivesTheTypedDensity) {
    Display::SetDensity(std::nullopt, DensityOrigin::None);
    Start();
    CardCalibrationPage* page = CardCalibrationPage::Current();
    ASSERT_NE(page, nullptr);
    page->Open();
    // The page starts from 96 dpi: the card's long side is 85.6 mm at that density.
    EXPECT_NEAR(page->longSide, 85.6f / 25.4f * 96, 1e-3);
    page->NudgeEdge(page->longSide * 0.25f);  // the real card is a quarter longer on this glass
    page->SaveCard();
    EXPECT_FALSE(page->isOpen);
    const auto typed = ScreenDensity::StoredTypedDensity();
    ASSERT_TRUE(typed);
    EXPECT_NEAR(typed->xdpi, 120, 1e-3);
    EXPECT_NEAR(RulerCanvas::dpi, 120, 1e-3);
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1) << "the factor stays; the density was what was missing";

    // A factor stored before stays too, and the ruler still draws what the card showed.
    Prefs::DeleteAll();
    Prefs::SetFloat("correction", 1.25f);
    Start();
    CardCalibrationPage::Current()->Open();
    const float shown = CardCalibrationPage::Current()->longSide;
    CardCalibrationPage::Current()->NudgeEdge(40);
    CardCalibrationPage::Current()->SaveCard();
    EXPECT_FLOAT_EQ(RulerCanvas::correction, 1.25f);
    EXPECT_NEAR(CardCalibrationPage::LongSidePixels(RulerCanvas::correction), shown + 40, 1e-2);

    // Cancelled, nothing is stored and the ruler is as it was.
    Prefs::DeleteAll();
    Start();
    CardCalibrationPage::Current()->Open();
    CardCalibrationPage::Current()->NudgeEdge(30);
    CardCalibrationPage::Current()->Close();
    EXPECT_FALSE(ScreenDensity::StoredTypedDensity());
    EXPECT_EQ(RulerCanvas::dpi, 0);
}

}  // namespace
}  // namespace ruler::scale
