#pragma once
// The ads subsystem on the simulated network's virtual clock, driven frame by frame the way
// the headless loop does: the clock advances, due network events are delivered on the
// network's threads, then the app's per-frame tick runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_placements.h"
#include "ads/adsapi.h"
#include "platform/simulated/adsdk.h"
#include "platform/runtime/time.h"

namespace ads_test {
using namespace ruler::ads;
namespace adsdk = ruler::platform::adsdk;
using ruler::platform::Time;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override {
        adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual);  // waits for any delivery in flight
        ADSAPI::ResetState();
    }

    // Starts over with the given network behaviour; the log sink records every line.
    void Start(const adsdk::NetworkSettings& settings) {
        adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual, settings);
        ADSAPI::ResetState();
        Time::Reset();
        log.clear();
        ADSAPI::onLogAction = [this](const std::string& m) { log.push_back(m); };
    }

    void Frame(float dt) {
        Time::BeginFrame(dt);
        adsdk::AdNetwork::AdvanceVirtualTime(Time::RealtimeSinceStartup());
        ADSAPI::UpdateTick(dt);
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // The 30 ignored ticks.
    void WarmUp(float dt = 1.0f / 60) { Frames(30, dt); }

    // Initialised, warmed up and allowed, as the app is once the network has reported.
    void Ready() {
        ADSAPI::TryToInit();
        WarmUp();
        ADSAPI::Allow();
        Frame(1.0f / 60);
    }

    // Lines logged since the last call.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // Written on the main thread, and on network threads only while the main thread waits
    // in AdvanceVirtualTime for them.
    std::vector<std::string> log;
};

inline adsdk::NetworkSettings Net(double loadDelay, bool fill = true, std::optional<double> closeAfter = 3.0) {
    adsdk::NetworkSettings s;
    s.initDelay = 0.0;
    s.loadDelay = loadDelay;
    s.fill = fill;
    s.closeAfter = closeAfter;
    return s;
}

}  // namespace ads_test
