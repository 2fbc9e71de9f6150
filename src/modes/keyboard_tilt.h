#pragma once
// Lets a desktop without an accelerometer try the level: the arrow keys tilt the simulated
// phone by a few degrees per press (the named edge goes down, so the bubbles drift the
// other way), and the space bar lays it flat again.
#include <string_view>

#include "platform/runtime/geometry.h"

namespace ruler::modes {

// The acceleration after one press of the key named `keyName` (SDL's key names: "Left",
// "Right", "Up", "Down", "Space"); `current` when the key means nothing here. Components
// stay within one unit of gravity and the vector keeps unit length, face up.
platform::Vec3 KeyboardTilt(platform::Vec3 current, std::string_view keyName);

// Applies a key press to the input's accelerometer; true when the key was a tilt key.
bool ApplyKeyboardTilt(std::string_view keyName);

}  // namespace ruler::modes
