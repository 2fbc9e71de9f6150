#include "app/startup/loading.h"

#include "ads/ad_placements.h"
#include "ads/adsapi.h"
#include "app/app.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"
#include "platform/harness/script_surface.h"

namespace ruler::app {

namespace {
const char kOnAllInitializedKey = 0;
}

void Loading::startSplash(bool isOnboard) {
    // Both handlers may run after the splash's node is gone (the placement's own deadline
    // can end it while an ad is open; initialisation may come late): they hold the splash
    // by a checked handle, and the event is sent whether or not it is still there.
    const platform::Ref<Loading> self(this);
    if (!isOnboard) {
        const auto& splash = ads::ADSAPI::simpleSplash;
        if (splash && !splash->isDestroyed) {
            splash->OnDoneAction = [self] {
                if (Loading* loading = self.get()) loading->Hide();
            };
            // No start-up ad before the ruler was ever calibrated: the splash ends at once.
            if (App::IsInFirstRunGrace()) splash->Destroy();
        }
    } else {
        auto handler = [self] {
            if (Loading* loading = self.get()) loading->Hide();
            App::Event("onboard_shown");
        };
        if (App::isAllInitialized) handler();
        else App::SubscribeOnAllInitialized(this, &kOnAllInitializedKey, handler);
    }
    started = true;
}

void Loading::Update() {
    if (skipFrames > 0) {
        --skipFrames;
        platform::FrameWake::RequestFrame();
        return;
    }
    if (!started) return;
    platform::FrameWake::RequestFrame();  // the splash counts down and fades frame by frame
    const float dt = platform::Time::UnscaledDeltaTime();
    if (isHiding) {
        hideTime += dt;
        if (hideTime >= 1.0f && GetNode()) GetNode()->Destroy();
        return;
    }
    time += dt;
    if (forceHideTime <= time) Hide();
}

void Loading::Hide() {
    if (isHiding) return;
    isHiding = true;
    if (platform::Animator* a = animator.get()) a->Play("hide");
}

void Loading::DumpState(platform::StateWriter& w) const {
    w.Field("started", started);
    w.Field("skipFrames", skipFrames);
    w.Field("time", time);
    w.Field("isHiding", isHiding);
    w.Field("hideTime", hideTime);
    w.Field("forceHideTime", forceHideTime);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kLoadingSurface = platform::ScriptSurface("Loading")
    .Op("startSplash", &Loading::startSplash);
}  // namespace

}  // namespace ruler::app
