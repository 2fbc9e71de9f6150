// The splash screen and the introduction in-process, for what a script cannot reach: late
// handlers after the splash is gone, a template that lacks a page or an element, and an
// introduction that ends while its routines run.
#include "app/app_fixture.h"

#include "ads/ad_placements.h"
#include "app/startup/app_onboarding.h"
#include "app/startup/loading.h"
#include "app/startup/onboarding_control_script.h"
#include "app/startup/onboarding_views.h"
#include "platform/simulated/analytics.h"
#include "platform/runtime/node.h"
#include "ui/android_toast_controller_script.h"
#include "ui/ui_factory.h"

namespace app_test {
namespace {

using ruler::app::App;
using ruler::app::AppOnboarding;
using ruler::app::Loading;
using ruler::app::OnboardingControlScript;

class StartScreens : public ShellTest {
protected:
    // The shell's part of the scene, then the main controller's call of CheckAndCreate.
    void Begin(const adsdk::NetworkSettings& ads, bool firstRun, bool splashInOnboard = true) {
        ResetAll(ads, Remote());
        if (!firstRun) platform::Prefs::SetInt("onboarding done", 1);
        scene = std::make_unique<platform::Scene>(1080, 2400);
        {
            platform::Scene::BuildScope build(*scene);
            platform::Node& root = *scene->Root();
            root.CreateChild("App")->AddComponent<App>()->SplashInOnboard = splashInOnboard;
            platform::Node* controllers = root.CreateChild("Controllers");
            controllers->AddComponent<ui::AndroidToastControllerScript>();
            onboarding = controllers->AddComponent<AppOnboarding>();
            platform::Node* canvas = root.CreateChild("CanvasUI");
            canvas->MakeCanvas(2.5f);
            onboarding->onboardingParent = ui::MakeNode(*canvas, "OnboardingParent", ui::kStretch, {0, 0}, {0, 0});
            onboarding->onboardingTemplate = app::OnboardingTemplate();
            onboarding->loadingScreen = app::BuildSplash(*canvas);
        }
        scene->StartPending();
        onboarding->CheckAndCreate();
    }
    Loading* Splash() const { return onboarding->loadingScreen.get(); }
    OnboardingControlScript* Intro() const { return onboarding->onboardingInst.get(); }
    static std::vector<std::string> ToastTexts() {
        std::vector<std::string> texts;
        for (const auto& t : platform::Bridge::TakePendingToasts()) texts.push_back(t);
        return texts;
    }

    AppOnboarding* onboarding = nullptr;
};

TEST_F(StartScreens, TheInterstitialClosingAfterTheSplashIsGoneIsHarmless) {
    // The ad opens and stays open; the splash's own timer ends it meanwhile.
    Begin(Ads(0.0, 0.5, true, std::nullopt), /*firstRun=*/false);
    RunUntil(3.0);
    ASSERT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    RunUntil(9.0);
    EXPECT_EQ(Splash(), nullptr);
    ASSERT_FALSE(ads::ADSAPI::simpleSplash->isDestroyed);
    ASSERT_TRUE(adsdk::AdNetwork::CloseOpenAd());
    RunUntil(9.5);  // the close is handled: the placement ends and runs its done action
    EXPECT_TRUE(ads::ADSAPI::simpleSplash->isDestroyed);
}

TEST_F(StartScreens, ReadinessAfterTheSplashIsGoneStillSendsTheEvent) {
    Begin(Ads(20.0), /*firstRun=*/true);
    RunUntil(8.0);
    EXPECT_EQ(Splash(), nullptr);  // hidden on its own timer
    EXPECT_TRUE(services::Analytics::Events().empty());
    RunUntil(21.0);
    ASSERT_EQ(services::Analytics::Events().size(), 1u);
    EXPECT_EQ(services::Analytics::Events()[0].name, "onboard_shown");
    EXPECT_NEAR(services::Analytics::Events()[0].time, 20.0, 0.1);
}

TEST_F(StartScreens, WhatTheTemplateLacksEndsInAToast) {
    struct Case {
        const char* what;
        std::function<void(OnboardingControlScript&)> breakIt;
        const char* toast;
        int pageAfter;
    } cases[] = {
        {"a missing page", [](OnboardingControlScript& c) { c.framesObjects.pop_back(); },
         "toPage: page 2 does not exist", 1},
        {"a destroyed element", [](OnboardingControlScript& c) { c.frame2Animators[1]->GetNode()->Destroy(); },
         "ShowFrame: animated element 1 is gone", 2},
        {"a missing dot", [](OnboardingControlScript& c) { c.frameDots.pop_back(); },
         "ShowFrame: page dot 2 does not exist", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(Ads(0.0), /*firstRun=*/true, /*splashInOnboard=*/false);
        RunUntil(0.1);
        OnboardingControlScript* intro = Intro();
        ASSERT_NE(intro, nullptr);
        intro->NextButtonPressed();
        RunUntil(1.5);
        ASSERT_EQ(intro->currentFrame, 1);
        c.breakIt(*intro);
        ToastTexts();
        intro->NextButtonPressed();
        RunUntil(3.0);
        EXPECT_EQ(ToastTexts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(intro->currentFrame, c.pageAfter);
        EXPECT_TRUE(intro->IsNextCanPress());  // the user can still go on or leave
        EXPECT_EQ(Intro(), intro);
    }
}

TEST_F(StartScreens, TheIntroductionEndsOnceAndItsRoutinesStop) {
    Begin(Ads(0.0), /*firstRun=*/true, /*splashInOnboard=*/false);
    RunUntil(0.1);
    OnboardingControlScript* intro = Intro();
    ASSERT_NE(intro, nullptr);
    intro->NextButtonPressed();  // page 0 leaves and page 1 comes in, over a second
    Frame();
    intro->Hide();
    intro->Hide();
    EXPECT_EQ(App::tryToShowRepeatableCalls, 1);
    EXPECT_EQ(platform::Prefs::GetInt("onboarding done", 0), 1);
    EXPECT_EQ(Intro(), nullptr);
    RunUntil(3.0);  // the routines would touch the freed pages now
    EXPECT_TRUE(ToastTexts().empty());
    EXPECT_EQ(scene->FindNode("Onboarding"), nullptr);
}

}  // namespace
}  // namespace app_test
