// Script parsing: every step's shape, the errors that name their line, the frame count of a
// wait, and the conversion of call arguments.
#include "platform/harness/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/component.h"
#include "platform/harness/dump.h"
#include "platform/harness/script_surface.h"

namespace ruler::platform {
namespace {

// Feeds script text to the parser and checks the typed steps or error text that come back, then
// tests call arguments, the operations a class declares for scripts, and local wall-clock times.
// ParseOk records a failed parse and returns no steps, so tests check the count before they index
// and unpack a step with std::get. Operation tests go through Invoke, which finds a name in Calls
// and runs it, on a SurfaceProbe where an instance is needed. The probe's statics and the
// process's TZ setting outlive a test, so notes is cleared before use and the zone is put back.
std::vector<ScriptStep> ParseOk(std::string_view text) {
    std::string error;
    auto steps = ParseScript(text, error);
    EXPECT_TRUE(steps) << error;
    return steps ? *steps : std::vector<ScriptStep>{};
}

// Key steps take SDL's key names, any case, with modifiers joined in front by "+".
TEST(ScriptParse, KeyNamesAndModifiers) {
    // A row holds the script's spelling, the name the parser must store and the modifier bits. One
    // key has one stored name however it was typed: "a" becomes "A" and "escape" becomes "Escape".
    // In "ctrl++" the first plus separates and the second is the key itself.
    struct Case {
        const char* text;
        const char* name;
        int mods;
    } cases[] = {
        {"Escape", "Escape", kModNone},     {"escape", "Escape", kModNone},   {"a", "A", kModNone},
        {"shift+Right", "Right", kModShift}, {"ctrl+q", "Q", kModCtrl},       {"F11", "F11", kModNone},
        {"ctrl+shift+Home", "Home", kModCtrl | kModShift}, {"Backspace", "Backspace", kModNone},
        {"Delete", "Delete", kModNone},     {"alt+Tab", "Tab", kModAlt},      {"ctrl++", "+", kModCtrl},
    };
    for (const Case& c : cases) {
        const auto steps = ParseOk(std::string("{\"key\": \"") + c.text + "\"}");
        // Stops the test before steps[0] can read past the end of an empty vector.
        ASSERT_EQ(steps.size(), 1u) << c.text;
        // std::get throws if the line became some other kind of step, and gtest reports that as a
        // failure.
        const auto& key = std::get<step::Key>(steps[0].action).key;
        EXPECT_EQ(key.name, c.name) << c.text;
        EXPECT_EQ(key.mods, c.mods) << c.text;
    }
}

TEST(ScriptParse, EveryStepKindWithItsValues) {
    // The literals join into one text in which a newline ends each step. The touch step is split
    // over two literals but has a single newline, so 16 steps sit on 16 lines.
    const auto steps = ParseOk(
        "{\"frames\": 3}\n"
        "{\"wait\": 2.5}\n"
        "{\"dt\": 0.1}\n"
        "{\"touch\": [{\"id\": 1, \"x\": 10, \"y\": 20.5, \"phase\": \"moved\"}, "
        "{\"id\": 2, \"x\": 0, \"y\": 0, \"phase\": \"cancelled\"}]}\n"
        "{\"drag\": {\"id\": 0, \"from\": [400, 1200], \"to\": [600, 1200], \"frames\": 10}}\n"
        "{\"pointer\": {\"x\": 5, \"y\": 6, \"button\": \"down\"}}\n"
        "{\"press\": \"buttonSave\"}\n"
        "{\"call\": \"MainController.SetMode\", \"args\": [2, true, \"x\"], \"on\": \"Row2\"}\n"
        "{\"type\": {\"node\": \"inputField_Name\", \"text\": \"\"}}\n"
        "{\"key\": \"back\"}\n"
        "{\"accel\": [0, -1, 0.5]}\n"
        "{\"clock\": \"2027-03-10T21:00:00\"}\n"
        "{\"ads\": {\"set\": {\"fill\": false}}}\n"
        "{\"screenshot\": \"a/b.png\"}\n"
        "{\"dump\": \"state.json\"}\n"
        "{\"display\": {\"dpi\": [96, 98.5], \"name\": \"DP-2\"}}\n");
    ASSERT_EQ(steps.size(), 16u);
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].line, static_cast<int>(i) + 1);

    EXPECT_EQ(std::get<step::Frames>(steps[0].action).count, 3);
    EXPECT_EQ(std::get<step::Wait>(steps[1].action).seconds, 2.5);
    // The exact comparison needs the seconds kept as a double: 0.1 rounded to a float and widened
    // again no longer equals 0.1.
    EXPECT_EQ(std::get<step::FrameTime>(steps[2].action).seconds, 0.1);
    const auto& touch = std::get<step::Touches>(steps[3].action).touches;
    ASSERT_EQ(touch.size(), 2u);
    EXPECT_EQ(touch[0].fingerId, 1);
    EXPECT_EQ(touch[0].position, (Vec2{10, 20.5f}));
    EXPECT_EQ(touch[0].phase, TouchPhase::Moved);
    // The script spells this phase with two l's, the enumerator with one.
    EXPECT_EQ(touch[1].phase, TouchPhase::Canceled);
    const auto& drag = std::get<step::Drag>(steps[4].action);
    EXPECT_EQ(drag.from, (Vec2{400, 1200}));
    EXPECT_EQ(drag.to, (Vec2{600, 1200}));
    EXPECT_EQ(drag.frames, 10);
    const auto& pointer = std::get<step::Pointer>(steps[5].action).state;
    // The step in which the button goes down already counts as held, so code that looks only at
    // held does not miss the first frame.
    EXPECT_TRUE(pointer.down && pointer.held && !pointer.up);
    EXPECT_EQ(pointer.position, (Vec2{5, 6}));
    EXPECT_EQ(std::get<step::Press>(steps[6].action).name, "buttonSave");
    const auto& call = std::get<step::Call>(steps[7].action);
    EXPECT_EQ(call.operation, "MainController.SetMode");
    EXPECT_EQ(call.on, "Row2");
    // JSON has one number type, so the script's 2 is stored as the double 2.0; whether it can
    // serve as an int is decided when the operation asks for its argument.
    EXPECT_EQ(call.args, (std::vector<CallArg>{2.0, true, std::string("x")}));
    EXPECT_EQ(std::get<step::Type>(steps[8].action).node, "inputField_Name");
    // "back" goes through the same "key" field as the keyboard names but gives a step kind of its
    // own, with no name or modifiers to compare.
    EXPECT_TRUE(std::holds_alternative<step::BackKey>(steps[9].action));
    EXPECT_EQ(std::get<step::Accel>(steps[10].action).value, (Vec3{0, -1, 0.5f}));
    EXPECT_EQ(std::get<step::Clock>(steps[11].action).iso, "2027-03-10T21:00:00");
    // The ads object is not taken apart by the parser. The step carries it as JSON text, written
    // again without the script's spaces.
    EXPECT_EQ(std::get<step::Ads>(steps[12].action).json, R"({"set":{"fill":false}})");
    EXPECT_EQ(std::get<step::Screenshot>(steps[13].action).file, "a/b.png");
    EXPECT_EQ(std::get<step::Dump>(steps[14].action).file, "state.json");
    const auto& display = std::get<step::DisplayChange>(steps[15].action);
    EXPECT_EQ(display.density.xdpi, 96);
    EXPECT_EQ(display.density.ydpi, 98.5f);
    EXPECT_EQ(display.name, "DP-2");
}

TEST(ScriptParse, BlankLinesCountButAddNoSteps) {
    const auto steps = ParseOk("\n  \r\n{\"frames\": 1}\r\n\n{\"key\": \"back\"}");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].line, 5);
    // An empty script is a success with no steps, not an error.
    EXPECT_TRUE(ParseOk("").empty());
}

TEST(ScriptParse, PointerButtons) {
    struct Case {
        const char* button;
        bool down, held, up;
    };
    // down and up mark the change and held marks the state, so "held" sets held alone, and "up"
    // has already let go of it.
    for (const Case c : {Case{"down", true, true, false}, Case{"held", false, true, false},
                         Case{"up", false, false, true}, Case{"none", false, false, false}}) {
        const auto steps =
            ParseOk(std::string("{\"pointer\": {\"x\": 1, \"y\": 2, \"button\": \"") + c.button + "\"}}");
        ASSERT_EQ(steps.size(), 1u);
        const auto& p = std::get<step::Pointer>(steps[0].action).state;
        EXPECT_EQ(p.down, c.down) << c.button;
        EXPECT_EQ(p.held, c.held) << c.button;
        EXPECT_EQ(p.up, c.up) << c.button;
    }
}

TEST(ScriptParse, BadLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    // Values are refused rather than bent to fit: 1.5 is not cut to 1 frame and "3" is not read as
    // a number. Unknown fields are errors as well, so a misspelt field cannot pass unnoticed.
    // "ctrl+" fails as an unknown key because nothing follows the plus.
    const Case cases[] = {
        {"{\"frames\": 3", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {"{}", "empty step"},
        {"{\"jump\": 3}", "unknown step \"jump\""},
        {"{\"frames\": 3, \"wait\": 1}", "one step per line"},
        {"{\"frames\": -1}", "frames must be between"},
        {"{\"frames\": 1.5}", "whole number"},
        {"{\"frames\": \"3\"}", "frames must be a number"},
        {"{\"wait\": -1}", "wait must be"},
        {"{\"dt\": 0}", "dt must be"},
        {"{\"dt\": 1e-9}", "dt must be between 0.0001 and 10 seconds"},
        {"{\"dt\": 10.5}", "dt must be between"},
        {"{\"touch\": {\"id\": 0}}", "array of touches"},
        {"{\"touch\": [{\"id\": 0, \"x\": 1, \"y\": 2, \"phase\": \"hover\"}]}", "touch phase"},
        {"{\"touch\": [{\"id\": 0, \"x\": 1, \"phase\": \"began\"}]}", "missing \"y\""},
        {"{\"touch\": [{\"id\": 0, \"x\": 1, \"y\": 2, \"phase\": \"began\", \"z\": 1}]}", "unknown field \"z\""},
        {"{\"drag\": {\"from\": [1, 2], \"to\": [3], \"frames\": 2}}", "drag to must be [x, y]"},
        {"{\"drag\": {\"from\": [1, 2], \"to\": [3, 4]}}", "missing \"frames\""},
        {"{\"pointer\": {\"x\": 1, \"y\": 2, \"button\": \"left\"}}", "pointer button"},
        {"{\"press\": \"\"}", "press must not be empty"},
        {"{\"press\": 3}", "press must be a string"},
        {"{\"call\": \"SetMode\"}", "Class.Operation"},
        {"{\"call\": \"A.B\", \"args\": [[1]]}", "call arguments must be"},
        {"{\"call\": \"A.B\", \"args\": [null]}", "call arguments must be"},
        {"{\"call\": \"A.B\", \"with\": 1}", "unknown field \"with\""},
        {"{\"type\": {\"node\": \"f\"}}", "missing \"text\""},
        {"{\"key\": \"nosuchkey\"}", "unknown key \"nosuchkey\""},
        {"{\"key\": \"hyper+a\"}", "unknown modifier \"hyper\""},
        {"{\"key\": \"ctrl+\"}", "unknown key"},
        {"{\"accel\": [1, 2]}", "accel must be [x, y, z]"},
        {"{\"clock\": \"2027-03-10 21:00\"}", "clock:"},
        {"{\"ads\": true}", "ads must be an object"},
        {"{\"screenshot\": \"\"}", "screenshot must not be empty"},
        {"{\"display\": {\"dpi\": [96], \"name\": \"A\"}}", "display dpi must be [x, y]"},
        {"{\"display\": {\"dpi\": [0, 96], \"name\": \"A\"}}", "display dpi must be positive"},
        {"{\"display\": {\"dpi\": [96, 96]}}", "missing \"name\""},
        {"{\"display\": {\"dpi\": [96, 96], \"name\": \"\"}}", "display name must not be empty"},
        {"{\"display\": {\"dpi\": [96, 96], \"name\": \"A\", \"size\": 1}}", "unknown field \"size\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // The bad line is the third line but would be only the second step, so a parser that
        // counted steps instead of lines would name the wrong number. The good lines around it
        // must not hide the error.
        const std::string text = std::string("{\"frames\": 1}\n\n") + c.line + "\n{\"frames\": 1}\n";
        EXPECT_FALSE(ParseScript(text, error)) << c.line;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind("script line 3: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(ScriptWait, FramesAreTheCeilingOfSecondsOverFrameTime) {
    struct Case {
        double seconds, dt;
        long long frames;
    };
    // The quotient is rounded up, so 0.51 s at 60 frames a second is 30.6 and gives 31 frames, and
    // 0.001 s still takes one. In doubles 0.3 / 0.1 comes out just under 3 and must give 3. In the
    // last row 1e6 / 1e-300 is far too large for a long long, so the answer is held at one past
    // the cap, which a caller can still recognise as too many.
    for (const Case c : {Case{2.0, 1.0 / 60, 120}, Case{0.5, 1.0 / 60, 30}, Case{0.51, 1.0 / 60, 31},
                         Case{1.4, 0.7, 2}, Case{0.3, 0.1, 3}, Case{1.0, 0.3, 4}, Case{0, 1.0 / 60, 0},
                         Case{0.001, 1.0 / 60, 1}, Case{1e6, 1e-300, kMaxStepFrames + 1}})
        EXPECT_EQ(WaitFrames(c.seconds, c.dt), c.frames) << c.seconds << " / " << c.dt;
}

// A wait is held to the frame cap at the frame time the steps before it set.
TEST(ScriptWait, AWaitPastTheFrameCapIsRefused) {
    struct Case {
        const char* script;
        const char* error;  // empty: accepted
    };
    // With no dt step the frame time is 1/60 s: 166666 s is 9,999,960 frames and passes, while
    // 166667 s is 10,000,020 and does not. At 0.0001 s, 1000 s is exactly 10,000,000 frames and
    // still passes. In the last row the later dt counts: 100000 s would be 10,000 frames at 10 s,
    // but is 100,000,000 at 0.001 s.
    const Case cases[] = {
        {"{\"wait\": 166666}\n", ""},
        {"{\"wait\": 166667}\n", "script line 1: wait of 166667 s at a frame time of 0.01666666667 s is more than"},
        {"{\"dt\": 10}\n{\"wait\": 1000000}\n", ""},
        {"{\"dt\": 0.0001}\n{\"wait\": 1000}\n", ""},
        {"{\"dt\": 0.0001}\n{\"wait\": 1000.001}\n", "script line 2: wait of 1000.001 s at a frame time of 0.0001 s"},
        {"{\"dt\": 10}\n{\"dt\": 0.001}\n{\"wait\": 100000}\n", "script line 3: wait"},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool parsed = ParseScript(c.script, error).has_value();
        // An empty expected error marks a script that must parse.
        EXPECT_EQ(parsed, *c.error == 0) << c.script << " -> " << error;
        // An empty prefix matches any text, so for the accepted scripts the check above is the one
        // that decides.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " -> " << error;
    }
}

TEST(CallArgsConversion, ConvertsOrNamesTheArgument) {
    // Numbers are held as doubles, as the parser delivers them. 3e10 is a whole number but too
    // large for a 32-bit int, which the Int(4) row below relies on.
    const CallArgs args({2.0, 2.5, true, std::string("x"), 3e10});
    EXPECT_EQ(args.Int(0), 2);
    EXPECT_FLOAT_EQ(args.Float(1), 2.5f);
    EXPECT_DOUBLE_EQ(args.Double(0), 2.0);
    EXPECT_TRUE(args.Bool(2));
    EXPECT_EQ(args.String(3), "x");
    EXPECT_NO_THROW(args.ExpectCount(5));

    struct Case {
        std::function<void()> use;
        const char* mentions;
    };
    // Indexes count from 0 and the messages from 1, so Int(1) complains about argument 2.
    // Double(5) asks for a sixth argument where there are five.
    const Case cases[] = {
        {[&] { args.Int(1); }, "argument 2: expected an integer, got 2.5"},
        {[&] { args.Int(4); }, "argument 5: expected an integer"},
        {[&] { args.Int(3); }, "argument 4: expected a number, got a string"},
        {[&] { args.Bool(0); }, "argument 1: expected a boolean, got a number"},
        {[&] { args.String(2); }, "argument 3: expected a string, got a boolean"},
        {[&] { args.Double(5); }, "missing argument 6"},
        {[&] { args.ExpectCount(1); }, "expected 1 argument, got 5"},
    };
    for (const Case& c : cases) {
        try {
            c.use();
            // Reached only if the call returned normally. An exception of another type is not
            // caught below and fails the test through gtest.
            ADD_FAILURE() << "no error for: " << c.mentions;
        } catch (const CallError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// A class declaring its surface: instance and static operations, an overload by count,
// parameters of every kind and results of every kind.
class SurfaceProbe : public Component {
public:
    // The same text as the name given to kProbeSurface; the listing also shows it as the owner of
    // the instance operations.
    const char* ClassName() const override { return "SurfaceProbe"; }
    // Writes its converted arguments into seen, so a test can read back what arrived, or see from
    // an empty seen that nothing ran. std::to_string prints a float with six decimals, so 0.5
    // reads "0.500000".
    void Set(int i, float f, bool b, const std::string& s) { seen = std::to_string(i) + ' ' + std::to_string(f) + ' ' + (b ? "true" : "false") + ' ' + s; }
    std::string Seen() const { return seen; }
    static int Twice(int n) { return 2 * n; }
    // Returns a float on purpose: a third has no exact form, so the result shows how a float is
    // widened to a CallValue.
    static float Third(float x) { return x / 3; }
    static bool Not(bool b) { return !b; }
    // Appends to the shared notes, so what earlier calls left there stays until a test clears it.
    static void Note(std::string_view m) { notes += std::string(m) + ';'; }
    // The tag in brackets shows in notes which overload was chosen.
    static void Note(std::string_view tag, std::string_view m) { notes += "[" + std::string(tag) + "] " + std::string(m) + ';'; }
    std::string seen;
    static inline std::string notes;
    // No operation changes count or label, so the dump test can rely on their starting values in
    // whatever order the tests run.
    static inline int count = 7;
    static inline std::string label = "probe";
};

// Building this object at namespace scope makes the operations and fields known before a test
// looks them up by name; the tests never refer to the object itself. The casts on Note are needed
// because the address of an overloaded function is ambiguous without a target type. notes is not
// declared as a field, so it stays out of the dump.
const ScriptSurface kProbeSurface = ScriptSurface("SurfaceProbe")
    .Op("Set", &SurfaceProbe::Set)
    .Op("Seen", &SurfaceProbe::Seen)
    .Op("Twice", &SurfaceProbe::Twice)
    .Op("Third", &SurfaceProbe::Third)
    .Op("Not", &SurfaceProbe::Not)
    .Op("Note", static_cast<void (*)(std::string_view)>(&SurfaceProbe::Note))
    .Op("Note", static_cast<void (*)(std::string_view, std::string_view)>(&SurfaceProbe::Note))
    .Field("count", &SurfaceProbe::count)
    .Field("label", &SurfaceProbe::label)
    .Field("seen", &SurfaceProbe::seen);

// Runs a registered operation by its full name; on stays null for static operations. An unknown
// name throws logic_error rather than CallError, so a mistyped name in a test cannot pass for a
// refused argument. The result is empty when the operation returns void.
std::optional<CallValue> Invoke(const char* name, std::vector<CallArg> args, Component* on = nullptr) {
    const Calls::Entry* e = Calls::Find(name);
    if (!e) throw std::logic_error(std::string("not registered: ") + name);
    return e->Invoke(on, CallArgs(std::move(args)));
}

TEST(ScriptSurface, ListsEachSignatureWithItsTypes) {
    std::vector<std::string> probe;
    // The list is not limited to this class, so lines are picked by prefix; the dot keeps out a
    // class whose name merely starts the same way.
    for (const std::string& line : Calls::List())
        if (line.starts_with("SurfaceProbe.")) probe.push_back(line);
    // The lines come in name order, not in the order of declaration, and each overload has its
    // own. After the tab stands "static" or the class whose instance the call needs. A void
    // operation shows no arrow.
    EXPECT_EQ(probe, (std::vector<std::string>{
                         "SurfaceProbe.Not(bool) -> bool\tstatic",
                         "SurfaceProbe.Note(string)\tstatic",
                         "SurfaceProbe.Note(string, string)\tstatic",
                         "SurfaceProbe.Seen() -> string\tSurfaceProbe",
                         "SurfaceProbe.Set(int, float, bool, string)\tSurfaceProbe",
                         "SurfaceProbe.Third(float) -> float\tstatic",
                         "SurfaceProbe.Twice(int) -> int\tstatic",
                     }));
    EXPECT_EQ(Calls::Find("SurfaceProbe.Missing"), nullptr);
}

TEST(ScriptSurface, ConvertsArgumentsAndHandsBackResults) {
    SurfaceProbe probe;
    EXPECT_EQ(Invoke("SurfaceProbe.Set", {3.0, 0.5, true, std::string("x")}, &probe), std::nullopt);
    EXPECT_EQ(probe.seen, "3 0.500000 true x");
    EXPECT_EQ(Invoke("SurfaceProbe.Seen", {}, &probe), CallValue(std::string("3 0.500000 true x")));
    EXPECT_EQ(Invoke("SurfaceProbe.Twice", {21.0}), CallValue(42.0));
    // The float nearest to 1/3 is about 0.3333333433 when widened directly, which is not equal to
    // 0.33333334. The result must therefore go through the shortest decimal digits that identify
    // the float.
    EXPECT_EQ(Invoke("SurfaceProbe.Third", {1.0}), CallValue(0.33333334));  // the float's own digits
    EXPECT_EQ(Invoke("SurfaceProbe.Not", {true}), CallValue(false));
    // notes is static and may hold text from an earlier run of the test in the same process.
    SurfaceProbe::notes.clear();
    Invoke("SurfaceProbe.Note", {std::string("a")});
    Invoke("SurfaceProbe.Note", {std::string("t"), std::string("b")});
    EXPECT_EQ(SurfaceProbe::notes, "a;[t] b;");
    // Numbers are doubles inside, but a whole one is written without a decimal point; strings are
    // written quoted and escaped as in JSON.
    EXPECT_EQ(CallResults::ValueText(CallValue(42.0)), "42");
    EXPECT_EQ(CallResults::ValueText(CallValue(std::string("say \"hi\""))), "\"say \\\"hi\\\"\"");
}

// Static fields are the class's statics; member fields each instance's state.
TEST(ScriptSurface, DeclaredFieldsAreWhatTheDumpShows) {
    JsonStateWriter statics;
    StaticState::WriteAll(statics);
    const std::string text = statics.ToText();
    // Other classes may write statics too, so the text is searched, not compared whole. The
    // closing brace right after label also proves that seen, a member field, is not listed here.
    EXPECT_NE(text.find(R"("SurfaceProbe": {"count": 7, "label": "probe"})"), std::string::npos) << text;

    SurfaceProbe probe;
    probe.seen = "a \"quoted\" text";
    JsonStateWriter state;
    probe.DumpState(state);
    // The whole text is compared, so a static field turning up among the instance's state would
    // fail here.
    EXPECT_EQ(state.ToText(), "{\"seen\": \"a \\\"quoted\\\" text\"}\n");
}

TEST(ScriptSurface, RefusesWrongArgumentsBeforeCalling) {
    SurfaceProbe probe;
    // The count is checked before the types, and the types from left to right: in the third row
    // arguments 1 and 2 are both wrong and only the first is named. 1e300 is a valid double but
    // exceeds the largest float, about 3.4e38. For Note the message names the counts of both
    // overloads.
    struct Case {
        const char* name;
        std::vector<CallArg> args;
        const char* mentions;
    } cases[] = {
        {"SurfaceProbe.Set", {1.0, 1.0, true}, "expected 4 arguments, got 3"},
        {"SurfaceProbe.Set", {1.5, 1.0, true, std::string()}, "argument 1: expected an integer, got 1.5"},
        {"SurfaceProbe.Set", {std::string(), true, true, std::string()}, "argument 1: expected a number"},  // first bad one
        {"SurfaceProbe.Set", {1.0, 1e300, true, std::string()}, "argument 2: number out of range"},
        {"SurfaceProbe.Note", {}, "expected 1 or 2 arguments, got 0"},
        {"SurfaceProbe.Twice", {}, "expected 1 argument, got 0"},
    };
    for (const Case& c : cases) {
        try {
            Invoke(c.name, c.args, &probe);
            ADD_FAILURE() << "no error for: " << c.mentions;
        } catch (const CallError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // Even a call with empty values would have left spaces in seen, so an empty string proves that
    // Set never ran.
    EXPECT_EQ(probe.seen, "");  // nothing ran
}

// The wall clock reads local times in the zone TZ names.
class WallClockTest : public ::testing::Test {
protected:
    // Copies the value, because the pointer from getenv may no longer be valid once setenv changes
    // the variable.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    // An unset TZ and an empty one mean different zones, so a variable that was absent is removed
    // again instead of being set to "". tzset makes the C library take up the change for the tests
    // that follow.
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // setenv alone changes only the environment; the C library's zone data is certain to follow
    // only after tzset.
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(WallClockTest, ParsesLocalTimeInTheZoneAndWritesItBack) {
    std::string error;
    UseZone("UTC");
    EXPECT_EQ(WallClock::ParseLocalIso8601("2027-03-10T21:00:00", error), 1804712400.0) << error;
    EXPECT_EQ(WallClock::ParseLocalIso8601("2027-03-10T21:00:00.25", error), 1804712400.25) << error;
    // Central European rules written out, so no zone database is needed. In March before
    // the switch it is one hour ahead of UTC.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 21:00 at one hour ahead is 20:00 UTC, so the stamp is 3600 seconds smaller than the UTC one
    // above.
    EXPECT_EQ(WallClock::ParseLocalIso8601("2027-03-10T21:00:00", error), 1804712400.0 - 3600) << error;
    // Fractions are cut off, not rounded: 59.9 seconds stays at :59, where rounding would show
    // 21:01:00.
    EXPECT_EQ(WallClock::FormatLocalIso8601(1804712400.0 - 3600 + 59.9), "2027-03-10T21:00:59");
    // Summer time applies on its own (tm_isdst = -1): July is two hours ahead.
    const auto july = WallClock::ParseLocalIso8601("2027-07-01T12:00:00", error);
    // The lines below dereference july, so the test has to stop here if parsing failed.
    ASSERT_TRUE(july);
    EXPECT_EQ(WallClock::FormatLocalIso8601(*july), "2027-07-01T12:00:00");
    UseZone("UTC");
    // The same instant read in UTC. 12:00 becoming 10:00 proves the two-hour offset, which a round
    // trip within one zone could not show.
    EXPECT_EQ(WallClock::FormatLocalIso8601(*july), "2027-07-01T10:00:00");
}

TEST_F(WallClockTest, RejectsMalformedTimes) {
    // 29 February 2027, 31 April and hour 24 have the right shape but do not exist. mktime would
    // quietly turn them into neighbouring times, so they must be refused before it can. Zone
    // suffixes are refused because the text is local time by definition, and a final dot needs
    // digits after it.
    for (const char* bad : {"", "2027-03-10", "2027-03-10 21:00:00", "2027-03-10T21:00", "2027-03-10T21:00:00Z",
                            "2027-03-10T21:00:00+01:00", "2027-02-29T00:00:00", "2027-04-31T00:00:00",
                            "2027-03-10T24:00:00", "2027-03-10T21:60:00", "2027-3-10T21:00:00", "2027-03-10T21:00:00."}) {
        std::string error;
        EXPECT_FALSE(WallClock::ParseLocalIso8601(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    EXPECT_TRUE(WallClock::ParseLocalIso8601("2028-02-29T00:00:00", error)) << "a leap day: " << error;
}

}  // namespace
}  // namespace ruler::platform
