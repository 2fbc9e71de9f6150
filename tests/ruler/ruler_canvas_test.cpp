// The ruler scale and its strips: interval and label counts, label pooling and placement,
// stored values read at start, and the unit artwork switch.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "support/app_scene.h"
#include "app/main_scene.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/world/prefs.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/theme.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/time.h"
#include "ruler/density_page.h"
#include "ruler/ruler_canvas.h"

using namespace ruler;
using ruler::scale::RulerCanvas;

namespace {
class RulerFixture : public ::testing::Test {
protected:
    void SetUp() override { test::UsePhoneDisplay(); }
    void Start() {
        scene.reset();
        scene = test::BuildAppScene();
    }
    std::unique_ptr<platform::Scene> scene;
};
}  // namespace

TEST(RulerScale, CountsFollowTheQuotientRules) {
    struct Case {
        int extent;
        float step;
        int want;
    } cases[] = {
        {1080, 170.0f, 7},          // floor(6.35) + 1
        {1000, 100.0f, 11},         // whole quotient: label k at the edge, k + 1 beyond it
        {1080, 0.0f, -1},           // infinite quotient: no labels
        {0, 0.0f, -1},              // 0 / 0 is NaN: no labels, no undefined conversion
        {1080, -100.0f, -10},       // negative interval: no new labels
        {1080, 1e-30f, INT_MAX},    // huge quotient saturates
    };
    for (const auto& c : cases) EXPECT_EQ(RulerCanvas::NumbersCountFor(c.extent, c.step), c.want) << c.extent << "/" << c.step;
    EXPECT_EQ(RulerCanvas::FontSizeFor(66.67f), 66);
    EXPECT_EQ(RulerCanvas::FontSizeFor(NAN), 0);
    EXPECT_EQ(RulerCanvas::FontSizeFor(INFINITY), 0);
    EXPECT_EQ(RulerCanvas::FontSizeFor(5000), 1000);
    EXPECT_EQ(RulerCanvas::FontSizeFor(-5), 0);
}

TEST_F(RulerFixture, StartReadsDensityAndLaysOutTheStrips) {
    Start();
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, 401.0f);
    EXPECT_FLOAT_EQ(RulerCanvas::dpc, 401.0f / 2.54f);
    EXPECT_FLOAT_EQ(RulerCanvas::interval, 401.0f / 2.54f);
    EXPECT_EQ(RulerCanvas::horNumbersCount, 7);   // floor(1080 / 157.87) + 1
    EXPECT_EQ(RulerCanvas::vertNumbersCount, 16); // floor(2400 / 157.87) + 1
    RulerCanvas* rc = RulerCanvas::Current();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->numbersTopCount, 7);
    EXPECT_EQ(rc->numbersLeftCount, 16);
    const float v = RulerCanvas::interval, b = v / 1.5f;
    for (int i = 0; i < 7; ++i) {
        const auto& white = rc->numbersTopWhite[i];
        const auto& dark = rc->numbersTopDark[i];
        EXPECT_EQ(dark.text->GetText(), std::to_string(i + 1));
        EXPECT_EQ(white.rectTransform->AnchoredPosition(), (platform::Vec2{(i + 1) * v, -15 - b}));
        EXPECT_EQ(dark.rectTransform->AnchoredPosition(), white.rectTransform->AnchoredPosition());
        EXPECT_EQ(dark.text->FontSize(), static_cast<int>(b));
        // The white copy sits exactly on the dark one on screen.
        EXPECT_EQ(white.rectTransform->WorldRect(), dark.rectTransform->WorldRect());
    }
    EXPECT_EQ(rc->numbersBottomDark[0].rectTransform->AnchoredPosition(), (platform::Vec2{v, b + 15}));
    EXPECT_EQ(rc->numbersLeftDark[2].rectTransform->AnchoredPosition(), (platform::Vec2{b + 15, -3 * v}));
    EXPECT_EQ(rc->linesTopDark[2]->AnchoredPosition(), (platform::Vec2{20 * v, 0}));
    EXPECT_EQ(rc->linesLeftDark[2]->AnchoredPosition(), (platform::Vec2{0, -20 * v}));
    EXPECT_EQ(rc->linesTopDark[2]->SizeDelta(), (platform::Vec2{10 * v, 20}));
}

TEST_F(RulerFixture, LabelsArePooledCappedAndNeverRemoved) {
    Start();
    RulerCanvas* rc = RulerCanvas::Current();
    RulerCanvas::isInch = true;  // larger interval: fewer labels wanted
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
    EXPECT_EQ(RulerCanvas::horNumbersCount, 3);
    EXPECT_EQ(rc->numbersTopCount, 7);
    EXPECT_FLOAT_EQ(rc->numbersTopDark[6].rectTransform->AnchoredPosition().x, 7 * 401.0f);
    // Inches and centimetres give the same font size: two thirds of a calibrated centimetre.
    EXPECT_EQ(rc->numbersTopDark[0].text->FontSize(), static_cast<int>(401.0f / 1.5f / 2.54f));
    rc->SetTopNumbersCount(80);
    EXPECT_EQ(rc->numbersTopCount, 50);
    EXPECT_EQ(rc->numbersTopWhite.size(), 50u);
    EXPECT_EQ(rc->numbersTopWhite.size(), rc->numbersTopDark.size());
}

TEST_F(RulerFixture, ArtworkChangesOnlyOnAUnitChange) {
    Start();
    RulerCanvas* rc = RulerCanvas::Current();
    EXPECT_EQ(rc->linesTopDarkImages[0]->GetSprite(), rc->linesCm.get());
    RulerCanvas::isInch = true;
    RulerCanvas::UpdateRulerView();
    for (auto* images : {&rc->linesTopWhiteImages, &rc->linesBottomDarkImages, &rc->linesLeftWhiteImages})
        for (int k = 0; k < 5; ++k) EXPECT_EQ((*images)[k]->GetSprite(), rc->linesInch.get());
    EXPECT_TRUE(RulerCanvas::isInchPrev);
    RulerCanvas::isInch = false;
    RulerCanvas::UpdateRulerView();
    EXPECT_EQ(rc->linesLeftDarkImages[4]->GetSprite(), rc->linesCm.get());
}

TEST_F(RulerFixture, HorizontalRefreshLeavesTheLeftStrip) {
    Start();
    RulerCanvas* rc = RulerCanvas::Current();
    const auto leftBefore = rc->numbersLeftDark[3].rectTransform->AnchoredPosition();
    RulerCanvas::correction = 1.5f;
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerViewHor();
    EXPECT_EQ(rc->numbersLeftDark[3].rectTransform->AnchoredPosition(), leftBefore);
    EXPECT_FLOAT_EQ(rc->numbersTopDark[0].rectTransform->AnchoredPosition().x, RulerCanvas::interval);
}

TEST_F(RulerFixture, StoredValuesAreReadAndUnusableFactorsReadAsOne) {
    struct Case {
        float stored;
        float want;
    } cases[] = {{1.25f, 1.25f}, {0.1f, 0.1f}, {10.0f, 10.0f}, {0.0f, 1},  {-2.0f, 1},
                 {0.05f, 1},     {10.5f, 1},   {1e30f, 1},    {NAN, 1},  {INFINITY, 1}};
    for (const auto& c : cases) {
        platform::Prefs::SetFloat("correction", c.stored);
        platform::Prefs::SetInt("isInch", 2);  // not 1: centimetres
        Start();
        EXPECT_FLOAT_EQ(RulerCanvas::correction, c.want) << c.stored;
        EXPECT_FALSE(RulerCanvas::isInch);
        EXPECT_GT(RulerCanvas::horNumbersCount, 0);
    }
}

// Without a density the ruler draws no labels and the density page asks for one; a typed
// density is checked, used at once and kept for the next start.
TEST_F(RulerFixture, UnknownDensityAsksForOneAndKeepsTheAnswer) {
    platform::Display::SetDensity(std::nullopt);
    Start();
    EXPECT_EQ(RulerCanvas::interval, 0);
    EXPECT_LT(RulerCanvas::horNumbersCount, 0);
    EXPECT_EQ(RulerCanvas::Current()->numbersTopCount, 0);
    auto frame = [&] {
        platform::Time::BeginFrame(1 / 60.0f);
        scene->Frame();
    };
    frame();
    platform::Node* page = scene->FindNode("densityPage");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ActiveInHierarchy());
    // The other way out: calibrating against a card.
    platform::Node* card = page->FindDescendant("buttonCardCalibration");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->ActiveInHierarchy());
    auto* script = scene->FindNode("DensityPage")->GetComponent<scale::DensityPageScript>();
    platform::TextField* field = script->densityField.get();
    for (const char* bad : {"", "abc", "5", "5000", "96dpi", "1e9"}) {
        field->SetTextAsTyped(bad);
        EXPECT_FALSE(script->Apply()) << bad;
        EXPECT_TRUE(scene->FindNode("densityRefused")->ActiveInHierarchy()) << bad;
    }
    EXPECT_FALSE(platform::Prefs::HasKey("typedDpiX"));
    field->SetTextAsTyped("96,5");
    EXPECT_TRUE(script->Apply());
    frame();
    EXPECT_FALSE(page->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, 96.5f);
    EXPECT_GT(RulerCanvas::Current()->numbersTopCount, 0);

    Start();  // a later run: still no density from the system, the typed one is used
    frame();
    EXPECT_FLOAT_EQ(RulerCanvas::dpi, 96.5f);
    EXPECT_FALSE(scene->FindNode("densityPage")->ActiveInHierarchy());
}

TEST_F(RulerFixture, AResizedScreenIsRelaidOnTheNextFrame) {
    Start();
    platform::Display::SetSize(2000, 1200);
    scene->SetScreenSize(2000, 1200);
    scene->Frame();
    EXPECT_EQ(RulerCanvas::horNumbersCount, 13);  // floor(2000 / 157.87) + 1
    EXPECT_EQ(RulerCanvas::vertNumbersCount, 8);
    RulerCanvas* rc = RulerCanvas::Current();
    EXPECT_EQ(rc->numbersTopCount, 13);
    // The white copies follow their dark ones to the new top edge.
    EXPECT_EQ(rc->numbersTopWhite[0].rectTransform->WorldRect(), rc->numbersTopDark[0].rectTransform->WorldRect());
    EXPECT_FLOAT_EQ(rc->numbersTopDarkParent->WorldPivot().y, 1200);
}

// In a window the strips grow tick segments to span the screen; the grown ones are painted as
// the first one is, so they follow a later change of look with the rest.
TEST_F(RulerFixture, GrownTickSegmentsFollowTheLook) {
    platform::Display::SetWindow(true);
    platform::Display::SetDensity(platform::Density{20, 20});  // 14 segments of ten centimetres across
    Start();
    RulerCanvas::UpdateRulerView();
    platform::Theme::Set("dark");
    const platform::Palette& dark = platform::Palette::Dark();
    for (auto [segments, tone] : {std::pair{&RulerCanvas::Current()->linesTopDark, platform::Tone::Ink},
                                  std::pair{&RulerCanvas::Current()->linesTopWhite, platform::Tone::OnAccent}}) {
        ASSERT_GT(segments->size(), 5u);
        for (platform::Node* s : *segments)
            EXPECT_EQ(s->GetComponent<platform::Image>()->GetColor(), dark.Of(tone)) << s->Name();
    }
    platform::Display::SetWindow(false);
}
