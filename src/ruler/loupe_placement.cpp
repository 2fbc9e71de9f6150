#include "ruler/loupe_placement.h"

#include <algorithm>
#include <cmath>

namespace ruler::scale {

using platform::Vec2;

namespace {
float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Keeps a circle inside the screen; centred on an axis the screen is too small for.
Vec2 OnScreen(Vec2 c, float r, Vec2 screen) {
    const auto clamp = [r](float v, float extent) { return extent < 2 * r ? extent / 2 : std::clamp(v, r, extent - r); };
    return {clamp(c.x, screen.x), clamp(c.y, screen.y)};
}
}  // namespace

constexpr float kGap = 8;  // between the loupe's rim and the finger

bool LoupeFits(const LoupePlacement& p, Vec2 c) {
    const bool onScreen = c.x - p.radius >= 0 && c.y - p.radius >= 0 && c.x + p.radius <= p.screen.x &&
                          c.y + p.radius <= p.screen.y;
    const float reach = p.radius + p.fingerRadius + kGap, away = Distance(c, p.finger);
    // Clear of the finger, yet still beside it rather than left behind across the screen.
    return onScreen && away >= reach - 0.5f && away <= reach + p.radius && Distance(c, p.source) > p.radius;
}

Vec2 PlaceLoupe(const LoupePlacement& p) {
    const float reach = p.radius + p.fingerRadius + kGap;
    // Placed a little farther out than it must be, so a finger moving towards it does not
    // push it along every frame.
    const float out = reach + p.radius / 4;
    constexpr float kDiag = 0.70710678f;
    const Vec2 directions[] = {{0, 1}, {-1, 0}, {1, 0}, {-kDiag, kDiag}, {kDiag, kDiag}, {-kDiag, -kDiag}, {kDiag, -kDiag}, {0, -1}};
    const auto clearOfFinger = [&](Vec2 c) { return Distance(c, p.finger) >= reach - 0.5f; };
    const auto clearOfSource = [&](Vec2 c) { return Distance(c, p.source) > p.radius; };

    Vec2 best{}, fallback{};
    bool haveBest = false, haveFallback = false;
    float farthest = -1;
    Vec2 farthestSpot{};
    for (const Vec2 d : directions) {
        const Vec2 c = OnScreen({p.finger.x + d.x * out, p.finger.y + d.y * out}, p.radius, p.screen);
        if (clearOfFinger(c)) {
            if (clearOfSource(c) && !haveBest) {
                best = c;
                haveBest = true;
            }
            if (!haveFallback) {
                fallback = c;
                haveFallback = true;
            }
        }
        if (const float away = Distance(c, p.finger); away > farthest) {
            farthest = away;
            farthestSpot = c;
        }
    }
    return haveBest ? best : haveFallback ? fallback : farthestSpot;
}

}  // namespace ruler::scale
