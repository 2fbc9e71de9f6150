// The dump: shortest number text, the writer's JSON shape, and the dump of a small scene.
#include "platform/world/bridge.h"
#include "platform/harness/dump.h"
#include "platform/runtime/shortest_number.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/harness/calls.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/drawing/text_metrics.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {
namespace {
using Json = nlohmann::ordered_json;

TEST(DumpNumbers, FloatsAreTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.05f, "1.05"},       {157.874f, "157.874"}, {-120.249f, "-120.249"}, {0.1f, "0.1"},
        {1.0f, "1"},           {920.0f, "920"},       {0.0f, "0"},             {-0.0f, "0"},
        {16777216.0f, "16777216"}, {1e20f, "1e+20"},  {3.4028235e38f, "3.4028235e+38"},
        {1e-7f, "1e-07"},      {0.333333343f, "0.33333334"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text);
        EXPECT_EQ(std::strtof(FormatFloat(c.value).c_str(), nullptr), c.value) << c.text;
    }
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "null");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(FormatDouble(2.25), "2.25");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(FormatDouble(static_cast<double>(1.05f)), "1.0499999523162842") << "a float widened is another number";
}

TEST(JsonStateWriter, BuildsNestedObjectsAndArrays) {
    JsonStateWriter w;
    EXPECT_TRUE(w.Empty());
    w.Field("b", true);
    w.Field("i", 7);
    w.Field("l", 1LL << 40);
    w.Field("f", 1.05f);
    w.Field("d", 0.5);
    w.Field("s", "quote \" backslash \\ newline \n tab \t bell \x07");
    w.Null("n");
    w.BeginObject("o");
    w.BeginArray("a");
    w.Field("ignored", 1);
    w.BeginObject("ignored too");
    w.Field("x", 2);
    w.EndObject();
    w.EndArray();
    w.EndObject();
    w.Field("i", 8);  // a repeated name keeps the last value in its first place
    EXPECT_FALSE(w.Empty());

    const std::string text = w.ToText();
    const Json j = Json::parse(text);
    EXPECT_EQ(j.dump(), R"({"b":true,"i":8,"l":1099511627776,"f":1.05,"d":0.5,)"
                        R"("s":"quote \" backslash \\ newline \n tab \t bell \u0007","n":null,"o":{"a":[1,{"x":2}]}})");
    EXPECT_NE(text.find("\"f\": 1.05,"), std::string::npos) << text;
}

TEST(JsonStateWriter, ToleratesUnbalancedCallsAndBadUtf8) {
    JsonStateWriter w;
    w.EndObject();  // nothing open: ignored
    w.BeginArray("list");
    w.Field("", "ok \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x8F");
    w.Field("", "cut \xC3");
    w.Field("", "overlong \xC0\xAF and surrogate \xED\xA0\x80");
    w.EndObject();  // wrong kind: ignored, the array stays open
    w.BeginObject("left open");
    const Json j = Json::parse(w.ToText());  // ToText closes what is open
    ASSERT_TRUE(j["list"].is_array());
    EXPECT_EQ(j["list"][0], "ok \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x8F");
    EXPECT_EQ(j["list"][1], "cut \xEF\xBF\xBD");
    EXPECT_EQ(j["list"][2], "overlong \xEF\xBF\xBD\xEF\xBF\xBD and surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(j["list"][3].is_object());
}

TEST(JsonStateWriter, KeepsRecordsInArraysOnOneLine) {
    JsonStateWriter w;
    w.BeginArray("rows");
    for (int i = 0; i < 2; ++i) {
        w.BeginObject("");
        w.Field("path", std::string(60, 'a'));
        w.BeginArray("rect");
        for (float f : {1.5f, 2.f, 3.f, 4.f}) w.Field("", f);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    const std::string row = "{\"path\": \"" + std::string(60, 'a') + "\", \"rect\": [1.5, 2, 3, 4]}";
    EXPECT_EQ(w.ToText(), "{\n  \"rows\": [\n    " + row + ",\n    " + row + "\n  ]\n}\n");
}

// A scene of labels, images and two kinds of stateful component.
class Counter : public Component {
public:
    explicit Counter(int n) : n_(n) {}
    const char* ClassName() const override { return "Counter"; }
    void DumpState(StateWriter& w) const override { w.Field("n", n_); }

private:
    int n_;
};
class Single : public Component {
public:
    const char* ClassName() const override { return "Single"; }
    void DumpState(StateWriter& w) const override {
        w.BeginArray("v");
        w.Field("", 0.1f);
        w.EndArray();
    }
};
class Stateless : public Component {
public:
    const char* ClassName() const override { return "Stateless"; }
};

class DumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Labels are measured for the dump: the fonts open (and log what they miss) first.
        MeasureTextWidth("A", 16, false);
        Log::Clear();
        Prefs::OpenInMemory();
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        WallClock::Start(1804712400.0, true);

        Scene::BuildScope build(scene);
        Node* panel = scene.Root()->CreateChild("panel");
        panel->SetLayout({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
        panel->SetOpacity(0.5f);
        panel->AddComponent<Image>()->SetColor({1, 0, 0, 0.25f});
        panel->AddComponent<Counter>(2);
        panel->AddComponent<Stateless>();
        Node* title = panel->CreateChild("title");
        title->SetRotation(90);
        Label* label = title->AddComponent<Label>();
        label->SetText("Hello");
        label->SetFontSize(105);
        title->AddComponent<Counter>(3);
        Node* hidden = scene.Root()->CreateChild("hidden");
        hidden->SetActive(false);
        hidden->CreateChild("child")->AddComponent<Single>();
        Node* empty = scene.Root()->CreateChild("empty");
        empty->AddComponent<Label>()->SetEnabled(false);
    }
    void TearDown() override {
        Prefs::Close();
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    Json Dump() { return Json::parse(DumpText(scene)); }
    Scene scene{1080, 2400};
    std::optional<std::string> savedTz_;
};

TEST_F(DumpTest, TopLevelKeysInOrderWithEmptySectionsPresent) {
    for (int i = 0; i < 3; ++i) Time::BeginFrame(1.0f / 60);
    const Json j = Dump();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "clock", "statics", "components", "prefs", "nodes",
                                              "toasts", "debugLog", "screenLog", "analytics", "notifications",
                                              "openedUrls", "mails", "ads", "textLayout"}));
    EXPECT_EQ(j["frame"], 3);
    EXPECT_EQ(j["time"], 0.05);
    EXPECT_EQ(j["clock"], "2027-03-10T21:00:00");
    for (const char* key : {"toasts", "screenLog", "analytics", "notifications", "openedUrls", "mails"})
        EXPECT_EQ(j[key], Json::array()) << key;
    EXPECT_EQ(j["ads"], Json::parse(R"({"log": []})"));
}

TEST_F(DumpTest, ComponentsByClassOnlyWhenTheyHaveState) {
    const Json j = Dump();
    EXPECT_EQ(j["components"], Json::parse(R"({"Counter": [{"n": 2}, {"n": 3}], "Single": {"v": [0.1]}})"))
        << "several instances make a list in scene order, one an object; Stateless, Label and Image have none";
}

TEST_F(DumpTest, NodesDepthFirstWithPresentFieldsOnly) {
    const Json nodes = Dump()["nodes"];
    ASSERT_EQ(nodes.size(), 5u);
    std::vector<std::string> paths;
    for (const Json& n : nodes) paths.push_back(n["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"panel", "panel/title", "hidden", "hidden/child", "empty"}));

    EXPECT_EQ(nodes[0], Json::parse(R"({"path": "panel", "active": true, "activeInHierarchy": true, "visible": true,
        "anchoredPosition": [10, 20], "sizeDelta": [100, 50], "rotation": 0, "rect": [10, 20, 100, 50],
        "color": [1, 0, 0, 0.25], "opacity": 0.5})"));
    EXPECT_EQ(nodes[1]["text"], "Hello");
    EXPECT_EQ(nodes[1]["fontSize"], 105);
    EXPECT_EQ(nodes[1]["rotation"], 90);
    EXPECT_EQ(nodes[1]["color"], Json::parse("[0.1, 0.1, 0.1, 1]"));
    EXPECT_FALSE(nodes[1].contains("opacity"));
    EXPECT_EQ(nodes[2]["active"], false);
    EXPECT_EQ(nodes[3]["active"], true);
    EXPECT_EQ(nodes[3]["activeInHierarchy"], false);
    EXPECT_EQ(nodes[3]["visible"], false);
    EXPECT_FALSE(nodes[3].contains("text"));
    EXPECT_FALSE(nodes[3].contains("color"));
    EXPECT_EQ(nodes[4]["visible"], false) << "a disabled label is not visible";
    EXPECT_EQ(nodes[4]["text"], "");
}

TEST_F(DumpTest, PrefsStaticsAndRegisteredSections) {
    Bridge::ResetForTests();
    Prefs::SetInt("isInch", 1);
    Prefs::SetFloat("correction", 1.05f);
    Prefs::SetString("name", "A");
    StaticState::Register("ZetaStatic", [](StateWriter& w) { w.Field("z", 1); });
    StaticState::Register("AlphaStatic", [](StateWriter& w) { w.Field("interval", 157.874f); });
    DumpSections::Register("toasts", [](StateWriter& w) {
        w.BeginArray("toasts");
        w.BeginObject("");
        w.Field("frame", 4);
        w.Field("text", "Saved");
        w.EndObject();
        w.EndArray();
    });
    Log::Debug("one line");
    const std::string text = DumpText(scene);
    DumpSections::Register("toasts", nullptr);
    const Json j = Json::parse(text);

    EXPECT_EQ(j["prefs"], Json::parse(R"({"correction": {"type": "float", "value": 1.05},
        "isInch": {"type": "int", "value": 1}, "name": {"type": "string", "value": "A"}})"));
    EXPECT_NE(text.find("\"value\": 1.05}"), std::string::npos) << "floats keep their own shortest digits";
    std::vector<std::string> statics;  // other tests of the binary may have registered more
    for (auto it = j["statics"].begin(); it != j["statics"].end(); ++it)
        if (it.key() == "AlphaStatic" || it.key() == "ZetaStatic") statics.push_back(it.key());
    EXPECT_EQ(statics, (std::vector<std::string>{"AlphaStatic", "ZetaStatic"})) << "statics in name order";
    EXPECT_NE(text.find("\"interval\": 157.874"), std::string::npos);
    EXPECT_EQ(j["toasts"], Json::parse(R"([{"frame": 4, "text": "Saved"}])"));
    EXPECT_EQ(j["debugLog"], Json::parse(R"(["one line"])"));
    EXPECT_EQ(Json::parse(DumpText(scene))["toasts"], Json::array()) << "a cleared section falls back to empty";
}

TEST_F(DumpTest, SameStateSameBytes) {
    EXPECT_EQ(DumpText(scene), DumpText(scene));
}

TEST_F(DumpTest, WriteDumpCreatesFoldersAndReportsFailure) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "dump_test_out";
    std::filesystem::remove_all(dir);
    std::string error;
    ASSERT_TRUE(WriteDump(scene, dir / "a" / "b" / "state.json", error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "a" / "b" / "state.json"));
    EXPECT_FALSE(WriteDump(scene, dir / "a" / "b" / "state.json" / "below-a-file.json", error));
    EXPECT_NE(error.find("below-a-file.json"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ruler::platform
