// Whether the desktop has a program for a scheme, asked of a stand-in xdg-mime on PATH.
#include "platform/world/scheme_handler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/world/bridge.h"

namespace ruler::platform {
namespace {
namespace fs = std::filesystem;

class SchemeHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bin_ = fs::path(::testing::TempDir()) / ("schemes_" + std::to_string(getpid()));
        fs::create_directories(bin_);
        if (const char* p = std::getenv("PATH")) oldPath_ = p;
        setenv("PATH", bin_.c_str(), 1);
        Bridge::SetRecordOnly(false);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        Bridge::SetRecordOnly(false);
        fs::remove_all(bin_);
    }
    // xdg-mime that names `handler` for the market scheme only.
    void FakeXdgMime(const std::string& handler) {
        const fs::path p = bin_ / "xdg-mime";
        std::ofstream(p) << "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default x-scheme-handler/market\" ] && printf '"
                         << handler << "'\nexit 0\n";
        chmod(p.c_str(), 0755);
    }
    fs::path bin_;
    std::string oldPath_;
};

TEST_F(SchemeHandlerTest, AsksXdgMimeForTheDefaultHandler) {
    FakeXdgMime("store.desktop\\n");
    EXPECT_TRUE(HasSchemeHandler("market"));
    EXPECT_FALSE(HasSchemeHandler("other"));
    EXPECT_FALSE(HasSchemeHandler("market; rm -rf /"));  // not a scheme name: never asked
    FakeXdgMime("");
    EXPECT_FALSE(HasSchemeHandler("market"));
    fs::remove(bin_ / "xdg-mime");
    EXPECT_FALSE(HasSchemeHandler("market"));  // no xdg-mime at all
    Bridge::SetRecordOnly(true);
    EXPECT_TRUE(HasSchemeHandler("market"));  // headless: the phone's store
}

}  // namespace
}  // namespace ruler::platform
