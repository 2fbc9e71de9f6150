#include "app/rating/rate_custom.h"

#include "app/app.h"
#include "app/contact_links.h"
#include "app/rating/rate.h"
#include "app/rating/rate_dialog.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::app {

void RateCustom::ReadKeys() {
    isRated = config::stored::isRated.Get();
    isFirstShow = config::stored::rateIsFirstShow.Get();
}

void RateCustom::Start() {
    ReadKeys();
    if (isShowed || isRated || isTimerEnabled) return;
    isTimerEnabled = true;
    currentTimeToShow = 0;
}

void RateCustom::Update() {
    if (firstUpdates > 0) {
        --firstUpdates;
        platform::FrameWake::RequestFrame();  // the warm-up counts frames
        return;
    }
    if (!isTimerEnabled) return;
    currentTimeToShow += platform::Time::UnscaledDeltaTime();
    const int limit = isFirstShow ? App::rateTimeToFirstShow : App::rateTimeToShow;
    if (currentTimeToShow < static_cast<float>(limit)) {
        platform::FrameWake::RequestIn(static_cast<double>(limit) - currentTimeToShow);
        return;
    }
    isTimerEnabled = false;
    currentTimeToShow = -1;
    Show();
}

void RateCustom::Show() {
    ReadKeys();
    // With neither a store page nor a support address the prompt would lead nowhere.
    if (isShowed || isRated || !RatingLeadsSomewhere()) return;
    isShowed = true;
    // A dialog the user opened from the settings page may be up already: that one is this
    // run's prompt, rather than a second copy stacked over it.
    if (Rate* maker = rate.get()) {
        const RateDialog* open = maker->currentRateDialog.get();
        if (!open || open->IsClosed()) maker->ShowDialog();
    }
    config::stored::rateIsFirstShow.Set(false);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kRateCustomSurface = platform::ScriptSurface("RateCustom")
    .Field("isShowed", &RateCustom::isShowed)  // static: under "statics"; the rest per instance
    .Field("isRated", &RateCustom::isRated)
    .Field("isFirstShow", &RateCustom::isFirstShow)
    .Field("currentTimeToShow", &RateCustom::currentTimeToShow)
    .Field("isTimerEnabled", &RateCustom::isTimerEnabled)
    .Field("firstUpdates", &RateCustom::firstUpdates);
}  // namespace

}  // namespace ruler::app
