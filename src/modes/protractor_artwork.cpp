/*
 * Paints a dial in two independent pieces, a filled wedge and a ring with a tick at every whole
 * degree, both built from filled polygons. Each piece takes its centre from the middle of the
 * local rectangle and its radius from the width alone, so the height only moves the centre. Points
 * are worked out in local units and handed to the painter together with the transform.
 */
#include "modes/protractor_artwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/painter.h"

namespace ruler::modes {

using platform::Color;
using platform::Vec2;

namespace {
constexpr float kDegree = 3.14159265f / 180.0f;

// Zero degrees points along positive x, and growing angles turn towards positive y.
Vec2 OnCircle(Vec2 centre, float radius, float degrees) {
    return {centre.x + radius * std::cos(degrees * kDegree), centre.y + radius * std::sin(degrees * kDegree)};
}

// A radial bar from radius `inner` to `outer` at `degrees`, `width` wide (local units).
void RadialBar(platform::Painter& painter, const platform::Affine& toScreen, Vec2 centre, float inner, float outer,
               float degrees, float width, Color color) {
    const Vec2 along{std::cos(degrees * kDegree), std::sin(degrees * kDegree)};
    const Vec2 across{-along.y * width / 2, along.x * width / 2};
    const Vec2 a{centre.x + along.x * inner, centre.y + along.y * inner};
    const Vec2 b{centre.x + along.x * outer, centre.y + along.y * outer};
    // The corners run around the outline in order; swapping two would cross the edges.
    const Vec2 quad[] = {a - across, b - across, b + across, a + across};
    painter.FillPolygon(toScreen, quad, 4, color);
}
}  // namespace

void WedgeArtwork::Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
                        Color tint) const {
    const float radius = local.w / 2 * 0.55f;
    // Written as negated comparisons so that a NaN radius or sweep also returns here.
    if (!(radius > 2) || !(wedgeSweep_ > 0)) return;
    const Vec2 centre{local.x + local.w / 2, local.y + local.h / 2};
    // A fan of thin triangles, one per degree of the sweep at most.
    const int steps = std::max(1, static_cast<int>(std::ceil(wedgeSweep_)));
    for (int i = 0; i < steps; ++i) {
        const float a0 = wedgeFrom_ + wedgeSweep_ * static_cast<float>(i) / static_cast<float>(steps);
        // The same expression gives the next step's a0, so neighbouring triangles share an edge
        // exactly. A sweep of 45.5 makes 46 triangles of about 0.99 degrees.
        const float a1 = wedgeFrom_ + wedgeSweep_ * static_cast<float>(i + 1) / static_cast<float>(steps);
        const Vec2 tri[] = {centre, OnCircle(centre, radius, a0), OnCircle(centre, radius, a1)};
        painter.FillPolygon(toScreen, tri, 3, tint);
    }
}

void ProtractorArtwork::Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
                             Color tint) const {
    const float radius = local.w / 2;
    if (!(radius > 4)) return;
    const Vec2 centre{local.x + local.w / 2, local.y + local.h / 2};
    // The ring, as short chords, and the ticks hanging inward from it.
    const Color ink = tint;  // the image's colour
    const float line = std::max(1.0f, radius / 120);
    for (int d = 0; d < 360; ++d) {
        const Vec2 chord[] = {OnCircle(centre, radius, static_cast<float>(d)),
                              OnCircle(centre, radius, static_cast<float>(d + 1)),
                              OnCircle(centre, radius - line, static_cast<float>(d + 1)),
                              OnCircle(centre, radius - line, static_cast<float>(d))};
        painter.FillPolygon(toScreen, chord, 4, ink);
        // Tens are tested first because they are also multiples of five. At radius 240 the ticks
        // are 38.4, 24 and 12 long.
        const float length = d % 10 == 0 ? 0.16f : d % 5 == 0 ? 0.1f : 0.05f;
        RadialBar(painter, toScreen, centre, radius * (1 - length), radius, static_cast<float>(d),
                  d % 5 == 0 ? line * 1.5f : line, ink);
    }
}

}  // namespace ruler::modes
