/*
 * Builds the node trees of the splash and the introduction and wires them to the components that
 * run them. BuildSplash makes its nodes at once and returns the Loading component, while
 * OnboardingTemplate returns a function that makes a new tree under a given parent. Names are part
 * of the contract: Loading and OnboardingControlScript play the animation states by name, and the
 * builders find "face" and "label" the same way. The control's lists are filled in page order,
 * because it indexes them by page number.
 */
#include "app/startup/onboarding_views.h"

#include <memory>
#include <string>
#include <vector>

#include "app/startup/loading.h"
#include "app/startup/onboarding_control_script.h"
#include "locale/locale_component.h"
#include "platform/runtime/animation.h"
#include "platform/runtime/node.h"
#include "platform/drawing/sprite.h"
#include "ruler/tick_artwork.h"
#include "ui/icons.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"
#include "config/settings_table.h"

namespace ruler::app {

using platform::AnimatedProperty;
using platform::AnimationState;
using platform::Animator;
using platform::Color;
using platform::Easing;
using platform::Node;
using platform::Vec2;
using platform::Tone;

namespace {

// A dot whose colour is part of the picture, so the blue and the gray dot are two sprites.
class DotSprite : public platform::Sprite {
public:
    DotSprite(std::string name, platform::Paint color) : Sprite(std::move(name)), ellipse_("dot"), color_(color) {}
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              Color tint) const override {
        // Resolved at each draw and not stored at construction. The result is multiplied by the
        // tint, so the white tint given to the page dots leaves the sprite's colour as it is.
        const Color c = color_.Resolve();
        ellipse_.Draw(painter, toScreen, local, {tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a});
    }

private:
    platform::EllipseSprite ellipse_;
    platform::Paint color_;
};

// How far an element travels as it comes in from the right or leaves to the left.
constexpr float kTravel = 90;

// Gives an element its entrance and exit. Coming in, it slides from 90 to 0 in 0.45 s and is
// opaque after 0.35 s; leaving, it slides on to -90 and is invisible after 0.3 s. Both movements
// fit in the second that HideFrame waits after the last element, so a longer exit needs a longer
// kHideSettle.
Animator* AddElementAnimator(Node& element) {
    element.SetOpacity(1);
    auto* animator = element.AddComponent<Animator>();
    animator->AddState({"show to left",
                        {{AnimatedProperty::OffsetX, {{0, kTravel}, {0.45f, 0}}, Easing::EaseOut},
                         {AnimatedProperty::Opacity, {{0, 0}, {0.35f, 1}}, Easing::Linear}}});
    animator->AddState({"hide to left",
                        {{AnimatedProperty::OffsetX, {{0, 0}, {0.45f, -kTravel}}, Easing::EaseInOut},
                         {AnimatedProperty::Opacity, {{0, 1}, {0.3f, 0}}, Easing::Linear}}});
    return animator;
}

// Leaves the text to a LocaleComponent on the label's own node, which is where OnboardingTemplate
// looks for it when it wires ForwardLabel.
void Localize(platform::Label* label, const char* key) {
    auto* lc = label->GetNode()->AddComponent<locale::LocaleComponent>();
    lc->key = key;
}

// The picture's frame: a card with a border, and its inner area.
Node* Card(Node& parent, const char* name, ui::Anchor anchor, Vec2 pos, Vec2 size) {
    platform::Image* border = ui::MakeImage(parent, name, anchor, pos, size, Tone::CardBorder, 18);
    border->SetRaycastTarget(false);
    // Stretched over the border but 4 smaller in both directions: a 300 by 170 card gets a 296 by
    // 166 face, and the border shows as a rim 2 wide.
    platform::Image* face = ui::MakeImage(*border->GetNode(), "face", ui::kStretch, {0, 0}, {-4, -4}, Tone::Card, 16);
    face->SetRaycastTarget(false);
    // Returns the border's node, so callers that want the inner area look up "face" below it.
    return border->GetNode();
}

platform::Image* Strip(Node& parent, const char* name, Vec2 pos, Vec2 size, platform::Paint ink, bool flipped) {
    // Made on the first call and shared by the strips from then on; their colour comes from the
    // image's ink, not from the artwork.
    static const auto ticks = std::make_shared<scale::TickArtwork>(scale::TickArtwork::Unit::Centimetre);
    platform::Image* strip = ui::MakeImage(parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, pos, size, ink);
    strip->SetSprite(ticks);
    strip->SetRaycastTarget(false);
    // Mirrored top to bottom, so the two strips of page 1 lie as reflections of one another.
    if (flipped) strip->GetNode()->SetScale({1, -1});
    return strip;
}

void Icon(Node& parent, const char* name, ui::IconKind kind, Vec2 pos, float size) {
    platform::Image* icon = ui::MakeImage(parent, name, ui::kCenter, pos, {size, size}, Tone::Accent);
    icon->SetSprite(ui::MakeIcon(kind));
    icon->SetRaycastTarget(false);
}

// One page's picture, the thing each page shows of the app.
void Picture(Node& card, int page) {
    // Used without a null check, so `card` has to come from Card, which creates this child.
    Node& face = *card.FindDescendant("face");
    switch (page) {
        case 0:  // the true-scale ruler
            Strip(face, "ruler", {0, 30}, {260, 70}, Tone::Ink, false);
            Icon(face, "segment", ui::IconKind::Segment, {0, -50}, 64);
            break;
        case 1:  // the screen's scale against a real ruler's
            Strip(face, "screenScale", {0, 52}, {250, 56}, Tone::Accent, false);
            Strip(face, "realRuler", {8, -2}, {250, 56}, Tone::Ink, true);
            Icon(face, "calibrate", ui::IconKind::Calibrate, {0, -66}, 56);
            break;
        default: {  // the measuring modes
            const ui::IconKind kinds[] = {ui::IconKind::Segment, ui::IconKind::TwoEdge, ui::IconKind::TwoAxis,
                                          ui::IconKind::Level};
            const char* names[] = {"segment", "twoEdge", "twoAxis", "level"};
            // The centres lie at -96, -32, 32 and 96, so the row is centred, and icons 56 wide
            // leave gaps of 8.
            for (int i = 0; i < 4; ++i)
                Icon(face, names[i], kinds[i], {-96.0f + 64.0f * static_cast<float>(i), 0}, 56);
            break;
        }
    }
}

// The forward control of pages 1 and 2 reads "Next", and "Start" on the last page.
class ForwardLabel : public platform::Component {
public:
    const char* ClassName() const override { return "ForwardLabel"; }
    platform::Ref<OnboardingControlScript> control;
    platform::Ref<locale::LocaleComponent> text;

protected:
    // Polls the page number, so nothing has to tell the label about a turn. Page 1 gives
    // "onboarding.next" and page 2 "onboarding.start"; DoLocale runs when the key changes and not
    // on the frames between.
    void Update() override {
        OnboardingControlScript* c = control.get();
        locale::LocaleComponent* t = text.get();
        if (!c || !t) return;
        const char* key = c->currentFrame >= 2 ? "onboarding.start" : "onboarding.next";
        if (t->key == key) return;
        t->key = key;
        t->DoLocale();
    }
};

// Both forward buttons get the same place and size here, so when toPage swaps them the control
// seems to stay where it was.
platform::Button* ForwardButton(Node& parent, const char* name, OnboardingControlScript& control) {
    platform::Button* button = ui::MakeTextButton(parent, name, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}, {0, 56}, {240, 52},
                                                  "Next", nullptr);
    button->OnClick.Subscribe<&OnboardingControlScript::NextButtonPressed>(&control);
    Localize(button->GetNode()->FindDescendant("label")->GetComponent<platform::Label>(), "onboarding.next");
    return button;
}

}  // namespace

Loading* BuildSplash(Node& canvas) {
    platform::Image* page = ui::MakeImage(canvas, "Loading", ui::kStretch, {0, 0}, {0, 0}, Tone::Face);
    Node* root = page->GetNode();
    root->SetOpacity(1);
    // The logo and the name on a node of their own: the fade-out animates the page's scale.
    Node* content = ui::MakeNode(*root, "content", ui::kStretch, {0, 0}, {0, 0});
    content->AddComponent<ui::PageFit>();
    // Around the name, which sits in its lower half, at any height.
    Node* card = Card(*content, "logo", ui::kCenter, {0, 95}, {300, 170});
    Strip(*card->FindDescendant("face"), "ruler", {0, 0}, {250, 70}, platform::Tone::Ink, false);
    ui::MakeLabel(*content, "title", ui::kCenter, {0, 60}, {360, 60}, config::shipped::displayName.Get(),
                  34, platform::Tone::Ink)
        ->SetBold(true);
    auto* animator = root->AddComponent<Animator>();
    // Loading plays this state by name and destroys the node one second after hiding began. The
    // 0.6 s has to stay below that, or the fade would be cut off.
    animator->AddState({"hide",
                        {{AnimatedProperty::Opacity, {{0, 1}, {0.6f, 0}}, Easing::EaseInOut},
                         {AnimatedProperty::Scale, {{0, 1}, {0.6f, 1.04f}}, Easing::EaseOut}}});
    auto* loading = root->AddComponent<Loading>();
    // Left unset, the splash would still go a second after Hide, but without fading.
    loading->animator = animator;
    return loading;
}

platform::Template OnboardingTemplate() {
    // Captures nothing, so it can run more than once, and each run makes its own nodes, lists and
    // dot sprites.
    return [](Node& parent) {
        platform::Image* background = ui::MakeImage(parent, "Onboarding", ui::kStretch, {0, 0}, {0, 0}, Tone::Face);
        Node* root = background->GetNode();
        root->AddComponent<ui::PageFit>();
        // Has to sit on the returned root: AppOnboarding looks for it there, and Hide removes the
        // whole introduction by destroying that node.
        auto* control = root->AddComponent<OnboardingControlScript>();

        static const char* const titles[] = {"onboarding.page1.title", "onboarding.page2.title", "onboarding.page3.title"};
        static const char* const texts[] = {"onboarding.page1.text", "onboarding.page2.text", "onboarding.page3.text"};
        // One list for each page. A fourth page would also need a case in Animators, a higher
        // limit in toPage and a title and text key above.
        std::vector<platform::Ref<Animator>>* animators[] = {&control->frame0Animators, &control->frame1Animators,
                                                             &control->frame2Animators};
        Node* frames = ui::MakeNode(*root, "frames", ui::kStretch, {0, 0}, {0, 0});
        for (int page = 0; page < 3; ++page) {
            Node* frame = ui::MakeNode(*frames, "frame" + std::to_string(page), ui::kStretch, {0, 0}, {0, 0});
            // The picture above the middle, the texts below it.
            Node* card = Card(*frame, "picture", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}}, {0, 64}, {300, 220});
            Picture(*card, page);
            // Measured from the middle, the picture ends at 64, the title spans 44 down to -36 and
            // the text -43 down to -193, so a taller box soon runs into its neighbour.
            platform::Label* title = ui::MakeLabel(*frame, "title", ui::kCenter, {0, 4}, {360, 80}, "", 26, Tone::Ink);
            title->SetBold(true);
            title->SetWrap(true);
            Localize(title, titles[page]);
            platform::Label* text = ui::MakeLabel(*frame, "text", ui::kCenter, {0, -118}, {340, 150}, "", 17,
                                                  Tone::InkSoft, platform::TextAlign::Top);
            text->SetWrap(true);
            Localize(text, texts[page]);
            // This order is the order of movement: picture, title, text.
            for (Node* element : {card, title->GetNode(), text->GetNode()})
                animators[page]->push_back(AddElementAnimator(*element));
            control->framesObjects.push_back(frame);
            if (page > 0) frame->SetActive(false);
        }

        control->frameDotBlueSprite = std::make_shared<DotSprite>("dotBlue", Tone::Accent);
        control->frameDotGraySprite = std::make_shared<DotSprite>("dotGray", Tone::Unchosen);
        Node* dots = ui::MakeNode(*root, "dots", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}, {0, 134}, {84, 14});
        for (int i = 0; i < 3; ++i) {
            platform::Image* dot = ui::MakeImage(*dots, "dot" + std::to_string(i), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
                                                 {30.0f * static_cast<float>(i), 0}, {14, 14}, Color{1, 1, 1, 1});
            // The blue first dot matches currentFrame, which starts at 0. SetDots later hands out
            // these same two sprites.
            dot->SetSprite(i == 0 ? control->frameDotBlueSprite : control->frameDotGraySprite);
            dot->SetRaycastTarget(false);
            control->frameDots.push_back(dot);
        }

        control->acceptButton = ForwardButton(*root, "acceptButton", *control)->GetNode();
        platform::Button* next = ForwardButton(*root, "continueButton", *control);
        control->continueButton = next->GetNode();
        // The accept button needs no such component, as it belongs to page 0 and keeps its first
        // key.
        auto* forward = next->GetNode()->AddComponent<ForwardLabel>();
        forward->control = control;
        // Found because ForwardButton has already run Localize on this label.
        forward->text = next->GetNode()->FindDescendant("label")->GetComponent<locale::LocaleComponent>();
        // Hidden to match page 0, like the close button below; toPage shows both from page 1 on.
        next->GetNode()->SetActive(false);

        platform::Button* close = ui::MakeRoundButton(*root, "buttonClose", ui::kTopRight, {-14, -14}, 44,
                                                      ui::IconKind::Close, "ruler.button.close", nullptr);
        // Goes straight to Hide, so closing early also stores onboardingDone and the next start
        // skips the introduction.
        close->OnClick.Subscribe<&OnboardingControlScript::Hide>(control);
        control->buttonClose = close->GetNode();
        close->GetNode()->SetActive(false);
        return root;
    };
}

}  // namespace ruler::app
