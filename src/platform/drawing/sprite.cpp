#include "platform/drawing/sprite.h"

#include <cmath>
#include <vector>

#include "platform/drawing/painter.h"

namespace ruler::platform {

void Painter::FillRect(const Affine& t, Rect r, Color color) {
    if (t.b == 0 && t.c == 0) {  // no rotation: an exact screen rectangle
        const Vec2 p0 = t.Apply({r.x, r.y}), p1 = t.Apply({r.x + r.w, r.y + r.h});
        FillScreenRect({std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)},
                       color);
        return;
    }
    const Vec2 q[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    FillPolygon(t, q, 4, color);
}

void Painter::FillPolygon(const Affine& t, const Vec2* local, std::size_t count, Color color) {
    if (count < 3) return;
    std::vector<Vec2> tris;
    tris.reserve((count - 2) * 3);
    const Vec2 first = t.Apply(local[0]);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        tris.push_back(first);
        tris.push_back(t.Apply(local[i]));
        tris.push_back(t.Apply(local[i + 1]));
    }
    FillTriangles(tris.data(), tris.size(), color);
}

namespace {
// Points of an ellipse (or a rounded corner arc) around a centre.
void AppendArc(std::vector<Vec2>& out, Vec2 c, float rx, float ry, float fromDeg, float toDeg, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const double a = (fromDeg + (toDeg - fromDeg) * i / steps) * 3.14159265358979323846 / 180.0;
        out.push_back({c.x + rx * static_cast<float>(std::cos(a)), c.y + ry * static_cast<float>(std::sin(a))});
    }
}
}  // namespace

// Axis-aligned shapes are filled row by row with screen rectangles: the software renderer
// fills those far faster than triangles, and their fractional edges come out anti-aliased.
namespace {
bool AxisAligned(const Affine& t) { return t.b == 0 && t.c == 0; }

Rect ScreenBox(const Affine& t, Rect r) {
    const Vec2 p0 = t.Apply({r.x, r.y}), p1 = t.Apply({r.x + r.w, r.y + r.h});
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

// Fills a screen box row by row, each pixel row once (so partial rows are not blended
// twice), inset by `inset(d)` where d is the distance of the row's centre from the box's
// vertical middle. Whole rows within `flatHalf` of the middle need no inset and share one rect.
template <class Inset>
void FillRows(Painter& painter, Rect box, float flatHalf, Inset inset, Color color) {
    const float top = box.y + box.h, mid = box.y + box.h * 0.5f;
    const float flatRow0 = std::ceil(mid - flatHalf), flatRow1 = std::floor(mid + flatHalf);
    if (flatRow1 > flatRow0) painter.FillScreenRect({box.x, flatRow0, box.w, flatRow1 - flatRow0}, color);
    for (float y = std::floor(box.y); y < top; y += 1) {
        if (y >= flatRow0 && y + 1 <= flatRow1) continue;
        const float lo = std::max(y, box.y), hi = std::min(y + 1, top);
        if (hi <= lo) continue;
        const float d = std::fabs(mid - (lo + hi) * 0.5f);
        const float in = d <= flatHalf ? 0.0f : inset(d);
        if (box.w - 2 * in > 0) painter.FillScreenRect({box.x + in, lo, box.w - 2 * in, hi - lo}, color);
    }
}
}  // namespace

void SolidSprite::Draw(Painter& painter, const Affine& toScreen, Rect r, Color tint) const {
    const float rad = std::min({radius_, r.w * 0.5f, r.h * 0.5f});
    if (rad <= 0) {
        painter.FillRect(toScreen, r, tint);
        return;
    }
    if (AxisAligned(toScreen)) {
        const Rect box = ScreenBox(toScreen, r);
        const float radPx = rad * std::fabs(toScreen.a);
        const float flatHalf = box.h * 0.5f - radPx;
        FillRows(painter, box, flatHalf, [&](float d) {
            const float dy = d - flatHalf;  // distance into the corner band
            return radPx - std::sqrt(std::max(0.0f, radPx * radPx - dy * dy));
        }, tint);
        return;
    }
    std::vector<Vec2> pts;
    AppendArc(pts, {r.x + r.w - rad, r.y + rad}, rad, rad, -90, 0, 6);
    AppendArc(pts, {r.x + r.w - rad, r.y + r.h - rad}, rad, rad, 0, 90, 6);
    AppendArc(pts, {r.x + rad, r.y + r.h - rad}, rad, rad, 90, 180, 6);
    AppendArc(pts, {r.x + rad, r.y + rad}, rad, rad, 180, 270, 6);
    painter.FillPolygon(toScreen, pts.data(), pts.size(), tint);
}

void EllipseSprite::Draw(Painter& painter, const Affine& toScreen, Rect r, Color tint) const {
    if (AxisAligned(toScreen) && ring_ <= 0) {
        const Rect box = ScreenBox(toScreen, r);
        const float rx = box.w * 0.5f, ry = box.h * 0.5f;
        if (rx <= 0 || ry <= 0) return;
        FillRows(painter, box, 0, [&](float d) {
            const float k = std::min(1.0f, d / ry);
            return rx - rx * std::sqrt(std::max(0.0f, 1 - k * k));
        }, tint);
        return;
    }
    const Vec2 c = r.Center();
    const int steps = 48;
    std::vector<Vec2> outer;
    AppendArc(outer, c, r.w * 0.5f, r.h * 0.5f, 0, 360, steps);
    if (ring_ <= 0) {
        painter.FillPolygon(toScreen, outer.data(), outer.size(), tint);
        return;
    }
    std::vector<Vec2> inner;
    AppendArc(inner, c, std::max(0.0f, r.w * 0.5f - ring_), std::max(0.0f, r.h * 0.5f - ring_), 0, 360, steps);
    std::vector<Vec2> tris;
    for (int i = 0; i < steps; ++i) {
        const Vec2 a = toScreen.Apply(outer[i]), b = toScreen.Apply(outer[i + 1]);
        const Vec2 ia = toScreen.Apply(inner[i]), ib = toScreen.Apply(inner[i + 1]);
        tris.insert(tris.end(), {a, b, ib, a, ib, ia});
    }
    painter.FillTriangles(tris.data(), tris.size(), tint);
}

}  // namespace ruler::platform
