/*
 * Answers questions about text size and position without drawing, using one shared font library,
 * layout and fitter so the answers agree with each other. Each function first checks that fonts
 * are ready and the size is usable, and otherwise returns a plain fallback. Byte strings become
 * UTF-16 before they are measured, and caret positions are counted in those units. The label query
 * works in two spaces: it fits the text in screen pixels, then places the block in the node's
 * local units and transforms it back.
 */
#include "platform/drawing/text_metrics.h"

#include <SDL_ttf.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/fonts.h"
#include "platform/drawing/text_layout.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/node.h"

namespace ruler::platform {

namespace {
FontLibrary& Fonts() { return FontLibrary::Shared(); }
TextLayout& Layout() {
    static TextLayout layout(Fonts());
    return layout;
}
// Function-local statics are built on first call, so the layout exists before the fitter that is
// constructed from it.
TextFitter& Fitter() {
    static TextFitter fitter(Layout());
    return fitter;
}

// Past the largest block nothing is drawn (every glyph is at least a pixel wide), so a
// pasted megabyte is measured only as far as it shows, like the renderer draws it.
std::u16string ShownPart(std::string_view utf8) {
    constexpr std::size_t kMax = TextLayout::kMaxSurfaceSide;
    std::u16string line = TextLayout::ToUtf16(utf8);
    if (line.size() > kMax) {
        std::size_t cut = kMax;
        // If units 16383 and 16384 form a surrogate pair, the cut moves back to 16383 and drops
        // both halves.
        if (U16_IS_TRAIL(line[cut]) && U16_IS_LEAD(line[cut - 1])) --cut;  // keep pairs whole
        line.resize(cut);
    }
    return line;
}
}  // namespace

int MeasureTextWidth(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0 || !Fonts().Ready()) return 0;
    return std::min(Layout().Measure(ShownPart(utf8), pixelSize, bold), TextLayout::kMaxSurfaceSide);
}

// Counting stops at 16 lines, and empty text or missing fonts count as one line. A negative width
// means no wrapping.
int CountLines(std::string_view utf8, int pixelSize, bool bold, int wrapWidth) {
    if (utf8.empty() || pixelSize <= 0 || !Fonts().Ready()) return 1;
    return static_cast<int>(Layout().Lines(utf8, pixelSize, bold, std::max(wrapWidth, 0), 16).size());
}

int LineHeight(int pixelSize, bool bold) {
    const int face = Fonts().Ready() ? Fonts().PrimaryFace() : -1;
    TTF_Font* font = face >= 0 && pixelSize > 0 ? Fonts().Get(face, bold, pixelSize) : nullptr;
    return font ? TTF_FontLineSkip(font) : static_cast<int>(static_cast<float>(pixelSize) * 1.2f);
}

CaretSpot LocateCaret(std::string_view utf8, std::size_t caretBytes, int pixelSize, bool bold, int wrapWidth) {
    if (pixelSize <= 0 || !Fonts().Ready()) return {};
    const std::u16string whole = TextLayout::ToUtf16(utf8);
    // Converting just the prefix turns the byte offset into UTF-16 units: after "é", 2 bytes
    // become 1 unit.
    const std::size_t caret = TextLayout::ToUtf16(utf8.substr(0, std::min(caretBytes, utf8.size()))).size();
    const std::vector<std::u16string> lines = Layout().Lines(utf8, pixelSize, bold, wrapWidth);
    // Walk the lines through the text: a line ends at a '\n' or at a wrap, which may have
    // dropped the space it broke at.
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t end = consumed + lines[i].size();
        const bool last = i + 1 == lines.size();
        if (caret <= end || last) {
            const std::size_t column = std::min(caret, end) - std::min(consumed, caret);
            return {static_cast<int>(i), Layout().Measure(std::u16string_view(lines[i]).substr(0, column), pixelSize, bold)};
        }
        consumed = end;
        if (consumed < whole.size() && (whole[consumed] == u'\n' || whole[consumed] == u' ')) ++consumed;
    }
    return {};
}

bool ShowLabel(const Label& label, ShownText& out) {
    const Node* node = label.GetNode();
    if (!node || label.GetText().empty() || !Fonts().Ready()) return false;
    const Affine t = node->WorldTransform();
    const Rect local = node->LocalRect();
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    const float size = static_cast<float>(label.FontSize()) * sy;
    // Written as negated comparisons so NaN is rejected too; 0.5 is the smallest size that lround
    // still turns into 1.
    if (!(sx > 0) || !(sy > 0) || !(size >= 0.5f)) return false;
    if (!label.FitsBox() || !(local.w > 0)) return false;
    out.fit = Fitter().Fit(label.GetText(), static_cast<int>(std::lround(size)), label.Bold(), label.Wrap(),
                           label.FitsBox() ? static_cast<int>(std::lround(local.w * sx)) : 0, static_cast<int>(std::lround(local.h * sy)), label.KeepsEnd());
    // Placed in the box as the renderer places it, by the label's alignment.
    const int align = static_cast<int>(label.Align());
    const float bw = static_cast<float>(out.fit.width) / sx, bh = static_cast<float>(out.fit.height) / sy;
    // TextAlign runs row by row, three to a row: TopRight is 2, so 2 % 3 = 2 puts it right and 2 /
    // 3 = 0 puts it at the top, where y is largest.
    const float x = align % 3 == 0 ? local.x : align % 3 == 1 ? local.x + (local.w - bw) * 0.5f : local.x + local.w - bw;
    const float y = align / 3 == 0 ? local.y + local.h - bh : align / 3 == 1 ? local.y + (local.h - bh) * 0.5f : local.y;
    const Vec2 a = t.Apply({x, y}), b = t.Apply({x + bw, y + bh});
    out.screen = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    return true;
}

}  // namespace ruler::platform
