// The legal links on the settings page open what the settings name only when it is a web,
// mail or store address; anything else is refused with one log line and opened nowhere.
#include "e2e/e2e_support.h"

namespace e2e {
namespace {

class LinksE2e : public AppRun {};

TEST_F(LinksE2e, OnlyWebMailAndStoreAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://example.org/ruler/privacy", true},
        {"mailto:privacy@example.org", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"x-scheme-handler:run", false},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "settings.json") << Json{{"TEST_skipStartScreens", true}, {"privacyUrl", c.address}}.dump();
        ASSERT_EQ(Run(Press("buttonSettings") + Press("privacyLink"), {"--settings", "settings.json"}).status, 0)
            << c.address;
        const Json d = Dump();
        int refusals = 0;
        for (const Json& line : d["debugLog"])
            refusals += line.get<std::string>().find("refused to open") != std::string::npos;
        EXPECT_EQ(d["openedUrls"], c.opened ? Json::array({c.address}) : Json::array()) << c.address;
        EXPECT_EQ(refusals, c.opened ? 0 : 1) << c.address << ": " << d["debugLog"].dump();
    }
}

}  // namespace
}  // namespace e2e
