// The unit switch: applies the stored unit at start, flips the ruler at once, persists the
// choice, and copes with starting before the ruler.
#include <gtest/gtest.h>

#include "support/app_scene.h"
#include "app/main_scene.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "ruler/button_inch_cm_script.h"
#include "ruler/ruler_canvas.h"
#include "platform/drawing/palette.h"

using namespace ruler;
using scale::ButtonInchCmScript;
using scale::RulerCanvas;

namespace {
class UnitSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { test::UsePhoneDisplay(); }
    // The old scene is destroyed before the next one is built. The returned switch belongs to the
    // scene, so the pointer is good only until the next call.
    ButtonInchCmScript* Start() {
        scene.reset();
        scene = test::BuildAppScene();
        return scene->Root()->FindDescendant("unitSwitch")->GetComponent<ButtonInchCmScript>();
    }
    std::unique_ptr<platform::Scene> scene;
};
}  // namespace

TEST_F(UnitSwitchTest, StoredUnitIsAppliedAndRewrittenAtStart) {
    struct Case {
        bool store;
        int stored;
        bool wantInch;
    } cases[] = {{false, 0, false}, {true, 1, true}, {true, 2, false}, {true, -1, false}};
    // Only a stored 1 means inches; a missing key, 2 and -1 all give centimetres.
    for (const auto& c : cases) {
        // The previous round's start wrote the key, so without this the first case's missing key
        // could not be told from a stored one in any other order.
        platform::Prefs::DeleteAll();
        if (c.store) platform::Prefs::SetInt("isInch", c.stored);
        ButtonInchCmScript* sw = Start();
        EXPECT_EQ(RulerCanvas::isInch, c.wantInch) << c.stored;
        // The fallback of 99 matches neither unit, so this also proves that start writes the key
        // when none was stored, and replaces 2 or -1 with 0.
        EXPECT_EQ(platform::Prefs::GetInt("isInch", 99), c.wantInch ? 1 : 0);
        EXPECT_EQ(sw->image->GetSprite(), (c.wantInch ? sw->buttonSpriteFlip : sw->buttonSprite).get());
        EXPECT_EQ(RulerCanvas::Current()->linesTopDarkImages[0]->GetSprite(),
                  (c.wantInch ? RulerCanvas::Current()->linesInch : RulerCanvas::Current()->linesCm).get());
    }
}

TEST_F(UnitSwitchTest, PressesFlipTheRulerAndRepeatHarmlessly) {
    ButtonInchCmScript* sw = Start();
    EXPECT_EQ(sw->textCm->GetColor(), platform::Palette::Light().Of(platform::Tone::OnAccent));  // the selected colour, captured from the scene
    sw->OnButtonInchClick();
    // The second press on the unit already chosen must leave everything as the first one did.
    sw->OnButtonInchClick();
    EXPECT_TRUE(RulerCanvas::isInch);
    // The density is the mean of 400 and 402, and with a factor of 1 an inch is 401 pixels; the
    // second label therefore sits at 802.
    EXPECT_FLOAT_EQ(RulerCanvas::interval, 401.0f);
    EXPECT_EQ(sw->textInch->GetColor(), platform::Palette::Light().Of(platform::Tone::OnAccent));
    EXPECT_EQ(sw->textCm->GetColor(), platform::Palette::Light().Of(platform::Tone::Ink));
    EXPECT_EQ(platform::Prefs::GetInt("isInch", 0), 1);
    EXPECT_FLOAT_EQ(RulerCanvas::Current()->numbersTopDark[1].rectTransform->AnchoredPosition().x, 2 * 401.0f);
    sw->OnButtonCmClick();
    EXPECT_FALSE(RulerCanvas::isInch);
    // The fallback is the opposite of the expected value, so a missing key would fail here.
    EXPECT_EQ(platform::Prefs::GetInt("isInch", 1), 0);
}

TEST_F(UnitSwitchTest, SwitchStartingBeforeTheRulerStillGetsTheArtworkDrawn) {
    platform::Prefs::SetInt("isInch", 1);
    // Built without start hooks, so the press below reaches a ruler that has not started.
    scene = test::BuildAppScene(false);
    // The switch's start runs first: the ruler has not collected its images yet.
    auto* sw = scene->Root()->FindDescendant("unitSwitch")->GetComponent<ButtonInchCmScript>();
    sw->OnButtonInchClick();
    // The artwork changes only when the unit differs from isInchPrev. Had the early press set it,
    // the ruler's own start would see no change and leave the inch artwork undrawn.
    EXPECT_FALSE(RulerCanvas::isInchPrev) << "no artwork was drawn, so nothing may be latched";
    scene->StartPending();
    EXPECT_TRUE(RulerCanvas::isInchPrev);
    EXPECT_EQ(RulerCanvas::Current()->linesBottomWhiteImages[3]->GetSprite(), RulerCanvas::Current()->linesInch.get());
}
