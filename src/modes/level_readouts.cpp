/*
 * Narrows the two captions to their texts, then lowers the caption row and the reading row
 * together until no caption meets the y tube. LevelLayout calls it before measuring the block, and
 * a false result makes the layout run again next frame.
 */
#include "modes/level_readouts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/drawing/text_metrics.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/node.h"

namespace ruler::modes {

namespace {
// The y tube's box in the block's frame: its rectangle turned by its rotation.
platform::Rect TubeBox(const platform::Node& tube) {
    const platform::Vec2 size = tube.SizeDelta();
    // Rounds to whole quarter turns; an odd count, -1 included, swaps the sides, so a 40 by 300
    // tube turned by 90 counts as 300 wide and 40 high.
    const bool upright = static_cast<int>(std::lround(tube.Rotation() / 90)) % 2 != 0;
    const float w = upright ? size.y : size.x, h = upright ? size.x : size.y;
    const platform::Vec2 at = tube.AnchoredPosition();
    return {at.x - w / 2, at.y - h / 2, w, h};
}
void MoveToHeight(platform::Node& node, float y) {
    if (node.AnchoredPosition().y != y) node.SetAnchoredPosition({node.AnchoredPosition().x, y});
}
}  // namespace

bool FitLevelReadouts(const LevelReadouts& rows) {
    if (!rows.yTube) return false;
    const platform::Rect tube = TubeBox(*rows.yTube.get());
    float drop = 0;
    for (const platform::Ref<platform::Label>& caption : rows.captions) {
        if (!caption) return false;
        platform::Node* node = caption->GetNode();
        const std::string& text = caption->GetText();
        const int measured = text.empty() ? 0 : platform::MeasureTextWidth(text, caption->FontSize(), caption->Bold());
        // Returning here leaves both rows at their present heights, since they move only once both
        // captions are measured.
        if (!text.empty() && measured <= 0) return false;
        // A little air either side of the text, as a box drawn around it would have.
        const float width = std::min(rows.captionWidth, static_cast<float>(measured) + 0.4f * static_cast<float>(caption->FontSize()));
        const platform::Vec2 size{width, node->SizeDelta().y};
        if (node->SizeDelta() != size) node->SetSizeDelta(size);
        const float x = node->AnchoredPosition().x;
        const bool under = x + width / 2 > tube.x && x - width / 2 < tube.x + tube.w;
        // Taken from the built height, not the present one, so repeated calls don't add up: a top
        // at -90 over a tube bottom at -120 always gives a drop of 30.
        const float top = rows.captionY + size.y / 2;
        if (under) drop = std::max(drop, top - tube.y);
    }
    for (const platform::Ref<platform::Label>& caption : rows.captions)
        MoveToHeight(*caption->GetNode(), rows.captionY - drop);
    for (const platform::Ref<platform::Node>& number : rows.numbers)
        if (number) MoveToHeight(*number.get(), rows.numberY - drop);
    return true;
}

}  // namespace ruler::modes
