// The bubble level through the real scene: where the bubbles settle at a steady tilt, how
// they lag behind the raw numbers, the guide lines' angle, and the desktop's keyboard tilt.
#include <gtest/gtest.h>

#include <cmath>

#include "support/app_scene.h"
#include "app/main_scene.h"
#include "modes/keyboard_tilt.h"
#include "modes/main_controller.h"
#include "locale/locale_component.h"
#include "modes/all_mode_controllers.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"

namespace ruler::modes {
namespace {

using platform::Input;
using platform::Vec2;
using platform::Vec3;

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Text::SetLocaleForTests("en_US_POSIX");
        test::UsePhoneDisplay(false);
        Input::Reset();
        scene = test::BuildAppScene();
        MainController::Current()->SetMode(5);
        level = MainController::Current()->ControllerOf<ruler::modes::Mode5Controller>();
    }
    void TearDown() override { Input::Reset(); }
    void Restart() {
        scene.reset();
        SetUp();
    }
    void Frames(int n, Vec3 a) {
        Input::SetAcceleration(a);
        for (int i = 0; i < n; ++i) {
            platform::Time::BeginFrame(1.0f / 60);
            scene->Frame();
        }
    }
    std::unique_ptr<platform::Scene> scene;
    Mode5Controller* level = nullptr;
};

// In these rows a tube bubble settles at -120 times the tilt and the round one at -90 times: a
// tilt of 0.5 gives -60 and -45, and 0.25 gives -30 and -22.5. The lines show once the round
// bubble is more than 35 pixels out, so 45 shows them and 22.5 does not.
TEST_F(LevelTest, ASteadyTiltSettlesTheBubblesAndTurnsTheLines) {
    struct Case {
        Vec3 a;
        float tube;  // x bubble (x tilt) or y bubble (y tilt), pixels
        Vec2 circle;
        bool lines;
        float rotation;
    } cases[] = {
        {{0, 0, -1}, 0, {0, 0}, false, 0},
        {{0.5f, 0, -0.87f}, -60, {-45, 0}, true, 90},      // bubble left of the centre
        {{-0.5f, 0, -0.87f}, 60, {45, 0}, true, -90},      // right
        {{0, -0.5f, -0.87f}, 60, {0, 45}, true, 0},        // above
        {{0, 0.5f, -0.87f}, -60, {0, -45}, true, 180},     // below
        {{0.25f, 0, -0.97f}, -30, {-22.5f, 0}, false, 0},  // within 35 pixels of the centre
    };
    for (const Case& c : cases) {
        // Bubble offsets and the angle of the lines carry over between frames, so each row needs a
        // fresh scene.
        Restart();
        // Each frame leaves 0.7 of the distance, so 60 pixels shrink below the 0.001 tolerance
        // after about 31 frames.
        Frames(120, c.a);
        const bool xTilt = c.a.x != 0;
        EXPECT_NEAR((xTilt ? level->xbubbleTr : level->ybubbleTr)->AnchoredPosition().x, c.tube, 1e-3)
            << c.a.x << c.a.y;
        EXPECT_NEAR(level->cbubbleTr->AnchoredPosition().x, c.circle.x, 1e-3) << c.a.x << c.a.y;
        EXPECT_NEAR(level->cbubbleTr->AnchoredPosition().y, c.circle.y, 1e-3) << c.a.x << c.a.y;
        EXPECT_EQ(level->linesTr->ActiveSelf(), c.lines) << c.a.x << c.a.y;
        // The angle is left unchecked while the lines are hidden, as it then holds an old value.
        if (c.lines) {
            EXPECT_NEAR(level->linesTr->Rotation(), c.rotation, 1e-3) << c.a.x << c.a.y;
        }
    }
}

TEST_F(LevelTest, BubblesLagByAFixedFractionWhileTheNumbersFollowTheSensor) {
    Frames(1, {0.5f, -0.25f, -0.8f});
    EXPECT_FLOAT_EQ(level->x, -60 * 0.3f);
    EXPECT_FLOAT_EQ(level->y, 30 * 0.3f);
    EXPECT_EQ(level->xText->GetText(), "0.50");
    EXPECT_EQ(level->yText->GetText(), "-0.25");
    Frames(1, {0.5f, -0.25f, -0.8f});
    EXPECT_FLOAT_EQ(level->x, -18 + (-60 + 18) * 0.3f);
    // The offsets carry over a close and reopen.
    MainController::Current()->CloseMode();
    Frames(5, {0, 0, -1});
    EXPECT_FLOAT_EQ(level->x, -18 + (-60 + 18) * 0.3f) << "no updates while closed";
    MainController::Current()->SetMode(5);
    Frames(1, {0, 0, -1});
    EXPECT_FLOAT_EQ(level->x, (-18 + (-60 + 18) * 0.3f) * 0.7f);
    EXPECT_EQ(level->xText->GetText(), "0.00");
}

TEST_F(LevelTest, LinesHideNearTheCentreKeepingTheirLastAngle) {
    Frames(60, {0.5f, 0, -0.87f});
    ASSERT_TRUE(level->linesTr->ActiveSelf());
    Frames(60, {0, 0, -1});
    EXPECT_FALSE(level->linesTr->ActiveSelf());
    // The kept angle is 90, not the 0 that SignedAngleFromUp() gives for the centre, so the angle
    // must not be updated once the lines hide.
    EXPECT_NEAR(level->linesTr->Rotation(), 90, 1e-3);
}

TEST_F(LevelTest, WantsTheSensorWhileOpenAndShowsItsHintOnceReadingsCome) {
    // A browser's sensor starts only while the level is open.
    EXPECT_TRUE(Input::AccelerometerWanted());
    MainController::Current()->CloseMode();
    Frames(1, {0, 0, -1});
    EXPECT_FALSE(Input::AccelerometerWanted());

    // Without a sensor the hint names the keys; the first reading while the level is open
    // brings the sensor's hint without reopening it.
    Input::SetHasAccelerometer(false);
    MainController::Current()->SetMode(5);
    EXPECT_TRUE(Input::AccelerometerWanted());
    Frames(1, {0, 0, -1});
    EXPECT_EQ(level->hint->key, "level.keysHint");
    Input::SetHasAccelerometer(true);
    Frames(1, {0, 0, -1});
    EXPECT_EQ(level->hint->key, "level.hint");
}

// Positive angles turn to the left: (-30, 30) gives 45 and (40, 0) gives -90. Straight down must
// be +180 and not -180, and the zero vector, which has no direction, gives 0.
TEST(LevelAngle, SignedAngleFromStraightUp) {
    struct Case {
        Vec2 p;
        float degrees;
    } cases[] = {{{0, 40}, 0},    {{40, 0}, -90},    {{-40, 0}, 90}, {{0, -40}, 180},
                 {{-30, 30}, 45}, {{30, -30}, -135}, {{0, 0}, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(Mode5Controller::SignedAngleFromUp(c.p), c.degrees, 1e-3) << c.p.x << "," << c.p.y;
}

// A key press moves x or y by 0.05 and z is worked out again to keep the length at 1: two Rights
// and a Down give (0.1, -0.05), so z is about -0.994.
TEST(KeyboardTiltTest, ArrowsLowerAnEdgeAndSpaceLaysThePhoneFlat) {
    Vec3 a{0, 0, -1};
    a = KeyboardTilt(a, "Right");
    a = KeyboardTilt(a, "Right");
    a = KeyboardTilt(a, "Down");
    EXPECT_FLOAT_EQ(a.x, 0.1f);
    EXPECT_FLOAT_EQ(a.y, -0.05f);
    EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1, 1e-6) << "one unit of gravity";
    EXPECT_LT(a.z, 0) << "face up";
    EXPECT_EQ(KeyboardTilt(a, "A"), a);
    // The result is not stored, so the presses below go on from the tilted vector.
    EXPECT_EQ(KeyboardTilt(a, "Space"), (Vec3{0, 0, -1}));
    // Held over to one side the vector stays one unit long, lying in the screen's plane.
    for (int i = 0; i < 40; ++i) a = KeyboardTilt(a, "Left");
    EXPECT_LT(a.x, -0.99f);
    // Forty Lefts would take x far past -1. The vector is scaled back to one unit, and z must stop
    // at exactly 0, since nothing is left for it.
    EXPECT_EQ(a.z, 0);
    EXPECT_NEAR(std::hypot(a.x, a.y, a.z), 1, 1e-6);
    a = KeyboardTilt(KeyboardTilt(a, "Up"), "Up");
    EXPECT_NEAR(std::hypot(a.x, a.y, a.z), 1, 1e-6);
}

// The return value says whether the key was one of the tilt keys. For any other key, such as
// Return, the stored acceleration must stay untouched.
TEST(KeyboardTiltTest, ApplyingAKeyMovesTheInputsAccelerometer) {
    Input::Reset();
    EXPECT_TRUE(ApplyKeyboardTilt("Up"));
    EXPECT_FLOAT_EQ(Input::Acceleration().y, 0.05f);
    EXPECT_FALSE(ApplyKeyboardTilt("Return"));
    EXPECT_FLOAT_EQ(Input::Acceleration().y, 0.05f);
    Input::Reset();
}

}  // namespace
}  // namespace ruler::modes
