#include "modes/keyboard_tilt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/runtime/input.h"

namespace ruler::modes {

using platform::Vec3;

namespace {
// About three degrees of tilt per press.
constexpr float kStep = 0.05f;

Vec3 FaceUp(float x, float y) {
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    const float rest = 1.0f - x * x - y * y;
    if (rest >= 0) return {x, y, -std::sqrt(rest)};
    // Tilted on its edge: gravity lies in the screen's plane.
    const float length = std::sqrt(x * x + y * y);
    return {x / length, y / length, 0};
}
}  // namespace

Vec3 KeyboardTilt(Vec3 current, std::string_view keyName) {
    // Gravity points towards the lowered edge: right edge down is +x, top edge down is +y.
    if (keyName == "Right") return FaceUp(current.x + kStep, current.y);
    if (keyName == "Left") return FaceUp(current.x - kStep, current.y);
    if (keyName == "Up") return FaceUp(current.x, current.y + kStep);
    if (keyName == "Down") return FaceUp(current.x, current.y - kStep);
    if (keyName == "Space") return {0, 0, -1};
    return current;
}

bool ApplyKeyboardTilt(std::string_view keyName) {
    for (std::string_view key : {"Left", "Right", "Up", "Down", "Space"})
        if (keyName == key) {
            platform::Input::SetAcceleration(KeyboardTilt(platform::Input::Acceleration(), keyName));
            return true;
        }
    return false;
}

}  // namespace ruler::modes
