#include "ruler/tick_artwork.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing/painter.h"

namespace ruler::scale {

using platform::Rect;
using platform::Vec2;

TickArtwork::TickArtwork(Unit unit) : Sprite(unit == Unit::Centimetre ? "linesCm" : "linesInch"), unit_(unit) {}

float TickArtwork::LengthInUnits(int j) const {
    // Lengths in centimetres so both units look alike: a whole unit about half a centimetre.
    float cm;
    if (unit_ == Unit::Centimetre) {
        cm = j % 10 == 0 ? 0.48f : j % 5 == 0 ? 0.34f : 0.22f;
        return cm;
    }
    cm = j % 16 == 0 ? 0.48f : j % 8 == 0 ? 0.38f : j % 4 == 0 ? 0.30f : j % 2 == 0 ? 0.23f : 0.16f;
    return cm / 2.54f;
}

float TickArtwork::ThicknessPixels(bool major, float pixelsPerUnit) {
    // About 0.12 mm for the minor ticks at phone densities, never thinner than a pixel.
    const float base = std::max(1.0f, pixelsPerUnit * 0.012f);
    return major ? base * 1.6f : base;
}

void TickArtwork::Draw(platform::Painter& painter, const platform::Affine& t, Rect r, platform::Color tint) const {
    if (r.w <= 0) return;
    const int perUnit = Subdivisions();
    const int ticks = 10 * perUnit;
    const float unitLocal = r.w / 10.0f;
    // Screen pixels per local unit along the strip (the node's scale and the canvas).
    const float pxPerLocal = std::hypot(t.a, t.b);
    if (!(pxPerLocal > 0)) return;
    const float pixelsPerUnit = unitLocal * pxPerLocal;
    const float edge = r.y + r.h;
    const Rect& vis = painter.visible;
    for (int j = 0; j <= ticks; ++j) {
        const float x = r.x + unitLocal * static_cast<float>(j) / static_cast<float>(perUnit);
        const Vec2 at = t.Apply({x, edge});
        if (at.x < vis.x - 4 || at.x > vis.x + vis.w + 4 || at.y < vis.y - 4 || at.y > vis.y + vis.h + 4) {
            // Outside the drawable area along the strip; the ticks run perpendicular to it,
            // so a tick whose base is outside may still reach in only on the other axis.
            const Vec2 tip = t.Apply({x, edge - LengthInUnits(j % perUnit) * unitLocal});
            const bool baseOut = at.x < vis.x - 4 || at.x > vis.x + vis.w + 4;
            const bool tipOut = tip.x < vis.x - 4 || tip.x > vis.x + vis.w + 4;
            const bool baseOutY = at.y < vis.y - 4 || at.y > vis.y + vis.h + 4;
            const bool tipOutY = tip.y < vis.y - 4 || tip.y > vis.y + vis.h + 4;
            if ((baseOut && tipOut) || (baseOutY && tipOutY)) continue;
        }
        const bool major = j % perUnit == 0;
        const float halfWidth = ThicknessPixels(major, pixelsPerUnit) * 0.5f / pxPerLocal;
        const float length = LengthInUnits(j % perUnit) * unitLocal;
        painter.FillRect(t, {x - halfWidth, edge - length, 2 * halfWidth, length}, tint);
    }
}

}  // namespace ruler::scale
