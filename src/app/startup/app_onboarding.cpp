/*
 * Picks what the user sees first: no start screen, the splash, or the introduction. CheckAndCreate
 * tests the skip setting, then the stored done flag, and creates the introduction if neither is
 * set; App::splashInOnboard then decides whether the splash stays over it. CardFirstScript reads
 * the call counter and the two handles to tell when this phase has ended.
 */
#include "app/startup/app_onboarding.h"

#include "ads/ad_placements.h"
#include "ads/adsapi.h"
#include "app/app.h"
#include "platform/runtime/log.h"
#include "platform/runtime/state_writer.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::app {

void AppOnboarding::CheckAndCreate() {
    // Counted before the early returns, so that "not decided yet" differs from "nothing to show".
    ++checkAndCreateCalls;
    // Test runs of other screens may start past the start screens: no splash, no
    // introduction and no start-up interstitial.
    if (config::shipped::skipStartScreens.Get()) {
        if (Loading* loading = loadingScreen.get()) loading->GetNode()->Destroy();
        if (const auto& splash = ads::ADSAPI::simpleSplash) splash->Destroy();
        return;
    }
    if (config::stored::onboardingDone.Get()) {
        if (Loading* loading = loadingScreen.get()) loading->startSplash(false);
        return;
    }
    Create();
    if (App::splashInOnboard) {
        if (Loading* loading = loadingScreen.get()) loading->startSplash(true);
        return;
    }
    if (Loading* loading = loadingScreen.get()) loading->GetNode()->Destroy();
    // Sent here because the splash is gone; in the other case startSplash(true) arranges for the
    // event after initialisation.
    App::Event("onboard_shown");
}

void AppOnboarding::Create() {
    platform::Node* parent = onboardingParent.get();
    if (!parent || !onboardingTemplate) {
        platform::Log::Debug("AppOnboarding: no introduction template or parent in the scene");
        return;
    }
    platform::Node* root = platform::Instantiate(onboardingTemplate, *parent);
    onboardingInst = root ? root->GetComponent<OnboardingControlScript>() : nullptr;
}

void AppOnboarding::DumpState(platform::StateWriter& w) const {
    w.Field("checkAndCreateCalls", checkAndCreateCalls);
    w.Field("hasOnboardingInst", static_cast<bool>(onboardingInst));
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kAppOnboardingSurface = platform::ScriptSurface("AppOnboarding")
    .Op("CheckAndCreate", &AppOnboarding::CheckAndCreate)
    .Op("Create", &AppOnboarding::Create);
}  // namespace

}  // namespace ruler::app
