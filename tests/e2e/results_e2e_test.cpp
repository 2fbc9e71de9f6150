// Saved results end to end through the real binary: saving from the modes' save controls
// with typed names, the toasts, the list after a restart, deletion through the panel, and
// the script's calls on rows by position and by id.
#include <fstream>

#include "e2e/e2e_support.h"

namespace {

using e2e::Call;
using e2e::Json;
using e2e::Press;
using e2e::RowTexts;
using e2e::Step;
using e2e::ToastTexts;
using e2e::Type;

// Adds the arguments that get past the start screens to each run, so the scripts begin at the
// ruler itself. The tests drive the binary through Run and then read its dump.
class ResultsE2e : public e2e::AppRun {
protected:
    // Hides the base Run, so plain calls in the tests come here. With freshData left false, a
    // later run in a test finds what an earlier one stored, which is what makes a second Run count
    // as a restart.
    e2e::RunResult Run(const std::string& script, std::vector<std::string> extra = {}, bool freshData = false) {
        const std::vector<std::string> settings = PastStartScreens();
        extra.insert(extra.end(), settings.begin(), settings.end());
        return e2e::AppRun::Run(script, extra, freshData);
    }
};

TEST_F(ResultsE2e, SaveFromTheModesListAfterARestartAndDelete) {
    // Quotes and a backslash need escaping in the stored JSON, while the accented and Japanese
    // letters are expected there unescaped.
    const std::string name = "Desk \"A\" \\ é 日本";
    // Mode 2 saves one value and mode 4 two, so both shapes of result go through the save window.
    // Being first, the mode 2 result gets id 0 and the other id 1.
    std::string save = Step({{"frames", 3}}) + Call("MainController.SetMode", {2}) + Step({{"wait", 1.5}}) +
                       Press("mode2TrAdapt/buttonSave") + Type("inputField_Name", name) + Press("buttonSaveResult") +
                       Call("MainController.CloseMode") +
                       Call("MainController.SetMode", {4}) + Step({{"wait", 1.5}}) + Press("mode4TrAdapt/buttonSave") +
                       Type("inputField_Name", "Window") + Press("buttonSaveResult", 2);
    ASSERT_EQ(Run(save).status, 0);
    Json d = Dump();
    // The measured values are taken from the dump instead of being fixed here. They are still
    // there after CloseMode, and the toasts, the store and the list must all show these same
    // strings.
    const std::string segment = d["components"]["Mode2Controller"]["currentValueString"];
    const std::string width = d["components"]["Mode4Controller"]["currentValueXString"];
    const std::string height = d["components"]["Mode4Controller"]["currentValueYString"];
    EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{"Result saved: " + name + " " + segment,
                                                       "Result saved: Window (" + width + ", " + height + ")"}));
    EXPECT_EQ(d["prefs"]["savres_c"]["value"], 2);
    EXPECT_EQ(d["prefs"]["savres_id0"]["value"],
              R"({"name":"Desk \"A\" \\ é 日本","value":")" + segment + R"(","isCm":true})");
    EXPECT_EQ(d["prefs"]["savres_id1m"]["value"], 2);

    // After a restart the page lists both, newest first, and deletes one after confirming.
    const std::string list = Step({{"frames", 3}}) + Press("buttonSavedResults") + Step({{"dump", "listed.json"}}) +
                             Press("resultRow1/resultId0/buttonDelete") + Press("buttonConfirmDelete");
    ASSERT_EQ(Run(list).status, 0);
    // A two-value row ends in a space after its last unit, a one-value row does not.
    EXPECT_EQ(RowTexts(Dump("listed.json")),
              (std::vector<std::string>{"Window|" + width + " cm. " + height + " cm. ",
                                        name + "|" + segment + " cm."}));
    d = Dump();
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{"Result deleted"});
    EXPECT_EQ(RowTexts(d), (std::vector<std::string>{"Window|" + width + " cm. " + height + " cm. "}));
    // A deletion has to remove both keys of the result, the value and its "m" companion.
    EXPECT_FALSE(d["prefs"].contains("savres_id0m"));
    EXPECT_FALSE(d["prefs"].contains("savres_id0"));

    // A third run shows that the deletion itself was stored. The counter stays at 2 with one row
    // left: it follows the saves made, not the rows present.
    ASSERT_EQ(Run(Step({{"frames", 3}}) + Press("buttonSavedResults")).status, 0);
    d = Dump();
    EXPECT_EQ(RowTexts(d).size(), 1u);
    EXPECT_EQ(d["prefs"]["savres_c"]["value"], 2);
}

TEST_F(ResultsE2e, CallsReachTheWindowAndRowsByPositionOrId) {
    std::string script = Step({{"frames", 3}});
    // These get ids 0 to 4; false stores them as inches, hence "Zoll" in the rows below.
    for (const char* n : {"r0", "r1", "r2", "r3", "r4"})
        script += Call("SaveControllerScript.SaveRulerResult", {n, "1.00", false});
    // A two-value window over the plain ruler: nothing is filled, the typed values are saved.
    script += Call("SaveWindowScript.Open", {2}) + Type("inputField_Name", "typed") + Type("inputField_Value1", "3") +
              Type("inputField_Value2", "4") + Call("SaveWindowScript.SaveResult") +
              Call("SaveWindowScript.Close") + Step({{"frames", 60}});
    // The rows start as typed (id 5), r4, r3, r2, r1, r0, so resultRow1 is r4, with id 4. The
    // second confirmation in a row has nothing pending and must delete nothing; resultId0 then
    // finds r0 by its id, wherever it stands.
    script += Call("SavedResultsPageScript.Open") + Step({{"frames", 60}}) +
              Call("ResultLayoutScript.DeleteResult", Json::array(), "resultRow1") +
              Call("DeleteResultPanelScript.DeleteResult") + Call("DeleteResultPanelScript.DeleteResult") +
              Call("ResultLayoutScript.DeleteResult", Json::array(), "resultId0") +
              Call("DeleteResultPanelScript.DeleteResult") +
              Step({{"frames", 60}});
    const e2e::RunResult run = Run(script, {"--lang", "15"}, true);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json d = Dump();
    // Three confirmations give only two deletion toasts, and the five saves made directly by
    // script give none.
    EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{"Ergebnis gespeichert: typed (3, 4)", "Ergebnis gelöscht",
                                                       "Ergebnis gelöscht"}));
    EXPECT_EQ(RowTexts(d), (std::vector<std::string>{"typed|3 cm. 4 cm. ", "r3|1.00 Zoll.", "r2|1.00 Zoll.",
                                                      "r1|1.00 Zoll."}));
    EXPECT_FALSE(d["prefs"].contains("savres_id4m"));
    EXPECT_FALSE(d["prefs"].contains("savres_id0m"));
    // With no deletion pending, the id is back at -1.
    EXPECT_EQ(d["statics"]["DeleteResultPanelScript"]["resultid"], -1);
    EXPECT_EQ(d["statics"]["MainController"]["savewindowIsOpen"], true);
}

// Values typed over a screen with no mode to fill them are in the unit in use, on every
// opening; once a mode filled them, they keep the unit they were measured in.
TEST_F(ResultsE2e, TypedValuesTakeTheUnitInUseUntilAModeFillsThem) {
    const auto unitLabel = [](const Json& d) {
        for (const Json& n : d["nodes"])
            if (n["path"].get<std::string>().ends_with("/cminch")) return n["text"].get<std::string>();
        return std::string("<none>");
    };
    // Only closes the window and lets 60 frames pass; the opening is left to the step that
    // follows.
    const std::string reopen = Call("SaveWindowScript.Close") + Step({{"frames", 60}});
    // The window is opened in centimetres, then in inches, then filled by mode 2 in centimetres,
    // and last opened over the plain ruler with inches in use. That last save types nothing, so it
    // stores the name left from before and the segment's value.
    const std::string script =
        Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1}) + Step({{"dump", "cm.json"}}) + reopen +
        Call("ButtonInchCmScript.OnButtonInchClick") + Call("SaveWindowScript.Open", {1}) +
        Type("inputField_Name", "typed") + Type("inputField_Value1", "2") + Call("SaveWindowScript.SaveResult") +
        Step({{"dump", "in.json"}}) + reopen + Call("ButtonInchCmScript.OnButtonCmClick") +
        Call("MainController.SetMode", {2}) + Step({{"wait", 1.5}}) + Press("mode2TrAdapt/buttonSave") + reopen +
        Call("MainController.CloseMode") + Step({{"wait", 1.0}}) + Call("ButtonInchCmScript.OnButtonInchClick") +
        Call("SaveWindowScript.Open", {1}) + Call("SaveWindowScript.SaveResult");
    ASSERT_EQ(Run(script).status, 0);
    EXPECT_EQ(unitLabel(Dump("cm.json")), "cm.");
    EXPECT_EQ(unitLabel(Dump("in.json")), "in.");
    const Json d = Dump();
    EXPECT_EQ(unitLabel(d), "cm.") << "the segment's value was measured in centimetres";
    EXPECT_EQ(d["prefs"]["savres_id0"]["value"], R"({"name":"typed","value":"2","isCm":false})");
    const std::string segment = d["components"]["Mode2Controller"]["currentValueString"];
    EXPECT_EQ(d["prefs"]["savres_id1"]["value"], R"({"name":"typed","value":")" + segment + R"(","isCm":true})");
}

// The keys scroll the list: Down a row, PageDown a page, End to the bottom, Home to the top;
// not while the delete confirmation is in front of it.
TEST_F(ResultsE2e, KeysScrollTheListWhileNothingIsInFrontOfIt) {
    std::string script = Step({{"frames", 3}});
    for (int i = 0; i < 30; ++i) script += Call("SaveControllerScript.SaveRulerResult", {"r" + std::to_string(i), "1.00", false});
    script += Call("SavedResultsPageScript.Open") + Step({{"frames", 60}});
    // Each key acts on the offset the one before it left, so every key gets a dump of its own.
    for (const char* key : {"Down", "PageDown", "End", "Home"})
        script += Step({{"key", key}}) + Step({{"dump", std::string("after-") + key + ".json"}});
    // Home left the list at 0, so this Down brings it to 76; the Down and End sent after the
    // confirmation opens must not change that.
    script += Step({{"key", "Down"}}) + Call("ResultLayoutScript.DeleteResult", Json::array(), "resultRow0") +
              Step({{"frames", 60}}) + Step({{"key", "Down"}}) + Step({{"key", "End"}});
    const e2e::RunResult run = Run(script, {"--shots", dir.string()}, true);
    ASSERT_EQ(run.status, 0) << run.err;
    auto offset = [](const Json& d) { return d["components"]["ScrollList"]["offset"].get<float>(); };
    const Json end = Dump("after-End.json");
    float viewHeight = 0, rowHeight = 0;
    // Both heights are read from one dump, so that their ratio holds whatever the window's scale.
    for (const Json& n : end["nodes"]) {
        const std::string path = n["path"];
        if (path.ends_with("/scrollView")) viewHeight = n["rect"][3].get<float>();
        if (path.ends_with("/resultRow29")) rowHeight = n["rect"][3].get<float>();
    }
    // The height stays 0 if the last row is not found, and it is divided by next.
    ASSERT_GT(rowHeight, 0);
    // A row is 76 list units high: if it were drawn 152 high, the scale would be 2 and a view 1000
    // high would show 500 units.
    const float page = viewHeight / (rowHeight / 76);  // the viewport in the list's units
    EXPECT_FLOAT_EQ(offset(Dump("after-Down.json")), 76);
    EXPECT_NEAR(offset(Dump("after-PageDown.json")), 76 + page, 0.01);
    // The furthest offset is the height of all 30 rows, 2280 units, less the page still in view.
    EXPECT_NEAR(offset(end), 30 * 76 - page, 0.01);
    EXPECT_EQ(offset(Dump("after-Home.json")), 0);
    EXPECT_FLOAT_EQ(offset(Dump()), 76);  // the keys after the confirmation opened did nothing
}

}  // namespace
