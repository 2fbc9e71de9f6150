/*
 * Turns the live state of the ads subsystem into named fields on a StateWriter, reading it in
 * place and changing no placement or unit. The section writer goes from the log through the
 * network's state to the four placements, and hands the parts they share to the two templates. A
 * missing object is written as an explicit null, so its key stays in the output. Placement fields
 * are plain values, so the writers belong on the main thread, while unit flags are atomics loaded
 * one at a time.
 */
#include "ads/ads_harness.h"

#include "ads/ad_overlay.h"
#include "ads/ad_placements.h"
#include "ads/ads_log.h"
#include "ads/adsapi.h"
#include "platform/simulated/adsdk.h"
#include "platform/harness/calls.h"
#include "platform/runtime/state_writer.h"

namespace ruler::ads {
namespace adsdk = platform::adsdk;
using platform::StateWriter;

namespace {
// Gives an empty string for a value outside the three cases; a new format needs its own case here.
const char* FormatName(adsdk::AdFormat f) {
    switch (f) {
        case adsdk::AdFormat::Banner: return "banner";
        case adsdk::AdFormat::Interstitial: return "interstitial";
        case adsdk::AdFormat::Rewarded: return "rewarded";
    }
    return "";
}

// Works for interstitial and rewarded units alike, since the flags sit in their common base. A
// network handler may run between two loads, so the flags need not all come from one instant.
template <class Unit>
void WriteFullScreenUnit(StateWriter& w, const std::shared_ptr<Unit>& unit) {
    if (!unit) {
        w.Null("ad");
        return;
    }
    w.BeginObject("ad");
    w.Field("adUnit", unit->adUnit);
    w.Field("isLoaded", unit->isLoaded.load());
    w.Field("isLoading", unit->isLoading.load());
    w.Field("onShowing", unit->onShowing.load());
    w.Field("isDestroyed", unit->isDestroyed.load());
    w.EndObject();
}

// Accepts any placement type that has these fields and an `ad` unit; the unit is nested inside the
// placement's object.
template <class Placement>
void WriteIntervalPlacement(StateWriter& w, const char* name, const std::shared_ptr<Placement>& p) {
    if (!p) {
        w.Null(name);
        return;
    }
    w.BeginObject(name);
    w.Field("intervalSec", p->intervalSec);
    w.Field("currentTimeSec", p->currentTimeSec);
    w.Field("isTimerDone", p->isTimerDone);
    w.Field("isReady", p->isReady);
    w.Field("isDestroyed", p->isDestroyed);
    WriteFullScreenUnit(w, p->ad);
    w.EndObject();
}

}  // namespace

void WriteAdsSection(StateWriter& w) {
    w.BeginObject("ads");
    w.BeginArray("log");
    // AdsLogLines returns a copy, which the loop keeps alive. Array elements have no key, hence
    // the empty name.
    for (const auto& line : AdsLogLines()) {
        w.BeginObject("");
        w.Field("frame", line.frame);
        w.Field("text", line.text);
        w.EndObject();
    }
    w.EndArray();

    w.BeginObject("network");
    w.Field("isInitialized", adsdk::AdNetwork::IsInitialized());
    if (const auto open = adsdk::AdNetwork::OpenFullScreenAd()) {
        w.BeginObject("openAd");
        w.Field("format", FormatName(open->format));
        w.Field("adUnit", open->adUnitId);
        w.EndObject();
    } else {
        w.Null("openAd");
    }
    if (const auto banner = adsdk::AdNetwork::VisibleBanner()) {
        w.BeginObject("visibleBanner");
        w.Field("adUnit", banner->adUnitId);
        // Any position other than Top is written as "bottom".
        w.Field("position", banner->position == adsdk::AdPosition::Top ? "top" : "bottom");
        w.EndObject();
    } else {
        w.Null("visibleBanner");
    }
    w.EndObject();

    if (const auto& banner = ADSAPI::simpleBanner) {
        w.BeginObject("simpleBanner");
        // Written by hand because BannerAd has no isLoading or onShowing, which
        // WriteFullScreenUnit reads.
        if (const auto& unit = banner->ad) {
            w.BeginObject("ad");
            w.Field("adUnit", unit->adUnit);
            w.Field("isLoaded", unit->isLoaded.load());
            w.Field("isDestroyed", unit->isDestroyed.load());
            w.EndObject();
        } else {
            w.Null("ad");
        }
        w.EndObject();
    } else {
        w.Null("simpleBanner");
    }
    WriteIntervalPlacement(w, "simpleRepeatable", ADSAPI::simpleRepeatable);
    // This placement has a delay instead of an interval and a ready flag, so
    // WriteIntervalPlacement does not fit it.
    if (const auto& splash = ADSAPI::simpleSplash) {
        w.BeginObject("simpleSplash");
        w.Field("delaySec", splash->DelaySec());
        w.Field("currentDelaySec", splash->currentDelaySec);
        w.Field("isTimerActive", splash->IsTimerActive());
        w.Field("isDestroyed", splash->isDestroyed);
        WriteFullScreenUnit(w, splash->ad);
        w.EndObject();
    } else {
        w.Null("simpleSplash");
    }
    WriteIntervalPlacement(w, "simpleRewarded", ADSAPI::simpleRewarded);
    w.EndObject();
}

// Opens no object of its own: the caller must have one open, and the fields land directly in it.
void WriteAdsStatics(StateWriter& w) {
    w.Field("isTest", ADSAPI::isTest);
    w.Field("isTestDevices", ADSAPI::isTestDevices);
    w.BeginArray("testDevicesList");
    for (const auto& id : ADSAPI::testDevicesList) w.Field("", id);
    w.EndArray();
    w.Field("isLog", ADSAPI::isLog.load());
    w.Field("isInitialized", ADSAPI::isInitialized.load());
    w.Field("isInitializing", ADSAPI::isInitializing);
    w.Field("isAllowed", ADSAPI::isAllowed.load());
    w.Field("isTimerActive", ADSAPI::IsTimerActive());
    w.Field("currentTime", ADSAPI::CurrentTime());
    w.Field("firstUpdates", ADSAPI::FirstUpdates());
    w.Field("defaultInterstitialAdUnit", ADSAPI::defaultInterstitialAdUnit);
}

// Registers the writer by function pointer, so state is read when the dump runs, not now.
void RegisterAdsHarness() {
    platform::DumpSections::Register("ads", WriteAdsSection);
    AdOverlay::Install();
}

}  // namespace ruler::ads
