#include "modes/level_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing/text_metrics.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/node.h"
#include "platform/world/display.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {

using platform::Rect;
using platform::Vec2;

namespace {
constexpr float kMargin = 8;     // interface units kept free at the edges, the strip and the close control
constexpr float kHintGap = 16;   // interface units between the hint and the block when stacked
constexpr float kSmallest = 0.05f;

// How much of `need` fits into `room`, 1 when nothing is needed.
float Fit(float room, float need) { return need > 0 ? room / need : 1.0f; }

// Whether something spanning [x0, x1] lies under the close control (with the margin).
bool UnderClose(const LevelLayout::Space& s, float x0, float x1) {
    return x1 > s.closeControl.x - s.margin && x0 < s.closeControl.x + s.closeControl.w + s.margin;
}
// The highest the block may reach when it spans [x0, x1].
float Ceiling(const LevelLayout::Space& s, float x0, float x1) {
    return UnderClose(s, x0, x1) ? s.closeControl.y - s.margin : s.height - s.margin;
}

const std::string& TextOf(const platform::Label* label) {
    static const std::string none;
    return label ? label->GetText() : none;
}
}  // namespace

LevelLayout::Placement LevelLayout::Choose(const Space& s) {
    const Box& b = s.block;
    const float blockW = b.right - b.left, blockH = b.top - b.bottom;
    // As built: the block centred on the screen, the hint near the bottom.
    const Vec2 middle{s.width / 2, s.height / 2};
    const float x0 = middle.x + b.left, x1 = middle.x + b.right;
    if (x0 >= s.margin && x1 <= s.width - s.margin && middle.y + b.top <= Ceiling(s, x0, x1) &&
        s.hintBuiltBottom >= s.floor && s.hintBuiltBottom + s.hintHeight + s.gap <= middle.y + b.bottom)
        return {middle, 1, s.hintBuiltBottom, true};

    // Stacked: the hint right under the block, both centred between the strip and the top.
    const auto scaleUnder = [&](float ceiling) {
        return std::min({1.0f, Fit(s.width - 2 * s.margin, blockW), Fit(ceiling - s.floor - s.hintHeight - s.gap, blockH)});
    };
    float ceiling = s.height - s.margin;
    float scale = scaleUnder(ceiling);
    if (UnderClose(s, middle.x - scale * blockW / 2, middle.x + scale * blockW / 2)) {
        ceiling = s.closeControl.y - s.margin;
        scale = scaleUnder(ceiling);
    }
    scale = std::max(scale, kSmallest);
    const float content = s.hintHeight + s.gap + scale * blockH;
    const float hintBottom = s.floor + std::max(0.0f, (ceiling - s.floor - content) / 2);
    const Vec2 origin{middle.x - scale * (b.left + b.right) / 2, hintBottom + s.hintHeight + s.gap - scale * b.bottom};
    return {origin, scale, hintBottom, false};
}

LevelLayout::Box LevelLayout::BlockExtents() const {
    const Rect at = level->WorldRect();
    const float scale = level->Scale().x;
    Box box;
    bool first = true;
    for (const auto& child : level->Children()) {
        if (!child->ActiveSelf()) continue;
        const Rect r = child->WorldRect();
        const Box b{(r.x - at.x) / scale, (r.y - at.y) / scale, (r.x + r.w - at.x) / scale, (r.y + r.h - at.y) / scale};
        box = first ? b : Box{std::min(box.left, b.left), std::min(box.bottom, b.bottom), std::max(box.right, b.right),
                              std::max(box.top, b.top)};
        first = false;
    }
    return box;
}

float LevelLayout::HintHeight(float width, float scale) const {
    const std::string& text = hint->GetText();
    const int pixels = static_cast<int>(std::lround(static_cast<float>(hint->FontSize()) * scale));
    const int wrap = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int lines = text.empty() ? 1 : platform::LocateCaret(text, text.size(), pixels, hint->Bold(), wrap).line + 1;
    const float needed = static_cast<float>(lines * platform::LineHeight(pixels, hint->Bold())) / scale;
    return std::max(builtHintSize_.y, needed);
}

void LevelLayout::Layout() {
    const float scale = platform::Display::UiScale();
    if (!level || !hint || !close || !(scale > 0)) return;
    const Key key{platform::Display::Width(),        platform::Display::Height(), scale,
                  scale::RulerCanvas::StripDepth(),  TextOf(hint.get()),          TextOf(readouts.captions[0].get()),
                  TextOf(readouts.captions[1].get())};
    if (key == laidOutFor_) return;
    platform::Node* hintNode = hint->GetNode();
    if (!builtKnown_) {
        builtHintBottom_ = hintNode->AnchoredPosition().y;
        builtHintSize_ = hintNode->SizeDelta();
        builtKnown_ = true;
    }
    // Until the fonts can measure the captions, lay out again next frame.
    const bool measured = FitLevelReadouts(readouts);

    const float width = static_cast<float>(key.width), height = static_cast<float>(key.height);
    const float hintWidth = std::min(builtHintSize_.x, width / scale - 2 * kMargin);
    const Vec2 hintSize{hintWidth, HintHeight(hintWidth, scale)};
    if (hintNode->SizeDelta() != hintSize) hintNode->SetSizeDelta(hintSize);

    // Measured at scale 1 around the block's origin.
    level->SetScale({1, 1});
    Space space;
    space.width = width;
    space.height = height;
    space.margin = kMargin * scale;
    space.floor = key.depth + space.margin;
    space.gap = kHintGap * scale;
    space.closeControl = close->WorldRect();
    space.block = BlockExtents();
    space.hintHeight = hintSize.y * scale;
    space.hintBuiltBottom = builtHintBottom_ * scale;
    current_ = Choose(space);

    // As built keeps the built values exactly, so those screens draw as they always did.
    const Vec2 offset = current_.asBuilt ? Vec2{0, 0} : current_.origin - Vec2{width / 2, height / 2};
    const float hintBottom = current_.asBuilt ? builtHintBottom_ : current_.hintBottom / scale;
    level->SetAnchoredPosition(offset);
    level->SetScale({current_.scale, current_.scale});
    hintNode->SetAnchoredPosition({hintNode->AnchoredPosition().x, hintBottom});
    if (measured) laidOutFor_ = key;
}

void LevelLayout::DumpState(platform::StateWriter& w) const {
    w.Field("asBuilt", current_.asBuilt);
    w.Field("scale", current_.scale);
}

}  // namespace ruler::modes
