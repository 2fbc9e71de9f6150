// The rating prompt: when it shows (30 skipped frames, then the time of use, read every
// frame), the dialog's flows (stars to the store page, fewer stars or no to the feedback
// mail), closing once, no dangling dialog, and the mail reaching the mail program intact.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/rating/rate.h"
#include "app/rating/rate_custom.h"
#include "app/rating/rate_dialog.h"
#include "app/rating/rate_dialog_custom.h"
#include "platform/drawing/text_field.h"
#include "app/rating/rate_mail_to_plugin.h"
#include "app/shell_pages.h"
#include "platform/world/bridge.h"
#include "platform/runtime/clipboard.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"
#include "ui/transition.h"
#include "config/settings_table.h"

using namespace ruler;
using app::App;
using app::RateCustom;
using app::RateDialogCustom;
using platform::Bridge;
using platform::Prefs;

namespace {

namespace fs = std::filesystem;

// Matches any part of a line. SetUp clears the log, so a hit comes from the running test.
bool Logged(const std::string& needle) {
    for (const std::string& l : platform::Log::Lines())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

// Turns each escape into one byte, so "%41" gives "A" and a multi-byte UTF-8 character is rebuilt
// from several escapes. A plus sign stays a plus. A percent sign with fewer than two characters
// after it is copied as it is, and stoi throws if what follows is not a hex number.
std::string PercentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Drives the prompt in a scene with simulated time. Preferences live in memory and outlast
// StartRun, so one test can play several runs of the app; the scene and the static state of
// RateCustom are renewed for each.
class RatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Bridge::ResetForTests();
        Bridge::SetRecordOnly(true);
        platform::Log::Clear();
        // These values come back in the expected store address, mail recipient and mail subject.
        platform::Settings::LoadFromText(
            R"({"storePackageId": "org.example.ruler", "displayName": "Ruler", "supportEmail": "support@example.org"})");
        // The limits are static and the tests overwrite them, so they are put back before each
        // test.
        App::rateTimeToFirstShow = 90;
        App::rateTimeToShow = 60;
        app::MailToPlugin::initialized = false;
        StartRun();
    }
    void TearDown() override {
        scene.reset();
        Bridge::SetRecordOnly(false);
    }

    // A new run of the app on the same preferences.
    void StartRun() {
        // The old scene goes before the static state is reset, so its components cannot act on the
        // new run's state. Preferences are left alone: they are what makes the next run a later
        // one.
        scene.reset();
        RateCustom::ResetForTests();
        scene = std::make_unique<platform::Scene>(1080, 2400);
        {
            platform::Scene::BuildScope build(*scene);
            platform::Node* canvas = scene->Root()->CreateChild("CanvasUI");
            canvas->MakeCanvas(2.5f);
            rateCustom = app::BuildRatePrompt(*scene->Root(), *canvas);
        }
        closedCount = 0;
        // Counts how often a close reaches the maker of the dialog. StartRun builds a new maker
        // each time, so the count and the subscription start anew.
        rateCustom->rate->OnDialogClosed.Subscribe(this, nullptr, [this] { ++closedCount; });
        scene->StartPending();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Time::BeginFrame(1 / 60.0f);
            scene->Frame();
        }
    }
    // Adding 0.5 rounds to the nearest frame: 14.9 s must give 894 frames even if the product
    // comes out slightly below that.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    std::size_t DialogCount() const { return scene->ComponentsByClass("RateDialogCustom").size(); }
    // Null when no dialog is up, so check DialogCount first where that can happen.
    RateDialogCustom* Dialog() const {
        auto found = scene->ComponentsByClass("RateDialogCustom");
        return found.empty() ? nullptr : static_cast<RateDialogCustom*>(found.front());
    }
    // Shows the dialog at the first counted frame.
    RateDialogCustom* ShowNow() {
        // Sets the first-show limit alone, so it needs a run on preferences where the prompt has
        // not been shown or rated yet. The 31 frames are the 30 skipped ones and one that counts.
        App::rateTimeToFirstShow = 0;
        Frames(31);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(DialogCount(), 1u);
        return Dialog();
    }
    // An element that is missing or destroyed counts as not shown, so a list can be read without
    // checking each reference.
    static bool Shown(const platform::Ref<platform::Node>& n) { return n && n->ActiveSelf(); }
    static std::vector<bool> Shown(const std::vector<platform::Ref<platform::Node>>& nodes) {
        std::vector<bool> out;
        for (const auto& n : nodes) out.push_back(Shown(n));
        return out;
    }
    // Spells out the mail text apart from the code that builds it, so any change of wording,
    // spaces or line breaks there has to be made here as well.
    static std::string ExpectedBody(const std::string& text, int stars) {
        return text + " \n \n \n \nRate: " + std::to_string(stars) + " stars\nVersion: " + Bridge::AppVersion() +
               "Device: \n" + Bridge::DeviceName() + "\n" + Bridge::DeviceModel() + "\n" +
               Bridge::OperatingSystemFamily() + "\n" + Bridge::OperatingSystem();
    }

    std::unique_ptr<platform::Scene> scene;
    RateCustom* rateCustom = nullptr;
    int closedCount = 0;
};

TEST_F(RatingTest, ThirtyFramesAreSkippedBeforeTimeCounts) {
    // With the limit at zero the frame skip is the one thing left that can delay the dialog.
    App::rateTimeToFirstShow = 0;
    Frames(30);
    EXPECT_EQ(DialogCount(), 0u);
    Frames(1);
    EXPECT_EQ(DialogCount(), 1u);
}

TEST_F(RatingTest, FirstRunWaitsNinetySecondsLaterRunsSixtyAndEachRunAsksOnce) {
    struct Case {
        const char* run;
        double limit;
    } cases[] = {{"fresh install", 90}, {"second run", 60}, {"third run", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        StartRun();
        Frames(30);
        Seconds(c.limit - 0.1);
        EXPECT_EQ(DialogCount(), 0u);
        Seconds(0.2);
        EXPECT_EQ(DialogCount(), 1u);
        EXPECT_EQ(Prefs::GetInt(config::stored::rateIsFirstShow.key, 1), 0);
        Dialog()->PressClose();
        Seconds(200);
        EXPECT_EQ(DialogCount(), 0u);  // closed, and not asked again in this run
    }
}

TEST_F(RatingTest, ARemoteValueArrivingMidCountTakesEffectAtTheNextFrame) {
    Frames(30);
    Seconds(30);
    // 30 s have been counted, so 14.9 more make 44.9, just under the new limit, and another 0.2 go
    // past it. The old limit of 90 would show nothing here.
    App::rateTimeToFirstShow = 45;  // the services report while the timer runs
    Seconds(14.9);
    EXPECT_EQ(DialogCount(), 0u);
    Seconds(0.2);
    EXPECT_EQ(DialogCount(), 1u);

    // The first showing is stored by now, so this run follows rateTimeToShow, which is still 60
    // while the first 30 s are counted.
    StartRun();
    Frames(30);
    Seconds(30);
    App::rateTimeToShow = 20;  // already passed: the next frame shows it
    Frames(1);
    EXPECT_EQ(DialogCount(), 1u);
}

TEST_F(RatingTest, FiveStarsOpenTheStorePageAndNoLaterRunAsks) {
    RateDialogCustom* d = ShowNow();
    d->PressYes();
    EXPECT_TRUE(d->pageRate->GetNode()->ActiveSelf());
    d->PressStar(5);
    EXPECT_EQ(Shown(d->stars), std::vector<bool>(5, true));
    EXPECT_EQ(Shown(d->smiles), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_FALSE(Shown(d->rateButtonText1));
    EXPECT_TRUE(Shown(d->rateButtonText2));
    d->PressRate();
    EXPECT_EQ(Prefs::GetInt(config::stored::isRated.key), 1);
    EXPECT_EQ(Bridge::OpenedUrls(), std::vector<std::string>{"market://details?id=org.example.ruler"});
    EXPECT_TRUE(d->IsClosed());
    EXPECT_EQ(closedCount, 1);
    Seconds(3);  // the hide transition ends by destroying the dialog
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_FALSE(rateCustom->rate->currentRateDialog);

    StartRun();
    EXPECT_FALSE(rateCustom->isTimerEnabled);
    App::rateTimeToShow = 0;
    Seconds(10);
    EXPECT_EQ(DialogCount(), 0u);
}

TEST_F(RatingTest, FewerStarsOrNoLeadToTheFeedbackMailWithTheRatingAndDeviceLines) {
    struct Case {
        const char* path;
        std::function<void(RateDialogCustom&)> answer;
        int stars;
        bool rated;
        std::vector<bool> starsShown;
    } cases[] = {
        {"three stars", [](RateDialogCustom& d) { d.PressYes(); d.PressStar(3); d.PressRate(); }, 3, true,
         {true, true, true, false, false}},
        {"rate without a star", [](RateDialogCustom& d) { d.PressYes(); d.PressRate(); }, 1, true,
         {true, false, false, false, false}},
        {"no", [](RateDialogCustom& d) { d.PressNo(); }, 1, false, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Prefs::DeleteAll();
        Bridge::ResetForTests();
        StartRun();
        RateDialogCustom* d = ShowNow();
        c.answer(*d);
        EXPECT_EQ(Shown(d->stars), c.starsShown);
        EXPECT_TRUE(Shown(d->rateButtonText1));
        EXPECT_TRUE(d->pageHelpUs->GetNode()->ActiveSelf());
        EXPECT_EQ(Prefs::HasKey(config::stored::isRated.key), c.rated);
        d->helpUsInputField->SetTextAsTyped("It works");
        d->PressSend();
        const auto mails = Bridge::Mails();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].to, "support@example.org");
        EXPECT_EQ(mails[0].subject, "Ruler feedback");
        EXPECT_EQ(mails[0].body, ExpectedBody("It works", c.stars));
        EXPECT_TRUE(Bridge::OpenedUrls().empty());
        EXPECT_TRUE(d->IsClosed());
    }
    // An empty feedback still carries the rating and device lines.
    EXPECT_EQ(RateDialogCustom::FeedbackBody("", 2).rfind(" \n \n \n \nRate: 2 stars\nVersion: ", 0), 0u);
}

TEST_F(RatingTest, StarNumbersOutsideOneToFiveAreIgnored) {
    RateDialogCustom* d = ShowNow();
    d->PressYes();
    d->PressStar(3);
    // Three stars are set first, so an ignored press must leave them standing; a press that
    // cleared or clamped the rating would show.
    for (int bad : {0, 6, -1, 100}) d->PressStar(bad);
    EXPECT_EQ(d->rate, 3);
    EXPECT_EQ(Shown(d->stars), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(Shown(d->smiles), (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(RatingTest, ADialogClosesOnceAndIgnoresPressesAfterwards) {
    RateDialogCustom* d = ShowNow();
    d->PressClose();
    d->PressClose();
    d->PressSend();
    d->PressRate();
    d->rateDialog->Close();
    EXPECT_EQ(closedCount, 1);
    EXPECT_TRUE(Bridge::Mails().empty());
    EXPECT_FALSE(Prefs::HasKey(config::stored::isRated.key));  // closing is not rating: the next run asks again
    StartRun();
    EXPECT_TRUE(rateCustom->isTimerEnabled);
}

TEST_F(RatingTest, RateHoldsNoDanglingDialogAndADialogOutlivingRateRaisesNothing) {
    RateDialogCustom* d = ShowNow();
    d->PressClose();
    Seconds(3);
    EXPECT_FALSE(rateCustom->rate->currentRateDialog);
    // Opens a dialog directly, without the timer, which has already had its one showing in this
    // run.
    rateCustom->rate->ShowDialog();  // a new one each time
    ASSERT_EQ(DialogCount(), 1u);
    EXPECT_TRUE(rateCustom->rate->currentRateDialog);

    // The dialog hangs in the scene apart from its maker and stays open. Its close must then
    // neither reach the destroyed maker nor raise the event, so the count stays at 1.
    rateCustom->rate->GetNode()->Destroy();  // the maker goes while its dialog is open
    Frames(1);
    Dialog()->PressClose();
    Seconds(3);
    EXPECT_EQ(closedCount, 1);  // only the first dialog's close reached it
    EXPECT_EQ(DialogCount(), 0u);
}

// The settings page can open the dialog at any time; the timer falling due while that one is
// up must not stack a second dialog over it, and still counts as this run's showing.
TEST_F(RatingTest, TheTimerShowsNoSecondDialogOverAnOpenOne) {
    App::rateTimeToFirstShow = 0;
    rateCustom->rate->ShowDialog();
    Frames(31);
    EXPECT_EQ(DialogCount(), 1u);
    EXPECT_TRUE(RateCustom::isShowed);
    EXPECT_EQ(Prefs::GetInt(config::stored::rateIsFirstShow.key, 1), 0);
    Dialog()->PressClose();
    Seconds(3);
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(DialogCount(), 0u);
}

// Sends use a stand-in mail program on PATH that writes down the address it was given.
class MailProgramTest : public RatingTest {
protected:
    void SetUp() override {
        RatingTest::SetUp();
        std::string templ = (fs::path(::testing::TempDir()) / "mailer_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        bin_ = templ;
        if (const char* p = std::getenv("PATH")) oldPath_ = p;
        // PATH holds nothing but the test's own folder, so no real mail program or browser can be
        // started from here.
        setenv("PATH", bin_.c_str(), 1);
        // The base SetUp turned recording on; these tests need programs to be started for real, so
        // it goes off once PATH is in place.
        Bridge::SetRecordOnly(false);
    }
    // PATH is restored before the folder it points to is removed, and the base class cleans up
    // last.
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(bin_);
        RatingTest::TearDown();
    }
    void InstallMailProgram() {
        const fs::path program = bin_ / "xdg-email";
        // The script writes to a second name and then renames, so a reader that waits for
        // "address" cannot see half a text. The shell and mv are named by full path because PATH
        // would not find them. The stream is a temporary, closed at the end of the statement,
        // before the file is made executable and run.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (bin_ / "address.part").string() << "'\n/bin/mv '"
                               << (bin_ / "address.part").string() << "' '" << (bin_ / "address").string() << "'\n";
        chmod(program.c_str(), 0755);
    }
    // Waits for the mail program the app started, at most 30 s (a safety deadline: it
    // usually takes milliseconds, but a loaded machine may be slow to start a shell).
    std::optional<std::string> ReceivedAddress() const {
        for (int i = 0; i < 3000; ++i) {
            if (fs::exists(bin_ / "address")) {
                std::ifstream in(bin_ / "address", std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Tells a program that was not started apart from one that was given an empty address.
        return std::nullopt;
    }
    fs::path bin_;
    std::string oldPath_;
};

TEST_F(MailProgramTest, SubjectAndFeedbackReachTheMailProgramUnchanged) {
    InstallMailProgram();
    // Holds the characters that have a meaning in a mail address of this form, and a letter
    // outside ASCII; unescaped, they would cut the subject short or change it.
    const std::string name = "Ruler & Co? #1 100% sûr";
    platform::Settings::LoadFromText(R"({"displayName": "Ruler & Co? #1 100% sûr", "supportEmail": "help+app@example.org"})");
    // The typed "%41" must come back as it is. If its percent sign were not escaped, decoding
    // would turn it into "A". Line breaks, double spaces and multi-byte characters must survive as
    // well.
    const std::string typed = "a&b=c?d#e %41 two  spaces\nnew line\r\nÜmlaut — 漢字 😀 +plus";
    RateDialogCustom* d = ShowNow();
    d->PressNo();
    d->helpUsInputField->SetTextAsTyped(typed);
    d->PressSend();
    const std::optional<std::string> address = ReceivedAddress();
    ASSERT_TRUE(address) << "the mail program was not started";
    const std::string prefix = "mailto:";
    // rfind from position 0 tests for a prefix without searching the rest of the text.
    ASSERT_EQ(address->rfind(prefix, 0), 0u) << *address;
    // The first match is the real separator, because question marks and ampersands in the name and
    // the feedback travel as escapes.
    const std::size_t subject = address->find("?subject=");
    const std::size_t body = address->find("&body=");
    ASSERT_NE(subject, std::string::npos);
    ASSERT_NE(body, std::string::npos);
    // Apart from the separators, only unreserved characters and escapes travel.
    const std::string encoded = address->substr(prefix.size(), subject - prefix.size()) +
                                address->substr(subject + 9, body - subject - 9) + address->substr(body + 6);
    // The plus of the support address is not in this list, so it too has to be escaped; the @ may
    // stay.
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%@"),
              std::string::npos)
        << encoded;
    EXPECT_EQ(PercentDecode(address->substr(prefix.size(), subject - prefix.size())), "help+app@example.org");
    EXPECT_EQ(PercentDecode(address->substr(subject + 9, body - subject - 9)), name + " feedback");
    // The rating is 1 because the user answered no without touching a star.
    EXPECT_EQ(PercentDecode(address->substr(body + 6)), ExpectedBody(typed, 1));
}

// A mail that cannot be handed over keeps the dialog open with the text as typed, says so
// with the address, and copies the whole mail to the clipboard; Send tries again. Either no
// mail program is installed, or the desktop's composer ends with an error.
TEST_F(MailProgramTest, AMailThatCannotBeHandedOverKeepsTheTextAndOffersACopy) {
    for (const bool composerFails : {false, true}) {
        SCOPED_TRACE(composerFails ? "the composer fails" : "no mail program");
        platform::Settings::LoadFromText(R"({"displayName": "Ruler", "supportEmail": "help@example.org"})");
        const fs::path program = bin_ / "xdg-email";
        fs::remove(program);
        if (composerFails) {
            std::ofstream(program) << "#!/bin/sh\necho 'xdg-email: no method available' >&2\nexit 3\n";
            chmod(program.c_str(), 0755);
        }
        if (composerFails) rateCustom->rate->ShowDialog();  // the prompt itself comes once a run
        RateDialogCustom* d = composerFails ? Dialog() : ShowNow();
        ASSERT_TRUE(d);
        d->PressNo();
        d->helpUsInputField->SetTextAsTyped("The ruler is 2 mm short");
        d->PressSend();
        for (int i = 0; i < 3000 && !(d->buttonCopy && d->buttonCopy->ActiveSelf()); ++i) {  // a safety deadline of 30 s
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(Logged("[MailToPlugin] the mail program could not be started") || composerFails);
        ASSERT_TRUE(d->buttonCopy && d->buttonCopy->ActiveSelf());
        ASSERT_TRUE(d->mailStatus);
        EXPECT_FALSE(d->IsClosed());
        EXPECT_EQ(closedCount, 0);
        EXPECT_EQ(d->helpUsInputField->GetText(), "The ruler is 2 mm short");
        EXPECT_TRUE(d->mailStatus->GetNode()->ActiveSelf());
        d->PressCopy();
        const std::string copied = platform::Clipboard::GetText();
        EXPECT_EQ(copied.rfind("To: help@example.org\nSubject: Ruler feedback\n\nThe ruler is 2 mm short \n", 0), 0u)
            << copied;
        EXPECT_NE(copied.find("Rate: 1 stars"), std::string::npos);

        InstallMailProgram();  // one that works now: Send again hands it over and closes
        d->PressSend();
        ASSERT_TRUE(ReceivedAddress());
        for (int i = 0; i < 3000 && !d->IsClosed(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(d->IsClosed());
        EXPECT_EQ(closedCount, 1);
        Seconds(3);
        closedCount = 0;
        fs::remove(bin_ / "address");
    }
}

}  // namespace

namespace {

// Five stars on a desktop with no store program open the store's web page.
TEST_F(MailProgramTest, FiveStarsOpenTheStoresWebPageWithoutAStoreProgram) {
    const fs::path mime = bin_ / "xdg-mime";
    std::ofstream(mime) << "#!/bin/sh\nexit 0\n";  // no default handler for any scheme
    chmod(mime.c_str(), 0755);
    const fs::path open = bin_ / "xdg-open";
    std::ofstream(open) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (bin_ / "address.part").string() << "'\n/bin/mv '"
                        << (bin_ / "address.part").string() << "' '" << (bin_ / "address").string() << "'\n";
    chmod(open.c_str(), 0755);
    platform::Settings::LoadFromText(
        R"({"storePackageId": "org.example.ruler", "storeWebPage": "https://example.org/store/details?id="})");
    RateDialogCustom* d = ShowNow();
    d->PressYes();
    d->PressStar(5);
    d->PressRate();
    EXPECT_EQ(ReceivedAddress(), std::optional<std::string>("https://example.org/store/details?id=org.example.ruler"));
}

// In a window, an address that is not set is never opened: with neither a store page nor a
// support address the prompt does not come; with only the support address it comes, five
// stars open nothing, and the feedback page sends to that address; with only the store, the
// feedback page has no send control.
TEST_F(MailProgramTest, AddressesThatAreNotSetLeadNowhere) {
    const fs::path mime = bin_ / "xdg-mime";
    std::ofstream(mime) << "#!/bin/sh\nexit 0\n";  // no store program
    chmod(mime.c_str(), 0755);
    platform::Settings::LoadFromText(R"({"storePackageId": "org.example.ruler"})");
    App::rateTimeToFirstShow = 0;
    Frames(31);
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_FALSE(RateCustom::isShowed);

    platform::Settings::LoadFromText(R"({"supportEmail": "help@example.org"})");
    StartRun();
    RateDialogCustom* d = ShowNow();
    ASSERT_NE(d, nullptr);
    d->PressYes();
    d->PressStar(5);
    d->PressRate();
    EXPECT_TRUE(d->IsClosed());
    EXPECT_TRUE(Bridge::OpenedUrls().empty());

    platform::Settings::LoadFromText(
        R"({"storePackageId": "org.example.ruler", "storeWebPage": "https://example.org/store/details?id="})");
    Prefs::DeleteAll();
    StartRun();
    d = ShowNow();
    ASSERT_NE(d, nullptr);
    platform::Node* send = d->GetNode()->FindDescendant("buttonSend");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->ActiveSelf());
    d->PressNo();
    d->PressSend();
    EXPECT_TRUE(Bridge::Mails().empty());
}

}  // namespace
