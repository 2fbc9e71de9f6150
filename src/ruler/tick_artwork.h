#pragma once
// Tick artwork for the scale strips: ten units with their subdivisions, drawn for the
// segment's actual size on screen so every tick is centred on its true position.
// Ticks hang from the top edge of the segment's rectangle (y max) toward y min; a strip
// mirrors or turns its segments to put that edge against the screen edge.
#include "platform/drawing/sprite.h"

namespace ruler::scale {

class TickArtwork : public platform::Sprite {
public:
    enum class Unit { Centimetre, Inch };
    explicit TickArtwork(Unit unit);
    void Draw(platform::Painter& painter, const platform::Affine& toScreen, platform::Rect local,
              platform::Color tint) const override;

    // Subdivisions per unit: 10 millimetres, or 16 sixteenths of an inch.
    int Subdivisions() const { return unit_ == Unit::Centimetre ? 10 : 16; }
    // Tick length for subdivision j of a unit, in units.
    float LengthInUnits(int j) const;
    // Tick thickness in screen pixels for subdivision j, given pixels per unit.
    static float ThicknessPixels(bool major, float pixelsPerUnit);

private:
    Unit unit_;
};

}  // namespace ruler::scale
