#pragma once
// The application shell in-process, driven frame by frame the way the headless loop does:
// the clock advances, the ad network delivers what is due, the services platform pumps,
// then the scene runs its frame (App's update drives the ads tick). Every static the shell
// touches starts over for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/adsapi.h"
#include "app/app.h"
#include "app/services/services_api.h"
#include "platform/simulated/adsdk.h"
#include "platform/world/bridge.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/simulated/remote_behaviour.h"
#include "platform/runtime/scene.h"
#include "platform/simulated/services_platform.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"
#include "ui/screen_log.h"

namespace app_test {

using namespace ruler;
namespace adsdk = platform::adsdk;
namespace services = platform::services;

inline adsdk::NetworkSettings Ads(std::optional<double> initDelay, double loadDelay = 1.0, bool fill = true,
                                  std::optional<double> closeAfter = 3.0) {
    adsdk::NetworkSettings s;
    s.initDelay = initDelay;
    s.loadDelay = loadDelay;
    s.fill = fill;
    s.closeAfter = closeAfter;
    return s;
}

inline services::RemoteBehaviour Remote(double fetchDelay = 0.5) {
    services::RemoteBehaviour b;
    b.fetchDelay = fetchDelay;
    return b;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(Ads(0.5), Remote()); }
    void TearDown() override {
        scene.reset();
        adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual);  // waits for a delivery in flight
        ResetAll(Ads(0.5), Remote());
        ui::ScreenLog::ResetForTests();
    }

    void ResetAll(const adsdk::NetworkSettings& ads, services::RemoteBehaviour remote) {
        scene.reset();
        adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual, ads);
        ads::ADSAPI::ResetState();
        services::ServicesPlatform::Reset(std::move(remote));
        app::ServicesAPI::ResetState();
        app::App::ResetState();
        platform::Time::Reset();
        platform::Log::Clear();
        platform::Bridge::ResetForTests();
        platform::Settings::LoadFromText("{}");
        platform::Prefs::OpenInMemory();
        platform::Prefs::DeleteAll();
        ui::ScreenLog::ResetForTests();
        ui::ScreenLog::canWriteLog = true;  // so the on-screen log's lines can be read back
    }

    // A scene holding only an App with these flags; its creation hook runs at once.
    app::App* StartApp(const adsdk::NetworkSettings& ads, services::RemoteBehaviour remote, bool isLog = true) {
        ResetAll(ads, std::move(remote));
        scene = std::make_unique<platform::Scene>(1080, 2400);
        app::App* app = nullptr;
        {
            platform::Scene::BuildScope build(*scene);
            app = scene->Root()->CreateChild("App")->AddComponent<app::App>();
            app->IsLog = isLog;
        }
        scene->StartPending();
        return app;
    }

    void Frame(float dt = 1.0f / 60) {
        platform::Time::BeginFrame(dt);
        adsdk::AdNetwork::AdvanceVirtualTime(platform::Time::RealtimeSinceStartup());
        services::ServicesPlatform::Pump();
        scene->Frame();
    }
    // Frames until `seconds` of virtual time have passed in all.
    void RunUntil(double seconds, float dt = 1.0f / 60) {
        while (platform::Time::RealtimeSinceStartup() + 1e-9 < seconds) Frame(dt);
    }

    // The on-screen log's lines so far.
    static std::vector<std::string> ScreenLines() {
        std::vector<std::string> lines;
        const std::string& log = ui::ScreenLog::log;
        const std::string mark = "\n> ";
        for (std::size_t at = log.find(mark); at != std::string::npos;) {
            const std::size_t next = log.find(mark, at + mark.size());
            lines.push_back(log.substr(at + mark.size(), next == std::string::npos ? std::string::npos : next - at - mark.size()));
            at = next;
        }
        return lines;
    }
    // The lines that begin with "[App]", in order.
    static std::vector<std::string> AppLines() {
        std::vector<std::string> lines;
        for (const std::string& l : ScreenLines())
            if (l.rfind("[App]", 0) == 0) lines.push_back(l);
        return lines;
    }
    static bool DebugLogHas(const std::string& line) {
        for (const std::string& l : platform::Log::Lines())
            if (l == line) return true;
        return false;
    }

    std::unique_ptr<platform::Scene> scene;
};

}  // namespace app_test
