// The segment, two-edge and two-axis modes driven through the real scene, one frame at a
// time: their opening animations, the finger that holds a drag, the edge or corner a touch
// takes, clamps, values and label placement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/app_scene.h"
#include "app/main_scene.h"
#include "modes/main_controller.h"
#include "modes/all_mode_controllers.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"
#include "ruler/button_inch_cm_script.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {
namespace {

using platform::Input;
using platform::PointerState;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;
using scale::RulerCanvas;

// The settled positions in these tests are fractions of the screen: 720 is two thirds of kW, 108 a
// tenth of it, 240 a tenth of kH and 1920 four fifths of it.
constexpr int kW = 1080;
constexpr int kH = 2400;
constexpr float kFrame = 1.0f / 60;

// Modes are reached through main and driven by handing the scene made-up input, so a test sees
// what a frame of the app would do. Finger positions have y growing upward, while panelFrom and
// panelTo in the two-axis mode count y from the top. Tests written in top-down numbers therefore
// convert with kH - y.
class MeasuringModeTest : public ::testing::Test {
protected:
    // The locale comes first because expected values such as "4.56" need a decimal point. main is
    // looked up again after the build, since it belongs to the scene just made.
    void SetUp() override {
        platform::Text::SetLocaleForTests("en_US_POSIX");
        test::UsePhoneDisplay();
        Input::Reset();
        scene = test::BuildAppScene();
        main = MainController::Current();
    }
    void TearDown() override { Input::Reset(); }
    // A fresh scene, for tables whose cases each start from one.
    void Restart() {
        // The old scene must go first. Plain assignment in SetUp would build the new one while the
        // old was still alive, and both would share MainController::Current(). References to
        // controllers taken before a restart are stale, so looping tests fetch them afterwards.
        scene.reset();
        SetUp();
    }

    // Input is put in place before the scene runs, because the controllers read it during
    // scene->Frame(). Called with no arguments this is an idle frame of a sixtieth of a second.
    void Frame(std::vector<Touch> touches = {}, PointerState pointer = {}, float dt = kFrame) {
        Input::SetFrame(std::move(touches), pointer, false);
        platform::Time::BeginFrame(dt);
        scene->Frame();
        Input::Clear();
    }
    void Finger(int id, float x, float y, TouchPhase phase) { Frame({Touch{id, {x, y}, phase}}); }
    // Began at `from`, `steps` moves in equal steps, ended at `to`.
    void Drag(Vec2 from, Vec2 to, int steps = 4, int id = 0) {
        // The last move already reaches `to`, so the closing Ended adds no movement. A drag takes
        // steps + 2 frames; 500 to 5000 in four steps passes 1625, 2750, 3875 and 5000.
        Finger(id, from.x, from.y, TouchPhase::Began);
        for (int k = 1; k <= steps; ++k) {
            const Vec2 at = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
            Finger(id, at.x, at.y, TouchPhase::Moved);
        }
        Finger(id, to.x, to.y, TouchPhase::Ended);
    }
    // Opens a mode and lets its opening animation finish.
    void OpenSettled(int mode) {
        // 120 frames are two seconds. The segment's ease is over after 46, which leaves a wide
        // margin before a test relies on settled positions.
        main->SetMode(mode);
        for (int i = 0; i < 120; ++i) Frame();
    }
    // Builds the expected label from the interval in force at the time of the call, so it follows
    // a change of unit. The absolute value means the order of two edges does not matter.
    static std::string Shown(float pixels) {
        return platform::Text::FormatNumber(std::fabs(pixels / RulerCanvas::interval), "0.00");
    }

    // Owns the nodes and controllers that main and the tests' references point into.
    std::unique_ptr<platform::Scene> scene;
    MainController* main = nullptr;
};

// ---- Shared input rules, for each of the three modes ----

// Something that moves whenever any edge of the mode moves.
float EdgeSum(MainController& m, int mode) {
    // Moving one edge by d changes the sum by d, whichever edge was taken, so the shared tests
    // need not know it. In the two-axis mode x and y are added together, and a move right and up
    // by the same amount would cancel out. The shared tests therefore keep y at 1500.
    switch (mode) {
        case 2:
            return m.ControllerOf<ruler::modes::Mode2Controller>()->panelXTo;
        case 3:
            return m.ControllerOf<ruler::modes::Mode3Controller>()->panelXFrom + m.ControllerOf<ruler::modes::Mode3Controller>()->panelXTo;
        default: {
            const Mode4Controller& c = *m.ControllerOf<ruler::modes::Mode4Controller>();
            return c.panelFrom.x + c.panelFrom.y + c.panelTo.x + c.panelTo.y;
        }
    }
}
// -1 means that nobody holds the drag. Zero cannot serve for that, being a valid finger id and
// also the one the pointer uses.
int DragFinger(MainController& m, int mode) {
    return mode == 2   ? m.ControllerOf<ruler::modes::Mode2Controller>()->dragFingerId
           : mode == 3 ? m.ControllerOf<ruler::modes::Mode3Controller>()->dragFingerId
                       : m.ControllerOf<ruler::modes::Mode4Controller>()->dragFingerId;
}

// A fresh scene for each mode is the point here: after an earlier drag there would be an old
// finger position to measure from, and the first drag would no longer be tested. The touch at x =
// 800 takes the right edge, which goes from 720 to 730.
TEST_F(MeasuringModeTest, TheFirstDragOfARunMovesByTheFingersMovementOnly) {
    for (int mode : {2, 3, 4}) {
        Restart();
        OpenSettled(mode);
        EXPECT_EQ(DragFinger(*main, mode), -1) << "mode " << mode;
        const float before = EdgeSum(*main, mode);
        // Finger 0 begins at x = 800 and moves 10 pixels: 10 pixels of movement, not 810.
        Finger(0, 800, 1500, TouchPhase::Began);
        Finger(0, 810, 1500, TouchPhase::Moved);
        EXPECT_FLOAT_EQ(EdgeSum(*main, mode) - before, 10) << "mode " << mode;
    }
}

// Finger 3 takes the drag and finger 5 arrives later. In the frame where both move, 3 goes 50
// pixels and 5 goes 100, so a sum that grew by 100 or 150 would show that the wrong finger was
// followed.
TEST_F(MeasuringModeTest, OnlyTheFirstFingerHoldsTheDragUntilItIsLifted) {
    for (int mode : {2, 3, 4}) {
        Restart();
        OpenSettled(mode);
        const float start = EdgeSum(*main, mode);
        Frame({Touch{3, {800, 1500}, TouchPhase::Began}});
        Frame({Touch{3, {800, 1500}, TouchPhase::Stationary}, Touch{5, {300, 1500}, TouchPhase::Began}});
        Frame({Touch{3, {850, 1500}, TouchPhase::Moved}, Touch{5, {400, 1500}, TouchPhase::Moved}});
        EXPECT_FLOAT_EQ(EdgeSum(*main, mode) - start, 50) << "mode " << mode << ": finger 5 must not move it";
        // Finger 5 is still down and moving when the holder lifts, yet it does not inherit the
        // drag. Only a touch that begins while the drag is free can take it.
        Frame({Touch{3, {850, 1500}, TouchPhase::Ended}, Touch{5, {450, 1500}, TouchPhase::Moved}});
        Frame({Touch{5, {500, 1500}, TouchPhase::Moved}});
        EXPECT_FLOAT_EQ(EdgeSum(*main, mode) - start, 50) << "mode " << mode << ": a lifted finger frees the drag";
        EXPECT_EQ(DragFinger(*main, mode), -1);
        // One finger leaves and another arrives in the same frame. The new one gets the drag at
        // once, even when it is not first in the list of touches.
        Frame({Touch{5, {500, 1500}, TouchPhase::Ended}, Touch{7, {850, 1500}, TouchPhase::Began}});
        EXPECT_EQ(DragFinger(*main, mode), 7) << "mode " << mode;
    }
}

// The finger is already holding when the dialog opens. Its 100 pixels of movement are ignored, but
// its lifting must still count: otherwise dragFingerId would stay at 2 and turn away later touches
// once the dialog had closed.
TEST_F(MeasuringModeTest, AnOpenDialogBlocksDragsButNotTheirRelease) {
    for (int mode : {2, 3, 4}) {
        Restart();
        OpenSettled(mode);
        const float start = EdgeSum(*main, mode);
        Finger(2, 800, 1500, TouchPhase::Began);
        main->savewindowIsOpen = true;
        Finger(2, 900, 1500, TouchPhase::Moved);
        EXPECT_FLOAT_EQ(EdgeSum(*main, mode), start) << "mode " << mode;
        Finger(2, 900, 1500, TouchPhase::Ended);
        EXPECT_EQ(DragFinger(*main, mode), -1) << "mode " << mode;
        Finger(4, 800, 1500, TouchPhase::Began);
        EXPECT_EQ(DragFinger(*main, mode), -1) << "mode " << mode << ": nothing starts while it is open";
        // The pointer obeys the same rule.
        Frame({}, PointerState{{800, 1500}, true, true, false});
        EXPECT_EQ(DragFinger(*main, mode), -1) << "mode " << mode;
        main->savewindowIsOpen = false;
    }
}

// The pointer's three flags go through press, hold and release here. It moves from 500 to 560 and
// then to 600, which makes 100 pixels. The touch that begins in the third frame has the same id 0,
// so the id alone cannot tell the two apart, and the pointer's last 40 pixels must still arrive.
TEST_F(MeasuringModeTest, ThePointerHoldsTheDragAsFingerZero) {
    OpenSettled(2);
    Frame({}, PointerState{{500, 900}, true, true, false});
    Frame({}, PointerState{{560, 900}, false, true, false});
    Frame({Touch{0, {900, 900}, TouchPhase::Began}}, PointerState{{600, 900}, false, true, false});
    EXPECT_FLOAT_EQ(main->ControllerOf<ruler::modes::Mode2Controller>()->panelXTo, 720 + 100) << "a touch cannot take a held drag";
    Frame({}, PointerState{{600, 900}, false, false, true});
    EXPECT_EQ(main->ControllerOf<ruler::modes::Mode2Controller>()->dragFingerId, -1);
}

// Uncapped, a frame of 0.2 seconds would step 8 × 0.2 = 1.6 times the remaining distance and carry
// the segment's edge from 1080 to 504. At 0.25 it would reach 360, as far beyond 720 as it began.
// With the step held to the whole distance, a single frame is enough to arrive.
TEST_F(MeasuringModeTest, ALongFrameLandsTheOpeningAnimationOnItsTarget) {
    // 8 × dt above 1 would throw each edge past its target (and on from there).
    for (float dt : {0.2f, 0.25f, 1.0f}) {
        Restart();
        main->SetMode(2);
        Frame({}, {}, dt);
        EXPECT_FLOAT_EQ(main->ControllerOf<ruler::modes::Mode2Controller>()->panelXTo, 720) << dt;
        main->CloseMode();
        main->SetMode(3);
        Frame({}, {}, dt);
        EXPECT_FLOAT_EQ(main->ControllerOf<ruler::modes::Mode3Controller>()->panelXFrom, 108) << dt;
        EXPECT_FLOAT_EQ(main->ControllerOf<ruler::modes::Mode3Controller>()->panelXTo, 720) << dt;
        main->CloseMode();
        main->SetMode(4);
        Frame({}, {}, dt);
        EXPECT_EQ(main->ControllerOf<ruler::modes::Mode4Controller>()->panelFrom, (Vec2{108, 240})) << dt;
        EXPECT_EQ(main->ControllerOf<ruler::modes::Mode4Controller>()->panelTo, (Vec2{720, 1920})) << dt;
    }
}

// ---- Segment ----

TEST_F(MeasuringModeTest, SegmentOpensFullWidthAndEasesToTwoThirdsShowingEachStep) {
    Mode2Controller& seg = *main->ControllerOf<ruler::modes::Mode2Controller>();
    main->SetMode(2);
    EXPECT_EQ(seg.panelXTo, kW);
    float previous = kW;
    int frames = 0;
    // The limit of 200 keeps an ease that never ends from hanging the test. The distance left is
    // 360 × (1 - 8/60)^n: about 0.575 after 45 frames and 0.498 after 46, the first value below
    // half a pixel.
    while (seg.isStartAnim && frames < 200) {
        Frame();
        ++frames;
        // The frame that ends the animation puts the edge exactly on 720 instead of taking another
        // proportional step, so the formula is not applied to it.
        if (seg.isStartAnim) {
            // (to - target) shrinks by 8 × dt of itself each frame.
            EXPECT_NEAR(seg.panelXTo - 720, (previous - 720) * (1 - 8 * kFrame), 1e-3);
            EXPECT_EQ(seg.meterText->GetText(), Shown(seg.panelXTo));
        }
        previous = seg.panelXTo;
    }
    EXPECT_EQ(frames, 46) << "half a pixel from 360 at 8 per second";
    EXPECT_EQ(seg.panelXTo, 720);
    EXPECT_EQ(seg.currentValueString, "4.56");
    EXPECT_EQ(seg.meterText->GetText(), "4.56");
    EXPECT_EQ(seg.meterTextMask->GetText(), "4.56");
    EXPECT_EQ(seg.panelMask->SizeDelta().x, 720);
}

// A touch during the opening stops the edge where it is. It neither jumps to the finger nor
// carries on to 720 afterwards.
TEST_F(MeasuringModeTest, SegmentFreezesOnTouchAndThenFollowsTheFinger) {
    Mode2Controller& seg = *main->ControllerOf<ruler::modes::Mode2Controller>();
    main->SetMode(2);
    for (int i = 0; i < 5; ++i) Frame();
    // The frame's animation step comes before its input.
    Finger(1, 200, 1000, TouchPhase::Began);
    // Read after the touch frame, because that frame still eased once before it saw the finger.
    // Six steps from 1080 give about 873.
    const float frozen = seg.panelXTo;
    // Makes sure the edge was caught well before its target. Near 720 a freeze and a finished
    // animation would look the same.
    ASSERT_GT(frozen, 800);
    Finger(1, 200, 1000, TouchPhase::Stationary);
    Frame();
    EXPECT_EQ(seg.panelXTo, frozen);
    EXPECT_FALSE(seg.isStartAnim);
    // The finger was missing from the frame before, but it never ended, so it still holds the drag
    // and its move counts from 200.
    Finger(1, 150, 1000, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(seg.panelXTo, frozen - 50);
}

// Both drags go thousands of pixels beyond the screen. The value, the label and the mask's width
// must come from the clamped edge and not from the finger: at the left border they all read zero.
TEST_F(MeasuringModeTest, SegmentEdgeStopsAtTheScreenBorders) {
    Mode2Controller& seg = *main->ControllerOf<ruler::modes::Mode2Controller>();
    OpenSettled(2);
    Drag({500, 1000}, {5000, 1000});
    EXPECT_EQ(seg.panelXTo, kW);
    EXPECT_EQ(seg.currentValueString, Shown(kW));
    Drag({900, 1000}, {-5000, 1000});
    EXPECT_EQ(seg.panelXTo, 0);
    EXPECT_EQ(seg.currentValue, 0);
    EXPECT_EQ(seg.meterText->GetText(), "0.00");
    EXPECT_EQ(seg.panelMask->SizeDelta().x, 0);
}

// The label's x is 250 beyond the edge but no more than kW - 50 = 1030. Edges at 100, 600 and 1000
// give 350, 850 and 1030, so the last case reaches the limit.
TEST_F(MeasuringModeTest, SegmentLabelKeepsBesideTheEdgeAndItsWhiteCopyOnIt) {
    Mode2Controller& seg = *main->ControllerOf<ruler::modes::Mode2Controller>();
    OpenSettled(2);
    for (float to : {100.0f, 600.0f, 1000.0f}) {
        // Movement is relative, so starting the finger on the edge itself makes the edge end
        // exactly at `to`.
        Drag({seg.panelXTo, 1000}, {to, 1000}, 2);
        EXPECT_EQ(seg.meterTextTr->AnchoredPosition().x, std::fmin(to + 250, kW - 50)) << to;
        // World rectangles are compared because the two labels have different parents to be placed
        // in. If they drifted apart, the white text would no longer lie on the dark one.
        EXPECT_EQ(seg.meterTextMaskTr->WorldRect(), seg.meterTextTr->WorldRect()) << to;
        EXPECT_EQ(seg.meterTextMask->GetText(), seg.meterText->GetText());
        EXPECT_EQ(seg.meterText->GetText(), Shown(to));
    }
}

TEST_F(MeasuringModeTest, SegmentKeepsItsUnitLabelWhenTheUnitChangesWhileOpen) {
    Mode2Controller& seg = *main->ControllerOf<ruler::modes::Mode2Controller>();
    OpenSettled(2);
    auto* unitSwitch = scene->Root()->FindDescendant("unitSwitch")->GetComponent<scale::ButtonInchCmScript>();
    unitSwitch->OnButtonInchClick();
    Frame();
    EXPECT_EQ(seg.currentValueString, "4.56") << "no movement, no new value";
    // The value is worked out again when the edge moves, and this moves it from 720 to 730. In
    // centimetres that would read 4.62, so the number shows which interval was used.
    Drag({500, 1000}, {510, 1000}, 1);
    EXPECT_EQ(seg.currentValueString, "1.82") << "730 pixels at 401 per inch";
    EXPECT_EQ(seg.meterCmInch->GetText(), "cm") << "until the mode starts again";
    main->CloseMode();
    main->SetMode(2);
    EXPECT_EQ(seg.meterCmInch->GetText(), "in");
    EXPECT_EQ(seg.meterCmInchMask->GetText(), "in");
}

// ---- Two edges ----

TEST_F(MeasuringModeTest, TwoEdgeTakesTheEdgeOnTheTouchsSideOfTheMidpoint) {
    // Settled span: 108 .. 720, midpoint 414.
    struct Case {
        // The midpoint is (108 + 720) / 2 = 414, and a touch exactly on it takes the right edge.
        // The pair 413.9 and 414 pins that boundary.
        float x;
        bool movesRight;
    } cases[] = {{50, false}, {200, false}, {413.9f, false}, {414, true}, {600, true}, {1000, true}};
    // Each case needs a new scene, since a drag moves an edge and with it the midpoint that the
    // next case would be judged by.
    for (const Case& c : cases) {
        Restart();
        OpenSettled(3);
        Drag({c.x, 1500}, {c.x + 20, 1500}, 2);
        const Mode3Controller& two = *main->ControllerOf<ruler::modes::Mode3Controller>();
        EXPECT_FLOAT_EQ(two.panelXFrom, c.movesRight ? 108 : 128) << c.x;
        EXPECT_FLOAT_EQ(two.panelXTo, c.movesRight ? 740 : 720) << c.x;
    }
}

// panelXFrom stays the smaller of the two, so when the dragged edge passes the other they change
// places and dragSide must change with them.
TEST_F(MeasuringModeTest, TwoEdgeCrossingSwapsTheEdgesAndTheFingerKeepsItsOwn) {
    Mode3Controller& two = *main->ControllerOf<ruler::modes::Mode3Controller>();
    OpenSettled(3);
    Finger(0, 150, 1500, TouchPhase::Began);
    Finger(0, 850, 1500, TouchPhase::Moved);  // left edge 108 + 700 = 808 passes 720
    EXPECT_FLOAT_EQ(two.panelXFrom, 720);
    EXPECT_FLOAT_EQ(two.panelXTo, 808);
    // Without this switch the next move of 50 would push the resting edge from 720 to 770 instead
    // of the held one from 808 to 858.
    EXPECT_EQ(two.dragSide, 1);
    Finger(0, 900, 1500, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(two.panelXTo, 858);
    EXPECT_EQ(two.currentValueString, Shown(138));
    // Both edges at the right border measure nothing.
    Finger(0, 5000, 1500, TouchPhase::Moved);
    Finger(0, 5000, 1500, TouchPhase::Ended);
    // With the span at 720 to 1080 the midpoint is 900, so the touch at 200 takes the left edge
    // and pushes it onto the right one at the border.
    Drag({200, 1500}, {5000, 1500});
    EXPECT_EQ(two.panelXFrom, kW);
    EXPECT_EQ(two.panelXTo, kW);
    EXPECT_EQ(two.currentValueString, "0.00");
}

TEST_F(MeasuringModeTest, TwoEdgeWhiteCopiesStayOnTheDarkOnesWhileTheSpanMoves) {
    Mode3Controller& two = *main->ControllerOf<ruler::modes::Mode3Controller>();
    const RulerCanvas& ruler = *RulerCanvas::Current();
    OpenSettled(3);
    // The touch at 200 takes the left edge both times: it goes from 108 to 208, then from 208 to
    // 68. The span is tried both shrinking and growing while the right edge stays at 720.
    for (float to : {300.0f, 60.0f}) {
        Drag({200, 1500}, {to, 1500}, 2);
        // The mask moves with the left edge and would carry its contents along. Shifting the
        // container back by the same amount keeps them still on the screen: 208 - 208 = 0.
        EXPECT_EQ(two.panelMaskContain->AnchoredPosition().x, -two.panelXFrom);
        for (std::size_t i : {0u, 3u}) {
            EXPECT_EQ(ruler.numbersTopWhite[i].rectTransform->WorldRect(),
                      ruler.numbersTopDark[i].rectTransform->WorldRect());
            EXPECT_EQ(ruler.numbersBottomWhite[i].rectTransform->WorldRect(),
                      ruler.numbersBottomDark[i].rectTransform->WorldRect());
        }
        EXPECT_EQ(two.meterTextMaskTr->WorldRect(), two.meterTextTr->WorldRect());
        EXPECT_EQ(two.currentValueString, Shown(two.panelXTo - two.panelXFrom));
    }
}

// ---- Two axes ----

TEST_F(MeasuringModeTest, TwoAxisTakesTheCornerOnTheTouchsSideOfTheCentre) {
    // Settled rectangle, top-down: (108, 240) .. (720, 1920), centre (414, 1080). A drag of
    // (+10 right, +10 down) shows which edges moved.
    struct Case {
        // The two axes are decided separately, which gives four corners. A touch on the exact
        // centre goes to the right and bottom edges.
        Vec2 topDown;
        bool right, bottom;
    } cases[] = {{{200, 500}, false, false},
                 {{600, 1500}, true, true},
                 {{600, 500}, true, false},
                 {{200, 1500}, false, true},
                 {{414, 1080}, true, true}};
    for (const Case& c : cases) {
        Restart();
        OpenSettled(4);
        const Vec2 at{c.topDown.x, kH - c.topDown.y};
        // Finger y grows upward, so -10 here is 10 pixels down in the rectangle's own numbers and
        // adds to panelFrom.y or panelTo.y.
        Drag(at, at + Vec2{10, -10}, 1);
        const Mode4Controller& rect = *main->ControllerOf<ruler::modes::Mode4Controller>();
        EXPECT_EQ(rect.panelFrom, (Vec2{c.right ? 108.0f : 118.0f, c.bottom ? 240.0f : 250.0f}))
            << c.topDown.x << "," << c.topDown.y;
        EXPECT_EQ(rect.panelTo, (Vec2{c.right ? 730.0f : 720.0f, c.bottom ? 1930.0f : 1920.0f}))
            << c.topDown.x << "," << c.topDown.y;
    }
}

// The left edge goes from 108 to 808 and passes 720, while the top edge moves only from 240 to
// 260. So the x edges swap and dragSideX turns to 1, but y keeps its order and its held side.
TEST_F(MeasuringModeTest, TwoAxisCrossingSwapsOnlyTheAxisCrossed) {
    Mode4Controller& rect = *main->ControllerOf<ruler::modes::Mode4Controller>();
    OpenSettled(4);
    // Upper-left corner dragged 700 right: x crosses, the top edge stays held.
    Finger(0, 200, kH - 500, TouchPhase::Began);
    Finger(0, 900, kH - 520, TouchPhase::Moved);
    EXPECT_EQ(rect.panelFrom, (Vec2{720, 260}));
    EXPECT_EQ(rect.panelTo, (Vec2{808, 1920}));
    EXPECT_EQ(rect.dragSideX, 1);
    EXPECT_EQ(rect.dragSideY, 0);
    // Squeezed to a line: zero on that axis.
    Finger(0, 900 - 88, kH - 520, TouchPhase::Moved);
    EXPECT_EQ(rect.currentValueXString, "0.00");
    EXPECT_EQ(rect.currentValueYString, Shown(1660));
}

TEST_F(MeasuringModeTest, TwoAxisShowsHeightRightOfTheRectangleAndWidthBelowIt) {
    Mode4Controller& rect = *main->ControllerOf<ruler::modes::Mode4Controller>();
    OpenSettled(4);
    EXPECT_EQ(rect.currentValueXString, Shown(612));
    EXPECT_EQ(rect.currentValueYString, Shown(1680));
    // The names run crosswise: meterText carries the height, which is the Y value, and meterTexty
    // the width, which is the X value.
    EXPECT_EQ(rect.meterText->GetText(), rect.currentValueYString);
    EXPECT_EQ(rect.meterTexty->GetText(), rect.currentValueXString);
    EXPECT_EQ(rect.meterTextMask->GetText(), rect.meterText->GetText());
    EXPECT_EQ(rect.meterTextMasky->GetText(), rect.meterTexty->GetText());
    const float h = kH / 2;
    // Label positions count from the middle of the screen with y upward, hence h minus a top-down
    // position. The height label sits at 720 + 250 and at the vertical centre 1080. The width
    // label sits 100 right of the centre 414 and 60 below the bottom edge.
    EXPECT_EQ(rect.meterTextTr->AnchoredPosition(), (Vec2{970, h - 1080}));
    EXPECT_EQ(rect.meterTextYTr->AnchoredPosition(), (Vec2{514, h - 1920 - 60}));
    EXPECT_EQ(rect.meterTextMaskTr->WorldRect(), rect.meterTextTr->WorldRect());
    EXPECT_EQ(rect.meterTextMaskYTr->WorldRect(), rect.meterTextYTr->WorldRect());
}

TEST_F(MeasuringModeTest, TwoAxisLabelsStayOnScreenWhereverTheRectangleReaches) {
    Mode4Controller& rect = *main->ControllerOf<ruler::modes::Mode4Controller>();
    OpenSettled(4);
    // Corner drags one after the other (screen positions), with the rectangle and both label
    // positions each leaves; h = H / 2 is the labels' zero line.
    const float h = kH / 2;
    // The steps build on each other without a restart, so their order matters: the corner a touch
    // takes depends on the rectangle the step before left. After the first step, for instance, the
    // centre is (594, 1320).
    struct Step {
        const char* what;
        Vec2 from, to;
        Vec2 panelFrom, panelTo, heightAt, widthAt;
    } steps[] = {
        {"bottom-right corner far off the screen",
         {700, kH - 1900},
         {5000, -5000},
         {108, 240},
         {kW, kH},
         {kW - 50, h - 1320},
         {694, 50 - h}},
        {"top-left corner to x = 1000 and off the top",
         {200, kH - 300},
         {1092, kH + 4700},
         {1000, 0},
         {kW, kH},
         {kW - 50, 0},
         {kW - 50, 50 - h}},
        {"top edge pushed past the bottom one",
         {1040, kH - 100},
         {1040, -2700},
         {1000, kH},
         {kW, kH},
         {kW - 50, 50 - h},
         {kW - 50, 50 - h}},
    };
    for (const Step& s : steps) {
        // In the third step x = 1040 is the exact midpoint of 1000 and 1080, but the finger moves
        // straight down, so only the top edge travels. It stops at kH, on the bottom edge. The
        // height label would then be at h - 2400 = -1200 and is held at 50 - h = -1150.
        Drag(s.from, s.to, 1);
        EXPECT_EQ(rect.panelFrom, s.panelFrom) << s.what;
        EXPECT_EQ(rect.panelTo, s.panelTo) << s.what;
        EXPECT_EQ(rect.meterTextTr->AnchoredPosition(), s.heightAt) << s.what;
        EXPECT_EQ(rect.meterTextYTr->AnchoredPosition(), s.widthAt) << s.what;
        EXPECT_EQ(rect.meterTextMaskTr->WorldRect(), rect.meterTextTr->WorldRect()) << s.what;
        EXPECT_EQ(rect.meterTextMaskYTr->WorldRect(), rect.meterTextYTr->WorldRect()) << s.what;
    }
    EXPECT_EQ(rect.currentValueYString, "0.00");
}

// One touch holds a single corner, yet it has to stop the easing of both.
TEST_F(MeasuringModeTest, TwoAxisFirstTouchFreezesBothCorners) {
    Mode4Controller& rect = *main->ControllerOf<ruler::modes::Mode4Controller>();
    main->SetMode(4);
    for (int i = 0; i < 4; ++i) Frame();
    Finger(0, 540, 1200, TouchPhase::Began);
    const Vec2 from = rect.panelFrom, to = rect.panelTo;
    // Both corners must be caught on their way: panelFrom has left the border and panelTo still
    // has more than 10 pixels to go. Otherwise the ten frames below could pass with nothing
    // frozen.
    ASSERT_GT(from.x, 10);
    ASSERT_GT(to.x - 720, 10);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(rect.panelFrom, from);
    EXPECT_EQ(rect.panelTo, to);
}

// Compares the nodes' change counter and not their positions, so a change that is made and undone
// again within these frames would be noticed as well.
TEST_F(MeasuringModeTest, AnIdleFrameChangesNothingVisible) {
    for (int mode : {2, 3, 4}) {
        Restart();
        OpenSettled(mode);
        const auto before = platform::Node::ChangeCount();
        Frame();
        Frame();
        EXPECT_EQ(platform::Node::ChangeCount(), before) << "mode " << mode;
    }
}

}  // namespace
}  // namespace ruler::modes
