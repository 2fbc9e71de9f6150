#pragma once
// The splash screen over the main view at start-up. On a later start it stays until the
// start-up interstitial has had its chance or its own timer runs out; on the first run it
// may stay over the introduction until everything is initialised. Then it plays "hide" and
// removes its node a second later.
#include "platform/runtime/animation.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"

namespace ruler::app {

class Loading : public platform::Component {
public:
    const char* ClassName() const override { return "Loading"; }
    void DumpState(platform::StateWriter& w) const override;

    // Starts the countdown; `isOnboard`: the introduction is under the splash.
    void startSplash(bool isOnboard);  // NOLINT(readability-identifier-naming): the splash's own name

    // Scene settings.
    platform::Ref<platform::Animator> animator;  // plays "hide"
    float forceHideTime = 6;  // the longest the splash stays once its skipped frames are over
    int skipFrames = 30;      // frames the per-frame update ignores

    bool Started() const { return started; }
    bool IsHiding() const { return isHiding; }

protected:
    void Update() override;

private:
    void Hide();

    bool started = false;
    float time = 0;
    bool isHiding = false;
    float hideTime = 0;
};

}  // namespace ruler::app
