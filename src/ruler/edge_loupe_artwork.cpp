#include "ruler/edge_loupe_artwork.h"

#include <array>
#include <cmath>

#include "platform/drawing/painter.h"
#include "ruler/overlay_ticks.h"
#include "ui/palette.h"

namespace ruler::scale {

using platform::Affine;
using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace {

constexpr int kRimSides = 64;
// Border round the lens, in screen pixels.
constexpr float kRim = 3;
constexpr Color kBeyondScreen{0.62f, 0.63f, 0.65f, 1};
constexpr Color kEdgeLine{0.85f, 0.10f, 0.10f, 1};

// A convex polygon, counter-clockwise, of bounded size (clipping a quad by the rim adds at
// most the rim's sides), so a frame's drawing allocates nothing for it.
struct Poly {
    std::array<Vec2, kRimSides + 16> p;
    int n = 0;
    void Add(Vec2 v) {
        if (n < static_cast<int>(p.size())) p[static_cast<std::size_t>(n++)] = v;
    }
};

Poly Circle(Vec2 c, float r) {
    Poly out;
    for (int i = 0; i < kRimSides; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kRimSides;
        out.Add({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

Poly Box(Rect r) {
    Poly out;
    out.Add({r.x, r.y});
    out.Add({r.x + r.w, r.y});
    out.Add({r.x + r.w, r.y + r.h});
    out.Add({r.x, r.y + r.h});
    return out;
}

float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The part of `subject` inside the convex counter-clockwise `clip` (one pass per clip edge).
Poly Clip(const Poly& subject, const Poly& clip) {
    Poly in = subject;
    for (int e = 0; e < clip.n && in.n > 0; ++e) {
        const Vec2 a = clip.p[static_cast<std::size_t>(e)], b = clip.p[static_cast<std::size_t>((e + 1) % clip.n)];
        Poly out;
        for (int i = 0; i < in.n; ++i) {
            const Vec2 cur = in.p[static_cast<std::size_t>(i)], prev = in.p[static_cast<std::size_t>((i + in.n - 1) % in.n)];
            const float dc = Cross(a, b, cur), dp = Cross(a, b, prev);
            if ((dc >= 0) != (dp >= 0)) {
                const float t = dp / (dp - dc);
                out.Add({prev.x + (cur.x - prev.x) * t, prev.y + (cur.y - prev.y) * t});
            }
            if (dc >= 0) out.Add(cur);
        }
        in = out;
    }
    return in;
}

void Fill(platform::Painter& painter, const Poly& poly, Color color) {
    if (poly.n >= 3) painter.FillPolygon(Affine{}, poly.p.data(), static_cast<std::size_t>(poly.n), color);
}

// Screen rectangles to lens rectangles: the source point lands on the lens's centre.
struct Magnifier {
    Vec2 source, centre;
    float zoom;
    Vec2 At(Vec2 p) const { return {centre.x + (p.x - source.x) * zoom, centre.y + (p.y - source.y) * zoom}; }
    Rect Of(Rect r) const {
        const Vec2 lo = At({r.x, r.y});
        return {lo.x, lo.y, r.w * zoom, r.h * zoom};
    }
};

// The ticks of one strip that can reach the lens, drawn ink outside the span and white in it.
void DrawStripTicks(platform::Painter& painter, const LoupeSubject& s, const Magnifier& m, float sourceRadius,
                    const Poly& lens, const Poly* lensInPanel, int strip) {
    const OverlayUnit unit = s.isInch ? OverlayUnit::Inch : OverlayUnit::Centimetre;
    const float spacing = OverlayTicks::Spacing(unit, s.pixelsPerUnit);
    if (!(spacing > 0) || !std::isfinite(spacing)) return;
    // Along the strip: x for the top and bottom strips, down from the top for the left one.
    const float along = strip == 2 ? s.screen.y - s.source.y : s.source.x;
    const int first = std::max(0, static_cast<int>(std::floor((along - sourceRadius) / spacing)) - 1);
    const int last = static_cast<int>(std::ceil((along + sourceRadius) / spacing)) + 1;
    for (int i = first; i <= last; ++i) {
        const OverlayTicks::Tick t = OverlayTicks::TickAt(unit, s.pixelsPerUnit, i);
        const float half = t.thickness * 0.5f;
        Rect r;
        if (strip == 0) r = {t.along - half, s.screen.y - t.length, t.thickness, t.length};
        else if (strip == 1) r = {t.along - half, 0, t.thickness, t.length};
        else r = {0, s.screen.y - t.along - half, t.length, t.thickness};
        const Poly tick = Box(m.Of(r));
        Fill(painter, Clip(tick, lens), ui::Palette::ink);
        if (lensInPanel) Fill(painter, Clip(tick, *lensInPanel), ui::Palette::white);
    }
}

}  // namespace

void EdgeLoupeArtwork::Draw(platform::Painter& painter, const Affine& t, Rect local, Color) const {
    const Vec2 lo = t.Apply({local.x, local.y}), hi = t.Apply({local.x + local.w, local.y + local.h});
    const float diameter = std::min(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y));
    if (!(diameter > 2 * kRim + 2)) return;
    const LoupeSubject& s = subject_;
    const Vec2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    const float radius = diameter * 0.5f - kRim;
    const Magnifier m{s.source, centre, static_cast<float>(kZoom)};

    Fill(painter, Circle(centre, radius + kRim), ui::Palette::ink);
    const Poly lens = Circle(centre, radius);
    Fill(painter, lens, kBeyondScreen);
    const Poly onScreen = Clip(lens, Box(m.Of({0, 0, s.screen.x, s.screen.y})));
    Fill(painter, onScreen, ui::Palette::face);
    std::optional<Poly> inPanel;
    if (s.panel) {
        inPanel = Clip(onScreen, Box(m.Of(*s.panel)));
        Fill(painter, *inPanel, ui::Palette::accent);
    }
    const float sourceRadius = radius / static_cast<float>(kZoom);
    const bool strips[] = {s.topStrip, s.bottomStrip, s.leftStrip};
    for (int strip = 0; strip < 3; ++strip)
        if (strips[strip]) DrawStripTicks(painter, s, m, sourceRadius, onScreen, inPanel ? &*inPanel : nullptr, strip);
    // The dragged edge: a screen pixel wide, four in the lens.
    if (s.edgeX) Fill(painter, Clip(Box(m.Of({*s.edgeX - 0.5f, -1, 1, s.screen.y + 2})), onScreen), kEdgeLine);
    if (s.edgeY) Fill(painter, Clip(Box(m.Of({-1, *s.edgeY - 0.5f, s.screen.x + 2, 1})), onScreen), kEdgeLine);
}

}  // namespace ruler::scale
