#pragma once
// A browser's motion sensor as the app's accelerometer. A browser reports the acceleration
// including gravity in m/s^2 along the device's own axes (x to the right and y to the top of
// the screen in its natural orientation, z out of the screen): a phone lying face up reads
// about (0, 0, +9.8), the reaction to gravity. The app reads the pull of gravity itself in
// units of g along the axes of the screen as it is shown, the way the level and the
// headless accel step expect it: face up is (0, 0, -1), the right edge lowered gives +x,
// the top edge lowered +y. When the page is shown rotated (landscape), the device's axes are
// turned into the screen's by the screen's angle.
#include <optional>

#include "platform/runtime/geometry.h"

namespace ruler::platform {

// Standard gravity, m/s^2: one unit of the app's acceleration.
inline constexpr double kStandardGravity = 9.80665;

// The app's acceleration for one reading (x, y, z in m/s^2, device axes) with the screen
// turned `screenAngle` degrees counter-clockwise from the device's natural orientation (the
// browser's screen orientation angle: 0, 90, 180, 270, or -90 for 270; the nearest quarter
// turn counts, anything not finite as 0). No value for a reading no sensor could give: a
// component missing (not finite) or beyond 16 g.
std::optional<Vec3> AccelerationFromDeviceMotion(double x, double y, double z, double screenAngle);

// Feeds one reading to Input. The first real reading makes the input report an
// accelerometer; a reading that is no reading changes nothing. True when it was used.
bool ReceiveDeviceMotion(double x, double y, double z, double screenAngle);

// A browser's page gave up waiting for a first reading (the user refused the sensor, or none
// came soon after it began to listen): no sensor is awaited any more (Input::AccelerometerAwaited).
// The browser build's own (web_motion_sensor.cpp).
void GiveUpAwaitedMotion();

}  // namespace ruler::platform
