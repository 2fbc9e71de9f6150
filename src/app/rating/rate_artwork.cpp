/*
 * Draws the star and the face from filled polygons. UnitSquare fits a square into the node's
 * rectangle, and the shapes are given as fractions of it with y growing upwards, so they scale
 * with the node and keep their proportions. The only state is the face's smile, fixed when the
 * sprite is made, so one sprite can serve several images.
 */
#include "app/rating/rate_artwork.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawing/painter.h"

namespace ruler::app {
namespace {

using platform::Affine;
using platform::Color;
using platform::Painter;
using platform::Rect;
using platform::Vec2;

constexpr float kPi = 3.14159265f;

// The largest square inside the node's rectangle, as a unit square.
Affine UnitSquare(const Affine& toScreen, Rect r) {
    // A 300 by 60 rectangle gives s = 60 and offsets of 120 and 0: the square sits in the middle
    // and nothing is stretched.
    const float s = std::min(r.w, r.h);
    return toScreen.Then({s, 0, 0, s, r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f});
}

Vec2 OnCircle(Vec2 centre, float radius, float angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

void FillDisc(Painter& p, const Affine& unit, Vec2 centre, float radius, Color c) {
    Vec2 pts[20];
    // Twenty points, 18 degrees apart, stand in for the circle.
    for (int i = 0; i < 20; ++i) pts[i] = OnCircle(centre, radius, 2 * kPi * static_cast<float>(i) / 20);
    p.FillPolygon(unit, pts, 20, c);
}

class StarSprite : public platform::Sprite {
public:
    StarSprite() : Sprite("star") {}
    void Draw(Painter& p, const Affine& toScreen, Rect r, Color c) const override {
        const Affine unit = UnitSquare(toScreen, r);
        const Vec2 centre{0.5f, 0.48f};
        Vec2 outer[5], inner[5];
        for (int i = 0; i < 5; ++i) {
            // The first tip points straight up at 90 degrees and the others follow 72 degrees
            // apart. Each inner point lies 36 degrees after its tip, so inner[0] is at 126
            // degrees.
            const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
            outer[i] = OnCircle(centre, 0.5f, a);
            inner[i] = OnCircle(centre, 0.2f, a + kPi / 5);
        }
        p.FillPolygon(unit, inner, 5, c);  // the pentagon in the middle, then the five points
        for (int i = 0; i < 5; ++i) {
            // Tip i stands between inner points i - 1 and i. Adding 4 instead of subtracting 1
            // keeps the index from going negative: tip 0 takes inner[4] and inner[0].
            const Vec2 tip[3] = {outer[i], inner[(i + 4) % 5], inner[i]};
            p.FillPolygon(unit, tip, 3, c);
        }
    }
};

class FaceSprite : public platform::Sprite {
public:
    // Maps moods 0 to 5 onto -1 to 1: 0 gives -1, 3 gives 0.2 and 5 gives 1. The mood is not
    // clamped, so callers keep to that range.
    explicit FaceSprite(int mood) : Sprite("face" + std::to_string(mood)), smile_((static_cast<float>(mood) - 2.5f) / 2.5f) {}
    void Draw(Painter& p, const Affine& toScreen, Rect r, Color c) const override {
        const Affine unit = UnitSquare(toScreen, r);
        const Vec2 centre{0.5f, 0.5f};
        // The outline as a ring of quads.
        constexpr int kSegments = 32;
        // The last quad ends at a full turn, which closes the ring.
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / kSegments;
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
            const Vec2 quad[4] = {OnCircle(centre, 0.48f, a0), OnCircle(centre, 0.48f, a1), OnCircle(centre, 0.42f, a1),
                                  OnCircle(centre, 0.42f, a0)};
            p.FillPolygon(unit, quad, 4, c);
        }
        FillDisc(p, unit, {0.36f, 0.62f}, 0.055f, c);
        FillDisc(p, unit, {0.64f, 0.62f}, 0.055f, c);
        // The mouth: a band along a parabola, its ends raised for a smile, lowered for a frown.
        constexpr int kSteps = 12;
        auto mouthY = [&](float x) {
            // u runs from -1 to 1 as x goes from 0.3 to 0.7. With smile_ at 1 the ends lie at 0.37
            // and the middle at 0.29; at -1 they swap. Subtracting 0.5 keeps the mouth centred on
            // 0.33.
            const float u = (x - 0.5f) / 0.2f;
            return 0.33f + smile_ * 0.08f * (u * u - 0.5f);
        };
        for (int i = 0; i < kSteps; ++i) {
            const float x0 = 0.3f + 0.4f * static_cast<float>(i) / kSteps;
            const float x1 = 0.3f + 0.4f * static_cast<float>(i + 1) / kSteps;
            const Vec2 band[4] = {{x0, mouthY(x0) - 0.025f}, {x1, mouthY(x1) - 0.025f}, {x1, mouthY(x1) + 0.025f},
                                  {x0, mouthY(x0) + 0.025f}};
            p.FillPolygon(unit, band, 4, c);
        }
    }

private:
    float smile_;
};

}  // namespace

std::shared_ptr<const platform::Sprite> MakeStarSprite() { return std::make_shared<StarSprite>(); }
std::shared_ptr<const platform::Sprite> MakeFaceSprite(int mood) { return std::make_shared<FaceSprite>(mood); }

}  // namespace ruler::app
