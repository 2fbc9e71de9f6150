// The app shell through the real binary: reminders across launches (replaced at every start,
// shown when due, also when they fell due while the app was closed), the settings page
// switching the language everywhere, the rating prompt's flows with the store link and the
// feedback mail, and, where a display exists, a reminder reaching a real notification server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/world/bridge.h"

namespace e2e {
namespace {

using ruler::platform::Bridge;

// The shipped texts of a locale by key.
std::map<std::string, std::string> LocaleTexts(const std::string& file) {
    const fs::path dir = fs::path(RULER_TEST_DIR) / ".." / "assets" / "locales";
    std::ifstream keys(dir / "keys.txt"), values(dir / file);
    std::map<std::string, std::string> out;
    std::string key, value;
    while (std::getline(keys, key) && std::getline(values, value)) out.emplace(key, value);
    return out;
}

struct Reminder {
    std::string title, fireTime, state;
    friend bool operator==(const Reminder&, const Reminder&) = default;
};
std::ostream& operator<<(std::ostream& o, const Reminder& r) { return o << r.state << " " << r.fireTime << " " << r.title; }

std::vector<Reminder> Reminders(const Json& dump) {
    std::vector<Reminder> out;
    for (const Json& n : dump["notifications"]) out.push_back({n["title"], n["fireTime"], n["state"]});
    return out;
}
std::vector<int> Ids(const Json& dump, const std::string& state) {
    std::vector<int> out;
    for (const Json& n : dump["notifications"])
        if (n["state"] == state) out.push_back(n["id"]);
    return out;
}
std::vector<int> StoredIds(const Json& dump) {
    std::vector<int> out;
    for (const char* key : {"notif0", "notif1", "notif2"}) out.push_back(dump["prefs"][key]["value"]);
    return out;
}
bool InLog(const Json& dump, const std::string& line) {
    for (const Json& l : dump["debugLog"])
        if (l == line) return true;
    return false;
}

class ShellE2e : public AppRun {
protected:
    // A first run that ends the introduction at once, so later runs start on the ruler.
    void SeeTheIntroduction() {
        ASSERT_EQ(Run("{\"call\": \"OnboardingControlScript.Hide\"}\n", {}, true).status, 0);
    }
    // An ad network that never starts, so no interstitial covers the pages; the later start's
    // splash then hides on its own timer and is gone by kSplashGone.
    std::vector<std::string> QuietAds(std::vector<std::string> more = {}) {
        std::ofstream(dir / "ads.json") << R"({"initDelay": null})";
        more.insert(more.begin(), {"--ads", "ads.json"});
        return more;
    }
    static constexpr const char* kSplashGone = "{\"wait\": 8}\n";
    // Where the rating prompt leads: the shipped settings name no store and no support address.
    std::vector<std::string> Contact() {
        std::ofstream(dir / "contact.json") << R"({"storePackageId": "org.example.ruler", "supportEmail": "support@example.org"})";
        return {"--settings", "contact.json"};
    }
    std::vector<Reminder> Three(const char* state, const std::vector<std::string>& times,
                                const std::map<std::string, std::string>& texts) {
        return {{texts.at("notif1"), times[0], state}, {texts.at("notif2"), times[1], state},
                {texts.at("notif3"), times[2], state}};
    }
    static std::vector<Reminder> Join(std::vector<Reminder> a, const std::vector<Reminder>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(ShellE2e, RemindersAreReplacedAtEveryStartAndShownWhenDue) {
    const auto en = LocaleTexts("en.txt");
    const std::vector<std::string> march10 = {"2027-03-11T20:30:00", "2027-03-14T20:30:00", "2027-03-21T20:30:00"};

    ASSERT_EQ(Run("{\"frames\": 1}\n").status, 0);
    Json first = Dump();
    EXPECT_EQ(Reminders(first), Three("pending", march10, en));
    EXPECT_EQ(StoredIds(first), Ids(first, "pending"));
    for (const Json& n : first["notifications"]) {
        std::set<std::string> fields;
        for (auto it = n.begin(); it != n.end(); ++it) fields.insert(it.key());
        EXPECT_EQ(fields, (std::set<std::string>{"id", "title", "text", "fireTime", "channel", "state"}));
        EXPECT_EQ(n["channel"], "qojaynf_hj220253h7041170733");
        EXPECT_EQ(n["text"], "");
    }
    EXPECT_EQ(first["prefs"]["notifResheduleLastTime"]["value"], "639403092000000000");

    // The same day again: the first launch's three are cancelled, three new ones replace them.
    ASSERT_EQ(Run("{\"frames\": 1}\n", {"--clock", "2027-03-10T22:00:00"}).status, 0);
    Json second = Dump();
    EXPECT_EQ(Reminders(second), Join(Three("cancelled", march10, en), Three("pending", march10, en)));
    EXPECT_EQ(Ids(second, "cancelled"), StoredIds(first));
    EXPECT_EQ(StoredIds(second), Ids(second, "pending"));

    // Two days later: the reminder that fell due meanwhile shows at the start.
    ASSERT_EQ(Run("{\"frames\": 1}\n", {"--clock", "2027-03-12T09:00:00"}).status, 0);
    Json third = Dump();
    const std::vector<std::string> march12 = {"2027-03-13T20:30:00", "2027-03-16T20:30:00", "2027-03-23T20:30:00"};
    EXPECT_EQ(Reminders(third), Join({{en.at("notif1"), march10[0], "shown"},
                                      {en.at("notif2"), march10[1], "cancelled"},
                                      {en.at("notif3"), march10[2], "cancelled"}},
                                     Three("pending", march12, en)));
    EXPECT_TRUE(InLog(third, "[Notify] shown: " + en.at("notif1")));

    // While the app runs, the wall clock reaching 20:30 shows it.
    ASSERT_EQ(Run("{\"clock\": \"2027-03-13T20:29:58\"}\n{\"frames\": 60}\n{\"dump\": \"before.json\"}\n"
                  "{\"frames\": 60}\n",
                  {"--clock", "2027-03-12T09:00:00"})
                  .status,
              0);
    EXPECT_EQ(Reminders(Dump("before.json")).back().state, "pending");
    EXPECT_EQ(Reminders(Dump()).at(3), (Reminder{en.at("notif1"), march12[0], "shown"}));
    EXPECT_EQ(Dump()["clock"], "2027-03-13T20:30:00");
}

TEST_F(ShellE2e, TheSettingsPageSwitchesTheLanguageEverywhereAndTheBackKeyClosesIt) {
    const auto en = LocaleTexts("en.txt");
    const auto de = LocaleTexts("de.txt");
    SeeTheIntroduction();
    ASSERT_EQ(Run(std::string(kSplashGone) + "{\"press\": \"buttonSettings\"}\n{\"dump\": \"open.json\"}\n"
                  "{\"press\": \"buttonNextLanguage\"}\n{\"dump\": \"next.json\"}\n{\"key\": \"back\"}\n",
                  QuietAds())
                  .status,
              0);
    const std::string page = "CanvasUI/ShellPages/SettingsPage";
    const Json open = Dump("open.json");
    EXPECT_EQ(Node(open, page)["active"], true);
    EXPECT_EQ(Node(open, page + "/buttonNextLanguage/currentLocaleValue")["text"], en.at("locale.name"));

    const Json next = Dump("next.json");
    EXPECT_EQ(Node(next, page + "/buttonNextLanguage/currentLocaleValue")["text"], de.at("locale.name"));
    EXPECT_EQ(Node(next, page + "/title")["text"], de.at("settings.title"));
    EXPECT_EQ(Node(next, page + "/privacyLink")["text"], de.at("settings.privacyPolicy"));
    EXPECT_EQ(Node(next, "CanvasUI/mode1AdaptPanel/modeButtons/buttonSegment/label")["text"],
              de.at("ruler.button.segment"));
    std::vector<std::string> pending;
    for (const Json& n : next["notifications"])
        if (n["state"] == "pending") pending.push_back(n["title"]);
    EXPECT_EQ(pending, (std::vector<std::string>{de.at("notif1"), de.at("notif2"), de.at("notif3")}));

    const Json closed = Dump();
    EXPECT_EQ(Node(closed, page)["active"], false);
    EXPECT_EQ(closed["prefs"]["currentLocale"]["value"], 0);  // the switch lasts the run only
}

// The theme and edge loupe choices are kept in the store for the next run, which shows them
// chosen; their texts follow the language like the rest of the page.
TEST_F(ShellE2e, TheThemeAndEdgeLoupeChoicesLastIntoTheNextRun) {
    const auto de = LocaleTexts("de.txt");
    const std::string page = "CanvasUI/ShellPages/SettingsPage/";
    auto fill = [&](const Json& d, const std::string& row, const std::string& choice) {
        return Node(d, page + row + "/choices/" + choice)["color"];
    };
    ASSERT_EQ(Run(Press("buttonSettings") + Press("themeDark") + Press("edgeLoupeOff") + Step({{"dump", "first.json"}}),
                  PastStartScreens(), true)
                  .status,
              0);
    const Json first = Dump("first.json");
    EXPECT_EQ(first["prefs"]["theme"]["value"], "dark");
    EXPECT_EQ(first["prefs"]["edgeLoupe"]["value"], 0);

    ASSERT_EQ(Run(Press("buttonSettings") + Press("buttonNextLanguage"), PastStartScreens()).status, 0);
    const Json next = Dump();
    EXPECT_EQ(fill(next, "themeRow", "themeDark"), fill(first, "themeRow", "themeDark"));
    EXPECT_NE(fill(next, "themeRow", "themeDark"), fill(next, "themeRow", "themeSystem")) << "dark is the chosen one";
    EXPECT_NE(fill(next, "edgeLoupeRow", "edgeLoupeOff"), fill(next, "edgeLoupeRow", "edgeLoupeOn"));
    EXPECT_EQ(fill(next, "edgeLoupeRow", "edgeLoupeOff"), fill(next, "themeRow", "themeDark"));
    EXPECT_EQ(Node(next, page + "themeRow/caption")["text"], de.at("settings.theme"));
    EXPECT_EQ(Node(next, page + "themeRow/choices/themeContrast/label")["text"], de.at("settings.themeContrast"));
    EXPECT_EQ(Node(next, page + "edgeLoupeRow/caption")["text"], de.at("settings.edgeLoupe"));
    EXPECT_EQ(next["prefs"]["theme"]["value"], "dark");
}

// One install over three runs after the introduction: the first asks after 90 s (feedback
// without rating), the second after 60 s (three stars, then feedback), the third not at all;
// there the settings page's rate control leads to five stars and the store page.
TEST_F(ShellE2e, TheRatingPromptFromFirstAskToTheStorePage) {
    const std::string dialog = "CanvasUI/ShellPages/rateDialogParent/RateDialog";
    // The child runs on this machine, so its device lines are ours.
    auto body = [](const std::string& text, int stars) {
        return text + " \n \n \n \nRate: " + std::to_string(stars) + " stars\nVersion: " + Bridge::AppVersion() +
               "Device: \n" + Bridge::DeviceName() + "\n" + Bridge::DeviceModel() + "\n" +
               Bridge::OperatingSystemFamily() + "\n" + Bridge::OperatingSystem();
    };
    SeeTheIntroduction();

    ASSERT_EQ(Run(std::string(kSplashGone) + "{\"wait\": 82}\n{\"dump\": \"early.json\"}\n{\"frames\": 31}\n"
                  "{\"dump\": \"asked.json\"}\n{\"wait\": 1}\n{\"press\": \"buttonNo\"}\n{\"wait\": 1}\n"
                  "{\"type\": {\"node\": \"helpUsInputField\", \"text\": \"Nice & handy?\"}}\n"
                  "{\"press\": \"buttonSend\"}\n{\"wait\": 2}\n",
                  QuietAds(Contact()))
                  .status,
              0);
    EXPECT_TRUE(Node(Dump("early.json"), dialog).is_null());
    EXPECT_FALSE(Node(Dump("asked.json"), dialog).is_null());
    Json run = Dump();
    EXPECT_TRUE(Node(run, dialog).is_null());
    EXPECT_EQ(run["prefs"]["rate. isFirstShow"]["value"], 0);
    EXPECT_FALSE(run["prefs"].contains("rate. isRated"));
    ASSERT_EQ(run["mails"].size(), 1u);
    EXPECT_EQ(run["mails"][0]["to"], "support@example.org");
    EXPECT_EQ(run["mails"][0]["subject"], "Ruler feedback");
    EXPECT_EQ(run["mails"][0]["body"], body("Nice & handy?", 1));

    ASSERT_EQ(Run(std::string(kSplashGone) + "{\"wait\": 51.9}\n{\"dump\": \"early.json\"}\n{\"wait\": 0.7}\n"
                  "{\"wait\": 1}\n{\"press\": \"buttonYes\"}\n{\"wait\": 1}\n{\"press\": \"buttonStar3\"}\n"
                  "{\"press\": \"buttonRate\"}\n{\"wait\": 1}\n{\"press\": \"buttonSend\"}\n{\"wait\": 2}\n",
                  QuietAds(Contact()))
                  .status,
              0);
    EXPECT_TRUE(Node(Dump("early.json"), dialog).is_null());
    run = Dump();
    EXPECT_EQ(run["prefs"]["rate. isRated"]["value"], 1);
    ASSERT_EQ(run["mails"].size(), 1u);
    EXPECT_EQ(run["mails"][0]["body"], body("", 3));
    EXPECT_TRUE(run["openedUrls"].empty());

    ASSERT_EQ(Run("{\"wait\": 61}\n{\"dump\": \"late.json\"}\n{\"press\": \"buttonSettings\"}\n"
                  "{\"press\": \"buttonRateUs\"}\n{\"wait\": 1}\n{\"press\": \"buttonYes\"}\n{\"wait\": 1}\n"
                  "{\"press\": \"buttonStar5\"}\n{\"press\": \"buttonRate\"}\n{\"wait\": 2}\n",
                  QuietAds(Contact()))
                  .status,
              0);
    EXPECT_TRUE(Node(Dump("late.json"), dialog).is_null());
    run = Dump();
    EXPECT_EQ(run["openedUrls"], Json::array({"market://details?id=org.example.ruler"}));
    EXPECT_TRUE(Node(run, dialog).is_null());
}

// The prompt's wait is read every frame: a remote value that arrives while it counts takes
// over at once, also one the count has already passed.
TEST_F(ShellE2e, ARemoteWaitArrivingMidCountTakesOver) {
    struct Case {
        const char* config;
        double absentAt, shownAt;
    } cases[] = {
        {R"({"values": {"rate_timeToFirstShow": 20}, "fetchDelay": 3})", 19.9, 20.8},
        {R"({"values": {"rate_timeToFirstShow": 2}, "fetchDelay": 6})", 5.5, 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        SeeTheIntroduction();
        std::ofstream(dir / "remote.json") << c.config;
        const std::string script = "{\"wait\": " + std::to_string(c.absentAt) + "}\n{\"dump\": \"early.json\"}\n" +
                                   "{\"wait\": " + std::to_string(c.shownAt - c.absentAt) + "}\n";
        ASSERT_EQ(Run(script, QuietAds({"--remote-config", "remote.json"})).status, 0);
        EXPECT_TRUE(Node(Dump("early.json"), "CanvasUI/ShellPages/rateDialogParent/RateDialog").is_null());
        EXPECT_FALSE(Node(Dump(), "CanvasUI/ShellPages/rateDialogParent/RateDialog").is_null());
    }
}

TEST_F(ShellE2e, ScriptCallsReachThePagesAndTheSchedule) {
    const auto de = LocaleTexts("de.txt");
    ASSERT_EQ(Run("{\"frames\": 1}\n"
                  "{\"call\": \"SettingsPageScript.SettingButtonPress\", \"args\": [0]}\n"
                  // Any other number does nothing: no language change, nothing rescheduled.
                  "{\"call\": \"SettingsPageScript.SettingButtonPress\", \"args\": [1]}\n"
                  "{\"call\": \"SettingsPageScript.SettingButtonPress\", \"args\": [-3]}\n"
                  "{\"call\": \"Rate.ShowDialog\"}\n{\"wait\": 1}\n"
                  "{\"call\": \"RateDialogCustom.PressYes\"}\n"
                  "{\"call\": \"RateDialogCustom.PressStar\", \"args\": [7]}\n"
                  "{\"call\": \"RateDialogCustom.PressStar\", \"args\": [2]}\n"
                  "{\"call\": \"RateDialogCustom.PressRate\"}\n"
                  "{\"call\": \"RateDialogCustom.PressSend\"}\n"
                  "{\"call\": \"RateDialogCustom.PressClose\"}\n"
                  "{\"call\": \"NotifsController.ResheduleNotifs\"}\n{\"wait\": 2}\n")
                  .status,
              0);
    const Json d = Dump();
    EXPECT_EQ(d["statics"]["LocalesAPI"]["currentLocale"], 1);
    std::vector<std::string> states;
    for (const Json& n : d["notifications"]) states.push_back(n["state"]);
    EXPECT_EQ(states, (std::vector<std::string>{"cancelled", "cancelled", "cancelled", "cancelled", "cancelled",
                                                "cancelled", "pending", "pending", "pending"}));
    EXPECT_EQ(d["notifications"][8]["title"], de.at("notif3"));
    ASSERT_EQ(d["mails"].size(), 1u);
    EXPECT_NE(d["mails"][0]["body"].get<std::string>().find("\nRate: 2 stars\n"), std::string::npos);
    EXPECT_EQ(d["prefs"]["rate. isRated"]["value"], 1);
    EXPECT_EQ(d["statics"]["RateCustom"]["isShowed"], false);  // asked for by the script, not by the timer
    EXPECT_EQ(d["statics"]["MailToPlugin"]["initialized"], true);
    EXPECT_FALSE(d["components"].contains("RateDialogCustom"));
}

// A due reminder handed to a real notification server on a display. Needs a display (run
// under xvfb-run) and dunst with the D-Bus tools; skipped otherwise.
TEST_F(ShellE2e, ADueReminderReachesTheDesktopsNotificationServer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (const char* tool : {"dbus-run-session", "dbus-monitor", "dunst", "dunstctl", "timeout"})
        if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed";
    const auto en = LocaleTexts("en.txt");
    // The first run schedules a reminder for 11 March 20:30; the window starts after it fell due.
    ASSERT_EQ(Run("{\"frames\": 1}\n").status, 0);

    std::ofstream(dir / "session.sh")
        << "dbus-monitor --session \"interface='org.freedesktop.Notifications',member='Notify'\" > monitor.txt 2>&1 &\n"
        << "monitor=$!\n"
        << "dunst -config /dev/null > dunst.txt 2>&1 &\n"
        << "server=$!\n"
        << "sleep 1\n"
        << "timeout 5 " << Quote(RULER_BINARY)
        << " --data-dir data --clock 2027-03-11T21:00:00 --screen 432x960 --dpi 160 > window.txt 2>&1\n"
        << "sleep 0.5\n"
        << "{ dunstctl count displayed; dunstctl count history; } > counts.txt 2>&1\n"
        << "kill $server $monitor\n";
    const std::string cmd = "cd " + Quote(dir.string()) + " && TZ=UTC LANG=C " + e2e::OneWindowAtATime() +
                            "dbus-run-session -- sh session.sh >session.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()) == -1, false);
    const std::string monitor = ReadText(dir / "monitor.txt");
    EXPECT_NE(monitor.find("string \"" + en.at("notif1") + "\""), std::string::npos) << monitor;
    // The server took it: on screen, or already in its history.
    std::ifstream counts(dir / "counts.txt");
    int displayed = 0, history = 0;
    counts >> displayed >> history;
    EXPECT_GE(displayed + history, 1) << ReadText(dir / "counts.txt") << ReadText(dir / "dunst.txt");
    // Under the sanitizers the window run reports there when it quits.
    EXPECT_EQ(ReadText(dir / "window.txt").find("Sanitizer"), std::string::npos) << ReadText(dir / "window.txt");
}

}  // namespace
}  // namespace e2e
