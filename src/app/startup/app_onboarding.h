#pragma once
// Decides at start-up between the splash screen (every later start) and the first-run
// introduction, which it makes from its template; a build flag decides whether the splash
// then stays over the introduction until everything is initialised.
#include "app/startup/loading.h"
#include "app/startup/onboarding_control_script.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/template.h"

namespace ruler::app {

class AppOnboarding : public platform::Component {
public:
    const char* ClassName() const override { return "AppOnboarding"; }
    void DumpState(platform::StateWriter& w) const override;

    // Called once by the main controller's start hook.
    void CheckAndCreate();
    void Create();

    // Scene wiring.
    platform::Ref<platform::Node> onboardingParent;
    platform::Template onboardingTemplate;
    platform::Ref<Loading> loadingScreen;

    platform::Ref<OnboardingControlScript> onboardingInst;
    int checkAndCreateCalls = 0;
};

}  // namespace ruler::app
