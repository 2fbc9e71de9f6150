// The application shell end to end: the splash screen on later starts, the introduction on
// the first, readiness and the "onboard_shown" event, and remote configuration, as headless
// scripts on the virtual clock.
#include <fstream>

#include "e2e/e2e_support.h"

namespace {

using e2e::Json;

constexpr const char* kSplash = "CanvasUI/Loading";
constexpr const char* kIntro = "CanvasUI/OnboardingParent/Onboarding";

class ShellRunE2e : public e2e::AppRun {
protected:
    // Writes `text` to `name` in the run's folder and returns the option pair that reads it.
    std::vector<std::string> File(const std::string& option, const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return {option, name};
    }
    std::vector<std::string> Options(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // A first run that ends the introduction at once, so the next run is a later start.
    void SeeTheIntroduction() {
        ASSERT_EQ(Run("{\"call\": \"OnboardingControlScript.Hide\"}\n", {}, true).status, 0);
        ASSERT_EQ(Dump()["prefs"]["onboarding done"]["value"], 1);
    }
    static Json Splash(const Json& d) { return d["components"].value("Loading", Json()); }
    static bool Has(const Json& d, const char* path) { return !Node(d, path).is_null(); }
};

TEST_F(ShellRunE2e, LaterStartSplashWaitsForTheStartUpInterstitial) {
    SeeTheIntroduction();
    // Loaded just before 2 s and shown at 2 s; the user's close comes 3 s later.
    const auto ads = File("--ads", "ads.json", R"({"initDelay": 0, "loadDelay": 1.45, "closeAfter": 3})");
    ASSERT_EQ(Run("{\"wait\": 2.1}\n{\"dump\": \"shown.json\"}\n{\"wait\": 2.8}\n{\"dump\": \"open.json\"}\n"
                  "{\"wait\": 0.2}\n{\"dump\": \"closed.json\"}\n{\"wait\": 1.1}\n",
                  ads)
                  .status,
              0);
    const Json shown = Dump("shown.json"), open = Dump("open.json"), closed = Dump("closed.json"), end = Dump();
    EXPECT_FALSE(Has(shown, kIntro));
    EXPECT_EQ(shown["ads"]["network"]["openAd"]["format"], "interstitial");
    EXPECT_EQ(Splash(open)["isHiding"], false);
    EXPECT_FALSE(open["ads"]["network"]["openAd"].is_null());
    EXPECT_EQ(Splash(closed)["isHiding"], true);
    EXPECT_TRUE(closed["ads"]["simpleSplash"]["isDestroyed"]);
    EXPECT_FALSE(Has(end, kSplash));  // removed a second after it began to hide
    EXPECT_TRUE(end["analytics"].empty());
}

TEST_F(ShellRunE2e, LaterStartSplashHidesOnItsOwnWhenNoInterstitialComes) {
    struct Case {
        const char* ads;
    } cases[] = {{R"({"initDelay": 0, "fill": false})"}, {R"({"initDelay": null})"}};
    for (const Case& c : cases) {
        SeeTheIntroduction();
        // 30 skipped frames, then 6 s: the same deadline as the placement giving up.
        ASSERT_EQ(Run("{\"wait\": 6.4}\n{\"dump\": \"before.json\"}\n{\"wait\": 0.2}\n{\"dump\": \"after.json\"}\n"
                      "{\"wait\": 1.1}\n",
                      File("--ads", "ads.json", c.ads))
                      .status,
                  0);
        EXPECT_EQ(Splash(Dump("before.json"))["isHiding"], false) << c.ads;
        EXPECT_EQ(Splash(Dump("after.json"))["isHiding"], true) << c.ads;
        EXPECT_TRUE(Dump("after.json")["ads"]["simpleSplash"]["isDestroyed"]) << c.ads;
        EXPECT_FALSE(Has(Dump(), kSplash)) << c.ads;
    }
}

TEST_F(ShellRunE2e, FirstRunWithoutSplashShowsTheIntroductionAtOnce) {
    ASSERT_EQ(Run("{\"frames\": 1}\n", File("--settings", "settings.json", R"({"SplashInOnboard": false})"), true).status,
              0);
    const Json d = Dump();
    EXPECT_FALSE(Has(d, kSplash));
    EXPECT_EQ(d["analytics"], Json::parse(R"([{"name": "onboard_shown", "time": 0}])"));
    EXPECT_EQ(e2e::ReadText(dir / "data/analytics.jsonl"), "{\"name\":\"onboard_shown\",\"time\":0.0}\n");
    // Page 0 without animation, dot 0 blue; the other pages wait hidden.
    const Json& intro = d["components"]["OnboardingControlScript"];
    EXPECT_EQ(intro["currentFrame"], 0);
    EXPECT_EQ(intro["frameDots"], Json::parse(R"(["blue", "gray", "gray"])"));
    EXPECT_EQ(Node(d, std::string(kIntro) + "/frames/frame0")["activeInHierarchy"], true);
    EXPECT_EQ(Node(d, std::string(kIntro) + "/frames/frame1")["activeInHierarchy"], false);
    EXPECT_EQ(Node(d, std::string(kIntro) + "/acceptButton")["activeInHierarchy"], true);
    EXPECT_EQ(Node(d, std::string(kIntro) + "/buttonClose")["activeInHierarchy"], false);
    // No start-up interstitial on the first run.
    EXPECT_TRUE(d["ads"]["simpleSplash"]["isDestroyed"]);
    EXPECT_EQ(d["debugLog"].back(), "event: onboard_shown");
}

TEST_F(ShellRunE2e, FirstRunSplashStaysUntilEverythingIsInitialised) {
    struct Case {
        double adsReady;
        bool hidesOnItsOwn;
    } cases[] = {{3.0, false}, {20.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adsReady);
        const auto ads = File("--ads", "ads.json", "{\"initDelay\": " + std::to_string(c.adsReady) + "}");
        ASSERT_EQ(Run("{\"wait\": " + std::to_string(c.adsReady - 0.1) + "}\n{\"dump\": \"before.json\"}\n" +
                          "{\"wait\": 0.2}\n{\"dump\": \"after.json\"}\n",
                      ads, true)
                      .status,
                  0);
        const Json before = Dump("before.json"), after = Dump("after.json");
        EXPECT_EQ(before["statics"]["App"]["isAllInitialized"], false);
        EXPECT_TRUE(before["analytics"].empty());
        EXPECT_EQ(after["statics"]["App"]["isAllInitialized"], true);
        ASSERT_EQ(after["analytics"].size(), 1u);
        EXPECT_EQ(after["analytics"][0]["name"], "onboard_shown");
        EXPECT_NEAR(after["analytics"][0]["time"].get<double>(), c.adsReady, 0.05);
        if (c.hidesOnItsOwn) {
            EXPECT_FALSE(Has(before, kSplash));  // 30 frames and 6 s were over long ago
        } else {
            EXPECT_EQ(Splash(before)["isHiding"], false);
            EXPECT_EQ(Splash(after)["isHiding"], true);
        }
        EXPECT_TRUE(Has(after, kIntro));
    }
}

TEST_F(ShellRunE2e, TheForwardControlWalksThePagesAndEndsTheIntroduction) {
    const std::string intro = kIntro;
    ASSERT_EQ(Run("{\"wait\": 2}\n{\"press\": \"acceptButton\"}\n{\"dump\": \"page1.json\"}\n{\"wait\": 1}\n"
                  "{\"press\": \"continueButton\"}\n{\"press\": \"continueButton\"}\n{\"dump\": \"twice.json\"}\n"
                  "{\"wait\": 1.4}\n{\"dump\": \"last.json\"}\n{\"press\": \"continueButton\"}\n",
                  {}, true)
                  .status,
              0);
    const Json page1 = Dump("page1.json"), twice = Dump("twice.json"), last = Dump("last.json"), end = Dump();
    EXPECT_EQ(page1["components"]["OnboardingControlScript"]["currentFrame"], 1);
    EXPECT_EQ(Node(page1, intro + "/acceptButton")["activeInHierarchy"], false);
    EXPECT_EQ(Node(page1, intro + "/buttonClose")["activeInHierarchy"], true);
    // Pressed twice while the page comes in: one page on, and the introduction goes on.
    EXPECT_EQ(twice["components"]["OnboardingControlScript"]["currentFrame"], 2);
    EXPECT_EQ(twice["components"]["OnboardingControlScript"]["isNextCanPress"], false);
    EXPECT_TRUE(Has(twice, kIntro));
    // The old page leaves over 0.1 s per element and one second more; meanwhile both show.
    EXPECT_EQ(Node(twice, intro + "/frames/frame1")["activeInHierarchy"], true);
    EXPECT_EQ(Node(twice, intro + "/frames/frame2")["activeInHierarchy"], true);
    EXPECT_EQ(last["components"]["OnboardingControlScript"]["frameDots"], Json::parse(R"(["gray", "gray", "blue"])"));
    EXPECT_EQ(Node(last, intro + "/frames/frame1")["activeInHierarchy"], false);
    EXPECT_EQ(Node(last, intro + "/continueButton/label")["text"], "Start");
    // Pressed on the last page: recorded, gone at once, and the interstitial shown whatever
    // its interval says.
    EXPECT_FALSE(Has(end, kIntro));
    EXPECT_EQ(end["prefs"]["onboarding done"]["value"], 1);
    EXPECT_EQ(end["ads"]["network"]["openAd"]["format"], "interstitial");
    EXPECT_EQ(end["ads"]["simpleRepeatable"]["isTimerDone"], true);
    // The next start is a later start: the splash, no introduction.
    ASSERT_EQ(Run("{\"frames\": 1}\n").status, 0);
    EXPECT_FALSE(Has(Dump(), kIntro));
    EXPECT_TRUE(Has(Dump(), kSplash));
}

TEST_F(ShellRunE2e, RemoteConfigurationTunesTheApp) {
    const auto remote = File("--remote-config", "remote.json",
                             R"({"values": {"repeatableAdInterval": "45", "rate_timeToShow": 30}, "fetchDelay": 1})");
    ASSERT_EQ(Run("{\"wait\": 0.9}\n{\"dump\": \"early.json\"}\n{\"wait\": 0.2}\n", remote, true).status, 0);
    const Json early = Dump("early.json"), d = Dump();
    EXPECT_EQ(early["statics"]["App"]["repeatableAdInterval"], 60);
    EXPECT_EQ(early["ads"]["simpleRepeatable"]["intervalSec"], 60);
    EXPECT_EQ(d["statics"]["App"]["repeatableAdInterval"], 45);
    EXPECT_EQ(d["ads"]["simpleRepeatable"]["intervalSec"], 45);
    EXPECT_EQ(d["statics"]["App"]["rateTimeToShow"], 30);
    EXPECT_EQ(d["statics"]["App"]["rateTimeToFirstShow"], 90);
    const Json& s = d["statics"]["ServicesAPI"];
    EXPECT_EQ(s["isInitialized"], true);
    EXPECT_EQ(s["isInitializeSuccess"], true);
    EXPECT_EQ(s["core"], Json::parse(R"({"state": "initialized", "environment": "production"})"));

    // Unusable services: the defaults table's 90, reported at once.
    ASSERT_EQ(Run("{\"frames\": 2}\n", File("--remote-config", "remote.json", R"({"dependencyUnavailable": true})"))
                  .status,
              0);
    EXPECT_EQ(Dump()["statics"]["App"]["repeatableAdInterval"], 90);
    EXPECT_EQ(Dump()["statics"]["ServicesAPI"]["isInitializeSuccess"], false);

    const e2e::RunResult bad = Run("", File("--remote-config", "remote.json", R"({"fetchDelay": "soon"})"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "ruler: --remote-config remote.json: \"fetchDelay\" must be a finite number of seconds >= 0\n");
}

TEST_F(ShellRunE2e, TestRunsMayStartPastTheStartScreens) {
    ASSERT_EQ(Run("{\"press\": \"buttonSegment\"}\n",
                  File("--settings", "settings.json", R"({"TEST_skipStartScreens": true})"), true)
                  .status,
              0);
    const Json d = Dump();
    EXPECT_FALSE(Has(d, kSplash));
    EXPECT_FALSE(Has(d, kIntro));
    EXPECT_TRUE(d["ads"]["simpleSplash"]["isDestroyed"]);
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 2);
    EXPECT_TRUE(d["analytics"].empty());
}

}  // namespace
