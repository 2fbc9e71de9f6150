#pragma once
// Where a round loupe goes beside a finger: wholly on the screen, clear of the part of the
// screen the finger covers, and preferably not over the point it magnifies. Screen pixels,
// origin bottom-left, y up.
#include "platform/runtime/geometry.h"

namespace ruler::scale {

struct LoupePlacement {
    platform::Vec2 finger;
    float fingerRadius = 0;  // how far round the touch point the finger hides the screen
    platform::Vec2 source;   // the magnified point
    float radius = 0;        // the loupe's
    platform::Vec2 screen;   // width and height
};

// The loupe's centre. Tried in turn: above the finger (a hand comes from below), to either
// side, diagonally, below; the first that lies on the screen clear of the finger and of the
// source wins, else the first clear of the finger, else the spot farthest from it. Always on
// the screen where the screen is larger than the loupe.
platform::Vec2 PlaceLoupe(const LoupePlacement& p);
// Whether a loupe centred at `centre` still serves: wholly on the screen, clear of the finger
// but not far from it, and not over the source. A loupe that still serves stays where it is rather than follow
// every move of the finger.
bool LoupeFits(const LoupePlacement& p, platform::Vec2 centre);

}  // namespace ruler::scale
