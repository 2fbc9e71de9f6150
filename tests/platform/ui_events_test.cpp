// The button dispatch with synthetic input pushed through the real hit test: taps, mouse
// clicks, release elsewhere, blockers in front, masks, rotation, transparent groups.
#include <gtest/gtest.h>

#include "platform/runtime/input.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/ui_events.h"
#include "platform/drawing/widgets.h"

using namespace ruler::platform;

namespace {

// Drives the dispatch one frame at a time on a 400 by 400 scene. Input and UiEvents keep state for
// the whole process, so both are reset before and after each test; a press left open would
// otherwise carry over into the next one.
class UiEventsTest : public ::testing::Test {
protected:
    UiEventsTest() : scene_(400, 400) {
        Input::Reset();
        UiEvents::Reset();
    }
    ~UiEventsTest() override {
        Input::Reset();
        UiEvents::Reset();
    }

    // The rectangle is relative to the parent's corner, not to the scene. The node gets no
    // component, so it catches no presses by itself.
    Node* Box(Node* parent, Rect r, const char* name) {
        Node* n = parent->CreateChild(name);
        n->SetLayout({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.w, r.h});
        return n;
    }
    Node* Blocker(Node* parent, Rect r, const char* name = "blocker") {
        Node* n = Box(parent, r, name);
        n->AddComponent<Image>();
        return n;
    }
    // A button with an image; counts its clicks.
    Button* MakeButton(Node* parent, Rect r, const char* name, int* clicks) {
        Node* n = Blocker(parent, r, name);
        auto* b = n->AddComponent<Button>();
        // The handler keeps the raw pointer, so the caller's counter must outlive every dispatch
        // that can click this button.
        b->Bind([clicks] { ++*clicks; });
        return b;
    }
    // One call is one whole frame: the touches given replace those of the frame before, and the
    // mouse is left idle. A click therefore takes two calls, one that begins the touch and one
    // that ends it.
    void Touches(std::vector<Touch> touches) {
        Input::SetFrame(std::move(touches), Input::RawMouse(), false);
        UiEvents::Dispatch(scene_);
    }
    void Tap(Vec2 p) { TapFromTo(p, p); }
    void TapFromTo(Vec2 from, Vec2 to) {
        Touches({{0, from, TouchPhase::Began}});
        Touches({{0, to, TouchPhase::Ended}});
    }
    // A press frame passes both down and held, a drag frame held alone, and a release frame up
    // alone.
    void MouseFrame(Vec2 p, bool down, bool held, bool up) {
        Input::SetFrame({}, {p, down, held, up}, false);
        UiEvents::Dispatch(scene_);
    }

    Scene scene_;
};

TEST_F(UiEventsTest, TapsAndMouseClicksClickOnceEach) {
    int clicks = 0;
    MakeButton(scene_.Root(), {100, 100, 50, 50}, "button", &clicks);
    Tap({120, 120});
    EXPECT_EQ(clicks, 1);
    // With touch-to-pointer emulation on, the finger is also the emulated pointer; it still
    // clicks once.
    ASSERT_TRUE(Input::SimulateMouseWithTouches());
    Touches({{0, {120, 120}, TouchPhase::Began}});
    EXPECT_TRUE(Input::GetMouseButtonDown());
    Touches({{0, {120, 120}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, 2);

    MouseFrame({110, 110}, true, true, false);
    MouseFrame({112, 110}, false, true, false);
    // Holding or moving the mouse over the button does not click; the click comes with the
    // release.
    EXPECT_EQ(clicks, 2);
    MouseFrame({115, 110}, false, false, true);
    EXPECT_EQ(clicks, 3);
}

// A press is held on the button it went down on until it ends or is cancelled, wherever the
// finger moves; a press that went down elsewhere holds nothing.
TEST_F(UiEventsTest, APressIsHeldOnTheButtonItWentDownOn) {
    int clicks = 0;
    const Button* button = MakeButton(scene_.Root(), {100, 100, 50, 50}, "button", &clicks);
    EXPECT_FALSE(UiEvents::IsHeld(*button));
    Touches({{0, {120, 120}, TouchPhase::Began}});
    EXPECT_TRUE(UiEvents::IsHeld(*button));
    Touches({{0, {300, 300}, TouchPhase::Moved}});
    EXPECT_TRUE(UiEvents::IsHeld(*button));
    // The finger left the button and came back before lifting, which counts as a click. With the
    // mouse click at the end that makes the two expected below; the cancelled touch and the one
    // begun elsewhere add none.
    Touches({{0, {120, 120}, TouchPhase::Ended}});
    EXPECT_FALSE(UiEvents::IsHeld(*button));
    Touches({{1, {120, 120}, TouchPhase::Began}});
    Touches({{1, {120, 120}, TouchPhase::Canceled}});
    EXPECT_FALSE(UiEvents::IsHeld(*button));
    Touches({{2, {300, 300}, TouchPhase::Began}});
    EXPECT_FALSE(UiEvents::IsHeld(*button));
    Touches({{2, {300, 300}, TouchPhase::Ended}});
    MouseFrame({110, 110}, true, true, false);
    EXPECT_TRUE(UiEvents::IsHeld(*button));
    MouseFrame({110, 110}, false, false, true);
    EXPECT_FALSE(UiEvents::IsHeld(*button));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventsTest, PressAndReleaseMustBeOnTheSameButton) {
    int a = 0, b = 0;
    MakeButton(scene_.Root(), {0, 0, 50, 50}, "a", &a);
    MakeButton(scene_.Root(), {100, 0, 50, 50}, "b", &b);
    TapFromTo({10, 10}, {300, 300});  // slid off
    TapFromTo({300, 300}, {10, 10});  // slid on
    TapFromTo({10, 10}, {110, 10});   // from one to another
    // The counters can only rise, so a sum of zero means that neither button was clicked.
    EXPECT_EQ(a + b, 0);
    // Two fingers at once, lifting in the other order.
    Touches({{0, {10, 10}, TouchPhase::Began}, {1, {110, 10}, TouchPhase::Began}});
    // Each press is followed by its finger's id: finger 1 lifts and clicks b while finger 0 still
    // holds a.
    Touches({{0, {12, 10}, TouchPhase::Moved}, {1, {110, 10}, TouchPhase::Ended}});
    EXPECT_EQ(b, 1);
    Touches({{0, {12, 10}, TouchPhase::Ended}});
    EXPECT_EQ(a, 1);
    // A cancelled touch clicks nothing.
    Touches({{0, {10, 10}, TouchPhase::Began}});
    Touches({{0, {10, 10}, TouchPhase::Canceled}});
    // An end that arrives after the cancel must not revive the press.
    Touches({{0, {10, 10}, TouchPhase::Ended}});
    EXPECT_EQ(a, 1);
}

TEST_F(UiEventsTest, WhatCatchesPressesInFrontBlocksTheButtonBehind) {
    int clicks = 0;
    MakeButton(scene_.Root(), {100, 100, 50, 50}, "button", &clicks);
    // The page is created after the button, so as a later sibling it lies in front of it and its
    // blocker covers the whole scene.
    Node* page = Box(scene_.Root(), {0, 0, 400, 400}, "page");
    Node* blocker = Blocker(page, {0, 0, 400, 400});
    Image* image = blocker->GetComponent<Image>();
    struct Case {
        const char* what;
        std::function<void()> apply;
        bool clicks;
    } cases[] = {
        {"modal image in front", [] {}, false},
        {"image without raycast", [&] { image->SetRaycastTarget(false); }, true},
        {"image component disabled", [&] { image->SetEnabled(false); }, true},
        {"page inactive", [&] { page->SetActive(false); }, true},
        {"page fully transparent", [&] { page->SetOpacity(0); }, true},
        {"page half transparent", [&] { page->SetOpacity(0.5f); }, false},
        {"raycast label in front",
         [&] {
             // With the image off, the label is the only thing left in front that can catch the
             // press.
             image->SetEnabled(false);
             blocker->AddComponent<Label>()->SetRaycastTarget(true);
         },
         false},
    };
    // Every row starts from a plain blocker, so the state is restored after each tap; a page left
    // inactive, for example, would let the later rows through.
    for (const auto& c : cases) {
        c.apply();
        clicks = 0;
        Tap({120, 120});
        EXPECT_EQ(clicks == 1, c.clicks) << c.what;
        // Back to a plain blocker.
        page->SetActive(true);
        page->SetOpacity(1);
        image->SetEnabled(true);
        image->SetRaycastTarget(true);
        if (auto* label = blocker->GetComponent<Label>()) label->Destroy();
        scene_.EndOfFrame();
    }
}

TEST_F(UiEventsTest, HitTestUsesTheRotatedRectMasksAndDrawOrder) {
    Node* back = Blocker(scene_.Root(), {0, 0, 200, 200}, "back");
    // This is a child of back, so it covers 50 to 100 on both axes. The node "later" overlaps it
    // from 80 on and wins there, since a later sibling of the parent is drawn over the parent's
    // whole subtree.
    Node* front = Blocker(back, {50, 50, 50, 50}, "front");
    Node* later = Blocker(scene_.Root(), {80, 80, 50, 50}, "later");
    Node* mask = Box(scene_.Root(), {300, 300, 50, 50}, "mask");
    mask->SetMask(true);
    // Offsets are from the mask's corner, so this covers 200 to 500 on both axes, but only 300 to
    // 350 shows through the mask. The point (250, 320) is inside the node and still hits nothing.
    Node* clipped = Blocker(mask, {-100, -100, 300, 300}, "clipped");
    Node* diamond = Blocker(scene_.Root(), {250, 50, 100, 100}, "diamond");
    // Moving the pivot to the centre and the position to (300, 100) keeps the box where it was, so
    // that it turns about its middle. Turned by 45 degrees, its tips lie 50 * sqrt(2), about 70.7,
    // from the centre: (300, 165) is 65 away and inside, while the corner point (255, 55) is 45 +
    // 45 = 90 away along the axes and outside.
    diamond->SetPivot({0.5f, 0.5f});
    diamond->SetAnchoredPosition({300, 100});
    diamond->SetRotation(45);
    struct Case {
        Vec2 p;
        Node* want;
    } cases[] = {
        {{10, 10}, back},      {{60, 60}, front},     {{90, 90}, later},  // later sibling is on top
        {{320, 320}, clipped}, {{250, 320}, nullptr},                     // outside the mask: nothing
        {{300, 100}, diamond}, {{300, 165}, diamond},                     // a tip, outside the unrotated square
        {{255, 55}, nullptr},                                             // the square's corner, off the diamond
        {{399, 399}, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(UiEvents::HitTest(scene_, c.p), c.want) << c.p.x << "," << c.p.y;
}

TEST_F(UiEventsTest, AButtonCatchesPressesOnItsChildren) {
    int clicks = 0;
    Button* button = MakeButton(scene_.Root(), {100, 100, 100, 100}, "button", &clicks);
    Node* icon = Blocker(button->GetNode(), {10, 10, 20, 20}, "icon");
    // The hit test returns the front node, the icon; the dispatch then finds the button among its
    // ancestors.
    EXPECT_EQ(UiEvents::HitTest(scene_, {115, 115}), icon);
    Tap({115, 115});
    EXPECT_EQ(clicks, 1);
    // Not interactable: still blocks, does not click.
    button->SetInteractable(false);
    Tap({115, 115});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    // A button without an image catches presses by itself.
    int bare = 0;
    Node* plain = Box(scene_.Root(), {300, 0, 50, 50}, "plain");
    plain->AddComponent<Button>()->Bind([&] { ++bare; });
    Tap({310, 10});
    EXPECT_EQ(bare, 1);
}

TEST_F(UiEventsTest, AButtonDestroyedMidPressIsNotClicked) {
    int clicks = 0;
    Button* button = MakeButton(scene_.Root(), {0, 0, 50, 50}, "button", &clicks);
    Touches({{0, {10, 10}, TouchPhase::Began}});
    // The node is gone before the finger lifts, and a new button stands in the same place. Both
    // share one counter, so a click on either would show; the release must not pass to the
    // replacement, which was never pressed.
    button->GetNode()->Destroy();
    scene_.EndOfFrame();
    MakeButton(scene_.Root(), {0, 0, 50, 50}, "replacement", &clicks);
    Touches({{0, {10, 10}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEventsTest, InstalledDispatchRunsInTheFrame) {
    int clicks = 0;
    MakeButton(scene_.Root(), {0, 0, 50, 50}, "button", &clicks);
    // From here the scene's own frame runs the dispatch, so this test sets the input directly and
    // does not use the helpers, which would dispatch by themselves. A count of exactly one also
    // shows that the press and the release were each handled in their own frame.
    UiEvents::Install(scene_);
    Input::SetFrame({{0, {10, 10}, TouchPhase::Began}}, {}, false);
    scene_.Frame();
    Input::SetFrame({{0, {10, 10}, TouchPhase::Ended}}, {}, false);
    scene_.Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
