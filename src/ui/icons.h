#pragma once
// Line-art icons for the interface buttons, drawn at the button's real size.
#include <memory>
#include <vector>

#include "platform/drawing/sprite.h"
#include "platform/runtime/geometry.h"

namespace ruler::ui {

enum class IconKind { Calibrate, Segment, TwoEdge, TwoAxis, Level, Settings, SavedResults, Close, Save, Reset, OnScreen, Angle };

std::shared_ptr<const platform::Sprite> MakeIcon(IconKind kind);

// The pieces an icon's artwork is made of, for artwork kept beside what it stands for (a
// mode draws its own button's icon).
namespace icon_art {

// One part of an icon in the unit square (0..1 both ways, y up). Strokes and bars are never
// thinner than one screen pixel, whatever the icon's size, so every part shows.
struct Part {
    enum Kind { Bar, Stroke, Ring, Polygon } kind;
    std::vector<platform::Vec2>
        points;           // Bar: corner, size; Stroke: from, to; Ring: centre; Polygon: convex, any order
    float width = 0;      // Stroke: its width; Ring: radius
    float thickness = 0;  // Ring: its thickness (the radius for a disc)
};

Part Bar(float x, float y, float w, float h);
Part Stroke(platform::Vec2 a, platform::Vec2 b, float w);
Part Ring(platform::Vec2 c, float r, float th);
Part Polygon(std::vector<platform::Vec2> pts);

}  // namespace icon_art

std::shared_ptr<const platform::Sprite> MakeIcon(std::vector<icon_art::Part> parts);

}  // namespace ruler::ui
