// Mode switching: which view nodes and number strips each mode shows, where the white
// strips live, and that every change gives the interstitial its chance first.
#include <gtest/gtest.h>

#include "support/app_scene.h"
#include "app/app.h"
#include "app/main_scene.h"
#include "modes/main_controller.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "ruler/ruler_canvas.h"

using namespace ruler;
using modes::MainController;
using ruler::scale::RulerCanvas;

namespace {
// Builds the whole app scene for a phone-sized display and drives the mode switch through it. The
// display is set before the scene is built, so the strips are laid out for that size.
// MainController and RulerCanvas are then fetched as the current instances; the fixture owns the
// scene and holds plain pointers to both, which are valid while the scene lives.
class ModeSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UsePhoneDisplay();
        scene = test::BuildAppScene();
        main = MainController::Current();
        rc = RulerCanvas::Current();
    }
    // Where a white strip sits and whether each strip shows: the columns of the table.
    struct StripState {
        // The first three hold the name of the node each white strip hangs under, which tells
        // which mask clips it. The top white strip has no visibility flag here, so the table
        // doesn't check it.
        std::string topWhiteParent, bottomWhiteParent, leftWhiteParent;
        bool topDark, bottomDark, leftDark, bottomWhite, leftWhite;
    };
    StripState State() const {
        // The values fill StripState by position, so their order must follow its fields: three
        // parent names, three dark strips, then the bottom and left white ones. Swapping two flags
        // would still compile.
        return {rc->numbersTopWhiteParent->Parent()->Name(), rc->numbersBottomWhiteParent->Parent()->Name(),
                rc->numbersLeftWhiteParent->Parent()->Name(),  rc->numbersTopDarkParent->ActiveSelf(),
                rc->numbersBottomDarkParent->ActiveSelf(),     rc->numbersLeftDarkParent->ActiveSelf(),
                rc->numbersBottomWhiteParent->ActiveSelf(),    rc->numbersLeftWhiteParent->ActiveSelf()};
    }
    std::unique_ptr<platform::Scene> scene;
    MainController* main = nullptr;
    RulerCanvas* rc = nullptr;
};
}  // namespace

TEST_F(ModeSwitchTest, StartOpensThePlainRulerWithTouchEmulationOff) {
    EXPECT_EQ(main->currentMode, 1);
    EXPECT_FALSE(platform::Input::SimulateMouseWithTouches());
    EXPECT_TRUE(main->mode1Panel->ActiveSelf());
    EXPECT_FALSE(main->Find(2)->tr->ActiveSelf());
}

TEST_F(ModeSwitchTest, VisibilityTableHoldsForEachMode) {
    // Modes 2, 3 and 4 take white strips into their own mask, while the rest leave them under mode
    // 1's. Mode 4 measures along the left side, so its left strip moves and shows and its bottom
    // strip stays behind, hidden.
    struct Case {
        int mode;
        StripState want;
    } cases[] = {
        {1, {"mode1PanelMask", "mode1PanelMask", "mode1PanelMask", true, true, false, true, false}},
        {0, {"mode1PanelMask", "mode1PanelMask", "mode1PanelMask", true, true, false, true, false}},
        {2, {"mode2PanelMaskContain", "mode2PanelMaskContain", "mode1PanelMask", true, true, false, true, false}},
        {3, {"mode3PanelMaskContain", "mode3PanelMaskContain", "mode1PanelMask", true, true, false, true, false}},
        {4, {"mode4PanelMaskContain", "mode1PanelMask", "mode4PanelMaskContain", true, false, true, false, true}},
        {5, {"mode1PanelMask", "mode1PanelMask", "mode1PanelMask", false, true, false, true, false}},
        {6, {"mode1PanelMask", "mode1PanelMask", "mode1PanelMask", true, false, false, true, false}},
    };
    // Indexed by mode number. Mode 1 has no entry because its view is mode1Panel, which is checked
    // on its own after the loop.
    platform::Node* trs[] = {main->Find(0)->tr.get(), nullptr,
                             main->Find(2)->tr.get(), main->Find(3)->tr.get(),
                             main->Find(4)->tr.get(), main->Find(5)->tr.get(),
                             main->Find(6)->tr.get()};
    for (const auto& c : cases) {
        // Closing first returns to the plain ruler, so strips moved or hidden by the previous row
        // can't make the next one pass or fail.
        main->CloseMode();
        main->SetMode(c.mode);
        const StripState s = State();
        EXPECT_EQ(s.topWhiteParent, c.want.topWhiteParent) << "mode " << c.mode;
        EXPECT_EQ(s.bottomWhiteParent, c.want.bottomWhiteParent) << "mode " << c.mode;
        EXPECT_EQ(s.leftWhiteParent, c.want.leftWhiteParent) << "mode " << c.mode;
        EXPECT_EQ(s.topDark, c.want.topDark) << "mode " << c.mode;
        EXPECT_EQ(s.bottomDark, c.want.bottomDark) << "mode " << c.mode;
        EXPECT_EQ(s.leftDark, c.want.leftDark) << "mode " << c.mode;
        EXPECT_EQ(s.bottomWhite, c.want.bottomWhite) << "mode " << c.mode;
        EXPECT_EQ(s.leftWhite, c.want.leftWhite) << "mode " << c.mode;
        for (int m = 0; m <= 6; ++m)
            if (trs[m]) { EXPECT_EQ(trs[m]->ActiveSelf(), m == c.mode) << "mode " << c.mode << " view " << m; }
        EXPECT_EQ(main->mode1Panel->ActiveSelf(), c.mode == 1);
        // White copies keep their on-screen place whichever mask holds them (calibration
        // shifts only the dark copies).
        if (c.mode != 0) {
            // Comparing the first label of each copy is enough to catch a strip that kept its
            // local position under a new parent and so jumped on screen.
            EXPECT_EQ(rc->numbersTopWhite[0].rectTransform->WorldRect(), rc->numbersTopDark[0].rectTransform->WorldRect())
                << "mode " << c.mode;
        }
    }
}

TEST_F(ModeSwitchTest, UnknownModesOnlyRefreshTheScale) {
    // Mode 1 is already current, and 9 and -3 name no mode. All three must leave the mode and its
    // panel as they were.
    for (int mode : {1, 9, -3}) {
        main->SetMode(mode);
        EXPECT_EQ(main->currentMode, 1);
        EXPECT_TRUE(main->mode1Panel->ActiveSelf());
    }
    // The narrower display is noticed on the next SetMode, even one with an unknown number, and
    // the label count follows the 540 pixel width.
    platform::Display::SetSize(540, 2400);
    main->SetMode(9);
    EXPECT_EQ(RulerCanvas::horNumbersCount, 4);  // refreshed for the new width
}

TEST_F(ModeSwitchTest, CalibrationShiftsDarkNumbersByTheCanvasScale) {
    main->SetMode(0);
    // The shift is purely horizontal, and closing must bring it back to zero or the dark numbers
    // would stay out of line with the white ones.
    EXPECT_EQ(rc->numbersTopDarkParent->AnchoredPosition(), (platform::Vec2{175, 0}));
    EXPECT_EQ(rc->numbersBottomDarkParent->AnchoredPosition(), (platform::Vec2{175, 0}));
    main->CloseMode();
    EXPECT_EQ(rc->numbersTopDarkParent->AnchoredPosition(), (platform::Vec2{0, 0}));
}

TEST_F(ModeSwitchTest, TwoAxisHidesTheFirstLabelsInCentimetresOnly) {
    main->SetMode(4);
    // These four strips meet in the corner in mode 4, so the first label of each is switched off
    // and must be switched on again at closing.
    for (auto* list : {&rc->numbersTopWhite, &rc->numbersTopDark, &rc->numbersLeftWhite, &rc->numbersLeftDark})
        EXPECT_FALSE(list->front().text->Enabled());
    main->CloseMode();
    for (auto* list : {&rc->numbersTopWhite, &rc->numbersTopDark, &rc->numbersLeftWhite, &rc->numbersLeftDark})
        EXPECT_TRUE(list->front().text->Enabled());
    // The unit is set before entering the mode because SetMode decides about the first labels. In
    // inches they stay visible.
    RulerCanvas::isInch = true;
    main->SetMode(4);
    EXPECT_TRUE(rc->numbersTopDark.front().text->Enabled());
}

TEST_F(ModeSwitchTest, EveryChangeGivesTheInterstitialItsChanceFirst) {
    // The counter is static and keeps growing across tests, so the difference is compared. The
    // list starts from mode 1 and no mode repeats its predecessor, which makes six real changes.
    const int before = app::App::tryToShowRepeatableCalls;
    for (int mode : {0, 2, 3, 4, 5, 1}) main->SetMode(mode);
    EXPECT_EQ(app::App::tryToShowRepeatableCalls - before, 6);
}

TEST(ModeSwitchEarly, CloseModeBeforeTheRulerStartedSkipsEmptyStrips) {
    test::UsePhoneDisplay();
    // With false the scene is built but its start hooks don't run, so the label lists are still
    // empty.
    auto scene = test::BuildAppScene(false);
    // No start hooks yet: the strips have no labels.
    MainController::Current()->CloseMode();
    // Mode 4 normally touches the first label of four lists. Calling front() on an empty vector is
    // undefined behaviour, so both entering and closing must check for that first.
    MainController::Current()->SetMode(4);
    MainController::Current()->CloseMode();
    // A count of zero confirms the strips really were empty throughout, and that switching modes
    // didn't fill them.
    EXPECT_EQ(RulerCanvas::Current()->numbersTopCount, 0);
}
