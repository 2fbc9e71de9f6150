#include "app/app.h"

#include "ads/ad_placements.h"
#include "ads/adsapi.h"

namespace ruler::app {

void App::TryToShowRepeatable(bool ignoreTimer) {
    ++tryToShowRepeatableCalls;
    if (const auto& repeatable = ads::ADSAPI::simpleRepeatable) repeatable->TryToShow(ignoreTimer, nullptr);
}

}  // namespace ruler::app
