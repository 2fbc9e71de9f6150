#include "ruler/edge_loupe_artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/drawing/painter.h"
#include "ruler/overlay_ticks.h"
#include "platform/drawing/theme.h"

namespace ruler::scale {

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace {

constexpr float kRim = EdgeLoupeArtwork::kRim;
constexpr Color kBeyondScreen{0.62f, 0.63f, 0.65f, 1};
constexpr Color kEdgeLine{0.85f, 0.10f, 0.10f, 1};

// A convex polygon, counter-clockwise, of bounded size, so drawing allocates nothing for it.
struct Poly {
    std::array<Vec2, 12> p;
    int n = 0;
    void Add(Vec2 v) {
        if (n < static_cast<int>(p.size())) p[static_cast<std::size_t>(n++)] = v;
    }
};

// The part of `in` inside `box` (one pass per side of the box).
Poly ClipToBox(Poly in, Rect box) {
    const float x0 = box.x, x1 = box.x + box.w, y0 = box.y, y1 = box.y + box.h;
    const auto pass = [](const Poly& src, auto inside, auto cross) {
        Poly out;
        for (int i = 0; i < src.n; ++i) {
            const Vec2 cur = src.p[static_cast<std::size_t>(i)];
            const Vec2 prev = src.p[static_cast<std::size_t>((i + src.n - 1) % src.n)];
            if (inside(cur) != inside(prev)) out.Add(cross(prev, cur));
            if (inside(cur)) out.Add(cur);
        }
        return out;
    };
    const auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    in = pass(in, [x0](Vec2 v) { return v.x >= x0; }, atX(x0));
    in = pass(in, [x1](Vec2 v) { return v.x <= x1; }, atX(x1));
    in = pass(in, [y0](Vec2 v) { return v.y >= y0; }, atY(y0));
    return pass(in, [y1](Vec2 v) { return v.y <= y1; }, atY(y1));
}

// The lens on the screen, and how its parts are cut to its disc. Most pixels go out as whole
// screen rectangles (the fills the software surface does fastest); only thin slivers along
// the outline and the rim are triangles, whose cost in the software rasteriser follows their
// bounding boxes.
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
    // The lens's outline: a polygon with corners on the circle at whole rows, evenly spaced
    // round it (so closer together near the top and the bottom, where the circle turns
    // fastest), which both the wide fills and the rim follow.
    static constexpr int kCorners = 40;  // per side, bottom to top
    float BandY(int k) const {
        const float y = centre.y - radius * std::cos(3.14159265f * static_cast<float>(k) / kCorners);
        return k == 0 ? std::floor(y) : k == kCorners ? std::ceil(y) : std::round(y);
    }
    int Bands() const { return kCorners; }
    float Half(float y) const {
        const float d = y - centre.y;
        return d * d < radius * radius ? std::sqrt(radius * radius - d * d) : 0.0f;
    }
    // Fills the part of a wide `box` inside the outline: per band a whole-pixel rectangle,
    // and the two thin slivers out to the outline as polygons (few pixels, so few cost).
    void FillWide(platform::Painter& painter, Rect box, Color color) const {
        // The slivers go out as one list of triangles: one primitive, not one per sliver.
        thread_local std::vector<Vec2> triangles;
        triangles.clear();
        for (int k = 0, n = Bands(); k < n; ++k) {
            const float y0 = BandY(k), y1 = BandY(k + 1);
            const float by0 = std::max(y0, box.y), by1 = std::min(y1, box.y + box.h);
            if (!(by1 > by0) || !(y1 > y0)) continue;
            const float h0 = Half(y0), h1 = Half(y1), inner = std::min(h0, h1);
            const float a = std::ceil(centre.x - inner), b = std::floor(centre.x + inner);
            const float cx0 = std::max(a, box.x), cx1 = std::min(b, box.x + box.w);
            if (cx1 > cx0) painter.FillScreenRect({cx0, by0, cx1 - cx0, by1 - by0}, color);
            Poly left, right;
            for (const Vec2 v : {Vec2{centre.x - h0, y0}, Vec2{a, y0}, Vec2{a, y1}, Vec2{centre.x - h1, y1}}) left.Add(v);
            for (const Vec2 v : {Vec2{b, y0}, Vec2{centre.x + h0, y0}, Vec2{centre.x + h1, y1}, Vec2{b, y1}}) right.Add(v);
            for (const Poly& sliver : {ClipToBox(left, box), ClipToBox(right, box)})
                for (int i = 1; i + 1 < sliver.n; ++i)
                    triangles.insert(triangles.end(), {sliver.p[0], sliver.p[static_cast<std::size_t>(i)],
                                                       sliver.p[static_cast<std::size_t>(i + 1)]});
        }
        if (!triangles.empty()) painter.FillTriangles(triangles.data(), triangles.size(), color);
    }
    // The rim: a ring of `width` outside the outline, a primitive per band and side (the
    // software rasteriser's cost follows each primitive's bounding box, not its area).
    void FillRim(platform::Painter& painter, float width, Color color) const {
        const float grow = (radius + width) / radius;
        const auto out = [&](Vec2 v) { return Vec2{centre.x + (v.x - centre.x) * grow, centre.y + (v.y - centre.y) * grow}; };
        for (int k = 0, n = Bands(); k < n; ++k) {
            const float y0 = BandY(k), y1 = BandY(k + 1);
            if (!(y1 > y0)) continue;
            for (const float side : {-1.0f, 1.0f}) {
                const Vec2 p{centre.x + side * Half(y0), y0}, q{centre.x + side * Half(y1), y1};
                const Vec2 quad[] = {p, q, out(q), p, out(q), out(p)};
                painter.FillTriangles(quad, 6, color);
            }
        }
    }
    // Fills the part of a narrow `box` (a tick, an edge) inside the disc of `discRadius`, a
    // row at a time, the rows that share one span as one rectangle.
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

// The ticks of one strip that reach the lens.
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
        lens.Fill(painter, lens.Of(r), platform::Theme::Colors().Of(platform::Tone::Ink), lens.radius);
    }
}

// The lens inscribed in a node's square, as drawn on the screen.
std::optional<Lens> LensIn(const platform::Affine& t, Rect local, Vec2 source) {
    const Vec2 lo = t.Apply({local.x, local.y}), hi = t.Apply({local.x + local.w, local.y + local.h});
    const float diameter = std::min(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y));
    if (!(diameter > 2 * kRim + 2)) return std::nullopt;
    return Lens{{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}, diameter * 0.5f - kRim, source,
                static_cast<float>(EdgeLoupeArtwork::kZoom)};
}

}  // namespace

void EdgeLoupeArtwork::Draw(platform::Painter& painter, const platform::Affine& t, Rect local, Color) const {
    const LoupeSubject& s = subject_;
    const std::optional<Lens> found = LensIn(t, local, s.source);
    if (!found) return;
    const Lens& lens = *found;
    const float big = 8 * lens.radius;  // reaches past the lens on every side
    const Rect all{lens.centre.x - big, lens.centre.y - big, 2 * big, 2 * big};

    lens.FillRim(painter, kRim, platform::Theme::Colors().Of(platform::Tone::Ink));
    // What lies beyond the screen is grey; the screen's face and the strips' ticks over it.
    const Rect onScreen = Clamp(lens.Of({0, 0, s.screen.x, s.screen.y}), all);
    const auto wide = [&](Color color) { return [&painter, &lens, color](Rect part) { lens.FillWide(painter, part, color); }; };
    Split(all, onScreen, wide(kBeyondScreen), wide(platform::Theme::Colors().Of(platform::Tone::Face)));
    const bool strips[] = {s.topStrip, s.bottomStrip, s.leftStrip};
    for (int strip = 0; strip < 3; ++strip)
        if (strips[strip]) DrawStripTicks(painter, s, lens, strip);
}

void LensLine::Draw(platform::Painter& painter, const platform::Affine& t, Rect local, Color) const {
    const std::optional<Lens> found = LensIn(t, local, {});
    if (!found || !(to_ > from_)) return;
    const Lens& lens = *found;
    const float width = static_cast<float>(EdgeLoupeArtwork::kZoom);
    const Vec2 c = lens.centre;
    const Rect r = vertical_ ? Rect{c.x + at_ - width / 2, c.y + from_, width, to_ - from_}
                             : Rect{c.x + from_, c.y + at_ - width / 2, to_ - from_, width};
    lens.Fill(painter, r, kEdgeLine, lens.radius);
}

}  // namespace ruler::scale
