// `ruler --export-results`: the saved results of a data directory as RFC 4180 CSV, checked
// byte for byte, and the failures that must not pass as success.
#include <algorithm>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

class ExportResults : public AppRun {
protected:
    // Runs the binary with just these arguments in the test folder.
    RunResult Export(const std::vector<std::string>& args) {
        std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote(binary);
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir / "stderr.txt")};
    }
    std::string Stdout() const { return ReadText(dir / "stdout.txt"); }
};

TEST_F(ExportResults, WritesEveryResultNewestFirstWithRfc4180Quoting) {
    // Five results, one of them deleted: names with a comma, quotes and a line break,
    // non-Latin text, a two-value result in inches and a value written with a decimal comma.
    const std::string script =
        Call("SaveControllerScript.SaveRulerResult", {"Desk, oak", "12.50", true}) +
        Call("SaveControllerScript.SaveRulerResult", {"gone", "1.00", true}) +
        Call("SaveControllerScript.SaveRulerResultMode2", {"Window \"north\"\nupstairs", "80,00", "120.50", false}) +
        Call("SaveControllerScript.SaveRulerResult", {"Стол 桌子 طاولة", "3.25", false}) +
        Call("SaveControllerScript.SaveRulerResult", {"plain", "7", true}) +
        Step({{"frames", 1}});
    ASSERT_EQ(Run(script).status, 0);
    // Deleting id 1 the way the confirmation panel does: both keys go.
    const RunResult del = Run(Call("SavedResultsPageScript.Open") + Step({{"frames", 30}}) +
                              Call("ResultLayoutScript.DeleteResult", Json::array(), "resultId1") +
                              Call("DeleteResultPanelScript.DeleteResult") + Step({{"frames", 1}}));
    ASSERT_EQ(del.status, 0) << del.err;

    const std::string expected =
        "id,name,kind,value,value2,unit\r\n"
        "4,plain,1,7,,cm\r\n"
        "3,Стол 桌子 طاولة,1,3.25,,in\r\n"
        "2,\"Window \"\"north\"\"\nupstairs\",2,\"80,00\",120.50,in\r\n"
        "0,\"Desk, oak\",1,12.50,,cm\r\n";
    const RunResult toFile = Export({"--data-dir", "data", "--export-results", "results.csv"});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(ReadText(dir / "results.csv"), expected);
    EXPECT_EQ(Stdout(), "");

    const RunResult toStdout = Export({"--data-dir", "data", "--export-results", "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(Stdout(), expected);
}

TEST_F(ExportResults, AnEmptyStoreGivesTheHeaderAlone) {
    const RunResult r = Export({"--data-dir", "fresh", "--export-results", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Stdout(), "id,name,kind,value,value2,unit\r\n");
}

TEST_F(ExportResults, AFileThatCannotBeWrittenIsOneLineAndStatus2) {
    fs::create_directories(dir / "adir");
    for (const std::string target : {"missing/folder/out.csv", "adir"}) {
        SCOPED_TRACE(target);
        const RunResult r = Export({"--data-dir", "data", "--export-results", target});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("cannot write the saved results to " + target), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace e2e
