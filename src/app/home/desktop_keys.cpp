/*
 * Maps desktop keys to actions once per update, from the topmost layer down. An open full-screen
 * ad takes all keys, then a visible introduction gets its skip and forward keys, and only then do
 * quit, fullscreen and Escape apply. Back gives Escape to the first open dialog, page or mode it
 * finds and reports whether anything used it. A handled key is cleared from Input so that it does
 * not act twice in one frame.
 */
#include "app/home/desktop_keys.h"

#include "app/startup/onboarding_control_script.h"
#include "app/rating/rate_dialog_custom.h"
#include "modes/main_controller.h"
#include "platform/simulated/adsdk.h"
#include "platform/world/bridge.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/world/window.h"
#include "results/delete_result_panel_script.h"
#include "results/save_window_script.h"
#include "results/saved_results_page_script.h"
#include "ui/transition.h"

namespace ruler::app {
namespace {
using platform::Input;

// A page is open while it is shown and not on its way out.
bool IsOpen(const platform::Component* page, const ui::TransitionController* transition) {
    if (!page || !page->IsAlive() || !page->IsActiveAndEnabled()) return false;
    // The cast yields null for a missing transition or one of another type; such a page counts as
    // open.
    const auto* state = dynamic_cast<const ui::detail::TransitionStateController*>(transition);
    return !(state && state->isTransitionActive && state->isTransitionIsClose);
}
bool AnyOpen(platform::Scene& scene, const char* className) {
    for (const platform::Component* c : scene.ComponentsByClass(className))
        if (c->IsActiveAndEnabled()) return true;
    return false;
}
}  // namespace

void DesktopKeys::Update() {
    if (platform::adsdk::AdNetwork::IsFullScreenAdOpen()) {
        // The close control shows for as long as the ad is open; Escape is that control.
        if (Input::TakeBackKey()) platform::adsdk::AdNetwork::CloseOpenAd();
        // Cleared even without Escape, so the page beneath does not react to keys pressed over the
        // ad.
        Input::SetKeys({});
        return;
    }
    if (Intro()) return;
    if (Input::GetKeyDown("Q", platform::kModCtrl)) {
        // Saved before Quit is asked for, so the preferences do not depend on what shutdown does.
        platform::Prefs::Save();
        platform::Bridge::Quit();
    }
    if (Input::GetKeyDown("F11")) platform::Window::RequestFullscreenToggle();
    // BackKeyDown only looks; the key is taken once Back has used it, so an unused Escape stays
    // available.
    if (Input::BackKeyDown() && Back()) {
        Input::TakeBackKey();
        Input::SetKeys({});
    }
}

bool DesktopKeys::Intro() {
    platform::Scene* scene = GetScene();
    if (!scene) return false;
    OnboardingControlScript* intro = nullptr;
    // The cast relies on the class name matching the type. If several introductions are visible,
    // the last one is used.
    for (platform::Component* c : scene->ComponentsByClass("OnboardingControlScript"))
        if (auto* o = static_cast<OnboardingControlScript*>(c); o->IsActiveAndEnabled() && !o->IsHidden()) intro = o;
    if (!intro) return false;
    // Escape skips the introduction, whatever is moving; the forward keys turn the page.
    const bool skip = Input::TakeBackKey();
    // Escape wins when pressed together with a forward key.
    const bool next = !skip && (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter") ||
                                Input::GetKeyDown("Space") || Input::GetKeyDown("Right"));
    if (!skip && !next) return false;  // other keys (Ctrl+Q, F11) work as everywhere
    if (skip) intro->Hide();
    else intro->NextKeyPressed();
    Input::SetKeys({});
    return true;
}

bool DesktopKeys::Back() {
    platform::Scene* scene = GetScene();
    if (!scene) return false;
    // One press closes one thing, since every branch that acts returns. The delete confirmation is
    // tried before the saved results page, so Escape cancels the question and leaves the page
    // open.
    for (platform::Component* c : scene->ComponentsByClass("RateDialogCustom")) {
            auto* dialog = static_cast<RateDialogCustom*>(c);
        if (!dialog->IsClosed() && dialog->IsActiveAndEnabled()) {
            dialog->PressClose();
            return true;
        }
    }
    // The transition is read before IsOpen can test for null, hence the check in the argument.
    if (auto* confirm = results::DeleteResultPanelScript::Current(); IsOpen(confirm, confirm ? confirm->transition.get() : nullptr)) {
        confirm->Cancel();
        return true;
    }
    if (auto* page = results::SavedResultsPageScript::Current(); IsOpen(page, page ? page->transition.get() : nullptr)) {
        page->Close();
        return true;
    }
    if (auto* window = results::SaveWindowScript::Current(); IsOpen(window, window ? window->transition.get() : nullptr)) {
        window->Close();
        return true;
    }
    modes::MainController* main = modes::MainController::Current();
    // Modes 1 and -1 are not left by Escape, nor is any mode while the save window flag is set or
    // a settings page is active; Back then returns false.
    if (main && !main->savewindowIsOpen && main->currentMode != 1 && main->currentMode != -1 && !AnyOpen(*scene, "SettingsPageScript")) {
        main->LeaveMode();
        return true;
    }
    return false;
}

}  // namespace ruler::app
