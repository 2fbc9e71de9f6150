#pragma once
// The drawing surface that sprites and the renderer draw on. Coordinates are screen pixels
// with the origin at the bottom-left corner, y up.
#include <cstddef>

#include "platform/runtime/geometry.h"

namespace ruler::platform {

class Painter {
public:
    virtual ~Painter() = default;
    // Fills triangles (a list of 3 * n points) in one colour.
    virtual void FillTriangles(const Vec2* points, std::size_t count, Color color) = 0;
    // Fills an axis-aligned screen rectangle; exact to the pixel when the edges are whole.
    virtual void FillScreenRect(Rect r, Color color) = 0;
    // Opacity multiplied into every colour drawn (opacity groups).
    float opacity = 1;
    // The screen area that can still be drawn (screen and masks), so sprites with many parts
    // can skip what would be clipped anyway.
    Rect visible{-1e9f, -1e9f, 2e9f, 2e9f};

    // Fills `local` mapped through `toScreen` (any rotation or scale).
    void FillRect(const Affine& toScreen, Rect local, Color color);
    // Fills a convex polygon given in local units.
    void FillPolygon(const Affine& toScreen, const Vec2* local, std::size_t count, Color color);
};

}  // namespace ruler::platform
