/*
 * Compares the parent's size and the minimum with the last pass and, when either differs, sets one
 * scale for the node and an unscaled size that covers the parent once scaled.
 */
#include "ui/page_fit.h"

#include <algorithm>

#include "platform/runtime/state_writer.h"
#include "platform/runtime/node.h"

namespace ruler::ui {

float PageFit::ScaleFor(platform::Vec2 space, platform::Vec2 minimum) {
    // The negated tests catch NaN as well as zero and negative sides.
    if (!(space.x > 0) || !(space.y > 0) || !(minimum.x > 0) || !(minimum.y > 0)) return 1;
    return std::min({1.0f, space.x / minimum.x, space.y / minimum.y});
}

void PageFit::Layout() {
    platform::Node* node = GetNode();
    platform::Node* parent = node ? node->Parent() : nullptr;
    if (!parent) return;
    const platform::Rect space = parent->LocalRect();
    if (space.w == laidOutFor_.x && space.h == laidOutFor_.y && minimum == laidOutMinimum_) return;
    laidOutFor_ = {space.w, space.h};
    laidOutMinimum_ = minimum;
    // Passing minimum.y as the space makes the height ratio 1, so the width alone decides.
    scale_ = ScaleFor({space.w, widthOnly ? minimum.y : space.h}, minimum);
    if (widthOnly) {
        // For a parent 300 wide and a minimum of 400, scale_ is 0.75 and the delta is 400 - 300 =
        // 100.
        node->SetSizeDelta({space.w / scale_ - space.w, node->SizeDelta().y});
    } else if (scale_ == 1) {
        node->Stretch();
    } else {
        // Centred on the parent, as large as the parent once scaled.
        node->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {space.w / scale_, space.h / scale_});
    }
    node->SetScale({scale_, scale_});
}

void PageFit::DumpState(platform::StateWriter& w) const { w.Field("scale", scale_); }

}  // namespace ruler::ui
