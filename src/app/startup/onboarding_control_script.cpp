/*
 * Runs the introduction's page turns as pairs of routines that overlap in time. toPage checks both
 * pages, swaps the controls, then starts HideFrame for the page being left and ShowFrame for the
 * one coming in. isNextCanPress shuts the forward control during an animated entrance, and a key
 * press in that time waits in isNextKeyWaiting. Exceptions inside toPage and the two routines end
 * in Report.
 */
#include "app/startup/onboarding_control_script.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "ads/ad_placements.h"
#include "ads/adsapi.h"
#include "app/app.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "ui/android_toast_controller_script.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::app {

using platform::Animator;
using platform::Node;
using platform::Routine;
using platform::WaitSeconds;

namespace {
constexpr float kPageDelay = 0.3f;     // before a new page's elements come in
constexpr double kElementStep = 0.1;   // between two elements
constexpr double kHideSettle = 1.0;    // after the last element left, before the page goes

// Turns a bad index or a dead handle into an exception naming the item, so callers can use the
// reference without a null check. With three dots, index 3 gives "page dot 3 does not exist".
template <class T>
T& Checked(const std::vector<platform::Ref<T>>& list, int index, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " does not exist");
    T* item = list[static_cast<std::size_t>(index)].get();
    if (!item) throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " is gone");
    return *item;
}

void SetShown(const platform::Ref<Node>& node, bool shown) {
    if (Node* n = node.get()) n->SetActive(shown);
}
}  // namespace

Node& OnboardingControlScript::PageRoot(int frame) const { return Checked(framesObjects, frame, "page"); }

const std::vector<platform::Ref<Animator>>& OnboardingControlScript::Animators(int frame) const {
    switch (frame) {
        case 0: return frame0Animators;
        case 1: return frame1Animators;
        case 2: return frame2Animators;
        default: throw std::out_of_range("page " + std::to_string(frame) + " has no animated elements");
    }
}

void OnboardingControlScript::Report(const char* what, const std::exception& e) {
    const std::string message = std::string(what) + ": " + e.what();
    // The toast needs a current controller; the log line is written either way.
    if (ui::AndroidToastControllerScript::Current()) ui::AndroidToastControllerScript::Current()->ShowAndroidToast(message);
    platform::Log::Debug("OnboardingControlScript " + message);
}

void OnboardingControlScript::Start() {
    // No start-up interstitial on the first run. Its done action is not set on this path,
    // so ending it does not hide the splash screen.
    if (const auto& splash = ads::ADSAPI::simpleSplash) splash->Destroy();
    // Here the page left and the page shown are the same one. The hide routine is started first,
    // so the page ends up active.
    toPage(currentFrame, false);
}

void OnboardingControlScript::toPage(int page, bool anim) {
    try {
        // The forward control on page 2 asks for page 3, which ends the introduction here.
        if (page < 0 || page > 2) {
            Hide();
            return;
        }
        // Both pages must exist before either routine starts, so a bad index stops here.
        (void)PageRoot(currentFrame);
        (void)PageRoot(page);
        (void)Animators(currentFrame);
        (void)Animators(page);
        SetShown(acceptButton, page == 0);
        SetShown(continueButton, page != 0);
        SetShown(buttonClose, page != 0);
        // Needs the old page number, so it comes before ShowFrame and the assignment below, which
        // both overwrite currentFrame.
        StartRoutine(HideFrame(currentFrame, anim));
        StartRoutine(ShowFrame(page, kPageDelay, anim));
        currentFrame = page;
    } catch (const std::exception& e) {
        Report("toPage", e);
    }
}

void OnboardingControlScript::NextButtonPressed() {
    // A press during an entrance is dropped, whereas NextKeyPressed keeps it.
    if (isNextCanPress) toPage(currentFrame + 1, true);
}

void OnboardingControlScript::NextKeyPressed() {
    if (isNextCanPress) NextButtonPressed();
    else isNextKeyWaiting = true;
}

void OnboardingControlScript::Hide() {
    if (isHidden) return;
    isHidden = true;
    // Stored before the node goes, so the next start takes the splash path in AppOnboarding.
    config::stored::onboardingDone.Set(true);
    App::TryToShowRepeatable(isIgnoreAdTimer);
    // The routines stop with the component, which goes with its node.
    if (Node* root = GetNode()) root->Destroy();
}

void OnboardingControlScript::SetDots(int frame) {
    // The whole row is grayed first, so the dot of the page just left cannot stay blue. The loop
    // passes over missing dots, but the chosen one must exist.
    for (std::size_t i = 0; i < frameDots.size(); ++i)
        if (platform::Image* dot = frameDots[i].get()) dot->SetSprite(frameDotGraySprite);
    Checked(frameDots, frame, "page dot").SetSprite(frameDotBlueSprite);
}

Routine OnboardingControlScript::HideFrame(int frame, bool anim) {
    try {
        if (!anim) {
            PageRoot(frame).SetActive(false);
            co_return;
        }
        // With three elements the exits start at 0, 0.1 and 0.2 s; the loop ends at 0.3 s and the
        // page is deactivated at about 1.3 s.
        const std::size_t count = Animators(frame).size();
        for (std::size_t i = 0; i < count; ++i) {
            // Looked up again after each wait, as an element may have been destroyed in between.
            Checked(Animators(frame), static_cast<int>(i), "animated element").Play("hide to left");
            co_await WaitSeconds{kElementStep};
        }
        co_await WaitSeconds{kHideSettle};
        PageRoot(frame).SetActive(false);
    } catch (const std::exception& e) {
        Report("HideFrame", e);
    }
}

Routine OnboardingControlScript::ShowFrame(int frame, float delay, bool anim) {
    try {
        if (!anim) {
            SetDots(frame);
            currentFrame = frame;
            PageRoot(frame).SetActive(true);
            co_return;
        }
        isNextCanPress = false;
        currentFrame = frame;
        // The elements are hidden before their page is shown. Otherwise they would stand in place
        // during the delay and then jump back to start their entrance.
        const std::size_t count = Animators(frame).size();
        for (std::size_t i = 0; i < count; ++i)
            if (Node* n = Checked(Animators(frame), static_cast<int>(i), "animated element").GetNode())
                n->SetActive(false);
        PageRoot(frame).SetActive(true);
        if (delay > 0) co_await WaitSeconds{delay};
        SetDots(frame);
        // With a delay of 0.3 s and three elements, the entrances start at about 0.3, 0.4 and 0.5
        // s. One more step follows the loop, so the forward control opens at about 0.7 s.
        for (std::size_t i = 0; i < count; ++i) {
            Animator& element = Checked(Animators(frame), static_cast<int>(i), "animated element");
            if (Node* n = element.GetNode()) n->SetActive(true);
            element.Play("show to left");
            co_await WaitSeconds{kElementStep};
        }
        co_await WaitSeconds{kElementStep};
        isNextCanPress = true;
        // The flag is cleared as it is read, so several waiting presses turn one page.
        // isNextCanPress must be true by now, or NextButtonPressed would ignore the call.
        if (std::exchange(isNextKeyWaiting, false)) NextButtonPressed();
    } catch (const std::exception& e) {
        Report("ShowFrame", e);
        isNextCanPress = true;  // a broken page must not hold the forward control for good
    }
}

void OnboardingControlScript::DumpState(platform::StateWriter& w) const {
    w.Field("currentFrame", currentFrame);
    w.Field("isNextCanPress", isNextCanPress);
    w.Field("isIgnoreAdTimer", isIgnoreAdTimer);
    w.BeginArray("frameDots");
    for (const auto& dot : frameDots) {
        const platform::Sprite* sprite = dot ? dot->GetSprite() : nullptr;
        // Compared by address: a dot counts as blue or gray when it holds the same sprite object
        // as the control, not a lookalike.
        const char* name = !sprite                             ? "none"
                           : sprite == frameDotBlueSprite.get() ? "blue"
                           : sprite == frameDotGraySprite.get() ? "gray"
                                                                : "other";
        w.Field("", name);
    }
    w.EndArray();
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kOnboardingControlScriptSurface = platform::ScriptSurface("OnboardingControlScript")
    .Op("toPage", &OnboardingControlScript::toPage)
    .Op("NextButtonPressed", &OnboardingControlScript::NextButtonPressed)
    .Op("Hide", &OnboardingControlScript::Hide);
}  // namespace

}  // namespace ruler::app
