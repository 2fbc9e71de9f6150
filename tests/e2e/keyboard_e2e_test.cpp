// End to end: the keyboard through the script's key step, as a desktop window delivers it.
// Escape leaves each page, arrow keys nudge the dragged edge and the calibration factor, and
// text fields edit at their caret.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {
using Json = nlohmann::json;
using e2e::Call;
using e2e::Press;
using e2e::Step;
using e2e::Type;

std::string Key(const std::string& name, int settle = 40) { return Step({{"key", name}}) + Step({{"frames", settle}}); }
std::string Keys(std::initializer_list<const char*> names) {
    std::string s;
    for (const char* n : names) s += Step({{"key", n}});
    return s + Step({{"frames", 2}});
}
std::string SetMode(int mode) { return Call("MainController.SetMode", {mode}) + Step({{"wait", 2.0}}); }

class KeyboardE2e : public e2e::AppRun {
protected:
    Json RunOk(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = PastStartScreens();
        args.insert(args.end(), extra.begin(), extra.end());
        const e2e::RunResult r = Run(script, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return Dump();
    }
    // Whether a node whose path ends with `suffix` is active in the hierarchy.
    static bool Active(const Json& d, const std::string& suffix) {
        for (const Json& n : d["nodes"])
            if (n["path"].get<std::string>().ends_with(suffix) && n["activeInHierarchy"].get<bool>()) return true;
        return false;
    }
    static const Json& Main(const Json& d) { return d["statics"]["MainController"]; }
    static std::string FieldText(const Json& d, const std::string& suffix) {
        for (const Json& n : d["nodes"])
            if (n["path"].get<std::string>().ends_with(suffix) && n.contains("text")) return n["text"];
        return "<none>";
    }
};

TEST_F(KeyboardE2e, EscapeLeavesTheTopmostPageOnly) {
    // A saved result, so the delete confirmation has a row to ask about.
    const std::string saveOne =
        SetMode(2) + Press("buttonSave") + Type("inputField_Name", "Desk") + Press("buttonSaveResult");
    ASSERT_EQ(Run(saveOne, PastStartScreens()).status, 0);

    // Each measuring mode goes back to the plain ruler.
    for (int mode : {0, 2, 3, 4, 5}) {
        const Json d = RunOk(SetMode(mode) + Key("Escape"));
        EXPECT_EQ(Main(d)["currentMode"], 1) << "mode " << mode;
    }
    // The save window closes and leaves the mode open; a second Escape leaves the mode.
    Json d = RunOk(SetMode(2) + Press("buttonSave") + Key("Escape") + Step({{"dump", "one.json"}}) + Key("Escape"));
    const Json one = Dump("one.json");
    EXPECT_EQ(Main(one)["savewindowIsOpen"], false);
    EXPECT_EQ(Main(one)["currentMode"], 2);
    EXPECT_EQ(Main(d)["currentMode"], 1);

    // The delete confirmation closes over the saved-results page; then the page closes.
    d = RunOk(Press("buttonSavedResults") + Press("buttonDelete") + Step({{"dump", "asked.json"}}) + Key("Escape") +
              Step({{"dump", "one.json"}}) + Key("Escape"));
    EXPECT_TRUE(Active(Dump("asked.json"), "/deleteResultCard"));
    EXPECT_FALSE(Active(Dump("one.json"), "/deleteResultCard"));
    EXPECT_EQ(Dump("one.json")["prefs"].contains("savres_id0"), true);  // nothing deleted
    EXPECT_EQ(Main(Dump("one.json"))["savewindowIsOpen"], true);      // the page is still up
    EXPECT_EQ(Main(d)["savewindowIsOpen"], false);

    // Settings and the rating dialog.
    d = RunOk(Press("buttonSettings") + Key("Escape"));
    EXPECT_FALSE(Active(d, "/ShellPages/SettingsPage"));
    EXPECT_EQ(Main(d)["currentMode"], 1);
    // The rating dialog asked for from settings is topmost: back closes it, then the page.
    d = RunOk(Press("buttonSettings") + Press("buttonRateUs") + Key("back", 90) + Step({{"dump", "one.json"}}) +
              Key("back"));
    EXPECT_TRUE(Active(Dump("one.json"), "/ShellPages/SettingsPage"));
    EXPECT_FALSE(Dump("one.json")["components"]["Rate"]["hasDialog"]);
    EXPECT_FALSE(Active(d, "/ShellPages/SettingsPage"));
    d = RunOk(Call("Rate.ShowDialog") + Step({{"wait", 1.0}}) + Key("Escape", 90));
    EXPECT_EQ(d["components"]["RateDialogCustom"].is_null() || d["components"]["RateDialogCustom"]["isClosed"] == true,
              true);
    EXPECT_EQ(d["prefs"].contains("rate. isRated"), false);
}

// Every way out of calibration discards an unsaved drag as its close control does: the
// next mode measures with the stored factor, and the next start keeps it.
TEST_F(KeyboardE2e, EveryWayOutOfCalibrationDiscardsAnUnsavedDrag) {
    const std::string drag = SetMode(0) + Step({{"drag", {{"id", 0}, {"from", {300, 1200}}, {"to", {800, 1200}},
                                                          {"frames", 10}}}}) + Step({{"frames", 2}});
    struct Case {
        const char* way;
        std::string leave;
    } cases[] = {
        {"close control", Press("buttonClose")},
        {"back key", Key("back")},
        {"Escape", Key("Escape")},
        {"the card page opened and left, then back", Press("buttonCardCalibration") + Key("back") + Key("back")},
    };
    for (const Case& c : cases) {
        const Json d = RunOk(drag + Step({{"dump", "dragged.json"}}) + c.leave + SetMode(2));
        EXPECT_NEAR(Dump("dragged.json")["statics"]["RulerCanvas"]["correction"].get<double>(), 1.05, 1e-5) << c.way;
        EXPECT_EQ(Main(d)["currentMode"], 2) << c.way;
        EXPECT_EQ(d["statics"]["RulerCanvas"]["correction"].get<double>(), 1.0) << c.way;
        // The segment's opening span at the stored factor (4.34 at the dragged one).
        EXPECT_EQ(d["components"]["Mode2Controller"]["currentValueString"], "4.56") << c.way;
        EXPECT_FALSE(d["prefs"].contains("correction") && d["prefs"]["correction"] != 1.0) << c.way;
    }
}

TEST_F(KeyboardE2e, EscapeClosesAnOpenAd) {
    ASSERT_EQ(Run(Call("OnboardingControlScript.Hide"), {}, true).status, 0);  // a later start shows an ad
    std::ofstream(dir / "ads.json") << R"({"initDelay": 0, "loadDelay": 1.45, "closeAfter": null})";
    ASSERT_EQ(Run(Step({{"wait", 2.1}}) + Step({{"dump", "open.json"}}) + Key("Escape"), {"--ads", "ads.json"}).status,
              0);
    EXPECT_FALSE(Dump("open.json")["ads"]["network"]["openAd"].is_null());
    EXPECT_TRUE(Dump()["ads"]["network"]["openAd"].is_null());
}

// Tab steps through the controls a click could reach, in reading order, and wraps; Enter
// presses the focused one; a page over the home page keeps the focus among its own controls;
// the arrows move the focus on the home page but keep steering a mode.
TEST_F(KeyboardE2e, TabMovesTheFocusOverReachableControlsAndEnterPressesIt) {
    auto focused = [](const Json& d) { return d["components"]["KeyboardFocus"]["focused"].get<std::string>(); };
    std::string script;
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) script += Keys({"Tab"}) + Step({{"dump", "tab" + std::to_string(i) + ".json"}});
    RunOk(script);
    for (int i = 0; i < 12; ++i) seen.push_back(focused(Dump("tab" + std::to_string(i) + ".json")));
    const std::vector<std::string> home = {"buttonCm",      "buttonInch",  "buttonSegment",      "buttonTwoEdge",
                                           "buttonSavedResults", "buttonTwoAxis", "buttonLevel", "buttonSettings",
                                           "buttonAngle", "buttonCalibration"};
    ASSERT_GE(seen.size(), home.size() + 1);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + static_cast<long>(home.size())), home);
    EXPECT_EQ(seen[home.size()], home[0]) << "wraps";
    // Shift+Tab goes back; Enter presses: the level opens.
    Json d = RunOk(Keys({"Tab", "shift+Tab"}) + Step({{"dump", "back.json"}}) + Keys({"Tab", "Tab", "Tab", "Tab", "Tab",
                                                                                          "Tab", "Tab"}) +
                   Key("Return", 60));
    EXPECT_EQ(focused(Dump("back.json")), "buttonCalibration");
    EXPECT_EQ(Main(d)["currentMode"], 5);
    // Over the settings page the home controls under it are not reachable.
    d = RunOk(Press("buttonSettings") + Keys({"Tab"}) + Step({{"dump", "settings.json"}}));
    const std::string first = focused(Dump("settings.json"));
    EXPECT_TRUE(std::find(home.begin(), home.end(), first) == home.end()) << first;
    EXPECT_NE(first, "");
    // Arrows move the focus on the home page, and a press hides it.
    d = RunOk(Keys({"Tab", "Down"}) + Step({{"dump", "down.json"}}) + Press("buttonSettings") + Key("Escape"));
    EXPECT_EQ(focused(Dump("down.json")), "buttonSegment");
    EXPECT_EQ(focused(d), "");
    // In a mode the arrows still move the edge.
    d = RunOk(SetMode(2) + Step({{"dump", "start.json"}}) + Keys({"Tab", "Right"}));
    EXPECT_FLOAT_EQ(d["components"]["Mode2Controller"]["panelXTo"].get<float>(),
                    Dump("start.json")["components"]["Mode2Controller"]["panelXTo"].get<float>() + 1);
}

TEST_F(KeyboardE2e, ArrowKeysNudgeTheDraggedEdgeAndTheFactor) {
    Json d = RunOk(SetMode(2) + Step({{"dump", "start.json"}}) + Keys({"Right", "shift+Right", "Left", "Left"}));
    const float start = Dump("start.json")["components"]["Mode2Controller"]["panelXTo"];
    EXPECT_FLOAT_EQ(d["components"]["Mode2Controller"]["panelXTo"].get<float>(), start + 9);

    // Two axes: Left/Right move one vertical edge, Up/Down one horizontal edge (top-down y).
    d = RunOk(SetMode(4) + Step({{"dump", "start.json"}}) + Keys({"shift+Left", "Up"}));
    const Json s4 = Dump("start.json")["components"]["Mode4Controller"];
    const Json e4 = d["components"]["Mode4Controller"];
    EXPECT_FLOAT_EQ(e4["panelFrom"][0].get<float>(), s4["panelFrom"][0].get<float>() - 10);
    EXPECT_FLOAT_EQ(e4["panelFrom"][1].get<float>(), s4["panelFrom"][1].get<float>() - 1);

    // Calibration: a press is a one-pixel drag (0.0001), Shift ten.
    d = RunOk(SetMode(0) + Keys({"Right", "shift+Right"}));
    EXPECT_NEAR(d["statics"]["RulerCanvas"]["correction"].get<double>(), 1.0011, 1e-6);

    // Keys do nothing to the span while the save window is open.
    d = RunOk(SetMode(2) + Press("buttonSave") + Step({{"dump", "start.json"}}) + Keys({"Right"}));
    EXPECT_EQ(d["components"]["Mode2Controller"]["panelXTo"], Dump("start.json")["components"]["Mode2Controller"]["panelXTo"]);
}

TEST_F(KeyboardE2e, TextFieldsEditAtTheCaretAndTheSaveWindowAnswersEnterAndTab) {
    const std::string open = SetMode(2) + Press("buttonSave") + Press("inputField_Name", 2);
    struct Case {
        std::vector<const char*> keys;
        const char* text;
    } cases[] = {
        {{"a", "b", "c"}, "abc"},
        {{"a", "b", "c", "Left", "Left", "Backspace", "x"}, "xbc"},
        {{"a", "b", "c", "Home", "Delete", "End", "shift+d"}, "bcD"},
        {{"a", "b", "ctrl+a", "Backspace", "z"}, "z"},
        {{"a", "b", "ctrl+a", "ctrl+c", "Delete", "ctrl+v", "ctrl+v"}, "abab"},
        {{"a", "b", "ctrl+a", "x"}, "x"},
        {{"Space", "Left", "Left", "Right", "Right", "Right", "q"}, " q"},
        // Shift selects, typing and Delete replace the selection, Left collapses it.
        {{"a", "b", "c", "shift+Left", "shift+Left", "x"}, "ax"},
        {{"a", "b", "c", "Home", "shift+Right", "Delete"}, "bc"},
        {{"a", "b", "c", "shift+Home", "Left", "z"}, "zabc"},
        {{"a", "b", "c", "d", "Left", "shift+Left", "ctrl+c", "End", "ctrl+v"}, "abcdc"},
        {{"a", "b", "c", "shift+Home", "ctrl+x", "ctrl+v", "ctrl+v"}, "abcabc"},
        // Ctrl moves by words, Ctrl+Shift selects by words.
        {{"a", "b", "Space", "c", "d", "ctrl+Left", "x"}, "ab xcd"},
        {{"a", "b", "Space", "c", "d", "Home", "ctrl+Right", "y"}, "aby cd"},
        {{"a", "b", "Space", "c", "d", "ctrl+shift+Left", "Backspace"}, "ab "},
    };
    for (const Case& c : cases) {
        std::string script = open;
        for (const char* k : c.keys) script += Step({{"key", k}});
        const Json d = RunOk(script + Step({{"frames", 2}}));
        EXPECT_EQ(FieldText(d, "inputField_Name/text"), c.text) << c.keys.size() << " keys for " << c.text;
    }

    // Tab moves to the value field (which the mode filled); Enter there saves the result.
    const Json d = RunOk(open + Keys({"shift+n", "Tab"}) + Step({{"dump", "tab.json"}}) + Key("Return"));
    const Json tab = Dump("tab.json");
    EXPECT_EQ(tab["components"]["TextField"][1]["isFocused"], true) << tab["components"]["TextField"].dump();
    EXPECT_EQ(d["prefs"]["savres_c"]["value"], 1);
    ASSERT_FALSE(e2e::ToastTexts(d).empty());
    EXPECT_NE(e2e::ToastTexts(d).back().find(": N "), std::string::npos) << e2e::ToastTexts(d).back();
}

}  // namespace

namespace {

// The save window opens with the name focused and selected: typing without a click names
// the result and replaces the last name. Enter saves once and closes the window (a second
// Enter saves nothing); an empty name keeps it open, silently in a headless run.
TEST_F(KeyboardE2e, TheSaveWindowTakesTypingAtOnceAndEnterSavesOnceAndCloses) {
    const Json d = RunOk(SetMode(2) + Press("buttonSave") + Keys({"shift+s", "e", "g"}) + Key("Return") +
                         Key("Return") + Step({{"dump", "first.json"}}) + Press("buttonSave") +
                         Keys({"shift+b", "o", "x"}) + Key("Return") + Press("buttonSave") + Keys({"Backspace"}) +
                         Key("Return"));
    const Json first = Dump("first.json");
    EXPECT_EQ(Main(first)["savewindowIsOpen"], false);
    EXPECT_EQ(first["prefs"]["savres_c"]["value"], 1);
    EXPECT_EQ(d["prefs"]["savres_c"]["value"], 2);
    const std::string value = d["components"]["Mode2Controller"]["currentValueString"];
    EXPECT_EQ(d["prefs"]["savres_id0"]["value"], R"({"name":"Seg","value":")" + value + R"(","isCm":true})");
    EXPECT_EQ(d["prefs"]["savres_id1"]["value"], R"({"name":"Box","value":")" + value + R"(","isCm":true})");
    EXPECT_EQ(e2e::ToastTexts(d),
              (std::vector<std::string>{"Result saved: Seg " + value, "Result saved: Box " + value}));
    EXPECT_EQ(Main(d)["savewindowIsOpen"], true) << "an empty name saves nothing and keeps the window";
    EXPECT_EQ(FieldText(d, "inputField_Name/text"), "");
}

TEST_F(KeyboardE2e, FeedbackFieldTakesTypedKeysAndTheMailCarriesThem) {
    const Json d = RunOk(Call("Rate.ShowDialog") + Step({{"wait", 1.0}}) + e2e::Press("buttonNo") +
                         e2e::Press("helpUsInputField", 2) +
                         Keys({"shift+h", "i", "Return", "o", "k", "Left", "Left", "Backspace", "x"}) +
                         Step({{"dump", "typed.json"}}) + e2e::Press("buttonSend"));
    const Json typed = Dump("typed.json");
    std::string focused;
    for (const Json& f : typed["components"]["TextField"])
        if (f["isFocused"] == true) focused = f["text"];
    EXPECT_EQ(focused, "Hixok");
    ASSERT_EQ(d["mails"].size(), 1u);
    EXPECT_EQ(d["mails"][0]["body"].get<std::string>().rfind("Hixok \n", 0), 0u) << d["mails"][0]["body"];
}

// The prompt keeps its time over an open save window; the name being typed keeps its text
// and caret under the dialog (keys meanwhile are not typed into it), and typing goes on
// there once the dialog is closed, whichever way.
TEST_F(KeyboardE2e, RatingPromptKeepsItsTimeAndTypingResumesAtTheCaretAfterIt) {
    std::ofstream(dir / "remote.json") << R"({"values": {"rate_timeToFirstShow": 4, "rate_timeToShow": 4}})";
    for (const std::string& close : {Key("Escape", 90), e2e::Press("buttonCloseRate", 90)}) {
        const Json d = RunOk(SetMode(2) + e2e::Press("buttonSave") + e2e::Press("inputField_Name", 2) +
                                 Keys({"a", "b", "Left"}) + Step({{"wait", 8.0}}) + Keys({"z"}) +
                                 Step({{"dump", "open.json"}}) + close + Keys({"c"}),
                             {"--remote-config", "remote.json"});
        const Json open = Dump("open.json");
        EXPECT_EQ(open["components"]["Rate"]["hasDialog"], true) << close;
        EXPECT_EQ(Main(open)["savewindowIsOpen"], true);
        EXPECT_EQ(FieldText(open, "inputField_Name/text"), "ab") << close;
        EXPECT_EQ(d["components"]["Rate"]["hasDialog"], false) << close;
        EXPECT_EQ(Main(d)["savewindowIsOpen"], true) << close;
        EXPECT_EQ(FieldText(d, "inputField_Name/text"), "acb") << close;
    }
}

// The first run's introduction: Space, Enter and Right turn its page; one pressed while a
// page is still coming in turns it once the page is in; Escape skips the rest at any time.
TEST_F(KeyboardE2e, TheIntroductionTakesTheForwardKeysAndEscapeSkipsIt) {
    const std::string start = Step({{"frames", 60}});
    // Page 1, then Right and at once Return: page 2, and the end once page 2 is in.
    ASSERT_EQ(Run(start + Key("space", 120) + Step({{"dump", "page1.json"}}) + Step({{"key", "Right"}}) +
                      Step({{"dump", "turning.json"}}) + Step({{"key", "Return"}}) + Step({{"frames", 180}}),
                  {"--shots", dir.string()}, true)
                  .status,
              0);
    EXPECT_EQ(Dump("page1.json")["components"]["OnboardingControlScript"]["currentFrame"], 1);
    EXPECT_EQ(Dump("turning.json")["components"]["OnboardingControlScript"]["currentFrame"], 2);
    Json d = Dump();
    EXPECT_FALSE(d["components"].contains("OnboardingControlScript"));
    EXPECT_EQ(d["prefs"]["onboarding done"]["value"], 1);
    // Escape while the first page turns: the introduction is gone at once.
    ASSERT_EQ(Run(start + Step({{"key", "Right"}}) + Step({{"key", "Escape"}}) + Step({{"frames", 2}}), {}, true).status, 0);
    d = Dump();
    EXPECT_FALSE(d["components"].contains("OnboardingControlScript"));
    EXPECT_EQ(d["prefs"]["onboarding done"]["value"], 1);
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 1);
}

}  // namespace
