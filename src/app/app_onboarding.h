#pragma once
// Splash screen and first-run introduction.
#include "platform/component.h"

namespace ruler::app {

class AppOnboarding : public platform::Component {
public:
    const char* ClassName() const override { return "AppOnboarding"; }
    // Shows the splash screen or, on the first run, the introduction.
    void CheckAndCreate() { ++checkAndCreateCalls; }
    int checkAndCreateCalls = 0;
};

}  // namespace ruler::app
