// Only web, mail and store addresses reach the desktop's opener, and none it could take
// for an option.
#include <gtest/gtest.h>

#include "platform/world/address_policy.h"

namespace ruler::platform {
namespace {

// Runs a table of addresses through IsOpenableAddress: the scheme is matched whole and in either
// case, and an address is turned down for any other scheme or none, for a leading space or dash,
// for a line break, or for having nothing after the colon.
TEST(AddressPolicy, OpensWebMailAndStoreAddressesOnly) {
    struct Case {
        const char* address;
        bool open;
    } cases[] = {
        {"https://example.org/ruler/privacy", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/Terms", true},
        {"mailto:support@example.org?subject=Ruler%20feedback", true},
        {"market://details?id=org.example.ruler", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"sms:123", false},
        {"ftp://example.org", false},
        {"example.org/privacy", false},
        {"/usr/bin/xterm", false},
        {"-e", false},
        {"--help", false},
        {" https://example.org", false},
        {"https://example.org/\nsecond line", false},
        {"https:", false},
        {"", false},
        {"httpsx://example.org", false},
        {"1http://example.org", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsOpenableAddress(c.address, why), c.open) << c.address;
        // A refusal must give a reason and an acceptance must leave the string empty; why is new
        // for each case, so no earlier reason carries over.
        EXPECT_EQ(why.empty(), c.open) << c.address << " -> " << why;
    }
}

}  // namespace
}  // namespace ruler::platform
