// Links in rich text: the markup's shown text and link ranges, and a click on a link opens
// its address (privacy and terms by their ids, anything else as given).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/world/bridge.h"
#include "platform/runtime/log.h"
#include "platform/drawing/rich_text.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "ui/clickable_text_link_listener.h"

using namespace ruler;
using platform::RichLabel;
using platform::TextLink;

// Checks the label's parser by itself, then follows a click from a point, to a link index, to the
// link's id, to the address handed to the bridge. The parser's link ranges count in the shown
// text, so they stay valid once the tags are gone. The click test reads its results from the
// bridge's record and the log, which are static, so the bridge is reset first.
TEST(RichText, MarkupSplitsIntoShownTextAndLinks) {
    // Markup that is unclosed or lacks quotes stays in the shown text as written and gives no
    // link.
    struct Case {
        const char* markup;
        const char* shown;
        std::vector<std::pair<std::string, std::string>> links;  // id, shown text
    } cases[] = {
        {"Read our <link=\"privacy\">Privacy Policy</link> and <link=\"terms\">Terms</link>.",
         "Read our Privacy Policy and Terms.", {{"privacy", "Privacy Policy"}, {"terms", "Terms"}}},
        {"no links", "no links", {}},
        {"<link=\"x\">unclosed", "<link=\"x\">unclosed", {}},
        {"<link=broken>a</link>", "<link=broken>a</link>", {}},
        {"<link=\"https://example.org/a?b=1\">Ünïcödé</link>", "Ünïcödé", {{"https://example.org/a?b=1", "Ünïcödé"}}},
    };
    for (const auto& c : cases) {
        std::vector<TextLink> links;
        const std::string shown = RichLabel::Parse(c.markup, links);
        EXPECT_EQ(shown, c.shown) << c.markup;
        // Stops here on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(links.size(), c.links.size()) << c.markup;
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i].id, c.links[i].first);
            // The range is in bytes with the end excluded. "Privacy Policy" is 9 to 23, and the
            // seven letters of "Ünïcödé" take 11 bytes.
            EXPECT_EQ(shown.substr(links[i].begin, links[i].end - links[i].begin), c.links[i].second);
        }
    }
}

TEST(RichText, ClickOnALinkOpensItsAddress) {
    platform::Bridge::ResetForTests();
    platform::Bridge::SetRecordOnly(true);
    platform::Settings::LoadFromText(R"({"privacyUrl": "https://example.org/privacy", "termsUrl": "https://example.org/terms"})");
    platform::Scene scene(1000, 200);
    platform::Node* n = scene.Root()->CreateChild("legal");
    // The label fills the scene from its origin, so click points are also positions in the label.
    n->SetLayout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 200});
    auto* label = n->AddComponent<RichLabel>();
    label->SetFontSize(40);
    label->SetAlign(platform::TextAlign::Left);
    label->SetMarkup("<link=\"privacy\">Privacy</link> <link=\"https://example.org/x\">Other</link>");
    auto* listener = n->AddComponent<ui::ClickableTextLinkListener>();
    listener->textMessage = label;
    listener->OnPointerClick({20, 100});    // on "Privacy", left-aligned, middle row
    listener->OnPointerClick({990, 100});   // beyond the text: no link
    listener->OnPointerClick({20, 195});    // above the line: no link
    const int otherX = 20 + 190;  // "Privacy " is about 170 px at 40 px; "Other" follows
    // Proves that the estimated x of 210 hits the second link before the click relies on it.
    EXPECT_EQ(label->FindIntersectingLink({static_cast<float>(otherX), 100}), 1);
    listener->OnPointerClick({static_cast<float>(otherX), 100});
    // Four clicks give two addresses: the misses add nothing.
    EXPECT_EQ(platform::Bridge::OpenedUrls(),
              (std::vector<std::string>{"https://example.org/privacy", "https://example.org/x"}));
    const auto lines = platform::Log::Lines();
    // A miss is logged with index -1, a hit with the link's id and not its address.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Open link -1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Open link privacy"), lines.end());
}
