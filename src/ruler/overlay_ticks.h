#pragma once
// The on-screen strip's ticks, drawn for its unit and direction: centimetres and inches as
// the main ruler draws them (same lengths and thicknesses, calibrated), screen pixels with a
// tick every 2 px, longer ones every 10, 50 and 100. Ticks hang from the strip's zero edge:
// its top edge when it runs to the right, its left edge when it runs down.
#include "platform/drawing/sprite.h"
#include "ruler/overlay_strip.h"

namespace ruler::scale {

class OverlayTicks : public platform::Sprite {
public:
    OverlayTicks() : Sprite("overlayTicks") {}
    // What to draw next; the owner marks the node changed.
    void Set(OverlayUnit unit, float pixelsPerUnit, bool vertical) {
        unit_ = unit;
        pixelsPerUnit_ = pixelsPerUnit;
        vertical_ = vertical;
    }
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;

    // One tick: its offset from zero, its length and thickness, all in pixels.
    struct Tick {
        float along = 0;
        float length = 0;
        float thickness = 0;
    };
    // Tick `index` of the unit's sequence (every subdivision), for a strip of this scale.
    static Tick TickAt(OverlayUnit unit, float pixelsPerUnit, int index);
    // Pixels between neighbouring ticks.
    static float Spacing(OverlayUnit unit, float pixelsPerUnit);

private:
    OverlayUnit unit_ = OverlayUnit::Centimetre;
    float pixelsPerUnit_ = 0;
    bool vertical_ = false;
};

}  // namespace ruler::scale
