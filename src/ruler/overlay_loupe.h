#pragma once
// The strip's loupe: the screen pixels around the pointer drawn four times their size, with
// the strip's ticks over them at the same magnification and a frame round the pointer's own
// pixel, so an edge can be put on the pixel. Where the window system gives out no pixels
// the loupe says so instead (its label), once, and draws only the ticks.
#include <optional>

#include "platform/drawing/sprite.h"
#include "platform/world/overlay_host.h"
#include "ruler/overlay_strip.h"

namespace ruler::scale {

class OverlayLoupe : public platform::Sprite {
public:
    static constexpr int kZoom = 4;
    OverlayLoupe() : Sprite("overlayLoupe") {}

    // The pixels to show (or none), and the ticks: the unit and scale, and the pointer's
    // offset along the strip, which sits on the loupe's centre pixel.
    void Set(std::optional<platform::ScreenPixels> pixels, OverlayUnit unit, float pixelsPerUnit, bool vertical,
             int pointerAlong);
    bool HasPixels() const { return pixels_.has_value(); }
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;

private:
    std::optional<platform::ScreenPixels> pixels_;
    OverlayUnit unit_ = OverlayUnit::Centimetre;
    float pixelsPerUnit_ = 0;
    bool vertical_ = false;
    int pointerAlong_ = 0;
};

}  // namespace ruler::scale
