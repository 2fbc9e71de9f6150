// The browser's motion sensor as the accelerometer. The page listens to the device's motion
// only while the app wants the accelerometer (the level is open): the app tells it at the end
// of each frame in which that changed, and the page hands every reading to
// ruler_web_device_motion, which turns it into the app's units and screen axes
// (platform/world/device_motion.h) and wakes the loop so the next frame shows it. Until the
// first real reading the input reports no accelerometer, so a browser without a sensor keeps
// the level's keyboard tilt. While the page has a motion API and has not given up on it (the
// user refused, or no reading came soon after it began to listen: ruler_web_motion_missing),
// the input reports a sensor as awaited, so the level's hint speaks of the sensor and not of
// keys a phone does not have. Asking for the user's permission, where a browser wants it, is
// the page's part: it needs a tap. So the page also learns, at a frame's end, while a press on
// the level's button is held (Input::AccelerometerAboutToBeWanted): the handler of that
// press's end asks.
#include <emscripten.h>

#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/input.h"
#include "platform/world/device_motion.h"

namespace ruler::platform {
namespace {
EM_JS(void, ruler_web_motion_wanted, (int on), {
    if (typeof Module.rulerMotionWanted === "function") Module.rulerMotionWanted(on !== 0);
});

EM_JS(int, ruler_web_has_motion_api, (), {
    return typeof DeviceMotionEvent !== "undefined" ? 1 : 0;
});

EM_JS(void, ruler_web_motion_soon, (int on), {
    if (typeof Module.rulerMotionSoon === "function") Module.rulerMotionSoon(on !== 0);
});

// What the page was last told (it starts listening to nothing).
bool toldWanted = false;
bool toldSoon = false;
// Whether a reading can still be hoped for: the API is there and the page has not given up
// (asked of the page at the first frame).
bool awaited = false;
bool askedForApi = false;

void TellWhetherWanted() {
    if (const bool soon = Input::AccelerometerAboutToBeWanted(); soon != toldSoon) {
        toldSoon = soon;
        ruler_web_motion_soon(soon ? 1 : 0);
    }
    const bool wanted = Input::AccelerometerWanted();
    if (wanted == toldWanted) return;
    toldWanted = wanted;
    ruler_web_motion_wanted(wanted ? 1 : 0);
}

// Before every frame, so the frame that opens the level already shows the fitting hint.
void TellWhetherAwaited() {
    if (!askedForApi) {
        askedForApi = true;
        awaited = ruler_web_has_motion_api() != 0;
    }
    Input::SetAccelerometerAwaited(awaited && !Input::HasAccelerometer());
}

// Registered when the program starts (this file is linked for its exported functions).
[[maybe_unused]] const bool kHooked = [] {
    FrameHooks::AddFrameStart(TellWhetherAwaited);
    FrameHooks::AddFrameEnd(TellWhetherWanted);
    return true;
}();
}  // namespace

void GiveUpAwaitedMotion() {
    awaited = false;
    askedForApi = true;
    FrameWake::Notify();
}
}  // namespace ruler::platform

extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_device_motion(double x, double y, double z, double screenAngle) {
    if (ruler::platform::ReceiveDeviceMotion(x, y, z, screenAngle)) ruler::platform::FrameWake::Notify();
}

// The page gave up waiting for a reading: the user refused the sensor, or none came soon
// after it began to listen. The level's hint turns to the keys.
extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_motion_missing() { ruler::platform::GiveUpAwaitedMotion(); }
