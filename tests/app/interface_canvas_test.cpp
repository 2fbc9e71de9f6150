// The interface scale changing while the app runs (a browser's zoom): the interface canvas,
// the home screen's buttons, a tap's hit area and the pixel layers' value texts follow it at the
// next frame; the ruler keeps its density.
#include <gtest/gtest.h>

#include <optional>

#include "support/app_scene.h"
#include "modes/main_controller.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/drawing/ui_events.h"
#include "platform/world/display.h"
#include "platform/world/settings.h"
#include "ruler/ruler_canvas.h"

namespace ruler::app {
namespace {

using platform::Display;
using platform::Input;
using platform::Touch;
using platform::TouchPhase;

class InterfaceCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UsePhoneDisplay();
        // A later session's start, past the splash and the introduction that would take taps.
        platform::Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
        Input::Reset();
        platform::UiEvents::Reset();
        scene = test::BuildAppScene();
        platform::UiEvents::Install(*scene);
        for (int i = 0; i < 3; ++i) Frame();
    }
    void TearDown() override {
        scene.reset();
        Input::Reset();
        platform::UiEvents::Reset();
        platform::Settings::LoadFromText("{}");
        Display::SetUiScale(2.5f);
    }
    void Frame(std::vector<Touch> touches = {}) {
        Input::SetFrame(std::move(touches), {}, false);
        platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
        Input::Clear();
    }
    platform::Rect RectOf(std::string_view name) const { return scene->FindNode(name, true)->WorldRect(); }
    std::unique_ptr<platform::Scene> scene;
};

TEST_F(InterfaceCanvasTest, FollowsTheScaleAndKeepsTheRulersDensity) {
    const platform::Rect before = RectOf("buttonSegment");
    const float perCm = scale::RulerCanvas::dpc;
    ASSERT_GT(before.w, 0);
    for (const float zoom : {1.25f, 0.8f}) {
        SCOPED_TRACE(zoom);
        Display::SetUiScale(2.5f * zoom);
        Frame();
        Frame();
        EXPECT_FLOAT_EQ(scene->FindNode("CanvasUI")->CanvasScale(), 2.5f * zoom);
        const platform::Rect after = RectOf("buttonSegment");
        EXPECT_NEAR(after.w, before.w * zoom, 0.5f);
        EXPECT_NEAR(after.h, before.h * zoom, 0.5f);
        EXPECT_FLOAT_EQ(scale::RulerCanvas::dpc, perCm);
    }
}

TEST_F(InterfaceCanvasTest, ATapAndTheValueTextFollowTheNewScale) {
    const platform::Rect before = RectOf("buttonSegment");
    Display::SetUiScale(2.5f * 1.25f);
    Frame();
    Frame();
    // A corner of the zoomed button that the button did not cover before the zoom.
    const platform::Rect button = RectOf("buttonSegment");
    const auto inside = [](const platform::Rect& r, platform::Vec2 p) {
        return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
    };
    std::optional<platform::Vec2> at;
    for (const platform::Vec2 corner : {platform::Vec2{button.x + 3, button.y + 3},
                                        platform::Vec2{button.x + button.w - 3, button.y + 3},
                                        platform::Vec2{button.x + 3, button.y + button.h - 3},
                                        platform::Vec2{button.x + button.w - 3, button.y + button.h - 3}})
        if (!inside(before, corner)) at = corner;
    ASSERT_TRUE(at) << "the zoomed button covers no new place";
    Frame({Touch{0, *at, TouchPhase::Began}});
    Frame({Touch{0, *at, TouchPhase::Ended}});
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(modes::MainController::Current()->currentMode, 2);
    const auto* value = scene->FindNode("meterText", true)->GetComponent<platform::Label>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->FontSize(), 94);  // 30 units at 3.125
}

}  // namespace
}  // namespace ruler::app
