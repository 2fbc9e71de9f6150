#pragma once
// Decides when the rating prompt shows: after 30 skipped frames, it counts seconds of use
// up to App.rateTimeToFirstShow on the first showing and App.rateTimeToShow afterwards (both
// read every frame, so a remote value arriving mid-count applies at once). At most once per
// run, and never again once the user has pressed the rate button.
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"

namespace ruler::app {

class Rate;

class RateCustom : public platform::Component {
public:
    const char* ClassName() const override { return "RateCustom"; }

    platform::Ref<Rate> rate;
    bool isRated = false;
    bool isFirstShow = true;
    float currentTimeToShow = 0;
    bool isTimerEnabled = false;
    int firstUpdates = 30;
    // The prompt was shown in this run; never cleared.
    static inline bool isShowed = false;

    static void ResetForTests() { isShowed = false; }

protected:
    void Start() override;
    void Update() override;

private:
    void ReadKeys();
    void Show();
};

}  // namespace ruler::app
