#pragma once
// A text label with link tags: <link="id">shown text</link>. The label shows the text
// without the tags and answers which link lies under a screen position.
#include <string>
#include <vector>

#include "platform/drawing/widgets.h"

namespace ruler::platform {

struct TextLink {
    std::string id;
    std::size_t begin = 0;  // byte range in the shown text
    std::size_t end = 0;
};

class RichLabel : public Label {
public:
    const char* ClassName() const override { return "RichLabel"; }

    // Takes text with link tags; malformed or unknown tags are shown as they are.
    void SetMarkup(const std::string& markup);
    const std::vector<TextLink>& Links() const { return links_; }
    // Index of the link under the screen point, or -1.
    int FindIntersectingLink(Vec2 screenPoint) const;

    // Splits markup into shown text and links (exposed for tests and the fuzzer).
    static std::string Parse(const std::string& markup, std::vector<TextLink>& links);

private:
    std::vector<TextLink> links_;
};

}  // namespace ruler::platform
