/*
 * Describes icons as lists of simple shapes in a unit square and draws them anti-aliased at their
 * size on screen. Parts supplies the shapes for a built-in kind, while MakeIcon also accepts a
 * caller's own list. On each draw IconSprite maps the unit square to the screen, lets Rasterise
 * bring the coverage raster up to date and paints it in the given colour. Rasterise uses BoxOf to
 * rule parts out cheaply and Inside for the exact test, so the two must agree on every shape: a
 * box that is too small would cut pieces off the icon.
 */
#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/painter.h"

namespace ruler::ui {

namespace icon_art {

// The second point holds the size, not the opposite corner; Inside and BoxOf both read it that
// way.
Part Bar(float x, float y, float w, float h) { return {Part::Bar, {{x, y}, {w, h}}}; }
Part Stroke(platform::Vec2 a, platform::Vec2 b, float w) { return {Part::Stroke, {a, b}, w}; }
// The outer radius travels in the part's width field, and the thickness is measured inward from
// it.
Part Ring(platform::Vec2 c, float r, float th) { return {Part::Ring, {c}, r, th}; }
// The points must form a convex outline, in either winding, because Inside only checks that a
// sample is on the same side of all edges. At least one point is needed, since BoxOf starts from
// the first.
Part Polygon(std::vector<platform::Vec2> pts) { return {Part::Polygon, std::move(pts)}; }

}  // namespace icon_art

namespace {

using namespace icon_art;

using platform::Affine;
using platform::Color;
using platform::Painter;
using platform::Rect;
using platform::Vec2;

constexpr float kPi = 3.14159265f;

// Coordinates are fractions of the icon's side, with y growing upward. Parts may overlap freely,
// as a sample counts once however many parts cover it.
std::vector<Part> Parts(IconKind kind) {
    constexpr float line = 0.07f;
    std::vector<Part> p;
    switch (kind) {
        case IconKind::Calibrate:  // a double arrow over a scale
            p.push_back(Bar(0.15f, 0.62f, 0.7f, line));
            // The tips lie at 0.655, the middle of the bar that runs from 0.62 to 0.69.
            p.push_back(Polygon({{0.05f, 0.655f}, {0.2f, 0.76f}, {0.2f, 0.55f}}));
            p.push_back(Polygon({{0.95f, 0.655f}, {0.8f, 0.76f}, {0.8f, 0.55f}}));
            p.push_back(Bar(0.1f, 0.25f, 0.8f, line));
            // Subtracting 0.02, half a mark's width, centres the five marks on 0.1, 0.3, 0.5, 0.7
            // and 0.9; the odd ones are shorter.
            for (int i = 0; i <= 4; ++i)
                p.push_back(Bar(0.1f + 0.2f * static_cast<float>(i) - 0.02f, 0.25f, 0.04f, i % 2 ? 0.12f : 0.2f));
            break;
        case IconKind::Segment:  // a filled span from the left edge
            p.push_back(Bar(0.05f, 0.2f, line, 0.6f));
            p.push_back(Bar(0.05f, 0.4f, 0.6f, 0.2f));
            p.push_back(Bar(0.65f, 0.2f, line, 0.6f));
            break;
        case IconKind::TwoEdge:  // a span between two edges
            p.push_back(Bar(0.2f, 0.2f, line, 0.6f));
            p.push_back(Bar(0.73f, 0.2f, line, 0.6f));
            p.push_back(Bar(0.2f, 0.47f, 0.6f, line));
            // The arrow tips touch the inner sides of the edges: the left edge ends at 0.2 + 0.07
            // = 0.27 and the right one starts at 0.73.
            p.push_back(Polygon({{0.27f, 0.505f}, {0.38f, 0.6f}, {0.38f, 0.41f}}));
            p.push_back(Polygon({{0.73f, 0.505f}, {0.62f, 0.6f}, {0.62f, 0.41f}}));
            break;
        case IconKind::TwoAxis:  // a rectangle with width and height marks
            p.push_back(Bar(0.12f, 0.12f, line, 0.76f));
            p.push_back(Bar(0.12f, 0.81f, 0.76f, line));
            p.push_back(Bar(0.3f, 0.12f, 0.58f, 0.5f));
            break;
        case IconKind::Level:  // a tube with a bubble
            p.push_back(Bar(0.08f, 0.35f, 0.84f, line));
            p.push_back(Bar(0.08f, 0.58f, 0.84f, line));
            p.push_back(Bar(0.08f, 0.35f, line, 0.3f));
            p.push_back(Bar(0.85f, 0.35f, line, 0.3f));
            // A ring as thick as its radius has no hole, which makes it a filled disc.
            p.push_back(Ring({0.5f, 0.5f}, 0.09f, 0.09f));
            break;
        case IconKind::Angle:  // two arms from a pivot with an arc between them
            p.push_back(Bar(0.1f, 0.15f, 0.8f, line));
            p.push_back(Stroke({0.13f, 0.185f}, {0.72f, 0.85f}, line));
            // Six chords of 8 degrees approximate the arc around the pivot (0.13, 0.185). It stops
            // at 48 degrees because the slanted arm rises 0.665 over 0.59, about that angle;
            // moving the arm means changing the angle here too.
            for (int i = 0; i < 6; ++i) {
                const float a0 = 48.0f * kPi / 180 * static_cast<float>(i) / 6, a1 = 48.0f * kPi / 180 * static_cast<float>(i + 1) / 6;
                p.push_back(Stroke({0.13f + 0.42f * std::cos(a0), 0.185f + 0.42f * std::sin(a0)},
                                   {0.13f + 0.42f * std::cos(a1), 0.185f + 0.42f * std::sin(a1)}, line * 0.8f));
            }
            break;
        case IconKind::Settings:  // a gear
            p.push_back(Ring({0.5f, 0.5f}, 0.3f, 0.1f));
            // Eight teeth stand 45 degrees apart, with n at right angles to the tooth's direction
            // d. A tooth starts at radius 0.27, inside the ring's band from 0.2 to 0.3, so no gap
            // can show, and it narrows slightly toward 0.42.
            for (int i = 0; i < 8; ++i) {
                const float a = kPi * static_cast<float>(i) / 4;
                const Vec2 d{std::cos(a), std::sin(a)};
                const Vec2 n{-d.y, d.x};
                const Vec2 a0 = Vec2{0.5f, 0.5f} + d * 0.27f, a1 = Vec2{0.5f, 0.5f} + d * 0.42f;
                p.push_back(Polygon({a0 + n * 0.06f, a1 + n * 0.05f, a1 - n * 0.05f, a0 - n * 0.06f}));
            }
            break;
        case IconKind::SavedResults:  // a list
            // The square and the bar of a row share a centre line: 0.25 + 0.05 and 0.265 + 0.035
            // are both 0.3, plus the row's offset.
            for (int i = 0; i < 3; ++i) {
                const float y = 0.22f * static_cast<float>(i);
                p.push_back(Bar(0.15f, 0.25f + y, 0.1f, 0.1f));
                p.push_back(Bar(0.32f, 0.265f + y, 0.55f, line));
            }
            break;
        case IconKind::OnScreen:  // a ruler strip lying across a window's frame
            p.push_back(Bar(0.1f, 0.15f, line, 0.55f));
            p.push_back(Bar(0.1f, 0.7f, 0.8f, line));
            p.push_back(Bar(0.83f, 0.15f, line, 0.55f));
            p.push_back(Bar(0.05f, 0.3f, 0.9f, line));
            // The marks stand on the strip's upper side, 0.3 + 0.07 = 0.37. Only the first and
            // last are long, since i % 5 is 0 just for 0 and 5.
            for (int i = 0; i <= 5; ++i)
                p.push_back(Bar(0.1f + 0.16f * static_cast<float>(i) - 0.015f, 0.37f, 0.03f, i % 5 ? 0.1f : 0.16f));
            break;
        case IconKind::Close:  // a cross
            p.push_back(Stroke({0.225f, 0.225f}, {0.775f, 0.775f}, 0.075f));
            p.push_back(Stroke({0.775f, 0.225f}, {0.225f, 0.775f}, 0.075f));
            break;
        case IconKind::Save:  // a tick mark
            p.push_back(Stroke({0.19f, 0.47f}, {0.42f, 0.3f}, 0.085f));
            p.push_back(Stroke({0.42f, 0.3f}, {0.85f, 0.82f}, 0.085f));
            break;
        case IconKind::Reset:  // a circular arrow
            p.push_back(Ring({0.5f, 0.5f}, 0.32f, 0.08f));
            p.push_back(Polygon({{0.62f, 0.9f}, {0.62f, 0.74f}, {0.78f, 0.82f}}));
            break;
    }
    return p;
}

// The sign tells on which side of a the vector b points, and it is 0 when they are parallel.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Whether `u` (unit square) lies in the part; `pixel` is one screen pixel in unit lengths.
bool Inside(const Part& part, Vec2 u, float pixel) {
    switch (part.kind) {
        case Part::Bar: {
            const Vec2 at = part.points[0], size = part.points[1];
            // A bar thinner than a screen pixel is widened to one about its centre, so fine marks
            // don't vanish in small icons. At 10 pixels a side, a 0.04 wide mark becomes 0.1 wide
            // and starts 0.03 earlier.
            const float w = std::max(size.x, pixel), h = std::max(size.y, pixel);
            const float x = at.x + (size.x - w) / 2, y = at.y + (size.y - h) / 2;
            return u.x >= x && u.x < x + w && u.y >= y && u.y < y + h;
        }
        case Part::Stroke: {
            const Vec2 a = part.points[0], ab = part.points[1] - a, au = u - a;
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            // Clamping picks the nearest point of the segment itself, which gives the stroke round
            // ends. A stroke of no length takes t = 0 and becomes a dot instead of dividing by
            // zero.
            const float t = len2 > 0 ? std::clamp((au.x * ab.x + au.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec2 off = au - ab * t;
            const float half = std::max(part.width, pixel) / 2;
            return off.x * off.x + off.y * off.y <= half * half;
        }
        case Part::Ring: {
            const Vec2 d = u - part.points[0];
            const float r = std::sqrt(d.x * d.x + d.y * d.y);
            // The minimum thickness of a pixel is gained inward, so the outer radius stays put and
            // BoxOf needs no allowance for it.
            return r <= part.width && r >= part.width - std::max(part.thickness, pixel);
        }
        case Part::Polygon: {
            const auto& pts = part.points;
            // The sample is inside when the nonzero cross products with all edges share one sign.
            // A zero means it lies on an edge's line and decides nothing, so the outline itself
            // counts as inside.
            int sign = 0;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const float c = Cross(pts[(i + 1) % pts.size()] - pts[i], u - pts[i]);
                const int s = c > 0 ? 1 : c < 0 ? -1 : 0;
                if (s != 0 && sign != 0 && s != sign) return false;
                if (s != 0) sign = s;
            }
            return true;
        }
    }
    return false;
}

// The unit-square box outside which `Inside` is false for `part` at this pixel size, with a
// margin for rounding: a sample outside it needs no test.
struct PartBox {
    float x0, y0, x1, y1;
    bool Holds(Vec2 u) const { return u.x >= x0 && u.x <= x1 && u.y >= y0 && u.y <= y1; }
};

PartBox BoxOf(const Part& part, float pixel) {
    constexpr float margin = 1e-3f;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto spanPoints = [&](float grow) {
        // Starts from the first point, not from the zeros above, which would stretch the box to
        // the origin.
        x0 = x1 = part.points[0].x, y0 = y1 = part.points[0].y;
        for (const Vec2& k : part.points) x0 = std::min(x0, k.x), x1 = std::max(x1, k.x), y0 = std::min(y0, k.y), y1 = std::max(y1, k.y);
        x0 -= grow, y0 -= grow, x1 += grow, y1 += grow;
    };
    switch (part.kind) {
        case Part::Bar: {
            const Vec2 at = part.points[0], size = part.points[1];
            // Has to repeat the widening done in Inside, or the extra width would be ruled out
            // before it is tested.
            const float w = std::max(size.x, pixel), h = std::max(size.y, pixel);
            x0 = at.x + (size.x - w) / 2, y0 = at.y + (size.y - h) / 2, x1 = x0 + w, y1 = y0 + h;
            break;
        }
        // Round ends reach half the width beyond the end points, so the box grows by that much on
        // all sides.
        case Part::Stroke: spanPoints(std::max(part.width, pixel) / 2); break;
        case Part::Ring:
            x0 = part.points[0].x - part.width, x1 = part.points[0].x + part.width;
            y0 = part.points[0].y - part.width, y1 = part.points[0].y + part.width;
            break;
        case Part::Polygon: spanPoints(0); break;
    }
    return {x0 - margin, y0 - margin, x1 + margin, y1 + margin};
}

// Draws each icon anti-aliased at its real pixel size: the coverage of every pixel, from
// 4 x 4 samples, is kept for the size and position last drawn and painted as runs of equal
// coverage.
class IconSprite : public platform::Sprite {
public:
    explicit IconSprite(std::vector<Part> parts) : Sprite("icon"), parts_(std::move(parts)) {}

    void Draw(Painter& p, const Affine& t, Rect r, Color c) const override {
        const float s = std::min(r.w, r.h);
        if (!(s > 0)) return;
        // The icon keeps its square shape on the shorter side and is centred along the longer: in
        // a 40 x 24 rectangle the side is 24 and the offset is 8 horizontally and 0 vertically.
        const Affine unit = t.Then({s, 0, 0, s, r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f});
        // All four corners are needed because the transform may turn or mirror the square.
        const Vec2 corners[4] = {unit.Apply({0, 0}), unit.Apply({1, 0}), unit.Apply({0, 1}), unit.Apply({1, 1})};
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Vec2& k : corners) {
            x0 = std::min(x0, k.x), x1 = std::max(x1, k.x), y0 = std::min(y0, k.y), y1 = std::max(y1, k.y);
        }
        const int px0 = static_cast<int>(std::floor(x0)), py0 = static_cast<int>(std::floor(y0));
        const int w = static_cast<int>(std::ceil(x1)) - px0, h = static_cast<int>(std::ceil(y1)) - py0;
        // An icon larger than this in either direction is not drawn; the limit keeps the raster
        // within 4096 x 4096 bytes, or 16 MiB.
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
        Rasterise(unit, px0, py0, w, h);
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = &coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
            // Neighbours of equal coverage become one rectangle. A row of 0 0 16 16 16 8 takes two
            // fills: three pixels at the tint's full alpha and one at 8 / 16, half of it. Runs of
            // 0 are skipped.
            for (int x = 0; x < w;) {
                int end = x + 1;
                while (end < w && row[end] == row[x]) ++end;
                if (row[x] > 0) {
                    Color part = c;
                    part.a *= static_cast<float>(row[x]) / 16.0f;
                    p.FillScreenRect({static_cast<float>(px0 + x), static_cast<float>(py0 + y),
                                      static_cast<float>(end - x), 1},
                                     part);
                }
                x = end;
            }
        }
    }

private:
    // Fills coverage_ with the number of samples hit in each pixel, 0 to 16, row by row. The work
    // is skipped when the placement equals the last one. The colour is no part of that comparison
    // because Draw applies it afterwards, and the parts aren't either because they are set only in
    // the constructor.
    void Rasterise(const Affine& unit, int px0, int py0, int w, int h) const {
        const Affine key{unit.a, unit.b, unit.c, unit.d, unit.tx, unit.ty};
        if (w == cachedW_ && h == cachedH_ && px0 == cachedX_ && py0 == cachedY_ && SameAffine(key, cachedUnit_))
            return;
        cachedW_ = w, cachedH_ = h, cachedX_ = px0, cachedY_ = py0, cachedUnit_ = key;
        // Zeroing everything lets the loop pass over pixels that no part comes near.
        coverage_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        const Affine toUnit = unit.Inverse();
        // One screen pixel in unit lengths, along the icon's shorter side.
        const float pixel = 1.0f / std::max(1e-6f, std::min(std::hypot(unit.a, unit.b), std::hypot(unit.c, unit.d)));
        std::vector<PartBox> boxes;
        boxes.reserve(parts_.size());
        for (const Part& part : parts_) boxes.push_back(BoxOf(part, pixel));
        // Declared outside the loops so that clearing it for each pixel keeps its storage.
        std::vector<std::size_t> near;  // the parts whose boxes the pixel's samples may reach
        near.reserve(parts_.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                near.clear();
                const PartBox pixelBox = UnitBoxOfPixel(toUnit, px0 + x, py0 + y);
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    if (Overlap(pixelBox, boxes[i])) near.push_back(i);
                if (near.empty()) continue;
                int covered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                        // directions.
                        const Vec2 screen{static_cast<float>(px0 + x) + (static_cast<float>(sx) + 0.5f) / 4,
                                          static_cast<float>(py0 + y) + (static_cast<float>(sy) + 0.5f) / 4};
                        const Vec2 u = toUnit.Apply(screen);
                        // Parts may stick out of the square by up to 0.1. Samples farther out are
                        // ignored, as happens in the corners of a turned icon's screen box.
                        if (u.x < -0.1f || u.x > 1.1f || u.y < -0.1f || u.y > 1.1f) continue;
                        for (const std::size_t i : near)
                            if (boxes[i].Holds(u) && Inside(parts_[i], u, pixel)) {
                                // Leaving at the first hit counts a sample once where parts
                                // overlap, so the total can't pass 16 and the alpha can't exceed
                                // the tint's.
                                ++covered;
                                break;
                            }
                    }
                coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    static_cast<unsigned char>(covered);
            }
    }
    // The unit-square box around the pixel's whole area, which holds its samples (with the
    // parts' margin for rounding).
    static PartBox UnitBoxOfPixel(const Affine& toUnit, int x, int y) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Under rotation any corner can be the extreme one, so the box is taken over all four.
        const Vec2 corners[4] = {toUnit.Apply({fx, fy}), toUnit.Apply({fx + 1, fy}), toUnit.Apply({fx, fy + 1}),
                                 toUnit.Apply({fx + 1, fy + 1})};
        PartBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Vec2& k : corners) {
            box.x0 = std::min(box.x0, k.x), box.x1 = std::max(box.x1, k.x);
            box.y0 = std::min(box.y0, k.y), box.y1 = std::max(box.y1, k.y);
        }
        return box;
    }
    // Boxes that merely touch count as overlapping, which costs an extra test but loses no sample.
    static bool Overlap(const PartBox& a, const PartBox& b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    }
    // Compares exactly on purpose: even a shift of a fraction of a pixel changes the coverage and
    // needs a new raster.
    static bool SameAffine(const Affine& a, const Affine& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    }

    std::vector<Part> parts_;
    // The last raster (main thread only, like all drawing).
    mutable std::vector<unsigned char> coverage_;
    // Draw passes only positive sizes, so -1 can't match and the first draw fills the raster.
    mutable int cachedW_ = -1, cachedH_ = -1, cachedX_ = 0, cachedY_ = 0;
    mutable Affine cachedUnit_;
};

}  // namespace

std::shared_ptr<const platform::Sprite> MakeIcon(IconKind kind) { return MakeIcon(Parts(kind)); }

// Each call makes a sprite with its own raster. A sprite remembers a single placement, so one
// shared by two places on screen is rasterised again whenever drawing alternates between them.
std::shared_ptr<const platform::Sprite> MakeIcon(std::vector<icon_art::Part> parts) {
    return std::make_shared<IconSprite>(std::move(parts));
}

}  // namespace ruler::ui
