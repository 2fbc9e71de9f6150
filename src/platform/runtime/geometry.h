#pragma once
// Small value types shared by layout, input and rendering. Screen space has its origin
// at the bottom-left corner with y upward.
#include <algorithm>
#include <cmath>

namespace ruler::platform {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

// Axis-aligned rectangle: x, y is the bottom-left corner.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    friend constexpr bool operator==(Rect a, Rect b) = default;
    static Rect Intersect(Rect a, Rect b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

// RGBA with components in 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend constexpr bool operator==(Color a, Color b) = default;
};

// 2-D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this ∘ o: apply o first, then this.
    constexpr Affine Then(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const {
        const float det = a * d - b * c;
        if (det == 0) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Rotation about the origin by degrees (counter-clockwise, y up), then scale first.
    static Affine RotationScale(float degrees, Vec2 scale) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
        // Snap quarter turns so pixel-exact layouts stay exact.
        if (std::fabs(cs) < 1e-6f) cs = 0;
        if (std::fabs(sn) < 1e-6f) sn = 0;
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 0, 0};
    }
};

}  // namespace ruler::platform
