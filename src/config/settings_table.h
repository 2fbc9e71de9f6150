#pragma once
// Every setting of the app, each declared once: its key, its type and its default. Code reads
// and writes a setting through its entry here, never by a literal key or a default of its own.
//
// - shipped: assets/settings.json, overlaid by --settings FILE; fixed for the run.
// - remote: tuning values from remote configuration; the defaults table handed to it is
//   made from these entries.
// - stored: the user's preferences and the app's own bookkeeping in the preferences store.
//
// Records kept under keys made from an id (each saved result, a monitor's parked calibration
// factor) are data, not settings: their owners keep those keys.
#include <array>
#include <string_view>

#include "platform/world/setting.h"

namespace ruler::config {

using platform::ShippedBool;
using platform::ShippedText;
using platform::ShippedTextList;
using platform::StoredBool;
using platform::StoredChoice;
using platform::StoredFloat;
using platform::StoredInt;
using platform::StoredText;

namespace shipped {
// Build flags and the services' environment.
inline constexpr ShippedBool isTestAds{"IsTestAds", true};
inline constexpr ShippedBool isLog{"IsLog", true};
inline constexpr ShippedBool splashInOnboard{"SplashInOnboard", true};
inline constexpr ShippedText environment{"environment", "production"};
// The interstitial ad unit and the devices the ad network treats as test devices.
inline constexpr ShippedText adUnit{"adUnit", "sim-test/interstitial"};
inline constexpr ShippedTextList testDevices{"testDevices"};
inline constexpr const ShippedText& displayName = platform::kDisplayName;
// Where the store, the support mail and the legal pages are; unset, their controls hide in
// a window or a browser.
inline constexpr ShippedText storePackageId{"storePackageId", ""};
inline constexpr ShippedText storeWebPage{"storeWebPage", ""};
inline constexpr ShippedText supportEmail{"supportEmail", ""};
inline constexpr ShippedText privacyUrl{"privacyUrl", ""};
inline constexpr ShippedText termsUrl{"termsUrl", ""};
// For test runs of later screens only (a test's own settings file sets it, the shipped one
// never does): start past the splash, the introduction and the start-up interstitial.
inline constexpr ShippedBool skipStartScreens{"TEST_skipStartScreens", false};
}  // namespace shipped

namespace remote {
// A whole number of seconds from remote configuration.
struct RemoteInt {
    std::string_view key;
    int fallback;
};
inline constexpr RemoteInt repeatableAdInterval{"repeatableAdInterval", 90};
inline constexpr RemoteInt rateTimeToFirstShow{"rate_timeToFirstShow", 90};
inline constexpr RemoteInt rateTimeToShow{"rate_timeToShow", 60};
inline constexpr std::array all{repeatableAdInterval, rateTimeToFirstShow, rateTimeToShow};
}  // namespace remote

namespace stored {
// Start-up: whether this is the first run (its language is then chosen from the system's),
// the language chosen, and whether the introduction was seen.
inline constexpr StoredBool firstRun{"first_run", true};
inline constexpr StoredInt currentLocale{"currentLocale", 0};
inline constexpr StoredBool onboardingDone{"onboarding done", false};

// The ruler: the calibration factor (and the monitor it belongs to), the unit, and a
// density the user typed where the screen reports none.
inline constexpr StoredFloat correction{"correction", 1.0f};
inline constexpr StoredText correctionOwner{"correctionDisplay", ""};
inline constexpr StoredBool isInch{"isInch", false};
inline constexpr StoredFloat typedDpiX{"typedDpiX", 0.0f};
inline constexpr StoredFloat typedDpiY{"typedDpiY", 0.0f};

// The on-screen strip: whether its place was kept, the place, length, direction and unit
// (0 centimetres, 1 inches, 2 pixels), and its opacity.
inline constexpr StoredBool overlayStored{"overlayStored", false};
inline constexpr StoredInt overlayX{"overlayX", 0};
inline constexpr StoredInt overlayY{"overlayY", 0};
inline constexpr StoredInt overlayLength{"overlayLength", 60};
inline constexpr StoredBool overlayVertical{"overlayVertical", false};
inline constexpr StoredInt overlayUnit{"overlayUnit", 0};
inline constexpr StoredFloat overlayOpacity{"overlayOpacity", 0.85f};

// Saved results: the next result's id.
inline constexpr StoredInt savedResultCounter{"savres_c", 0};

// The rating prompt: rated already, and whether its next showing is the first.
inline constexpr StoredBool isRated{"rate. isRated", false};
inline constexpr StoredBool rateIsFirstShow{"rate. isFirstShow", true};

// Reminders: the three scheduled notifications' ids (-1: none) and when they were scheduled.
inline constexpr std::array<StoredInt, 3> reminderIds{{{"notif0", -1}, {"notif1", -1}, {"notif2", -1}}};
inline constexpr StoredText remindersScheduledAt{"notifResheduleLastTime", ""};

// The settings page's choices.
inline constexpr const auto& kThemes = platform::kThemeChoices;
inline constexpr const StoredChoice& theme = platform::kThemeChoice;
inline constexpr StoredBool edgeLoupe{"edgeLoupe", true};
}  // namespace stored

}  // namespace ruler::config
