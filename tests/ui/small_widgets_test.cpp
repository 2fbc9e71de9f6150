// Toasts, the on-screen log and the mail address: each request keeps its own text, lines
// from other threads arrive in order on the main thread, and mail parts reach the mail
// program unchanged.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "platform/drawing/accessibility.h"
#include "platform/world/bridge.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "ui/android_toast_controller_script.h"
#include "ui/screen_log.h"
#include "ui/toast_view.h"
#include "ui/ui_factory.h"

using namespace ruler;
using platform::Bridge;
using platform::Node;

// Makes all three requests before the first frame, then runs the frame loop and collects the texts
// that appear, so requests that overwrote each other would leave fewer than three.
TEST(Toasts, TwoRequestsInOneFrameShowOneAfterTheOtherWithTheirOwnTexts) {
    Bridge::ResetForTests();
    platform::Time::Reset();
    platform::Scene scene(400, 800);
    auto* toastNode = scene.Root()->CreateChild("toasts");
    auto* toast = toastNode->AddComponent<ui::AndroidToastControllerScript>();
    auto* view = toastNode->AddComponent<ui::ToastView>();
    view->background = ui::MakeImage(*toastNode, "toastBackground", ui::kCenter, {0, 0}, {100, 20}, {});
    view->text = ui::MakeLabel(*view->background->GetNode(), "toastText", ui::kStretch, {0, 0}, {0, 0}, "", 12, {});
    EXPECT_EQ(ui::AndroidToastControllerScript::Current(), toast);
    std::string first = "Saved";
    toast->ShowAndroidToast(first);
    // A toast that kept a reference to the caller's string instead of its own copy would show this
    // text.
    first = "changed afterwards";
    toast->ShowAndroidToast("Reset");
    // A huge text shows cut in the middle at character boundaries, its end kept; the record of
    // what was asked stays whole.
    std::string huge;
    for (int i = 0; i < 100000; ++i) huge += "\xC3\xA9";  // é, two bytes each
    // The leading "x" puts every two-byte character at an odd offset, so a cut at an even byte
    // offset would split one.
    toast->ShowAndroidToast("x" + huge);
    std::vector<std::string> shown;
    // 480 frames of 1/60 second make eight seconds, enough for all three to show and hide. A text
    // is recorded only when it differs from the last one, so a toast visible for many frames
    // counts once.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        platform::Time::BeginFrame(1.0f / 60);
        scene.Frame();
        if (view->background->GetNode()->ActiveSelf() && (shown.empty() || shown.back() != view->text->GetText()))
            shown.push_back(view->text->GetText());
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + 2), (std::vector<std::string>{"Saved", "Reset"}));
    // 54 bytes are 27 whole characters and 32 bytes are 16. With the "x" and the three-byte
    // ellipsis the shown text is 1 + 54 + 3 + 32 = 90 bytes.
    EXPECT_EQ(shown[2], "x" + huge.substr(0, 54) + "\u2026" + huge.substr(huge.size() - 32));
    EXPECT_FALSE(view->background->GetNode()->ActiveSelf()) << "hidden once all have been shown";
    ASSERT_EQ(Bridge::Toasts().size(), 3u);
    EXPECT_EQ(Bridge::Toasts()[0].text, "Saved");
    // 1 + 200000 bytes: the shortening touches only the label.
    EXPECT_EQ(Bridge::Toasts()[2].text.size(), 1 + huge.size());
}

// Joining the worker before the main thread logs fixes the expected order and lets the label be
// read without a race.
TEST(ScreenLogTest, LinesFromOtherThreadsArriveInOrderAndTheToggleFlips) {
    ui::ScreenLog::ResetForTests();
    ui::ScreenLog::canWriteLog = true;
    platform::Scene scene(100, 100);
    Node* panel = scene.Root()->CreateChild("logView");
    auto* log = panel->AddComponent<ui::ScreenLog>();
    log->text = ui::MakeLabel(*panel, "logText", ui::kStretch, {0, 0}, {0, 0}, "", 12, {});
    log->logView = panel;
    scene.Root()->CreateChild("second")->AddComponent<ui::ScreenLog>();
    EXPECT_EQ(ui::ScreenLog::Current(), log) << "the first one stays";
    std::thread worker([] {
        ui::ScreenLog::Log("[ADS] one");
        // The form with a separate tag must give the same "[ADS] " prefix as the tag written by
        // hand above.
        ui::ScreenLog::Log("ADS", "two");
    });
    worker.join();
    EXPECT_EQ(log->text->GetText(), "") << "not applied off the main thread";
    // A call on the main thread first applies the lines waiting from the worker, then its own.
    ui::ScreenLog::Log("three");
    EXPECT_EQ(log->text->GetText(), "\n> [ADS] one\n> [ADS] two\n> three");
    log->ButtonShowHidePress();
    EXPECT_FALSE(panel->ActiveSelf());
    log->ButtonShowHidePress();
    EXPECT_TRUE(panel->ActiveSelf());
    // The log and its switch are static and outlive the scene, so they are reset for the tests
    // that follow.
    ui::ScreenLog::ResetForTests();
}

TEST(ScreenLogTest, OutlivesItsLabelAndPanel) {
    ui::ScreenLog::ResetForTests();
    ui::ScreenLog::canWriteLog = true;
    platform::Scene scene(100, 100);
    // The component sits on its own node, outside the panel, so destroying the panel leaves it
    // alive with references to freed objects.
    auto* log = scene.Root()->CreateChild("holder")->AddComponent<ui::ScreenLog>();
    Node* panel = scene.Root()->CreateChild("logView");
    log->text = ui::MakeLabel(*panel, "logText", ui::kStretch, {0, 0}, {0, 0}, "", 12, {});
    log->logView = panel;
    panel->Destroy();
    scene.EndOfFrame();  // the panel and its label are freed here
    ui::ScreenLog::Log("after");
    // Must do nothing harmful now that there is no panel to toggle.
    log->ButtonShowHidePress();
    EXPECT_FALSE(log->text) << "a freed label answers null";
    EXPECT_FALSE(log->logView);
    EXPECT_EQ(ui::ScreenLog::log, "\n> after") << "the log itself is kept";
    ui::ScreenLog::ResetForTests();
}

// The reset leaves writing off, and this test doesn't switch it on. The label starts as "stale" to
// show that the call still rewrites it, with the empty log.
TEST(ScreenLogTest, SwitchedOffItOnlyRefreshesTheEmptyLog) {
    ui::ScreenLog::ResetForTests();
    platform::Scene scene(100, 100);
    auto* log = scene.Root()->CreateChild("logView")->AddComponent<ui::ScreenLog>();
    log->text = ui::MakeLabel(*log->GetNode(), "logText", ui::kStretch, {0, 0}, {0, 0}, "stale", 12, {});
    ui::ScreenLog::Log("hidden");
    EXPECT_EQ(log->text->GetText(), "");
    EXPECT_EQ(ui::ScreenLog::log, "");
}

// The "@" of the address stays while its "+" is encoded, a literal "%" becomes "%25", and a
// non-ASCII letter is encoded byte by byte in UTF-8, so "ü" gives "%C3%BC".
TEST(MailAddress, EveryPartIsPercentEncoded) {
    const std::string subject = "Ruler & more? #1 100%";
    const std::string body = "Rating: 3\nLine two: Grüße";
    EXPECT_EQ(Bridge::MailtoAddress("help+ruler@example.org", subject, body),
              "mailto:help%2Bruler@example.org?subject=Ruler%20%26%20more%3F%20%231%20100%25"
              "&body=Rating%3A%203%0ALine%20two%3A%20Gr%C3%BC%C3%9Fe");
}

TEST(Buttons, AScreenReaderNamesARoundButtonByItsKeyAndACardButtonByItsLabel) {
    platform::Accessibility::ResetForTests();
    // Answers one key only, so the name "Angle" below cannot come from the lookup.
    platform::Accessibility::lookUp = [](std::string_view key) -> std::string {
        return key == "ruler.button.close" ? "Close" : "";
    };
    platform::Scene scene(400, 800);
    ui::MakeRoundButton(*scene.Root(), "buttonClose", ui::kCenter, {0, 200}, 44, ui::IconKind::Close,
                        "ruler.button.close", nullptr);
    ui::MakeIconButton(*scene.Root(), "buttonAngle", ui::kCenter, {0, -100}, {128, 100},
                       ui::MakeIcon(ui::IconKind::Angle), "Angle", nullptr);
    std::map<std::string, std::string> names;
    for (const platform::AccessibleItem& item : platform::Accessibility::Controls(scene))
        names[item.id.substr(item.id.rfind('/') + 1)] = item.name;
    EXPECT_EQ(names["buttonClose"], "Close");
    EXPECT_EQ(names["buttonAngle"], "Angle");
    // Drops the static lookup so later tests don't get this one's answers.
    platform::Accessibility::ResetForTests();
}
