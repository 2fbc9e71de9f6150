// The save window in the real scene: opened by each mode's save control, filled from the
// mode, saving what its fields hold with the unit the value was measured in, refusing empty
// fields, and modal over the mode while it is up.
#include <climits>

#include "modes/all_mode_controllers.h"
#include "results_fixture.h"
#include "ruler/button_inch_cm_script.h"
#include "ruler/ruler_canvas.h"

namespace ruler::results::testing {
namespace {

using platform::Prefs;
using platform::Vec2;

// Drives the window as a user would: the mode's save control opens it, the fields are typed over
// and the window's own save control is pressed. The outcome is then read from three places: the
// stored keys, the recorded toasts and the controller's savewindowIsOpen. A unit has to be chosen
// before the mode opens if its first value is to be measured in that unit. Restart replaces the
// scene and the fixture's pointers into it, so nothing obtained from the scene may be kept across
// it.
class SaveWindowTest : public ResultsScene {
protected:
    // Calls the click handlers directly instead of sending touches, so it works with a mode open
    // over the ruler too. The cast relies on the class-name lookup, and at(0) throws if the scene
    // has no such component.
    void SetUnit(bool inch) {
        auto* unit = static_cast<scale::ButtonInchCmScript*>(scene->ComponentsByClass("ButtonInchCmScript").at(0));
        inch ? unit->OnButtonInchClick() : unit->OnButtonCmClick();
    }
    // The mode's own save control, then the window's transition.
    void OpenWindowFromMode(int mode) {
        // The parent in the path selects this mode's control; a bare "buttonSave" would take the
        // first active node of that name.
        Press("mode" + std::to_string(mode) + "TrAdapt/buttonSave");
        Frames(30);
    }
    std::string Unit1() const { return window->cminch->GetText(); }
    // The prefix matches both keys of a result, "savres_id0" and "savres_id0m", so one saved
    // result counts as two entries. The counter "savres_c" does not match. The keys keep the order
    // in which Prefs::All gives them.
    std::vector<std::string> ResultKeys() const {
        std::vector<std::string> keys;
        for (const auto& e : Prefs::All())
            if (e.key.starts_with("savres_id")) keys.push_back(e.key);
        return keys;
    }
};

TEST_F(SaveWindowTest, SavesTheFieldsWithTheUnitAndConfirms) {
    struct Case {
        int mode;
        bool inch;
        const char* name;
        std::vector<std::string> typed;  // value fields typed over; empty keeps the mode's
        int kind;
        // Compared as exact text, so member order and escaping count: the quotes and backslash in
        // a name are escaped here but plain in the toast.
        std::string json;   // with VALUE and VALUE2 standing for the mode's texts
        std::string toast;  // likewise
    } cases[] = {
        {4, false, "Window", {"80.00", "120.50"}, 2,
         R"({"name":"Window","value":"80.00","isCm":true,"value2":"120.50"})", "Result saved: Window (80.00, 120.50)"},
        {2, true, "Box", {"3.25"}, 1, R"({"name":"Box","value":"3.25","isCm":false})", "Result saved: Box 3.25"},
        {3, false, "  ", {}, 1, R"({"name":"  ","value":"VALUE","isCm":true})", "Result saved:    VALUE"},
        {4, true, "Näme \"q\" \\", {}, 2,
         R"({"name":"Näme \"q\" \\","value":"VALUE","isCm":false,"value2":"VALUE2"})",
         "Result saved: Näme \"q\" \\ (VALUE, VALUE2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + c.name);
        // Every case expects id 0, so the store is emptied before Restart builds the scene that
        // will save into it.
        Prefs::DeleteAll();
        platform::Bridge::ResetForTests();
        Restart();
        // Must come before OpenMode: a mode already showing a value keeps the unit that value was
        // measured in.
        SetUnit(c.inch);
        OpenMode(c.mode);
        OpenWindowFromMode(c.mode);
        ASSERT_TRUE(window->GetNode()->ActiveInHierarchy());
        EXPECT_TRUE(main->savewindowIsOpen);

        std::string value, value2;
        if (c.mode == 4) {
            value = main->ControllerOf<ruler::modes::Mode4Controller>()->currentValueXString;
            value2 = main->ControllerOf<ruler::modes::Mode4Controller>()->currentValueYString;
        } else {
            value = c.mode == 2 ? main->ControllerOf<ruler::modes::Mode2Controller>()->currentValueString : main->ControllerOf<ruler::modes::Mode3Controller>()->currentValueString;
        }
        // An empty text here would make the save below be refused.
        ASSERT_FALSE(value.empty());
        EXPECT_EQ(Field("inputField_Value1").GetText(), value);
        EXPECT_EQ(window->value2Row->ActiveSelf(), c.mode == 4);
        if (c.mode == 4) {
            EXPECT_EQ(Field("inputField_Value2").GetText(), value2);
        }
        EXPECT_EQ(Unit1(), c.inch ? "in." : "cm.");

        if (!c.typed.empty()) {
            Field("inputField_Value1").SetTextAsTyped(c.typed[0]);
            value = c.typed[0];
            if (c.typed.size() > 1) {
                Field("inputField_Value2").SetTextAsTyped(c.typed[1]);
                value2 = c.typed[1];
            }
        }
        Field("inputField_Name").SetTextAsTyped(c.name);
        Press("buttonSaveResult");

        // VALUE2 is replaced first because VALUE is its prefix: with a first value of 80.00, the
        // other order would turn VALUE2 into 80.002. The inner loop ends because the replacement
        // texts do not contain the key. Cases with typed values have no placeholders and pass
        // through unchanged.
        auto fill = [&](std::string s) {
            for (auto [key, text] : {std::pair{std::string("VALUE2"), value2}, {std::string("VALUE"), value}})
                for (std::size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), text);
            return s;
        };
        EXPECT_EQ(Prefs::GetInt("savres_id0m"), c.kind);
        EXPECT_EQ(Prefs::GetString("savres_id0"), fill(c.json));
        EXPECT_EQ(ToastTexts(), std::vector<std::string>{fill(c.toast)});
        EXPECT_FALSE(main->savewindowIsOpen) << "the save control closes the window after a save";
    }
}

// An empty field stores nothing and leaves the window open. In a window or a browser an
// empty name says so; a headless run (whose bridge only records) stays silent.
TEST_F(SaveWindowTest, AnEmptyFieldStoresNothing) {
    struct Case {
        int mode;
        std::string name, value1, value2;
    } cases[] = {
        {2, "", "1.00", ""},
        {2, "Box", "", ""},
        {4, "", "1.00", "2.00"},
        {4, "Box", "", "2.00"},
        {4, "Box", "1.00", ""},
        {4, "", "", ""},
    };
    for (const bool headless : {false, true}) {
        platform::Bridge::SetRecordOnly(headless);
        for (const Case& c : cases) {
            SCOPED_TRACE((headless ? "headless mode " : "mode ") + std::to_string(c.mode) + " [" + c.name + "][" +
                         c.value1 + "][" + c.value2 + "]");
            // Drops the toasts of the case before; the record-only choice made outside this loop
            // has to outlast it.
            platform::Bridge::ResetForTests();
            OpenMode(c.mode);
            OpenWindowFromMode(c.mode);
            // All three fields are typed in each case, even with an empty text, because the name
            // is kept from the previous opening and the values are filled from the mode.
            Field("inputField_Name").SetTextAsTyped(c.name);
            Field("inputField_Value1").SetTextAsTyped(c.value1);
            Field("inputField_Value2").SetTextAsTyped(c.value2);
            Press("buttonSaveResult");
            EXPECT_TRUE(ResultKeys().empty());
            // Only the name has a message: with "Box" and an empty value the save is refused
            // without a toast.
            const bool told = c.name.empty() && !headless;
            EXPECT_EQ(ToastTexts(), told ? std::vector<std::string>{"Type a name to save the result"}
                                         : std::vector<std::string>{});
            // Opening also focuses the name, so the cases that expect no focus show that pressing
            // save took it away and that the refusal for an empty name gives it back.
            EXPECT_EQ(Field("inputField_Name").IsFocused(), told) << "the name is to be typed";
            EXPECT_TRUE(main->savewindowIsOpen);
            Press("buttonCloseSaveWindow");
            Frames(60);
            main->CloseMode();
        }
    }
    // The setting belongs to the bridge, not to the scene, and TearDown does not restore it.
    platform::Bridge::SetRecordOnly(false);
    // The default of -1 tells a counter that was never written from one written as 0.
    EXPECT_EQ(Prefs::GetInt("savres_c", -1), -1);
}

TEST_F(SaveWindowTest, FillsOnlyFromTheModeItWasOpenedFor) {
    OpenMode(2);
    Field("inputField_Value1").SetText("typed 1");
    Field("inputField_Value2").SetText("typed 2");
    Field("inputField_Name").SetText("kept");
    // The argument is the number of values, not the mode. Two values do not match mode 2, so the
    // texts stay as they were, yet the second row is still shown.
    window->WindowOpened(2);  // a two-value window over the segment mode
    EXPECT_EQ(Field("inputField_Value1").GetText(), "typed 1");
    EXPECT_EQ(Field("inputField_Value2").GetText(), "typed 2");
    EXPECT_TRUE(window->value2Row->ActiveSelf());
    window->WindowOpened(1);
    EXPECT_EQ(Field("inputField_Value1").GetText(), main->ControllerOf<ruler::modes::Mode2Controller>()->currentValueString);
    EXPECT_FALSE(window->value2Row->ActiveSelf());
    EXPECT_EQ(Field("inputField_Name").GetText(), "kept") << "the name is never filled or cleared";
}

// The SaveResult operation (what scripts call) leaves the window open, so each call stores
// another result; the save control closes it, and taps or Enter while it slides away store
// nothing more.
TEST_F(SaveWindowTest, EachSaveTakesTheNextIdAndTheControlClosesTheWindow) {
    OpenMode(3);
    OpenWindowFromMode(3);
    Field("inputField_Name").SetTextAsTyped("Shelf");
    window->SaveResult();
    window->SaveResult();
    // Two saves of the same fields give two results of two keys each, not one overwritten result.
    EXPECT_EQ(ResultKeys(), (std::vector<std::string>{"savres_id0", "savres_id0m", "savres_id1", "savres_id1m"}));
    EXPECT_EQ(Prefs::GetString("savres_id0"), Prefs::GetString("savres_id1"));
    EXPECT_EQ(ToastTexts().size(), 2u);
    EXPECT_TRUE(main->savewindowIsOpen);

    Press("buttonSaveResult");
    EXPECT_FALSE(main->savewindowIsOpen);
    ASSERT_TRUE(window->GetNode()->ActiveInHierarchy()) << "still sliding away";
    Press("buttonSaveResult");
    // Calls the closing save directly while the window is already on its way out, which has to be
    // ignored like the second press.
    window->SaveAndClose();
    Frames(60);
    // Three results with two keys each: two from SaveResult and one from the first press of the
    // control.
    EXPECT_EQ(ResultKeys().size(), 6u);
    EXPECT_EQ(ToastTexts().size(), 3u);
}

// Opening focuses the name with its text selected: the name is kept (never filled or
// cleared), and the first typed character replaces it.
TEST_F(SaveWindowTest, OpeningSelectsTheNameSoTypingReplacesIt) {
    OpenMode(2);
    OpenWindowFromMode(2);
    platform::TextField& name = Field("inputField_Name");
    EXPECT_TRUE(name.IsFocused());
    name.InsertText("Segment A");
    Press("buttonSaveResult");
    Frames(60);
    OpenWindowFromMode(2);
    EXPECT_EQ(name.GetText(), "Segment A");
    EXPECT_TRUE(name.IsFocused());
    EXPECT_TRUE(name.IsAllSelected());
    // The first insertion replaces the selected "Segment A" and the second continues after it,
    // giving "Gap B".
    name.InsertText("G");
    name.InsertText("ap B");
    Press("buttonSaveResult");
    // Position 1 is right after the opening brace, and the closing quote in the pattern rules out
    // any remainder of the old name.
    EXPECT_EQ(Prefs::GetString("savres_id1").find(R"("name":"Gap B")"), 1u) << Prefs::GetString("savres_id1");
}

// The mode keeps showing the value it measured until its edge moves, so a unit switch in
// between must not relabel that value.
TEST_F(SaveWindowTest, TheUnitIsTheOneTheValueWasMeasuredIn) {
    OpenMode(2);
    const std::string centimetres = main->ControllerOf<ruler::modes::Mode2Controller>()->currentValueString;
    SetUnit(true);
    // Gives the mode frames in which it could react to the switch, so the next check is not passed
    // merely because nothing ran.
    Frames(2);
    ASSERT_EQ(main->ControllerOf<ruler::modes::Mode2Controller>()->currentValueString, centimetres) << "the mode followed the switch at once";
    OpenWindowFromMode(2);
    EXPECT_EQ(Field("inputField_Value1").GetText(), centimetres);
    EXPECT_EQ(Unit1(), "cm.");
    Field("inputField_Name").SetTextAsTyped("before the move");
    Press("buttonSaveResult");
    EXPECT_EQ(Prefs::GetString("savres_id0"), R"({"name":"before the move","value":")" + centimetres +
                                                  R"(","isCm":true})");

    // The window has to be gone before the drag, since it keeps touches from the mode.
    Frames(60);
    Drag({500, 1200}, {300, 1200});
    const std::string inches = main->ControllerOf<ruler::modes::Mode2Controller>()->currentValueString;
    ASSERT_NE(inches, centimetres);
    OpenWindowFromMode(2);
    EXPECT_EQ(Unit1(), "in.");
    // Nothing is typed this time: the name kept from the first save is stored again with the new
    // value and unit.
    Press("buttonSaveResult");
    EXPECT_EQ(Prefs::GetString("savres_id1"), R"({"name":"before the move","value":")" + inches + R"(","isCm":false})");
}

TEST_F(SaveWindowTest, ANameThatIsNotUtf8IsStoredRepaired) {
    OpenMode(2);
    OpenWindowFromMode(2);
    Field("inputField_Value1").SetTextAsTyped("1.00");
    // C3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it, so C3 alone is
    // replaced and the bracket stays. FF is not valid anywhere in UTF-8. The result has two
    // replacement characters, each EF BF BD.
    Field("inputField_Name").SetTextAsTyped("Box\xC3\x28\xFF");
    Press("buttonSaveResult");
    EXPECT_EQ(Prefs::GetString("savres_id0"),
              "{\"name\":\"Box\xEF\xBF\xBD(\xEF\xBF\xBD\",\"value\":\"1.00\",\"isCm\":true}");
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Result saved: Box\xEF\xBF\xBD(\xEF\xBF\xBD 1.00"});
}

TEST_F(SaveWindowTest, AnExhaustedCounterSavesNothingAndSaysWhy) {
    Prefs::SetInt("savres_id2147483646m", 1);
    Prefs::SetString("savres_id2147483646", R"({"name":"last","value":"1","isCm":true})");
    // The counter holds the next id. With 2147483646 taken it stands at INT_MAX, and using that id
    // would require a counter one higher, which an int cannot hold.
    Prefs::SetInt("savres_c", INT_MAX);
    Restart();
    OpenMode(2);
    OpenWindowFromMode(2);
    Field("inputField_Name").SetTextAsTyped("one too many");
    Press("buttonSaveResult");
    EXPECT_EQ(ResultKeys(), (std::vector<std::string>{"savres_id2147483646", "savres_id2147483646m"}));
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Not saved: the ruler has numbered as many results as it can"});
    EXPECT_TRUE(main->savewindowIsOpen) << "the window stays open with what was typed";
    EXPECT_EQ(Prefs::GetInt("savres_c"), INT_MAX);
}

// Another process holding the store's write lock makes the writes fail: no confirmation of
// a result that is not there but a toast that says why, and the next save once the lock is
// gone takes the same id.
TEST_F(SaveWindowTest, ASaveTheStoreDoesNotKeepIsNotConfirmed) {
    // Moves the preferences to a file under the scene that SetUp built. Its destructor releases
    // the lock and returns to the in-memory store, even if the test stops early.
    LockableFileStore file;
    OpenMode(2);
    OpenWindowFromMode(2);
    Field("inputField_Name").SetTextAsTyped("locked out");
    // Locked just around the press, so the failing write is the save itself and not something done
    // while opening.
    file.Lock();
    Press("buttonSaveResult");
    file.Unlock();
    EXPECT_TRUE(ResultKeys().empty());
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{
                                "Not saved: another program is using the ruler's data; try again in a moment"});
    // The failed save must not advance the counter either, or the next result would skip an id.
    EXPECT_EQ(Prefs::GetInt("savres_c", -1), -1);
    // Works without typing again because the refused save left the window open with its fields.
    Press("buttonSaveResult");
    EXPECT_EQ(ResultKeys(), (std::vector<std::string>{"savres_id0", "savres_id0m"}));
    EXPECT_EQ(ToastTexts().size(), 2u);
}

TEST_F(SaveWindowTest, TheWindowIsModalOverTheMode) {
    OpenMode(2);
    OpenWindowFromMode(2);
    // The edge position is compared exactly, so any movement at all under the window fails the
    // test.
    const float edge = main->ControllerOf<ruler::modes::Mode2Controller>()->panelXTo;
    Drag({300, 300}, {900, 300});
    EXPECT_EQ(main->ControllerOf<ruler::modes::Mode2Controller>()->panelXTo, edge) << "the mode moved under the window";
    Press("mode2TrAdapt/buttonClose");
    EXPECT_EQ(main->currentMode, 2) << "a control behind the window was pressed";

    Press("buttonCloseSaveWindow");
    EXPECT_FALSE(main->savewindowIsOpen);
    Frames(60);
    EXPECT_FALSE(window->GetNode()->ActiveSelf());
    // The same drag as before, now with the window gone: it moves the edge, which proves that the
    // window, not the choice of points, stopped it earlier.
    Drag({300, 300}, {900, 300});
    EXPECT_NE(main->ControllerOf<ruler::modes::Mode2Controller>()->panelXTo, edge);
}

}  // namespace
}  // namespace ruler::results::testing
