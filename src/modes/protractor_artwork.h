#pragma once
// The angle mode's protractor: a ring around the pivot with ticks every degree (longer every
// 5 and 10 degrees, 0 degrees pointing right), and a shaded wedge between the two arms.
// Drawn for the node's actual size: the ring's radius is half the node's width, which the
// mode sets from the calibrated centimetre, so the protractor has its true size. The two
// are separate sprites on separate nodes: a moving arm changes the wedge only, so the ring
// and its 360 ticks are not drawn again.
#include "platform/drawing/sprite.h"

namespace ruler::modes {

class ProtractorArtwork : public platform::Sprite {
public:
    ProtractorArtwork() : Sprite("protractor") {}
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;
};

// The wedge, out to a little over half the ring's radius.
class WedgeArtwork : public platform::Sprite {
public:
    WedgeArtwork() : Sprite("protractorWedge") {}
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;

    // The wedge: from `fromDegrees` counter-clockwise through `sweepDegrees` (0..360).
    void SetWedge(float fromDegrees, float sweepDegrees) {
        wedgeFrom_ = fromDegrees;
        wedgeSweep_ = sweepDegrees;
    }

private:
    float wedgeFrom_ = 0;
    float wedgeSweep_ = 0;
};

}  // namespace ruler::modes
