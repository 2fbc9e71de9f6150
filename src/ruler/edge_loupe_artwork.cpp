#include "ruler/edge_loupe_artwork.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing/painter.h"
#include "ruler/overlay_ticks.h"
#include "ui/palette.h"

namespace ruler::scale {

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace {

// Border round the lens, in screen pixels.
constexpr float kRim = 3;
constexpr Color kBeyondScreen{0.62f, 0.63f, 0.65f, 1};
constexpr Color kEdgeLine{0.85f, 0.10f, 0.10f, 1};

// The lens on the screen: whole-pixel rows, each with the span of the disc it holds. Every
// part is drawn as whole screen rectangles (the fills the software surface does fastest),
// the rows of a part that share one span in a single rectangle.
struct Lens {
    Vec2 centre;
    float radius = 0;
    Vec2 source;
    float zoom = 1;

    // The lens position of a screen point, and a screen rectangle magnified.
    Vec2 At(Vec2 p) const { return {centre.x + (p.x - source.x) * zoom, centre.y + (p.y - source.y) * zoom}; }
    Rect Of(Rect r) const {
        const Vec2 lo = At({r.x, r.y});
        return {lo.x, lo.y, r.w * zoom, r.h * zoom};
    }
    // The disc's span on the pixel row starting at `y`, for a circle of radius `r`.
    bool Span(float y, float r, float& x0, float& x1) const {
        const float d = y + 0.5f - centre.y;
        if (std::fabs(d) >= r) return false;
        const float half = std::sqrt(r * r - d * d);
        x0 = std::round(centre.x - half);
        x1 = std::round(centre.x + half);
        return x1 > x0;
    }
    // Fills the part of `r` inside the disc of radius `r`.
    void Fill(platform::Painter& painter, Rect box, Color color, float discRadius) const {
        const float bx0 = std::round(box.x), bx1 = std::round(box.x + box.w);
        const float y0 = std::max(std::round(box.y), std::floor(centre.y - discRadius));
        const float y1 = std::min(std::round(box.y + box.h), std::ceil(centre.y + discRadius));
        float runY = y0, runX0 = 0, runX1 = 0;
        bool open = false;
        const auto flush = [&](float upTo) {
            if (open && upTo > runY) painter.FillScreenRect({runX0, runY, runX1 - runX0, upTo - runY}, color);
            open = false;
        };
        for (float y = y0; y < y1; y += 1) {
            float x0 = 0, x1 = 0;
            const bool in = Span(y, discRadius, x0, x1) && (x0 = std::max(x0, bx0)) < (x1 = std::min(x1, bx1));
            if (open && (!in || x0 != runX0 || x1 != runX1)) flush(y);
            if (in && !open) {
                open = true;
                runY = y;
                runX0 = x0;
                runX1 = x1;
            }
        }
        flush(y1);
    }
};

// The parts of `r` outside `hole` (up to four bands), then the part inside.
template <class Out, class In>
void Split(Rect r, Rect hole, Out outside, In inside) {
    const float rx1 = r.x + r.w, ry1 = r.y + r.h, hx1 = hole.x + hole.w, hy1 = hole.y + hole.h;
    const float ix0 = std::max(r.x, hole.x), ix1 = std::min(rx1, hx1);
    const float iy0 = std::max(r.y, hole.y), iy1 = std::min(ry1, hy1);
    if (ix0 >= ix1 || iy0 >= iy1) {
        outside(r);
        return;
    }
    if (iy0 > r.y) outside({r.x, r.y, r.w, iy0 - r.y});
    if (ry1 > iy1) outside({r.x, iy1, r.w, ry1 - iy1});
    if (ix0 > r.x) outside({r.x, iy0, ix0 - r.x, iy1 - iy0});
    if (rx1 > ix1) outside({ix1, iy0, rx1 - ix1, iy1 - iy0});
    inside({ix0, iy0, ix1 - ix0, iy1 - iy0});
}

Rect Clamp(Rect r, Rect to) {
    const float x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
    const float x1 = std::min(r.x + r.w, to.x + to.w), y1 = std::min(r.y + r.h, to.y + to.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The ticks of one strip that reach the lens, ink outside the span and white in it.
void DrawStripTicks(platform::Painter& painter, const LoupeSubject& s, const Lens& lens, int strip) {
    const OverlayUnit unit = s.isInch ? OverlayUnit::Inch : OverlayUnit::Centimetre;
    const float spacing = OverlayTicks::Spacing(unit, s.pixelsPerUnit);
    if (!(spacing > 0) || !std::isfinite(spacing)) return;
    const float sourceRadius = lens.radius / lens.zoom;
    // Along the strip: x for the top and bottom strips, down from the top for the left one.
    const float along = strip == 2 ? s.screen.y - s.source.y : s.source.x;
    const int first = std::max(0, static_cast<int>(std::floor((along - sourceRadius) / spacing)) - 1);
    const int last = static_cast<int>(std::ceil((along + sourceRadius) / spacing)) + 1;
    const Rect screen{0, 0, s.screen.x, s.screen.y};
    for (int i = first; i <= last; ++i) {
        const OverlayTicks::Tick t = OverlayTicks::TickAt(unit, s.pixelsPerUnit, i);
        const float half = t.thickness * 0.5f;
        Rect r;
        if (strip == 0) r = {t.along - half, s.screen.y - t.length, t.thickness, t.length};
        else if (strip == 1) r = {t.along - half, 0, t.thickness, t.length};
        else r = {0, s.screen.y - t.along - half, t.length, t.thickness};
        r = Clamp(r, screen);
        if (r.w <= 0 || r.h <= 0) continue;
        const auto ink = [&](Rect part) { lens.Fill(painter, lens.Of(part), ui::Palette::ink, lens.radius); };
        if (s.panel) Split(r, *s.panel, ink, [&](Rect part) { lens.Fill(painter, lens.Of(part), ui::Palette::white, lens.radius); });
        else ink(r);
    }
}

}  // namespace

void EdgeLoupeArtwork::Draw(platform::Painter& painter, const platform::Affine& t, Rect local, Color) const {
    const Vec2 lo = t.Apply({local.x, local.y}), hi = t.Apply({local.x + local.w, local.y + local.h});
    const float diameter = std::min(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y));
    if (!(diameter > 2 * kRim + 2)) return;
    const LoupeSubject& s = subject_;
    const Lens lens{{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}, diameter * 0.5f - kRim, s.source,
                    static_cast<float>(kZoom)};
    const float big = 4 * diameter;  // reaches past the lens on every side
    const Rect all{lens.centre.x - big, lens.centre.y - big, 2 * big, 2 * big};

    lens.Fill(painter, all, ui::Palette::ink, lens.radius + kRim);
    // What lies beyond the screen is grey; the screen's face, the span and its ticks over it.
    const Rect onScreen = Clamp(lens.Of({0, 0, s.screen.x, s.screen.y}), all);
    Split(all, onScreen, [&](Rect part) { lens.Fill(painter, part, kBeyondScreen, lens.radius); },
          [&](Rect part) { lens.Fill(painter, part, ui::Palette::face, lens.radius); });
    if (s.panel) lens.Fill(painter, Clamp(lens.Of(*s.panel), onScreen), ui::Palette::accent, lens.radius);
    const bool strips[] = {s.topStrip, s.bottomStrip, s.leftStrip};
    for (int strip = 0; strip < 3; ++strip)
        if (strips[strip]) DrawStripTicks(painter, s, lens, strip);
    // The dragged edge: a screen pixel wide, four in the lens.
    if (s.edgeX) lens.Fill(painter, Clamp(lens.Of({*s.edgeX - 0.5f, 0, 1, s.screen.y}), onScreen), kEdgeLine, lens.radius);
    if (s.edgeY) lens.Fill(painter, Clamp(lens.Of({0, *s.edgeY - 0.5f, s.screen.x, 1}), onScreen), kEdgeLine, lens.radius);
}

}  // namespace ruler::scale
