// `ruler --export-results`: the saved results of a data directory as RFC 4180 CSV, checked
// byte for byte, and the failures that must not pass as success.
#include <algorithm>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

class ExportResultsE2e : public AppRun {
protected:
    // Runs the binary with just these arguments in the test folder.
    RunResult Export(const std::vector<std::string>& args, const std::string& prefix = "") {
        std::string cmd = "cd " + Quote(dir.string()) + " && " + prefix + Quote(binary);
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir / "stderr.txt")};
    }
    std::string Stdout() const { return ReadText(dir / "stdout.txt"); }
};

TEST_F(ExportResultsE2e, WritesEveryResultNewestFirstWithRfc4180Quoting) {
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

TEST_F(ExportResultsE2e, AnEmptyStoreGivesTheHeaderAlone) {
    const RunResult r = Export({"--data-dir", "fresh", "--export-results", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Stdout(), "id,name,kind,value,value2,unit\r\n");
}

TEST_F(ExportResultsE2e, AFileThatCannotBeWrittenIsOneLineAndStatus2) {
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

// A write cut short (here by a file size limit, as a full disk would) leaves the file that
// was there as it was, or none, and no part of the table anywhere.
TEST_F(ExportResultsE2e, AWriteCutShortLeavesNoPartOfTheTable) {
    // A table longer than the limit, which the one line of the refusal is not.
    const std::string name(400, 'n');
    ASSERT_EQ(Run(Call("SaveControllerScript.SaveRulerResult", {name, "12.50", true}) + Step({{"frames", 1}})).status,
              0);
    std::ofstream(dir / "earlier.csv") << "earlier\n";
    for (const std::string target : {"earlier.csv", "new.csv"}) {
        SCOPED_TRACE(target);
        const RunResult r = Export({"--data-dir", "data", "--export-results", target}, "prlimit --fsize=300 ");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("cannot write the saved results to " + target), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadText(dir / "earlier.csv"), "earlier\n");
    EXPECT_FALSE(fs::exists(dir / "new.csv"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".csv."), std::string::npos) << entry.path();
}

TEST_F(ExportResultsE2e, AStoreThatCannotBeReadIsNotExportedAsAnEmptyTable) {
    fs::create_directories(dir / "data/prefs.sqlite3");  // a folder where the store should be
    const RunResult r = Export({"--data-dir", "data", "--export-results", "out.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the saved results in"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

// A name a spreadsheet would read as a formula is pasted as text (an apostrophe in front);
// the CSV keeps every name exactly as it was saved.
TEST_F(ExportResultsE2e, NamesThatReadAsFormulasArePastedAsText) {
    const char* names[] = {"=HYPERLINK(\"http://x\")", "+1", "-2", "@SUM(A1)", "\tlead", "\rlead", "a=b", "'quoted"};
    std::string script = Step({{"frames", 2}});
    for (const char* n : names) script += Call("SaveControllerScript.SaveRulerResult", {n, "1.00", true});
    const std::string env = "TZ=UTC LANG=C LC_ALL= HOME=" + Quote((dir / "home").string()) + " XDG_CONFIG_HOME=";
    fs::create_directories(dir / "home");
    ASSERT_EQ(Run(script + Press("buttonSavedResults") + Press("buttonExportResults", 10), PastStartScreens(), false,
                  env).status,
              0);
    EXPECT_EQ(Dump()["clipboard"], "id\tname\tkind\tvalue\tvalue2\tunit\n"
                                   "7\t'quoted\t1\t1.00\t\tcm\n"
                                   "6\ta=b\t1\t1.00\t\tcm\n"
                                   "5\t' lead\t1\t1.00\t\tcm\n"
                                   "4\t' lead\t1\t1.00\t\tcm\n"
                                   "3\t'@SUM(A1)\t1\t1.00\t\tcm\n"
                                   "2\t'-2\t1\t1.00\t\tcm\n"
                                   "1\t'+1\t1\t1.00\t\tcm\n"
                                   "0\t'=HYPERLINK(\"http://x\")\t1\t1.00\t\tcm\n");
    ASSERT_EQ(Export({"--data-dir", "data", "--export-results", "-"}).status, 0);
    EXPECT_EQ(Stdout(), "id,name,kind,value,value2,unit\r\n"
                        "7,'quoted,1,1.00,,cm\r\n"
                        "6,a=b,1,1.00,,cm\r\n"
                        "5,\"\rlead\",1,1.00,,cm\r\n"
                        "4,\tlead,1,1.00,,cm\r\n"
                        "3,@SUM(A1),1,1.00,,cm\r\n"
                        "2,-2,1,1.00,,cm\r\n"
                        "1,+1,1,1.00,,cm\r\n"
                        "0,\"=HYPERLINK(\"\"http://x\"\")\",1,1.00,,cm\r\n");
}

TEST_F(ExportResultsE2e, TheExportControlWritesNewDatedFilesInTheDocumentsFolderAndCopiesTheTable) {
    // The desktop names the documents folder; a file of today's name is there already.
    fs::create_directories(dir / "home/.config");
    std::ofstream(dir / "home/.config/user-dirs.dirs") << "# written by the desktop\n"
                                                       << "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n";
    const fs::path docs = dir / "home/My \"Docs\"";
    fs::create_directories(docs);
    std::ofstream(docs / "ruler-results-2027-03-10.csv") << "mine";
    const std::string env = "TZ=UTC LANG=C LC_ALL= HOME=" + Quote((dir / "home").string()) + " XDG_CONFIG_HOME=";
    const std::string script =
        Call("SaveControllerScript.SaveRulerResult", {"Desk, oak", "12.50", true}) +
        Call("SaveControllerScript.SaveRulerResultMode2", {"Tab\there \"x\"", "80.00", "120.50", false}) +
        Press("buttonSavedResults") + Press("buttonExportResults", 10) + Press("buttonExportResults", 10);
    const RunResult r = Run(Step({{"frames", 2}}) + script, PastStartScreens(), false, env);
    ASSERT_EQ(r.status, 0) << r.err;

    ASSERT_EQ(Export({"--data-dir", "data", "--export-results", "-"}).status, 0);
    const std::string csv = Stdout();
    EXPECT_EQ(ReadText(docs / "ruler-results-2027-03-10.csv"), "mine") << "never overwritten";
    EXPECT_EQ(ReadText(docs / "ruler-results-2027-03-10-2.csv"), csv);
    EXPECT_EQ(ReadText(docs / "ruler-results-2027-03-10-3.csv"), csv);
    const Json d = Dump();
    EXPECT_EQ(d["clipboard"], "id\tname\tkind\tvalue\tvalue2\tunit\n"
                              "1\tTab here \"x\"\t2\t80.00\t120.50\tin\n"
                              "0\tDesk, oak\t1\t12.50\t\tcm\n");
    const std::vector<std::string> toasts = ToastTexts(d);
    ASSERT_GE(toasts.size(), 2u);
    EXPECT_EQ(toasts[toasts.size() - 2], "Exported to ruler-results-2027-03-10-2.csv and copied to the clipboard");
    EXPECT_EQ(toasts.back(), "Exported to ruler-results-2027-03-10-3.csv and copied to the clipboard");

    // Without a folder named by the desktop, the home folder; a folder that cannot be made is
    // said so, not reported as exported.
    fs::remove(dir / "home/.config/user-dirs.dirs");
    ASSERT_EQ(Run(Press("buttonSavedResults") + Press("buttonExportResults", 10), PastStartScreens(), false, env).status,
              0);
    EXPECT_EQ(ReadText(dir / "home/ruler-results-2027-03-10.csv"), csv);
    std::ofstream(dir / "home/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/file/docs\"\n";
    std::ofstream(dir / "home/file") << "";
    ASSERT_EQ(Run(Press("buttonSavedResults") + Press("buttonExportResults", 10), PastStartScreens(), false, env).status,
              0);
    EXPECT_EQ(ToastTexts(Dump()).back().rfind("Could not export: ", 0), 0u) << ToastTexts(Dump()).back();
}

}  // namespace
}  // namespace e2e
