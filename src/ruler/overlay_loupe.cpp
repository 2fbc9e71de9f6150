/*
 * Paints a captured square of the screen enlarged, with the strip's ticks over it and a red frame
 * in the middle. Set only records what to show; Draw works out the geometry afresh from the
 * rectangle and transform it is given. Pixels go down first, then ticks, then the frame, so a
 * later layer covers an earlier one.
 */
#include "ruler/overlay_loupe.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/drawing/painter.h"
#include "ruler/overlay_ticks.h"

namespace ruler::scale {

using platform::Color;
using platform::Rect;

void OverlayLoupe::Set(std::optional<platform::ScreenPixels> pixels, OverlayUnit unit, float pixelsPerUnit,
                       bool vertical, int pointerAlong) {
    pixels_ = std::move(pixels);
    unit_ = unit;
    pixelsPerUnit_ = pixelsPerUnit;
    vertical_ = vertical;
    pointerAlong_ = pointerAlong;
}

void OverlayLoupe::Draw(platform::Painter& painter, const platform::Affine& t, Rect r, Color tint) const {
    // Lengths below are local units, sized so that one captured pixel covers kZoom screen pixels:
    // at 2 screen pixels per local unit a cell is 4 / 2 = 2 units wide. The negated test also
    // turns away a NaN scale.
    const float pxPerLocal = std::hypot(t.a, t.b);
    if (!(pxPerLocal > 0) || r.w <= 0 || r.h <= 0) return;
    const float cell = static_cast<float>(kZoom) / pxPerLocal;
    const float top = r.y + r.h;
    if (pixels_) {
        for (int y = 0; y < pixels_->height; ++y)
            for (int x = 0; x < pixels_->width; ++x) {
                const std::uint32_t p =
                    pixels_->argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels_->width) +
                                  static_cast<std::size_t>(x)];
                const Color c{static_cast<float>((p >> 16) & 0xff) / 255.0f, static_cast<float>((p >> 8) & 0xff) / 255.0f,
                              static_cast<float>(p & 0xff) / 255.0f, 1};
                // Row 0 of the capture belongs at the top while local y grows upwards, so row y
                // starts y + 1 cells below the top edge.
                painter.FillRect(t, {r.x + static_cast<float>(x) * cell, top - static_cast<float>(y + 1) * cell, cell, cell},
                                 c);
            }
    }
    // The strip's ticks, magnified around the pointer's offset, from the loupe's zero edge.
    const int cells = static_cast<int>(std::lround(r.w / cell));
    // Integer halving picks the middle cell of an odd count: with 17 cells of 4 units, cell 8
    // spans 32 to 36 and its centre is 34.
    const float centre = static_cast<float>(cells / 2) * cell + cell / 2;
    const float spacing = OverlayTicks::Spacing(unit_, pixelsPerUnit_);
    if (spacing > 0 && std::isfinite(spacing)) {
        const float half = static_cast<float>(cells / 2 + 1);  // screen pixels each side of the pointer
        const int first = static_cast<int>(std::floor((static_cast<float>(pointerAlong_) - half) / spacing));
        const int last = static_cast<int>(std::ceil((static_cast<float>(pointerAlong_) + half) / spacing));
        // The strip has no ticks before its zero end, so negative indexes are skipped when the
        // pointer is near or before zero.
        for (int i = std::max(0, first); i <= last; ++i) {
            const OverlayTicks::Tick tick = OverlayTicks::TickAt(unit_, pixelsPerUnit_, i);
            // A tick at offset a lies on the boundary before pixel a, as on the strip.
            const float at = centre - cell / 2 + (tick.along - static_cast<float>(pointerAlong_)) * cell;
            const float length = tick.length * static_cast<float>(kZoom) / pxPerLocal * 0.5f;
            const float width = 1 / pxPerLocal * 1.5f;
            if (at < 0 || at > (vertical_ ? r.h : r.w)) continue;
            if (vertical_) painter.FillRect(t, {r.x, top - at - width / 2, length, width}, tint);
            else painter.FillRect(t, {r.x + at - width / 2, top - length, width, length}, tint);
        }
    }
    // A frame round the pointer's pixel.
    const float c0 = static_cast<float>(cells / 2) * cell, line = 1 / pxPerLocal;
    const Color frame{0.85f, 0.10f, 0.10f, 1};
    // The four bars lie just outside the cell, one screen pixel thick, and leave the pointer's
    // pixel uncovered.
    painter.FillRect(t, {r.x + c0 - line, top - c0 - cell - line, cell + 2 * line, line}, frame);
    painter.FillRect(t, {r.x + c0 - line, top - c0, cell + 2 * line, line}, frame);
    painter.FillRect(t, {r.x + c0 - line, top - c0 - cell, line, cell}, frame);
    painter.FillRect(t, {r.x + c0 + cell, top - c0 - cell, line, cell}, frame);
}

}  // namespace ruler::scale
