// Languages end to end: the first run follows the desktop language (or --lang), later runs
// keep the stored choice, and labels show the tables' texts; the log panel toggles and the
// quit control ends the run cleanly.
#include "e2e/e2e_support.h"

namespace {

using e2e::Json;

class LocaleE2e : public e2e::AppRun {
protected:
    std::string SegmentLabel(const Json& d) {
        return Node(d, "CanvasUI/mode1AdaptPanel/modeButtons/buttonSegment/label")["text"].get<std::string>();
    }
};

TEST_F(LocaleE2e, FirstRunFollowsTheDesktopLanguageAndLaterRunsKeepIt) {
    struct Case {
        std::vector<std::string> args;
        std::string env;
        std::string label;
    } cases[] = {
        {{}, "TZ=UTC LANGUAGE= LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES=", "Strecke"},
        {{"--lang", "22"}, "TZ=UTC LANGUAGE= LANG=de_DE.UTF-8 LC_ALL=", "線分"},  // --lang wins
        {{"--lang", "ja"}, "TZ=UTC LANGUAGE= LANG=de_DE.UTF-8 LC_ALL=", "線分"},  // by its code too
        {{"--lang=de"}, "TZ=UTC LANGUAGE= LANG=C LC_ALL=", "Strecke"},
        {{}, "TZ=UTC LANGUAGE= LANG=C LC_ALL=", "Segment"},
        {{}, "TZ=UTC LANGUAGE= LANG=xx_YY LC_ALL=", "Segment"},  // no table for it: English
        // GNU LANGUAGE first: the first listed language with a table.
        {{}, "TZ=UTC LANGUAGE=nl:de:fr LANG=en_US.UTF-8 LC_ALL=", "Strecke"},
        {{}, "TZ=UTC LANGUAGE=de LANG=C LC_ALL=", "Segment"},  // ignored under C
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run("{\"frames\": 1}\n", c.args, true, c.env).status, 0) << c.env;
        const Json d = Dump();
        EXPECT_EQ(SegmentLabel(d), c.label) << c.env;
        EXPECT_EQ(d["statics"]["LocalesAPI"]["isLocaled"], true);
        EXPECT_EQ(d["prefs"]["first_run"]["value"], 0);
    }
    // The stored choice outlives a change of desktop language.
    ASSERT_EQ(Run("{\"frames\": 1}\n", {"--lang", "15"}, true).status, 0);
    ASSERT_EQ(Run("{\"frames\": 1}\n", {"--lang", "14"}).status, 0);
    EXPECT_EQ(SegmentLabel(Dump()), "Strecke");
}

// --lang takes a number or a code; anything else stops the run before it starts, and --help
// lists the table.
TEST_F(LocaleE2e, LangTakesANumberOrACodeAndHelpListsThem) {
    for (const char* bad : {"43", "-1", "xx", "", "d", "15x"}) {
        const e2e::RunResult r = Run("{\"frames\": 1}\n", {"--lang", bad}, true);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--lang expects a language number 0..42 or a language code"), std::string::npos) << r.err;
    }
    // A code chooses the table its number chooses.
    for (const auto& [given, number] : std::vector<std::pair<const char*, const char*>>{
             {"pt-BR", "28"}, {"zh-Hant", "41"}, {"zh_TW", "41"}, {"zh", "40"}, {"RU", "30"}, {"tr", "37"}}) {
        ASSERT_EQ(Run("{\"frames\": 1}\n", {"--lang", number}, true).status, 0) << number;
        const Json byNumber = Dump()["statics"]["LocalesAPI"]["currentLocale"];
        ASSERT_NE(byNumber, 0) << number << " has a table of its own";
        ASSERT_EQ(Run("{\"frames\": 1}\n", {"--lang", given}, true).status, 0) << given;
        EXPECT_EQ(Dump()["statics"]["LocalesAPI"]["currentLocale"], byNumber) << given;
    }
    const int status = std::system(("cd " + e2e::Quote(dir.string()) + " && " + e2e::Quote(binary) + " --help >help.txt").c_str());
    ASSERT_EQ(status, 0);
    const std::string help = e2e::ReadText(dir / "help.txt");
    for (const char* row : {" 15 de      German", " 28 pt      Portuguese", " 41 zh-Hant Chinese (Traditional)"})
        EXPECT_NE(help.find(row), std::string::npos) << row;
}

TEST_F(LocaleE2e, SteppingTheLanguageRelabelsAtOnceWithoutStoringIt) {
    ASSERT_EQ(Run("{\"frames\": 1}\n{\"call\": \"LocalesAPI.SetPrevLocale\"}\n", {"--lang", "10"}, true).status, 0);
    const Json d = Dump();
    EXPECT_EQ(d["statics"]["LocalesAPI"]["currentLocale"], 13);  // wrapped to the last table
    EXPECT_EQ(SegmentLabel(d), "線段");
    EXPECT_EQ(d["prefs"]["currentLocale"]["value"], 0);
}

TEST_F(LocaleE2e, LogPanelTogglesAndQuitEndsTheRun) {
    ASSERT_EQ(Run("{\"call\": \"ScreenLog.ButtonShowHidePress\"}\n{\"frames\": 1}\n"
                  "{\"call\": \"QuitButtonScript.QuitButtonPressed\"}\n{\"frames\": 50}\n")
                  .status,
              0);
    const Json d = Dump();
    EXPECT_EQ(Node(d, "CanvasUI/ScreenLog/logView")["active"], true);
    EXPECT_EQ(d["frame"], 1) << "nothing runs after the quit control";
}

}  // namespace
