#pragma once
// Where the platform never reports the screen's density (the browser), the ruler cannot be
// true to scale until the user has matched a known length. So on such a start, once the
// start screens (splash, introduction) have gone and the density is still unknown, the card
// calibration opens by itself, once per run, before the plain ruler is used. What it saves is
// kept, so the next start goes straight to the ruler. Closing it leaves the page that asks for
// the density, which also takes a typed one.
#include "app/startup/app_onboarding.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"

namespace ruler::app {

class CardFirstScript : public platform::Component {
public:
    const char* ClassName() const override { return "CardFirstScript"; }
    void DumpState(platform::StateWriter& w) const override;

    // Scene wiring: what decides and shows the start screens.
    platform::Ref<AppOnboarding> onboarding;

    bool hasOpened = false;

protected:
    void Update() override;

private:
    bool StartScreensAreOver() const;
    bool isDone_ = false;
};

}  // namespace ruler::app
