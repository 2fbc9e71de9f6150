/*
 * Paints a strip's tick marks as filled rectangles, worked out anew on each draw. Draw uses
 * Spacing to find how many ticks fit, asks TickAt for each one, and divides its pixel measures by
 * the transform's scale to get local units. Centimetre and inch lengths and thicknesses come from
 * TickArtwork, while pixel ticks follow a fixed pattern here.
 */
#include "ruler/overlay_ticks.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing/painter.h"
#include "ruler/tick_artwork.h"

namespace ruler::scale {

namespace {
TickArtwork::Unit ArtworkUnit(OverlayUnit unit) {
    return unit == OverlayUnit::Inch ? TickArtwork::Unit::Inch : TickArtwork::Unit::Centimetre;
}
}  // namespace

float OverlayTicks::Spacing(OverlayUnit unit, float pixelsPerUnit) {
    if (unit == OverlayUnit::Pixel) return 2;
    return pixelsPerUnit / static_cast<float>(TickArtwork(ArtworkUnit(unit)).Subdivisions());
}

OverlayTicks::Tick OverlayTicks::TickAt(OverlayUnit unit, float pixelsPerUnit, int index) {
    if (unit == OverlayUnit::Pixel) {
        const int px = index * 2;
        // Coarsest step first, since a multiple of 100 also divides by 50 and 10: index 25 is px
        // 50 and gets length 15.
        const float length = px % 100 == 0 ? 20.0f : px % 50 == 0 ? 15.0f : px % 10 == 0 ? 10.0f : 5.0f;
        return {static_cast<float>(px), length, px % 10 == 0 ? 1.5f : 1.0f};
    }
    const TickArtwork art(ArtworkUnit(unit));
    const int per = art.Subdivisions();
    const int j = index % per;
    return {pixelsPerUnit * static_cast<float>(index) / static_cast<float>(per), art.LengthInUnits(j) * pixelsPerUnit,
            TickArtwork::ThicknessPixels(j == 0, pixelsPerUnit)};
}

void OverlayTicks::Draw(platform::Painter& painter, const platform::Affine& t, platform::Rect r,
                        platform::Color tint) const {
    const float spacing = Spacing(unit_, pixelsPerUnit_);
    const float pxPerLocal = std::hypot(t.a, t.b);
    // The negated comparisons also reject NaN, which would otherwise reach the cast to int below.
    if (!(spacing > 0) || !std::isfinite(spacing) || !(pxPerLocal > 0)) return;
    const float extent = vertical_ ? r.h : r.w;
    const int count = static_cast<int>(std::floor(extent * pxPerLocal / spacing));
    for (int i = 0; i <= count; ++i) {
        const Tick tick = TickAt(unit_, pixelsPerUnit_, i);
        const float along = tick.along / pxPerLocal, length = tick.length / pxPerLocal;
        const float half = tick.thickness * 0.5f / pxPerLocal;
        // The zero tick stays inside the strip rather than half past its end.
        const float start = std::max(0.0f, along - half);
        // Local y grows upward, so a vertical strip counts down from its top edge.
        if (vertical_) painter.FillRect(t, {r.x, r.y + r.h - start - 2 * half, length, 2 * half}, tint);
        else painter.FillRect(t, {r.x + start, r.y + r.h - length, 2 * half, length}, tint);
    }
}

}  // namespace ruler::scale
