#pragma once
// The edge loupe's lens: a round window on the screen around a source point, four times the
// size. It does not copy pixels: it draws the ruler's strips again at the magnified scale
// (their ticks, from the same tick sequence the strips and the on-screen strip use), so they
// stay as sharp as on the strip; the part beyond the screen's edge is grey. The dragged edge
// is a line of its own over the lens (LensLine): while the source stays put only the line
// moves, and only its few pixels are drawn again each frame, not the whole lens.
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
    friend bool operator==(const LoupeSubject&, const LoupeSubject&) = default;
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

    // Border round the lens, in screen pixels; the lens proper lies inside it.
    static constexpr float kRim = 3;

private:
    LoupeSubject subject_;
};

// A dragged edge over the lens: a screen pixel's width magnified, `at` pixels from the lens's
// centre (across the line), from `from` to `to` along it, cut to the lens's disc. Its node
// has the lens's square.
class LensLine : public platform::Sprite {
public:
    explicit LensLine(bool vertical) : Sprite(vertical ? "edgeLoupeLineX" : "edgeLoupeLineY"), vertical_(vertical) {}
    void Set(float at, float from, float to) {
        at_ = at;
        from_ = from;
        to_ = to;
    }
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;

private:
    bool vertical_;
    float at_ = 0, from_ = 0, to_ = 0;
};

}  // namespace ruler::scale
