// What the harness sees of the ads: the dump's "ads" section with each log line's frame,
// the script calls, and the modal test ad in the scene.
#include <sstream>

#include "ads/ad_overlay.h"
#include "ads/ads_harness.h"
#include "ads/ads_log.h"
#include "ads_fixture.h"
#include "platform/harness/calls.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/state_writer.h"
#include "platform/drawing/widgets.h"

namespace ads_test {
namespace {
using ruler::platform::CallArgs;
using ruler::platform::CallError;
using ruler::platform::Calls;
using ruler::platform::Node;
using ruler::platform::Scene;

// The fixture's default frame length, so 30 of these frames make half a second and counts can be
// checked against delays: a 0.1 s load takes 6 frames.
constexpr float kFrameTime = 1.0f / 60;

// Writes "name=value" per field and brackets for objects and arrays, enough to search.
class TextWriter : public ruler::platform::StateWriter {
public:
    // Each value ends in a space and an object's name runs straight into its brace, so a search
    // text beginning "{ " matches whatever name comes before it. Default stream formatting prints
    // a whole float such as 60 as "60", which the expected texts rely on.
    std::ostringstream out;
    void Field(std::string_view n, bool v) override { out << n << '=' << (v ? "true" : "false") << ' '; }
    void Field(std::string_view n, int v) override { out << n << '=' << v << ' '; }
    void Field(std::string_view n, long long v) override { out << n << '=' << v << ' '; }
    void Field(std::string_view n, float v) override { out << n << '=' << v << ' '; }
    void Field(std::string_view n, double v) override { out << n << '=' << v << ' '; }
    void Field(std::string_view n, std::string_view v) override { out << n << "='" << v << "' "; }
    void Null(std::string_view n) override { out << n << "=null "; }
    void BeginObject(std::string_view n) override { out << n << "{ "; }
    void EndObject() override { out << "} "; }
    void BeginArray(std::string_view n) override { out << n << "[ "; }
    void EndArray() override { out << "] "; }
};

class AdsHarnessTest : public AdsTest {
protected:
    // Tests call Start again after this, which resets the network, and the overlay has to stay
    // installed through that.
    void SetUp() override {
        AdsTest::SetUp();
        AdOverlay::Install();
    }
    // The hook is cleared first so that the base class's Reset runs with nothing left to present
    // to.
    void TearDown() override {
        adsdk::AdNetwork::SetPresentHook(nullptr);
        AdsTest::TearDown();
    }
    std::string Dump() {
        TextWriter w;
        WriteAdsSection(w);
        return w.out.str();
    }
    // Looks the call up by its registered name, as a script would. ASSERT_NE only returns from
    // this helper, so the test itself carries on after an unknown name, while a CallError from
    // Invoke passes through to the caller.
    void Call(const std::string& name, std::vector<ruler::platform::CallArg> args) {
        const Calls::Entry* e = Calls::Find(name);
        ASSERT_NE(e, nullptr) << name;
        e->Invoke(nullptr, CallArgs(std::move(args)));
    }
};

// With no init delay the load starts on the first tick after the 30 ignored ones, at 31/60 s.
// Adding the 0.5 s load delay gives 61/60 s, which is frame 61.
TEST_F(AdsHarnessTest, TheDumpStampsEachLineWithTheFrameItWasWrittenIn) {
    Start(Net(0.5));
    ADSAPI::SimpleRepeatableAd("", 60);
    ADSAPI::TryToInit();
    ADSAPI::Allow();
    WarmUp();
    Frame(kFrameTime);  // frame 31: the load starts on the main thread
    Frames(30, kFrameTime);  // frame 61: loaded, reported on a network thread at the frame's start
    const std::string dump = Dump();
    EXPECT_NE(dump.find("{ frame=31 text='[SimpleRepeatableAd] tryToLoad' }"), std::string::npos) << dump;
    EXPECT_NE(dump.find("{ frame=61 text='[InterstitialAd] Loaded' }"), std::string::npos) << dump;
    // The ad is loaded but the placement is not ready, because barely half a second of ticks has
    // counted towards its 60-second interval.
    EXPECT_NE(dump.find("simpleRepeatable{ intervalSec=60 currentTimeSec=0 isTimerDone=false isReady=false "
                        "isDestroyed=false ad{ adUnit='sim-test/interstitial' isLoaded=true isLoading=false "
                        "onShowing=false isDestroyed=false } }"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("simpleSplash=null"), std::string::npos);
}

TEST_F(AdsHarnessTest, CallsReachThePlacementsAndDoNothingWithoutOne) {
    // Without a closing time the ad stays open until something closes it, so the last check cannot
    // miss it.
    Start(Net(0.1, true, std::nullopt));
    Call("SimpleRepeatableAd.TryToShow", {true});  // no placement yet: nothing
    ADSAPI::SimpleRepeatableAd("", 60);
    Call("ADSAPI.TryToInit", {});
    Call("ADSAPI.Allow", {});
    // Thirty warm-up frames, the load starting at frame 31 and arriving 6 frames later at 37, with
    // three to spare.
    Frames(40, kFrameTime);
    EXPECT_THROW(Call("SimpleRepeatableAd.TryToShow", {}), CallError);
    // The interval has hardly begun, so it is the true argument that lets the ad show now. The
    // request is carried out by the frames that follow, not by the call.
    Call("SimpleRepeatableAd.TryToShow", {true});
    Frames(2, kFrameTime);
    EXPECT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
}

TEST_F(AdsHarnessTest, AnOpenAdCoversTheSceneUntilItsCloseControlIsPressed) {
    Start(Net(0.1, true, std::nullopt));
    Scene scene(1080, 2400);
    scene.Root()->CreateChild("page");
    ADSAPI::SimpleRepeatableAd("", 60);
    ADSAPI::TryToInit();
    ADSAPI::Allow();
    Frames(40, kFrameTime);
    ASSERT_TRUE(ADSAPI::simpleRepeatable->TryToShow(true, nullptr));
    Frame(kFrameTime);  // the network is asked to show: the overlay goes up
    Node* screen = scene.FindNode("adOverlay/adScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->ActiveInHierarchy());
    scene.Root()->CreateChild("laterPage");
    // The new page was added behind the overlay in the child list, and this scene frame moves the
    // overlay back to the end.
    scene.Frame();
    EXPECT_EQ(scene.Root()->Children().back()->Name(), "adOverlay") << "stays in front of pages opened later";
    // World y grows upwards, so the top edge is y + h near 2400. The button sits 43 units in from
    // both edges.
    const auto close = scene.FindNode("adOverlay/adScreen/adCloseButton")->WorldRect();
    EXPECT_NEAR(close.x + close.w, 1080 - 43, 1) << "top-right corner";
    EXPECT_NEAR(close.y + close.h, 2400 - 43, 1);

    // The click closes the ad on the network and hides the screen at once. The placement learns of
    // it only through the close event, which needs the next frame to be delivered.
    scene.FindNode("adCloseButton")->GetComponent<ruler::platform::Button>()->Click();
    EXPECT_FALSE(adsdk::AdNetwork::IsFullScreenAdOpen());
    EXPECT_FALSE(screen->ActiveInHierarchy());
    Frame(kFrameTime);
    EXPECT_FALSE(ADSAPI::simpleRepeatable->ad->onShowing) << "the unit heard the close";
}

}  // namespace
}  // namespace ads_test
