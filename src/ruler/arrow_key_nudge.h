#pragma once
// The arrow keys as a small step, for the modes that move an edge or the calibration factor
// from the keyboard.
#include "platform/runtime/geometry.h"

namespace ruler::scale {

// The arrow keys pressed this frame as a movement in screen pixels (y up): one pixel a
// press, ten with Shift.
platform::Vec2 ArrowKeyNudge();

}  // namespace ruler::scale
