#pragma once
// The edge loupe's lens: a round window on the screen around a source point, four times the
// size. It does not copy pixels: it draws the ruler's strips (their ticks, from the same tick
// sequence the strips and the on-screen strip use), the shaded span and the dragged edge
// again at the magnified scale, so they stay as sharp as on the strip. The part of the lens
// that lies beyond the screen's edge is drawn grey.
#include <optional>

#include "platform/drawing/sprite.h"
#include "platform/runtime/geometry.h"

namespace ruler::scale {

// What lies on the screen under the lens, in screen pixels (origin bottom-left, y up).
struct LoupeSubject {
    platform::Vec2 source;          // the screen point at the lens's centre
    platform::Vec2 screen;          // the screen's width and height
    float pixelsPerUnit = 0;        // the ruler's scale (calibration included)
    bool isInch = false;
    bool topStrip = true, bottomStrip = true, leftStrip = false;
    std::optional<float> edgeX;     // a dragged vertical edge
    std::optional<float> edgeY;     // a dragged horizontal edge
    std::optional<platform::Rect> panel;  // the shaded span, its ticks drawn white
};

class EdgeLoupeArtwork : public platform::Sprite {
public:
    static constexpr int kZoom = 4;
    EdgeLoupeArtwork() : Sprite("edgeLoupe") {}

    void Set(const LoupeSubject& subject) { subject_ = subject; }
    const LoupeSubject& Subject() const { return subject_; }
    // Draws the lens inscribed in `local` (a square).
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;

private:
    LoupeSubject subject_;
};

}  // namespace ruler::scale
