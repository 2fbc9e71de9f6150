// One reset of the process-wide state before every unit test, so the unit binary passes run
// as one process in any order: the platform's queues (toasts, links, mails, notifications, the
// clipboard), input and clocks, the texts, and the app's static classes start as in a fresh
// process. A test still sets up what it needs itself; this only keeps one test's leftovers
// out of the next.
#include <gtest/gtest.h>

#include "ads/adsapi.h"
#include "app/app.h"
#include "app/notices/notifs.h"
#include "app/notices/notifs_controller.h"
#include "app/rating/rate_custom.h"
#include "app/services/services_api.h"
#include "locale/locales_api.h"
#include "platform/drawing/theme.h"
#include "platform/runtime/input.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "platform/drawing/ui_events.h"
#include "platform/simulated/adsdk.h"
#include "platform/world/bridge.h"
#include "platform/runtime/clipboard.h"
#include "platform/world/notify.h"
#include "platform/simulated/services_platform.h"
#include "platform/world/settings.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"
#include "ui/screen_log.h"

namespace {

using namespace ruler;

class ProcessStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::adsdk::AdNetwork::Reset(platform::adsdk::ClockMode::RealTime);  // waits for a delivery in flight
        platform::services::ServicesPlatform::Reset();
        ads::ADSAPI::ResetState();
        app::ServicesAPI::ResetState();
        app::App::ResetState();
        app::RateCustom::ResetForTests();
        app::NotifsController::ResetForTests();
        app::Notifs::ResetForTests();
        locale::LocalesAPI::ResetForTests();
        scale::RulerCanvas::ResetStatics();
        scale::ScreenDensity::Reset();
        ui::ScreenLog::ResetForTests();
        platform::Notify::ResetForTests();
        platform::Bridge::ResetForTests();
        platform::Clipboard::SetText("");
        platform::Settings::LoadFromText("{}");
        platform::Input::Reset();
        platform::UiEvents::Reset();
        platform::Time::Reset();
        platform::Log::Clear();
        platform::Theme::Reset();
    }
};

// Registered before main runs the tests; the framework owns the listener from here on.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return true;
}();

}  // namespace
