// Reading the documents folder from the desktop's user-dirs.dirs text.
#include <gtest/gtest.h>

#include "platform/world/user_dirs.h"

namespace ruler::platform {
namespace {

// Passes small user-dirs.dirs texts to ParseEntry and compares the folder it returns. Accepted
// values are quoted and either absolute or start with $HOME, which is replaced by the home path
// handed in, so the real environment plays no part. Backslash escapes are undone, leading blanks
// and a trailing carriage return are tolerated, and the later of two entries wins. Other forms
// give nullopt.
TEST(UserDirs, ReadsTheDocumentsFolderAsTheDesktopWritesIt) {
    const std::filesystem::path home = "/home/ana";
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home / "Dokumente"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", home / "My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\r\n", std::filesystem::path("/srv/shared docs")},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", home},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"", home / "b"},
        // Not of the allowed form: relative, another variable, unquoted, unclosed, absent.
        {"XDG_DOCUMENTS_DIR=\"docs\"", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"", std::nullopt},
        {"XDG_DOCUMENTS_DIR=$HOME/docs", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOME/docs", std::nullopt},
        {"XDG_DOCUMENTS_DIRS=\"$HOME/docs\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UserDirs::ParseEntry(c.text, "XDG_DOCUMENTS_DIR", home), c.expected) << c.text;
}

}  // namespace
}  // namespace ruler::platform
