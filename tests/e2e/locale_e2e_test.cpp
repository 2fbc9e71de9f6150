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
