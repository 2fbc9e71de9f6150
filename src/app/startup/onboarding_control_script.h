#pragma once
// The first-run introduction: three pages over the main view, each with a few animated
// elements, a row of page dots and a forward control. After the last page it records that
// it was seen, offers the repeatable interstitial and removes itself. Sits on the root of
// the introduction's template; every reference is set there.
#include <memory>
#include <vector>

#include "platform/runtime/animation.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/routine.h"
#include "platform/drawing/sprite.h"
#include "platform/drawing/widgets.h"

namespace ruler::app {

class OnboardingControlScript : public platform::Component {
public:
    const char* ClassName() const override { return "OnboardingControlScript"; }
    void DumpState(platform::StateWriter& w) const override;

    // Template wiring.
    std::vector<platform::Ref<platform::Node>> framesObjects;  // page roots, by page number
    std::vector<platform::Ref<platform::Animator>> frame0Animators, frame1Animators, frame2Animators;
    std::vector<platform::Ref<platform::Image>> frameDots;  // dot i stands for page i
    std::shared_ptr<const platform::Sprite> frameDotBlueSprite;
    std::shared_ptr<const platform::Sprite> frameDotGraySprite;
    platform::Ref<platform::Node> acceptButton;    // forward control of page 0
    platform::Ref<platform::Node> continueButton;  // forward control of pages 1 and 2
    platform::Ref<platform::Node> buttonClose;     // shown on pages 1 and 2

    int currentFrame = 0;
    bool isIgnoreAdTimer = true;

    // Shows `page` (0 to 2); any other number ends the introduction. A failure inside (a
    // page, element or dot the template lacks) ends in a toast and a debug-log line.
    void toPage(int page, bool anim);  // NOLINT(readability-identifier-naming)
    void NextButtonPressed();
    // The keyboard's forward key: as the forward control, but one pressed while a page is
    // still coming in is kept and turns the page once it is in.
    void NextKeyPressed();
    // Ends the introduction, once.
    void Hide();

    bool IsNextCanPress() const { return isNextCanPress; }
    bool IsHidden() const { return isHidden; }

protected:
    void Start() override;

private:
    platform::Routine ShowFrame(int frame, float delay, bool anim);
    platform::Routine HideFrame(int frame, bool anim);
    // Checked access: each throws std::out_of_range naming what is missing.
    platform::Node& PageRoot(int frame) const;
    const std::vector<platform::Ref<platform::Animator>>& Animators(int frame) const;
    void SetDots(int frame);
    void Report(const char* what, const std::exception& e);

    bool isNextCanPress = true;
    bool isHidden = false;
    bool isNextKeyWaiting = false;
};

}  // namespace ruler::app
