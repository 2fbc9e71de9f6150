// The settings page: each way of opening and closing it offers the repeatable interstitial
// once, the language control steps through every language (labels, links and reminders
// follow), and its other controls open the legal pages and the rating dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/notices/notifs.h"
#include "app/notices/notifs_controller.h"
#include "app/rating/rate.h"
#include "app/rating/rate_custom.h"
#include "app/settings/settings_page_script.h"
#include "app/shell_pages.h"
#include "locale/locales_api.h"
#include "locale/locales_custom.h"
#include "platform/world/bridge.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/input.h"
#include "platform/world/notify.h"
#include "platform/world/prefs.h"
#include "platform/drawing/accessibility.h"
#include "platform/drawing/rich_text.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"
#include "ui/clickable_text_link_listener.h"
#include "platform/drawing/palette.h"
#include "platform/drawing/theme.h"
#include "config/settings_table.h"

using namespace ruler;
using app::App;
using app::SettingsPageScript;
using locale::LocalesAPI;

namespace {

// Each test gets a whole scene of its own, with languages, reminders, the rating prompt and the
// settings page wired together. Preferences, notifications, language and settings are static and
// outlive a scene, so SetUp puts them back to a known state before it builds anything.
class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::OpenInMemory();
        platform::Prefs::DeleteAll();
        platform::Notify::ResetForTests();
        app::Notifs::ResetForTests();
        app::NotifsController::ResetForTests();
        app::RateCustom::ResetForTests();
        LocalesAPI::ResetForTests();
        platform::Bridge::ResetForTests();
        // In this mode opened addresses are collected for Bridge::OpenedUrls. It is set for every
        // test because one test below switches it to window mode.
        platform::Bridge::SetRecordOnly(true);
        // The privacy address carries its own query with "=" and "&", so the link test also shows
        // that an address reaches the bridge unaltered.
        platform::Settings::LoadFromText(
            R"({"privacyUrl": "https://example.org/p?lang=all&x=1", "termsUrl": "https://example.org/terms"})");
        std::string error;
        // A fixed clock keeps the reminders' schedule the same whatever time of day the tests run.
        ASSERT_TRUE(platform::WallClock::Jump("2027-03-10T21:00:00", error));
        scene = std::make_unique<platform::Scene>(1080, 2400);
        {
            // The scope covers only the building; it ends before StartPending starts the
            // components.
            platform::Scene::BuildScope build(*scene);
            platform::Node* root = scene->Root();
            // Fixes the starting language at index 0, so the machine's own language has no say.
            // Tests rely on it when they expect "English" or a currentLocale of 0.
            root->CreateChild("Locales")->AddComponent<locale::LocalesCustom>()->TEST_firstRunLocale = 0;
            platform::Node* reminders = root->CreateChild("Notifications");
            reminders->AddComponent<app::Notifs>();
            reminders->AddComponent<app::NotifsController>();
            platform::Node* canvas = root->CreateChild("CanvasUI");
            canvas->MakeCanvas(2.5f);
            // The prompt has to exist before the page, which is handed it for its rate control.
            rate = app::BuildRatePrompt(*root, *canvas);
            page = app::BuildSettingsPage(*canvas, rate);
        }
        scene->StartPending();
    }
    void TearDown() override {
        // The scene goes first, so no component is still alive when the static state under it is
        // reset.
        scene.reset();
        platform::Notify::ResetForTests();
        LocalesAPI::ResetForTests();
    }

    // Runs one frame with no touches. The back key must be set before the scene runs and is
    // cleared afterwards, so a press lasts exactly one frame.
    void Frame(bool backKey = false) {
        platform::Input::SetFrame({}, {}, backKey);
        platform::Time::BeginFrame(1 / 60.0f);
        scene->Frame();
        platform::Input::Clear();
    }
    // Calls the button's own Click, with no pointer position involved. When the node is missing,
    // the ASSERT leaves only this helper, and the calling test runs on.
    void Click(const char* name) {
        platform::Node* n = scene->FindNode(name);
        ASSERT_NE(n, nullptr) << name;
        n->GetComponent<platform::Button>()->Click();
    }
    // Opening takes both steps: the node's active state is what IsOpen reads, and OnOpen is the
    // page's own work.
    void Open() {
        page->GetNode()->SetActive(true);
        page->OnOpen();
    }
    std::string ShownName() const { return page->currentLocaleValue->GetText(); }
    bool IsOpen() const { return page->GetNode()->ActiveSelf(); }

    std::unique_ptr<platform::Scene> scene;
    // Both pointers are borrowed from the scene and dangle once it is reset.
    SettingsPageScript* page = nullptr;
    app::RateCustom* rate = nullptr;
};

TEST_F(SettingsPageTest, EveryWayInAndOutOffersTheInterstitialOnce) {
    struct Case {
        const char* way;
        std::function<void()> close;
    } cases[] = {
        {"close control", [&] { Click("buttonCloseSettings"); }},
        {"back key",
         [&] {
             // Taken, so the platform knows the back action closed something.
             platform::Input::SetFrame({}, {}, true);
             // The frame is written out instead of calling Frame(), which would clear the input
             // before BackKeyTaken could be read.
             platform::Time::BeginFrame(1 / 60.0f);
             scene->Frame();
             EXPECT_TRUE(platform::Input::BackKeyTaken());
             platform::Input::Clear();
         }},
        {"Close", [&] { page->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // The counter runs on from case to case, so only differences count: from 4, opening must
        // give 5 and closing 6.
        const int before = App::tryToShowRepeatableCalls;
        Open();
        EXPECT_EQ(App::tryToShowRepeatableCalls, before + 1);
        EXPECT_EQ(ShownName(), "English");
        // A frame without the back key must leave the page open, so the closing below is due to
        // c.close() alone.
        Frame();
        EXPECT_TRUE(IsOpen());
        c.close();
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(App::tryToShowRepeatableCalls, before + 2);
    }
    // A closed page does not listen for the back key, nor take it.
    const int before = App::tryToShowRepeatableCalls;
    platform::Input::SetFrame({}, {}, true);
    scene->Frame();
    EXPECT_FALSE(platform::Input::BackKeyTaken());
    EXPECT_EQ(App::tryToShowRepeatableCalls, before);
}

TEST_F(SettingsPageTest, TheLanguageControlStepsThroughEveryLanguageAndBack) {
    Open();
    const int count = LocalesAPI::LocaleCount();
    // With a single language every step would land where it began and the loop would prove
    // nothing.
    ASSERT_GT(count, 1);
    const std::string first = ShownName();
    std::set<std::string> names{first};
    // Takes one step per language, so the last one wraps: with three languages the indexes are 1,
    // 2, 0.
    for (int i = 1; i <= count; ++i) {
        Click("buttonNextLanguage");
        EXPECT_EQ(LocalesAPI::currentLocale, i % count);
        EXPECT_EQ(ShownName(), LocalesAPI::GetValueFromKey("locale.name"));
        names.insert(ShownName());
        // The whole interface follows, the reminders too.
        EXPECT_EQ(scene->FindNode("SettingsPage/title")->GetComponent<platform::Label>()->GetText(),
                  LocalesAPI::GetValueFromKey("settings.title"));
        // Only pending reminders are gathered. Matching exactly three titles also shows that none
        // in the previous language is still waiting beside the new ones.
        std::vector<std::string> pendingTitles;
        for (const auto& n : platform::Notify::All())
            if (n.state == platform::NotificationState::Pending) pendingTitles.push_back(n.title);
        EXPECT_EQ(pendingTitles, (std::vector{LocalesAPI::GetValueFromKey("notif1"), LocalesAPI::GetValueFromKey("notif2"),
                                              LocalesAPI::GetValueFromKey("notif3")}));
    }
    EXPECT_EQ(ShownName(), first);
    // The set drops the first name when it comes round again, so its size equals the count only if
    // no two languages share a name.
    EXPECT_EQ(static_cast<int>(names.size()), count);

    const auto scheduled = platform::Notify::All().size();
    // Numbers that belong to no control here must neither change the language nor schedule
    // reminders again.
    for (int other : {1, 2, -1, 7}) page->SettingButtonPress(other);
    EXPECT_EQ(LocalesAPI::currentLocale, 0);
    EXPECT_EQ(platform::Notify::All().size(), scheduled);
}

TEST_F(SettingsPageTest, LegalLinksOpenTheirPagesInEveryLanguage) {
    Open();
    // Clicks the middle of the label, so the link text must cover that point: a label at x 100 and
    // 200 wide is hit at x 200. The returned text lets the caller check the wording as well.
    auto clickLink = [&](const char* name) {
        platform::Node* n = scene->FindNode(name);
        const platform::Rect r = n->WorldRect();
        n->GetComponent<ui::ClickableTextLinkListener>()->OnPointerClick({r.x + r.w / 2, r.y + r.h / 2});
        return n->GetComponent<platform::RichLabel>()->GetText();
    };
    const std::string english = clickLink("privacyLink");
    EXPECT_EQ(english, LocalesAPI::GetValueFromKey("settings.privacyPolicy"));
    page->SettingButtonPress(SettingsPageScript::kNextLanguage);
    // The wording changes with the language but the address does not, which is why the privacy
    // address is expected twice below.
    EXPECT_NE(clickLink("privacyLink"), english);
    clickLink("termsLink");
    EXPECT_EQ(platform::Bridge::OpenedUrls(),
              (std::vector<std::string>{"https://example.org/p?lang=all&x=1", "https://example.org/p?lang=all&x=1",
                                        "https://example.org/terms"}));
}

// A window shows no control whose address is not set; a headless run keeps them all, and
// so does a window once the addresses are set.
TEST_F(SettingsPageTest, ControlsWithoutAnAddressAreHiddenInAWindowOnly) {
    struct Case {
        bool headless;
        const char* settings;
        bool privacy, terms, rateUs;
    };
    // The rate control needs just one way to lead somewhere: a support address alone shows it
    // (third case), and so does a store (last case), while a terms address does not (fourth).
    const Case cases[] = {
        {false, "{}", false, false, false},
        {true, "{}", true, true, true},
        {false, R"({"privacyUrl": "https://example.org/p", "supportEmail": "help@example.org"})", true, false, true},
        {false, R"({"termsUrl": "https://example.org/t"})", false, true, false},
        {false, R"({"storePackageId": "org.example.ruler", "storeWebPage": "https://example.org/s?id="})", false, false,
         true},
    };
    for (const Case& c : cases) {
        // Mode and settings come before the building, because the checks below run without
        // starting the scene or giving it a frame: visibility has to be settled while the page is
        // built.
        platform::Bridge::SetRecordOnly(c.headless);
        platform::Settings::LoadFromText(c.settings);
        platform::Scene other(1080, 2400);
        platform::Node* pageNode = nullptr;
        {
            platform::Scene::BuildScope build(other);
            platform::Node* canvas = other.Root()->CreateChild("CanvasUI");
            canvas->MakeCanvas(2.5f);
            app::RateCustom* otherRate = app::BuildRatePrompt(*other.Root(), *canvas);
            pageNode = app::BuildSettingsPage(*canvas, otherRate)->GetNode();
        }
        const std::string what = std::string(c.headless ? "headless " : "window ") + c.settings;
        EXPECT_EQ(pageNode->FindDescendant("privacyLink")->ActiveSelf(), c.privacy) << what;
        EXPECT_EQ(pageNode->FindDescendant("termsLink")->ActiveSelf(), c.terms) << what;
        EXPECT_EQ(pageNode->FindDescendant("buttonRateUs")->ActiveSelf(), c.rateUs) << what;
    }
}

TEST_F(SettingsPageTest, RateUsOpensOneRatingDialogAtATimeWithoutUsingTheRunsPrompt) {
    Open();
    Click("buttonRateUs");
    Click("buttonRateUs");
    EXPECT_EQ(scene->ComponentsByClass("RateDialog").size(), 1u);
    // The timed prompt sets this flag and the stored key when it shows. Both must stay untouched
    // here, so that opening the dialog by hand does not use up the prompt.
    EXPECT_FALSE(app::RateCustom::isShowed);
    EXPECT_FALSE(platform::Prefs::HasKey(config::stored::rateIsFirstShow.key));
}

}  // namespace

namespace {
// The previous-language control undoes the next-language card in one tap, and steps back
// from the first language to the last.
TEST_F(SettingsPageTest, PreviousLanguageStepsBack) {
    Open();
    const std::string first = ShownName();
    Click("buttonNextLanguage");
    // Without this check, two controls that did nothing would also end on the first name.
    ASSERT_NE(ShownName(), first);
    Click("buttonPreviousLanguage");
    EXPECT_EQ(ShownName(), first);
    EXPECT_EQ(LocalesAPI::currentLocale, 0);
    // Stepping back from index 0 must wrap to the last index, 2 if there are three languages, and
    // never reach -1.
    Click("buttonPreviousLanguage");
    EXPECT_EQ(LocalesAPI::currentLocale, static_cast<int>(LocalesAPI::localesAssets.size()) - 1);
}
}  // namespace

namespace {
// The theme and edge loupe rows show the stored choice (anything the page could not have
// stored shows the default) and keep what is pressed.
TEST_F(SettingsPageTest, TheThemeAndEdgeLoupeRowsShowTheStoredChoiceAndKeepAPressedOne) {
    // Tells a chosen option by its paint: the accent tone at full strength. A fainter accent
    // counts as not chosen.
    const auto chosen = [&](const char* name) {
        const platform::Paint paint = scene->FindNode(name)->GetComponent<platform::Image>()->GetPaint();
        return paint.tone == platform::Tone::Accent && paint.alpha == 1;  // in whichever look is shown
    };
    struct Case {
        const char* what;
        std::function<void()> stored;
        const char* theme;
        const char* loupe;
    } cases[] = {
        {"nothing stored", [] {}, "themeSystem", "edgeLoupeOn"},
        {"dark, loupe off", [] { platform::Prefs::SetString("theme", "dark"); platform::Prefs::SetInt("edgeLoupe", 0); },
         "themeDark", "edgeLoupeOff"},
        {"a word of no choice", [] { platform::Prefs::SetString("theme", "sepia"); }, "themeSystem", "edgeLoupeOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiped before each case's own values go in, so the dark theme and loupe setting of the
        // second case cannot leak into the third.
        platform::Prefs::DeleteAll();
        c.stored();
        Open();
        Frame();
        // Checks all four options, so exactly one may be lit: for "dark" the answers are false,
        // true, false, false.
        for (const char* name : {"themeLight", "themeDark", "themeContrast", "themeSystem"})
            EXPECT_EQ(chosen(name), std::string(name) == c.theme) << name;
        EXPECT_EQ(chosen("edgeLoupeOn"), std::string("edgeLoupeOn") == c.loupe);
        EXPECT_EQ(chosen("edgeLoupeOff"), std::string("edgeLoupeOff") == c.loupe);
        // Closed so that the next case opens the page afresh and shows what is stored by then.
        page->Close();
    }
    Open();
    Click("themeContrast");
    Click("edgeLoupeOff");
    Frame();
    EXPECT_EQ(platform::Prefs::GetString("theme"), "contrast");
    EXPECT_EQ(platform::Theme::Current(), platform::Look::Contrast);  // shown at once, not at the next start
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(platform::Prefs::GetInt("edgeLoupe", -1), 0);
    EXPECT_TRUE(chosen("themeContrast"));
    EXPECT_FALSE(chosen("themeSystem"));
    EXPECT_TRUE(chosen("edgeLoupeOff"));
    // To a screen reader: one radio group per row, named by its caption, the pressed one checked.
    std::vector<std::string> themes;
    // The group name is the English caption, which holds because the fixture starts in language 0.
    // A star marks the checked item in the list compared below.
    for (const platform::AccessibleItem& item : platform::Accessibility::Controls(*scene))
        if (item.role == platform::AccessibleRole::Radio && item.group == "Theme")
            themes.push_back(item.name + (item.checked ? "*" : ""));
    EXPECT_EQ(themes, (std::vector<std::string>{"Light", "Dark", "High contrast*", "System"}));
    // Switching back on must store 1, and not merely remove the key, which would read as -1 here.
    Click("edgeLoupeOn");
    EXPECT_EQ(platform::Prefs::GetInt("edgeLoupe", -1), 1);
}
}  // namespace
