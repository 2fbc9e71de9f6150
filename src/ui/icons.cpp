#include "ui/icons.h"

#include <cmath>
#include <vector>

#include "platform/painter.h"

namespace ruler::ui {
namespace {

using platform::Affine;
using platform::Color;
using platform::Painter;
using platform::Rect;
using platform::Vec2;

// Draws in a unit square (0..1 both ways) mapped onto the node's rectangle.
class IconSprite : public platform::Sprite {
public:
    explicit IconSprite(IconKind kind) : Sprite("icon"), kind_(kind) {}

    void Draw(Painter& p, const Affine& t, Rect r, Color c) const override {
        const float s = std::min(r.w, r.h);
        const Affine unit = t.Then({s, 0, 0, s, r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f});
        const float line = 0.07f;
        auto bar = [&](float x, float y, float w, float h) { p.FillRect(unit, {x, y, w, h}, c); };
        auto tri = [&](Vec2 a, Vec2 b, Vec2 d) {
            const Vec2 pts[3] = {a, b, d};
            p.FillPolygon(unit, pts, 3, c);
        };
        auto ring = [&](Vec2 ctr, float rad, float th) {
            std::vector<Vec2> tris;
            const int n = 32;
            for (int i = 0; i < n; ++i) {
                const double a0 = 2 * 3.14159265 * i / n, a1 = 2 * 3.14159265 * (i + 1) / n;
                const Vec2 o0{ctr.x + rad * float(std::cos(a0)), ctr.y + rad * float(std::sin(a0))};
                const Vec2 o1{ctr.x + rad * float(std::cos(a1)), ctr.y + rad * float(std::sin(a1))};
                const float ri = rad - th;
                const Vec2 i0{ctr.x + ri * float(std::cos(a0)), ctr.y + ri * float(std::sin(a0))};
                const Vec2 i1{ctr.x + ri * float(std::cos(a1)), ctr.y + ri * float(std::sin(a1))};
                for (Vec2 v : {o0, o1, i1, o0, i1, i0}) tris.push_back(unit.Apply(v));
            }
            p.FillTriangles(tris.data(), tris.size(), c);
        };
        switch (kind_) {
            case IconKind::Calibrate:  // a double arrow over a scale
                bar(0.15f, 0.62f, 0.7f, line);
                tri({0.05f, 0.655f}, {0.2f, 0.76f}, {0.2f, 0.55f});
                tri({0.95f, 0.655f}, {0.8f, 0.76f}, {0.8f, 0.55f});
                bar(0.1f, 0.25f, 0.8f, line);
                for (int i = 0; i <= 4; ++i) bar(0.1f + 0.2f * i - 0.02f, 0.25f, 0.04f, i % 2 ? 0.12f : 0.2f);
                break;
            case IconKind::Segment:  // a filled span from the left edge
                bar(0.05f, 0.2f, line, 0.6f);
                bar(0.05f, 0.4f, 0.6f, 0.2f);
                bar(0.65f, 0.2f, line, 0.6f);
                break;
            case IconKind::TwoEdge:  // a span between two edges
                bar(0.2f, 0.2f, line, 0.6f);
                bar(0.73f, 0.2f, line, 0.6f);
                bar(0.2f, 0.47f, 0.6f, line);
                tri({0.27f, 0.505f}, {0.38f, 0.6f}, {0.38f, 0.41f});
                tri({0.73f, 0.505f}, {0.62f, 0.6f}, {0.62f, 0.41f});
                break;
            case IconKind::TwoAxis:  // a rectangle with width and height marks
                bar(0.12f, 0.12f, line, 0.76f);
                bar(0.12f, 0.81f, 0.76f, line);
                bar(0.3f, 0.12f, 0.58f, 0.5f);
                break;
            case IconKind::Level:  // a tube with a bubble
                bar(0.08f, 0.35f, 0.84f, line);
                bar(0.08f, 0.58f, 0.84f, line);
                bar(0.08f, 0.35f, line, 0.3f);
                bar(0.85f, 0.35f, line, 0.3f);
                ring({0.5f, 0.5f}, 0.09f, 0.09f);
                break;
            case IconKind::Settings:  // a gear
                ring({0.5f, 0.5f}, 0.3f, 0.1f);
                for (int i = 0; i < 8; ++i) {
                    const float a = 3.14159265f * i / 4;
                    const Vec2 d{std::cos(a), std::sin(a)};
                    const Vec2 n{-d.y, d.x};
                    const Vec2 a0 = Vec2{0.5f, 0.5f} + d * 0.27f, a1 = Vec2{0.5f, 0.5f} + d * 0.42f;
                    const Vec2 q[4] = {a0 + n * 0.06f, a1 + n * 0.05f, a1 - n * 0.05f, a0 - n * 0.06f};
                    p.FillPolygon(unit, q, 4, c);
                }
                break;
            case IconKind::SavedResults:  // a list
                for (int i = 0; i < 3; ++i) {
                    bar(0.15f, 0.25f + 0.22f * i, 0.1f, 0.1f);
                    bar(0.32f, 0.265f + 0.22f * i, 0.55f, line);
                }
                break;
            case IconKind::Close: {  // a cross
                const Vec2 q1[4] = {{0.2f, 0.25f}, {0.25f, 0.2f}, {0.8f, 0.75f}, {0.75f, 0.8f}};
                const Vec2 q2[4] = {{0.75f, 0.2f}, {0.8f, 0.25f}, {0.25f, 0.8f}, {0.2f, 0.75f}};
                p.FillPolygon(unit, q1, 4, c);
                p.FillPolygon(unit, q2, 4, c);
                break;
            }
            case IconKind::Save:  // a tick mark
            {
                const Vec2 q1[4] = {{0.15f, 0.5f}, {0.22f, 0.43f}, {0.45f, 0.66f - 0.3f}, {0.4f, 0.28f}};
                const Vec2 q2[4] = {{0.4f, 0.28f}, {0.45f, 0.36f}, {0.88f, 0.79f}, {0.81f, 0.86f}};
                p.FillPolygon(unit, q1, 4, c);
                p.FillPolygon(unit, q2, 4, c);
                break;
            }
            case IconKind::Reset:  // a circular arrow
                ring({0.5f, 0.5f}, 0.32f, 0.08f);
                tri({0.62f, 0.9f}, {0.62f, 0.74f}, {0.78f, 0.82f});
                break;
        }
    }

private:
    IconKind kind_;
};

}  // namespace

std::shared_ptr<const platform::Sprite> MakeIcon(IconKind kind) { return std::make_shared<IconSprite>(kind); }

}  // namespace ruler::ui
