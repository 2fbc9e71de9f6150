// The clipboard: the system's while it offers one, else the process's own text, which a
// system clipboard coming and going leaves as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/clipboard.h"

using namespace ruler::platform;

namespace {
// A system clipboard that is up or down, as a desktop's is while a window is open or not.
struct FakeSystem {
    bool up = false;
    std::string text;
};

struct SystemInstalled {
    explicit SystemInstalled(FakeSystem& fake) {
        Clipboard::UseSystem({[&fake]() -> std::optional<std::string> {
                                  if (!fake.up) return std::nullopt;
                                  return fake.text;
                              },
                              [&fake](std::string_view utf8) {
                                  if (fake.up) fake.text.assign(utf8);
                                  return fake.up;
                              }});
    }
    ~SystemInstalled() { Clipboard::UseSystem({}); }
};
}  // namespace

TEST(Clipboard, TheSystemsWhileItIsUpElseTheProcesssOwn) {
    Clipboard::SetText("kept in the process");
    FakeSystem fake;
    SystemInstalled installed(fake);
    EXPECT_EQ(Clipboard::GetText(), "kept in the process");  // the system's is down

    fake.up = true;
    fake.text = "from the desktop";
    EXPECT_EQ(Clipboard::GetText(), "from the desktop");
    Clipboard::SetText("12.5 cm");
    EXPECT_EQ(fake.text, "12.5 cm");

    fake.up = false;
    EXPECT_EQ(Clipboard::GetText(), "kept in the process");
    Clipboard::SetText("copied headless");
    EXPECT_EQ(fake.text, "12.5 cm");
    EXPECT_EQ(Clipboard::GetText(), "copied headless");
}

TEST(Clipboard, AnEmptySystemClipboardIsAnAnswer) {
    Clipboard::SetText("in the process");
    FakeSystem fake{true, ""};
    SystemInstalled installed(fake);
    EXPECT_EQ(Clipboard::GetText(), "");
}
